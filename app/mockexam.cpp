// The mock exam's pages: a question at a time with its clock, the results against the pass
// mark, and the review of what went wrong; every answer and the finished exam recorded.
#include "kovtest.h"
#include "mockexam.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr TWFLAG PBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSERELEASE;
constexpr const char *EXAM_HELP = "MOCK EXAM";
constexpr const char *RESULTS_HELP = "EXAM RESULTS";
// The first parameter of the execute message the clock sends to " Finish ": the time is out.
constexpr TWPARAM TIME_OUT = 0x54494D45;

// The page's rows: a header, the texts from row 2, the buttons on the last row.
constexpr int TEXT_ROW = 2, BUTTON_ROW = 21, LAST_TEXT_ROW = 19;
constexpr int QUESTION_COL = 1, QUESTION_WIDTH = 76;
constexpr int CHOICE_COL = 2, CHOICE_TEXT_COL = 9, CHOICE_WIDTH = 68;
constexpr int CLOCK_END = 77; // the clock's text ends before this column
constexpr int ATTR_BRIGHT = 0x1F; // white on blue, as the page's title
constexpr int ATTR_RIGHT = 0x1A;  // bright green on blue: the right choice in the review

enum Slot { SLOT_CHOICES = 0, SLOT_PREV, SLOT_NEXT, SLOT_FLAG, SLOT_FINISH, SLOT_COUNT };

struct Run {
    bool active = false; // between the start and the end of the questions
    ExamSettings how;
    uint64_t seed = 0;
    std::vector<ExamItem> items;
    int at = 0; // the question shown
    ExamTimer timer;
    ProgressExam record;
    bool timed_out = false;
    int used_s = 0;
    ExamScore score;
    std::vector<int> review;
    int review_at = 0;
};

Run run;
TWWIN *page = nullptr;
TWOBJ *choice_obj[kExamChoices];
int16_t choice_var[kExamChoices];
TWOBJ *slot_obj[SLOT_COUNT];
int focus_slot = SLOT_CHOICES;
int clock_shown = -1;
int16_t (*idle_before)(TWMSG *rec) = nullptr;
bool idle_set = false;

int16_t QuestionFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t ResultsFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
void show_question(int at);
void show_results(void);
void show_review(int at);

// A page in place of the one shown: made first, then the old one closed with whatever was
// still queued for it, so that a failed allocation leaves the old page working.
bool new_page(const char *title, TWPFI filter) {
    TWWIN *made = twCreateWin(nullptr, 0, 0, 23, 79, title, 0, 0, 0, twBorderFromID(1), twColorFromID(4), ID_PAGE,
                              filter);
    if (!made) return false;
    TWWIN *old = page ? page : win;
    page = made;
    win = made;
    if (old) twWinClose(old);
    for (TWOBJ *&o : slot_obj) o = nullptr;
    for (TWOBJ *&o : choice_obj) o = nullptr;
    return true;
}

TWOBJ *button(int col, const char *label, TWPFI func, const char *stat, const char *help) {
    return twPushBtnX(page, BUTTON_ROW, col, label, func, PBTN_FLAGS, nullptr, stat, help, twColorFromID(14));
}

void say(int row, int col, const std::string &text, int attr = -1) {
    twWinAtSayX(page, row, col, text.c_str(), attr, TWOF_DEFAULT);
}

// Which way a key steps through the questions: -1 back, +1 on, -2 to the first, +2 to the
// last, 0 for a key that does not step. The enhanced keyboard's own cursor keys step too.
int step_of(TWPARAM p1) {
    int k = static_cast<uint16_t>(twParamKey(p1)) & ~TWKEY_ENHANCED;
    switch (k) {
        case TWKEY_LEFT:
        case TWKEY_UP:
        case TWKEY_PGUP: return -1;
        case TWKEY_RIGHT:
        case TWKEY_DOWN:
        case TWKEY_PGDN: return 1;
        case TWKEY_HOME: return -2;
        case TWKEY_END: return 2;
        default: return 0;
    }
}

// Where a step goes from at among n, -1 past either end.
int step_to(int step, int at, int n) {
    int to = step == -2 ? 0 : step == 2 ? n - 1 : at + step;
    return to >= 0 && to < n ? to : -1;
}

// ---- Recording ------------------------------------------------------------------------

void record_answer(int at) {
    if (run.record.id) kovProgressExamAnswer(run.record, run.items[static_cast<size_t>(at)], at + 1);
}

// ---- The clock --------------------------------------------------------------------------

void draw_clock(int left) {
    if (!page || !run.active || run.how.minutes <= 0 || left == clock_shown) return;
    clock_shown = left;
    std::string text = "Time left " + exam_clock_text(left);
    std::string padded = std::string(16 - std::min<size_t>(text.size(), 16), ' ') + text;
    say(0, CLOCK_END - static_cast<int>(padded.size()), padded, ATTR_BRIGHT);
    twUpdateVIO();
}

// The event loop's idle hook while the questions are shown: the clock goes on a second at a
// time (the loop sleeps until the next second is due), and the end of the time ends the exam
// once the page has the keyboard again (a question box is answered No first; help is let be).
int16_t exam_idle(TWMSG *rec) {
    uint32_t now = twClockMs();
    if (run.active && run.how.minutes > 0) {
        draw_clock(exam_timer_left_s(run.timer, now));
        // The loop sleeps until the clock shows another second (or a key comes).
        uint32_t next = exam_timer_next_ms(run.timer, now);
        twIdleWaitMs = next ? static_cast<int>(next) : TWIDLEWAIT_MS;
        if (exam_timer_expired(run.timer, now)) {
            if (kovAskBoxCancel()) return 0;
            if (wcurrent == page && slot_obj[SLOT_FINISH]) {
                rec->msg = TWM_EXECUTE;
                rec->to = slot_obj[SLOT_FINISH];
                rec->p1 = TIME_OUT;
                rec->p2 = rec->p3 = 0;
                return 1;
            }
        }
    }
    int16_t r = idle_before ? idle_before(rec) : 0;
    // A hook below that is done puts its own predecessor back in the keyboard record (the
    // store's, once it opens): the clock takes the top again, over that predecessor.
    if (idle_set && twkeyb && twkeyb->idle != exam_idle) {
        idle_before = twkeyb->idle;
        twkeyb->idle = exam_idle;
    }
    return r;
}

void clock_on(void) {
    if (idle_set || !twkeyb || run.how.minutes <= 0) return;
    idle_before = twkeyb->idle;
    twkeyb->idle = exam_idle;
    idle_set = true;
}

void clock_off(void) {
    if (!idle_set) return;
    if (twkeyb && twkeyb->idle == exam_idle) twkeyb->idle = idle_before;
    twIdleWaitMs = TWIDLEWAIT_MS;
    idle_before = nullptr;
    idle_set = false;
}

// ---- The questions ----------------------------------------------------------------------

ExamItem &current(void) { return run.items[static_cast<size_t>(run.at)]; }

void draw_header(void) {
    const ExamItem &item = current();
    std::string head = "Question " + std::to_string(run.at + 1) + " of " + std::to_string(run.items.size());
    head.resize(20, ' ');
    say(0, QUESTION_COL, head, ATTR_BRIGHT);
    std::string subject(item.subject >= 1 && item.subject <= QSUBJECTS ? question_subject_name(item.subject) : "");
    subject.resize(24, ' ');
    say(0, 21, subject);
    say(0, 45, item.flagged ? "Flagged" : "       ", ATTR_BRIGHT);
}

// A choice is marked: the answer is the letter of the button, recorded at once so that an
// exam left in the middle keeps it.
int16_t Choose(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    for (int letter = 0; letter < kExamChoices; letter++)
        if (choice_obj[letter] == to && exam_answer(current(), letter)) record_answer(run.at);
    return 0;
}

int16_t PrevQuestion(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    focus_slot = SLOT_PREV;
    if (run.at > 0)
        show_question(run.at - 1);
    else
        twBell();
    return 0;
}

int16_t NextQuestion(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    focus_slot = SLOT_NEXT;
    if (run.at + 1 < static_cast<int>(run.items.size()))
        show_question(run.at + 1);
    else
        twBell();
    return 0;
}

int16_t FlagQuestion(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    current().flagged = !current().flagged;
    draw_header();
    twWinRefresh(page);
    return 0;
}

void end_exam(bool timed_out) {
    uint32_t now = twClockMs();
    clock_off();
    run.active = false;
    run.timed_out = timed_out;
    run.used_s = exam_timer_used_s(run.timer, now);
    run.score = exam_score(run.items, run.how.pass_mark);
    run.review = exam_review_list(run.items);
    if (run.record.id) {
        run.record.finished = static_cast<int64_t>(std::time(nullptr));
        run.record.seconds = run.used_s;
        run.record.asked = run.score.asked;
        run.record.answered = run.score.asked - run.score.unanswered;
        run.record.right = run.score.right;
        run.record.passed = run.score.passed;
        run.record.scores = run.score.subjects;
        kovProgressFinishExam(run.record);
    }
    show_results();
}

int16_t FinishExam(int16_t, void *, TWPARAM p1, TWPARAM, TWPARAM) {
    focus_slot = SLOT_FINISH;
    if (p1 == TIME_OUT) {
        end_exam(true);
        return 0;
    }
    std::string listed = exam_finish_text(run.items);
    if (!listed.empty()) {
        bool open = !exam_unanswered(run.items).empty();
        std::string ask = listed + "\n\n" + (open ? "End the exam with these unanswered?" : "End the exam now?");
        bool yes = kovAskBox("[ Finish ]", ask);
        // The time may have run out while the box was open: the exam ends all the same.
        if (!yes && !exam_timer_expired(run.timer, twClockMs())) return 0;
        if (!yes) {
            end_exam(true);
            return 0;
        }
    }
    end_exam(false);
    return 0;
}

void show_question(int at) {
    if (!new_page(" Mock Exam ", QuestionFilter)) return;
    run.at = at;
    clock_shown = -1;
    const ExamItem &item = current();
    draw_header();
    draw_clock(exam_timer_left_s(run.timer, twClockMs()));
    std::vector<std::vector<std::string>> blocks;
    blocks.push_back(exam_wrap(item.question, QUESTION_WIDTH));
    for (int letter = 0; letter < item.shown; letter++)
        blocks.push_back(exam_wrap(item.choice[static_cast<size_t>(item.order[static_cast<size_t>(letter)])],
                                   CHOICE_WIDTH));
    std::vector<int> need;
    for (const auto &b : blocks) need.push_back(static_cast<int>(b.size()));
    // A blank row after the question and between the choices.
    int room = LAST_TEXT_ROW - TEXT_ROW + 1 - item.shown;
    std::vector<int> rows = exam_fit_rows(need, room);
    int row = TEXT_ROW;
    for (const std::string &line : exam_cut_lines(blocks[0], rows[0], QUESTION_WIDTH)) say(row++, QUESTION_COL, line);
    const char *choice_stat = "Your answer: 1 to 4 or A to D, or Space on the one with the focus";
    int given = item.given >= 0 ? exam_letter_of(item, item.given) : -1;
    for (int letter = 0; letter < item.shown; letter++) {
        row++;
        char label[3] = {static_cast<char>('A' + letter), '.', '\0'};
        choice_var[letter] = letter == given;
        choice_obj[letter] = twRadioBtnX(page, row, CHOICE_COL, label, Choose,
                                         letter == 0 ? TWOBJ_GROUP | TWOBJ_MOUSEPRESS : TWOBJ_MOUSEPRESS,
                                         &choice_var[letter], choice_stat, EXAM_HELP, nullptr);
        size_t b = static_cast<size_t>(letter) + 1;
        for (const std::string &line : exam_cut_lines(blocks[b], rows[b], CHOICE_WIDTH))
            say(row++, CHOICE_TEXT_COL, line);
    }
    slot_obj[SLOT_PREV] = button(1, " <Prev ", PrevQuestion, "The previous question (Left, Up or PgUp)", EXAM_HELP);
    slot_obj[SLOT_NEXT] = button(10, " Next> ", NextQuestion, "The next question (Right, Down or PgDn)", EXAM_HELP);
    slot_obj[SLOT_FLAG] =
        button(19, " Flag ", FlagQuestion, "Flag this question to come back to it; again to clear it", EXAM_HELP);
    slot_obj[SLOT_FINISH] =
        button(27, " Finish ", FinishExam, "End the exam: unanswered and flagged questions are listed first", EXAM_HELP);
    TWOBJ *focus = focus_slot == SLOT_CHOICES ? choice_obj[given >= 0 ? given : 0] : slot_obj[focus_slot];
    twStartForm(page, focus);
}

// Keys of the question page: answers by number or letter, the arrows and pages step through
// the questions, Esc leaves the program with the answers kept.
int16_t QuestionFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg != TWM_KEY || !run.active) return twDefaultWinFilter(msg, to, p1, p2, p3);
    int key = twParamKey(p1);
    int letter = key >= '1' && key <= '4' ? key - '1'
                 : key >= 'a' && key <= 'd' ? key - 'a'
                 : key >= 'A' && key <= 'D' ? key - 'A'
                                            : -1;
    if (letter >= 0) {
        if (letter < current().shown && choice_obj[letter])
            twSendMsg(TWM_EXECUTE, choice_obj[letter], 0, 0, 0);
        else
            twBell();
        return 0;
    }
    if (key == twkey.abort) {
        twPostMsg(TWM_QUIT, page, 0, 0, 0);
        return 0;
    }
    int step = step_of(p1);
    if (!step) return twDefaultWinFilter(msg, to, p1, p2, p3);
    int to_at = step_to(step, run.at, static_cast<int>(run.items.size()));
    if (to_at < 0) {
        twBell();
        return 0;
    }
    focus_slot = SLOT_CHOICES;
    show_question(to_at);
    return 0;
}

// ---- Results and review -----------------------------------------------------------------

int16_t ReviewExam(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    if (run.review.empty()) {
        twUrgentMsg(kovBoxText("Every question was answered right and none is flagged: nothing to review.").c_str());
        return 0;
    }
    show_review(0);
    return 0;
}

int16_t DoneExam(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    TWWIN *old = page;
    page = nullptr;
    kovExamPageOpen(nullptr);
    if (win == old) {
        // No exam page could be made: the results stay.
        page = old;
        return 0;
    }
    twWinClose(old);
    return 0;
}

void show_results(void) {
    if (!new_page(" Exam Results ", ResultsFilter)) return;
    const ExamScore &s = run.score;
    std::string verdict = std::string("Result: ") + (s.passed ? "PASS" : "FAIL") + "   pass mark " +
                          std::to_string(run.how.pass_mark) + " % in every subject";
    say(0, QUESTION_COL, verdict, ATTR_BRIGHT);
    std::string time = "Time used " + exam_clock_text(run.used_s);
    if (run.how.minutes > 0) time += " of " + exam_clock_text(run.how.minutes * 60);
    if (run.timed_out) time += " (the time ran out)";
    time += "   Seed " + std::to_string(run.seed);
    say(1, QUESTION_COL, time);
    int row = 3;
    for (const std::string &line : exam_result_lines(s))
        if (row <= LAST_TEXT_ROW + 1) say(row++, 3, line);
    TWOBJ *review = button(1, " Review ", ReviewExam, "Go over every wrong, unanswered or flagged question", RESULTS_HELP);
    button(11, " Done ", DoneExam, "Back to the exam page", RESULTS_HELP);
    twStartForm(page, review);
}

int16_t ReviewPrev(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    focus_slot = SLOT_PREV;
    if (run.review_at > 0)
        show_review(run.review_at - 1);
    else
        twBell();
    return 0;
}

int16_t ReviewNext(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    focus_slot = SLOT_NEXT;
    if (run.review_at + 1 < static_cast<int>(run.review.size()))
        show_review(run.review_at + 1);
    else
        twBell();
    return 0;
}

int16_t BackToResults(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    show_results();
    return 0;
}

std::string letter_text(int letter) { return letter >= 0 ? std::string(1, static_cast<char>('A' + letter)) : "?"; }

void show_review(int at) {
    if (!new_page(" Exam Review ", ResultsFilter)) return;
    run.review_at = at;
    int number = run.review[static_cast<size_t>(at)];
    const ExamItem &item = run.items[static_cast<size_t>(number)];
    std::string head = "Review " + std::to_string(at + 1) + " of " + std::to_string(run.review.size()) +
                       ": question " + std::to_string(number + 1) + " of " + std::to_string(run.items.size());
    head.resize(40, ' ');
    say(0, QUESTION_COL, head, ATTR_BRIGHT);
    std::string subject(item.subject >= 1 && item.subject <= QSUBJECTS ? question_subject_name(item.subject) : "");
    say(0, 41, subject);
    if (item.flagged) say(0, 66, "Flagged", ATTR_BRIGHT);
    int right = exam_letter_of(item, item.answer - 1);
    std::string verdict = exam_answered(item) ? "Your answer " + letter_text(exam_letter_of(item, item.given)) +
                                                    (exam_right(item) ? ": right" : ": wrong")
                                              : std::string("Not answered");
    say(1, QUESTION_COL, verdict + "   The right answer: " + letter_text(right), ATTR_BRIGHT);
    std::vector<std::vector<std::string>> blocks;
    blocks.push_back(exam_wrap(item.question, QUESTION_WIDTH));
    for (int letter = 0; letter < item.shown; letter++)
        blocks.push_back(exam_wrap(item.choice[static_cast<size_t>(item.order[static_cast<size_t>(letter)])],
                                   QUESTION_WIDTH - 4));
    blocks.push_back(exam_wrap("Explanation: " + item.explanation, QUESTION_WIDTH));
    std::vector<int> need;
    for (const auto &b : blocks) need.push_back(static_cast<int>(b.size()));
    // Rows 3 to 20: a blank row after the question and before the explanation.
    std::vector<int> rows = exam_fit_rows(need, BUTTON_ROW - 3 - 2);
    int row = 3;
    for (const std::string &line : exam_cut_lines(blocks[0], rows[0], QUESTION_WIDTH)) say(row++, QUESTION_COL, line);
    row++;
    int given = exam_answered(item) ? exam_letter_of(item, item.given) : -1;
    for (int letter = 0; letter < item.shown; letter++) {
        size_t b = static_cast<size_t>(letter) + 1;
        int attr = letter == right ? ATTR_RIGHT : -1;
        std::string mark = letter == given ? ">" : " ";
        say(row, QUESTION_COL, mark + letter_text(letter) + ".", attr);
        for (const std::string &line : exam_cut_lines(blocks[b], rows[b], QUESTION_WIDTH - 4))
            say(row++, QUESTION_COL + 4, line, attr);
    }
    row++;
    for (const std::string &line : exam_cut_lines(blocks.back(), rows.back(), QUESTION_WIDTH))
        say(row++, QUESTION_COL, line);
    slot_obj[SLOT_PREV] = button(1, " <Prev ", ReviewPrev, "The question reviewed before (Left, Up or PgUp)",
                                 RESULTS_HELP);
    slot_obj[SLOT_NEXT] = button(10, " Next> ", ReviewNext, "The next question to review (Right, Down or PgDn)",
                                 RESULTS_HELP);
    slot_obj[SLOT_FINISH] = button(19, " Results ", BackToResults, "Back to the results", RESULTS_HELP);
    TWOBJ *focus = slot_obj[focus_slot == SLOT_PREV ? SLOT_PREV : SLOT_NEXT];
    twStartForm(page, focus);
}

// Keys of the results and the review: the arrows and pages step through the review, Esc
// leaves the program.
int16_t ResultsFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg != TWM_KEY) return twDefaultWinFilter(msg, to, p1, p2, p3);
    if (twParamKey(p1) == twkey.abort) {
        twPostMsg(TWM_QUIT, page, 0, 0, 0);
        return 0;
    }
    // On the results page no key steps; in the review the keys step through what is reviewed.
    int step = slot_obj[SLOT_PREV] ? step_of(p1) : 0;
    if (!step) return twDefaultWinFilter(msg, to, p1, p2, p3);
    int to_at = step_to(step, run.review_at, static_cast<int>(run.review.size()));
    if (to_at < 0)
        twBell();
    else
        show_review(to_at);
    return 0;
}

} // namespace

bool kovExamBegin(TWWIN *settings, const ExamSettings &how, std::vector<ExamItem> items, uint64_t seed) {
    if (items.empty()) return false;
    run = Run();
    run.how = how;
    run.seed = seed;
    run.items = std::move(items);
    run.timer = exam_timer_start(twClockMs(), how.minutes);
    run.active = true;
    focus_slot = SLOT_CHOICES;
    page = nullptr;
    win = settings;
    show_question(0);
    if (win == settings) {
        run.active = false;
        return false;
    }
    run.record.started = static_cast<int64_t>(std::time(nullptr));
    run.record.seed = seed;
    run.record.settings = how;
    run.record.asked = static_cast<int>(run.items.size());
    if (!kovProgressBeginExam(run.record)) run.record.id = 0;
    clock_on();
    return true;
}

void kovExamReset(void) {
    clock_off();
    run = Run();
    page = nullptr;
    focus_slot = SLOT_CHOICES;
    clock_shown = -1;
}

uint64_t kovExamSeed(std::string &note) {
    note.clear();
    const char *given = std::getenv("KOVTEST_SEED");
    uint64_t seed = 0;
    if (given && *given) {
        if (exam_seed_parse(given, seed)) return seed;
        note = "KOVTEST_SEED is not a number: the exam has a seed of its own";
    }
    return std::random_device()();
}
