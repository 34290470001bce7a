// The exam page: one mark per subject, the exam's settings beside them with the count of
// questions they hold, a button that starts the mock exam, one that clears the marks and one
// that returns to the main page.
#include "kovtest.h"
#include "mockexam.h"

#include <cstdio>
#include <string>
#include <vector>

int16_t button5 = 0, button6 = 0, button7 = 0, button8 = 0, button9 = 0, button10 = 0, button11 = 0, button12 = 0,
        button13 = 0, button14 = 0, button15 = 0, button16 = 0, button17 = 0, button18 = 0, button19 = 0, button20 = 0;
int16_t Exam_questions = 20, Exam_minutes = 0, Exam_pass_mark = 75, Exam_shuffle = 1;
int16_t Exam_pool_all = 1, Exam_pool_missed = 0, Exam_pool_unseen = 0;

namespace {

constexpr TWFLAG PBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSERELEASE;
constexpr TWFLAG RBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSEPRESS;
constexpr TWFLAG NUMFLD_FLAGS = TWEF_INT | TWEF_AUTOCLEAR | TWOBJ_GROUP;
constexpr const char *SETTINGS_HELP = "EXAM SETTINGS";
// The settings sit in the half of the page the marks leave free; the pool line and the start
// on the row of the page's old notice.
constexpr int SET_COL = 44, FIELD_COL = 69, COUNT_ROW = 21, COUNT_COL = 15, COUNT_WIDTH = 40;

struct Mark {
    int row, col;
    const char *label;
    int16_t *var;
};

// Entry i belongs to rb_obj[i] and to mark i + 5: entry 0 is button5, entry 10 is button15.
// Several rows hold more than one mark, so a longer label may run into its neighbour, as on row 2
// with columns 2, 11 and 25.
const Mark kMarks[16] = {
    {2, 2, "CCAS", &button5},
    {4, 2, "ELECTRICAL", &button6},
    {6, 2, "FUEL", &button7},
    {8, 2, "POWERPLANT/PROPELLER", &button8},
    {10, 2, "FIRE", &button9},
    {12, 2, "PNEUMATIC", &button10},
    {14, 2, "AIR CONDITIONING", &button11},
    {16, 2, "PRESSURIZATION", &button12},
    {18, 2, "VENTILATION", &button13},
    {20, 2, "ICE/RAIN", &button14},
    {2, 11, "HYDRAULIC", &button15},
    {2, 25, "LANDING GEAR", &button16},
    {6, 11, "FLIGHT CONTROLS", &button17},
    {4, 17, "FLIGHT INSTRUMENTS", &button18},
    {10, 11, "NAVIGATION", &button19},
    {12, 16, "AFCS", &button20},
};

TWOBJ *rb_obj[16]; // rb5_obj .. rb20_obj
// The page while it is shown, and what the bank holds for its pool line: read when the page
// opens, since the bank cannot change while it is shown.
TWWIN *settings_page = nullptr;
std::vector<ExamCandidate> candidates;
std::string count_shown;

ExamSettings current_settings(void) {
    ExamSettings s;
    s.questions = Exam_questions;
    s.minutes = Exam_minutes;
    s.pass_mark = Exam_pass_mark;
    s.shuffle = Exam_shuffle != 0;
    s.pool = Exam_pool_missed ? kExamPoolMissed : Exam_pool_unseen ? kExamPoolUnseen : kExamPoolAll;
    // The marks stand in the order of the main page's subject list: mark i is subject i + 1.
    for (int i = 0; i < 16; i++)
        if (*kMarks[i].var) s.subjects.push_back(i + 1);
    return s;
}

// Every askable record of the bank with what the user's history says of it.
void read_candidates(void) {
    candidates.clear();
    FILE *f = kovOpenData();
    if (!f) return;
    std::vector<ProgressTry> tries;
    kovProgressTries(tries);
    uint32_t kept = record_length;
    QuestionStructure q;
    for (int n = 1; n <= QLASTSHOWN && kovReadRecord(f, n, &q); n++) {
        if (!question_askable(n, q.answer) || q.subject_number < 1 || q.subject_number > QSUBJECTS) continue;
        ExamCandidate c{.record = n, .subject = q.subject_number, .answer = q.answer, .fingerprint = exam_fingerprint(q)};
        for (const ProgressTry &t : tries)
            if (t.record == n && t.fingerprint == c.fingerprint && t.tries > 0) {
                c.seen = true;
                c.missed_last = !t.last_right;
            }
        candidates.push_back(c);
    }
    record_length = kept;
    twFClose(f);
}

void show_count(bool always) {
    ExamSettings s = current_settings();
    std::string text = exam_pool_text(exam_pool(candidates, s).size(), s.subjects.size());
    if (!always && text == count_shown) return;
    count_shown = text;
    text.resize(COUNT_WIDTH, ' ');
    twWinAtSay(settings_page, COUNT_ROW, COUNT_COL, text.c_str());
    twWinRefresh(settings_page);
}

// The page's filter: the main page's, and the pool line brought up to date after anything that
// may have changed a mark or the pool.
int16_t SettingsFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    int16_t r = DataInpFilter(msg, to, p1, p2, p3);
    if (msg == TWM_EXECUTE && settings_page && win == settings_page) show_count(false);
    return r;
}

// The shuffle mark is the one mark the user clears too: marking a marked one clears it.
int16_t ToggleShuffle(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    if (!Exam_shuffle) return 0;
    Exam_shuffle = 0;
    twSendMsg(TWM_REDRAW, obj, 0, 0, 0);
    return 1;
}

// What stops an exam from starting, in words for a message box; empty when it may start.
std::string refusal(const ExamSettings &s, size_t pool) {
    if (s.subjects.empty()) return "No subject is marked: mark the subjects of the exam first.";
    if (s.questions < 1) return "The exam needs at least 1 question.";
    if (s.pass_mark < 1 || s.pass_mark > 100) return "The pass mark is a percentage: 1 to 100.";
    if (pool == 0) {
        if (s.pool == kExamPoolMissed) return "No question of the marked subjects was missed at the last try.";
        if (s.pool == kExamPoolUnseen) return "Every question of the marked subjects has been seen.";
        return "The marked subjects hold no questions.";
    }
    return "";
}

void start_exam(TWWIN *page) {
    ExamSettings s = current_settings();
    std::vector<size_t> pool = exam_pool(candidates, s);
    std::string why = refusal(s, pool.size());
    if (!why.empty()) {
        twUrgentMsg(kovBoxText(why).c_str());
        return;
    }
    std::string note;
    uint64_t seed = kovExamSeed(note);
    if (!note.empty()) twStatSay(note.c_str(), statattr);
    std::vector<ExamItem> items;
    FILE *f = kovOpenData();
    if (f) {
        uint32_t kept = record_length;
        QuestionStructure q;
        for (size_t at : exam_select(candidates, s, seed))
            if (kovReadRecord(f, candidates[at].record, &q)) items.push_back(exam_item(q, candidates[at].record));
        record_length = kept;
        twFClose(f);
    }
    if (items.empty()) {
        twUrgentMsg(kovBoxText("The questions could not be read from kovdata.").c_str());
        return;
    }
    if (s.shuffle) exam_shuffle_all(items, seed);
    if (kovExamBegin(page, s, std::move(items), seed)) settings_page = nullptr;
}

} // namespace

// Call this only while the exam page is open: closing the page does not empty rb_obj. Entries are
// null before the page is first built.
void RedrawButtons_CreateExamPage(void) {
    for (TWOBJ *b : rb_obj)
        if (b) twPostMsg(TWM_REDRAW, b, 0, 0, 0);
    if (win) twWinRefresh(win);
}

void kovExamPageOpen(TWWIN *from) {
    TWWIN *page = twCreateWin(nullptr, 0, 0, 23, 79, " Create a written exam ", 0, 0, 0, twBorderFromID(1),
                              twColorFromID(4), ID_PAGE, SettingsFilter);
    // Without memory for the page the page it came from stays as it was, `win` included.
    if (!page) return;
    win = page;
    settings_page = page;
    kovSetPageTopic(page, "EXAM PAGE");
    TWCOLOR *scheme = twColorFromID(14);
    twPushBtnX(win, 0, 2, " Finished ", MainForm, PBTN_FLAGS, nullptr, "Return to main page", "FINISHED", scheme);
    twPushBtnX(win, 0, 13, " Reset Choices ", ResetChoice_CreateExamPage, PBTN_FLAGS, nullptr,
               "Resets choices made to create a written exam ...", "RESET CHOICES", scheme);
    for (int i = 0; i < 16; i++)
        rb_obj[i] = twRadioBtnX(win, kMarks[i].row, kMarks[i].col, kMarks[i].label, nullptr, RBTN_FLAGS, kMarks[i].var,
                                nullptr, "SUBJECT MARKS", nullptr);
    twAtSay(2, SET_COL, "Questions (at most)");
    twEntryFldX(win, 2, FIELD_COL, &Exam_questions, "999", NUMFLD_FLAGS, nullptr,
                "How many questions the exam asks at most: 1 to 999", SETTINGS_HELP, nullptr);
    twAtSay(4, SET_COL, "Minutes (0 = untimed)");
    twEntryFldX(win, 4, FIELD_COL, &Exam_minutes, "999", NUMFLD_FLAGS, nullptr,
                "The time allowed, 0 for none; the real exam's pace is 2.5 minutes a question", SETTINGS_HELP,
                nullptr);
    twAtSay(6, SET_COL, "Pass mark in %");
    twEntryFldX(win, 6, FIELD_COL, &Exam_pass_mark, "999", NUMFLD_FLAGS, nullptr,
                "The share of each subject's questions to get right: 75 in the European exams", SETTINGS_HELP,
                nullptr);
    twRadioBtnX(win, 8, SET_COL, "Shuffle the choices", ToggleShuffle, RBTN_FLAGS, &Exam_shuffle,
                "Show each question's choices in a random order; Space marks and clears", SETTINGS_HELP, nullptr);
    twAtSay(10, SET_COL, "Questions from");
    const char *pool_stat = "Ask from every question, those missed at the last try, or those not yet seen";
    twRadioBtnX(win, 11, SET_COL + 2, "all questions", nullptr, RBTN_FLAGS, &Exam_pool_all, pool_stat, SETTINGS_HELP,
                nullptr);
    twRadioBtnX(win, 12, SET_COL + 2, "missed at the last try", nullptr, TWOBJ_MOUSEPRESS, &Exam_pool_missed, pool_stat,
                SETTINGS_HELP, nullptr);
    twRadioBtnX(win, 13, SET_COL + 2, "not yet seen", nullptr, TWOBJ_MOUSEPRESS, &Exam_pool_unseen, pool_stat,
                SETTINGS_HELP, nullptr);
    twPushBtnX(win, COUNT_ROW, 63, " Start Exam ", StartExam, PBTN_FLAGS, nullptr,
               "Starts a mock exam on the marked subjects with these settings", SETTINGS_HELP, scheme);
    read_candidates();
    show_count(true);
    twStartForm(win, nullptr);
    if (from) twEndForm(from);
}

int16_t CreateTests(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    kovExamPageOpen(kovButtonWin(to));
    return 0;
}

int16_t StartExam(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWWIN *page = kovButtonWin(to);
    twSendMsg(TWM_ENDFORM, page, 0, 0, 0);
    start_exam(page);
    // Refused: the page goes on with its form, the focus back on the button; started: the
    // exam's page has taken its place.
    if (settings_page == page) twSendMsg(TWM_STARTFORM, page, reinterpret_cast<TWPARAM>(to), 0, 0);
    return 0;
}

// The marks are zeroed after the form has ended, because that end stores the controls' values and
// would otherwise put the old choices back.
int16_t ResetChoice_CreateExamPage(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    return kovButtonAction(to, [] {
        // Must name the same variables as kMarks; a mark added only there would survive the reset.
        int16_t *marks[] = {&button5,  &button6,  &button7,  &button8,  &button9,  &button10, &button11, &button12,
                            &button13, &button14, &button15, &button16, &button17, &button18, &button19, &button20};
        for (int16_t *m : marks) *m = 0;
        RedrawButtons_CreateExamPage();
    });
}
