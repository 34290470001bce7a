// The mock exam without a screen: which questions it asks (the marked subjects, the pool, the
// seeded draw), the choices shuffled unless they refer to each other, answers, flags, scoring
// against a pass mark per subject, and the arithmetic of its clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "question.h"
#include "question_draw.h"

constexpr int kExamChoices = 4;

// What identifies a question's content: its answer and six texts. An edited question gets a
// new fingerprint, so that what was learnt of the old one is not counted for it.
uint64_t exam_fingerprint(const QuestionStructure &q);

// Whether the choices must keep their order: a choice or the explanation refers to other
// choices ("all of the above", "both", "neither") or to a letter or number of one ("A and B",
// "answer C", "choices 1 and 3", "(B)"). The choices are given without their stored letters.
bool exam_choices_locked(const std::array<std::string_view, kExamChoices> &choices, std::string_view explanation);
// How many choices a question shows: up to its last non-empty one, and at least its answer.
int exam_choices_shown(int answer, const std::array<std::string_view, kExamChoices> &choices);

// Which questions of the marked subjects an exam draws from.
enum ExamPool : int16_t {
    kExamPoolAll = 0,    // every question
    kExamPoolMissed = 1, // those answered wrong at the last try
    kExamPoolUnseen = 2, // those never answered
};

struct ExamSettings {
    int questions = 20; // at most this many
    int minutes = 0;    // 0: untimed
    int pass_mark = 75; // percent, for each subject
    bool shuffle = true;
    ExamPool pool = kExamPoolAll;
    std::vector<int> subjects; // 1 to 16, each once, in subject order
};

// Limits of the settings as the exam page takes them.
constexpr int kExamMaxQuestions = 999;
constexpr int kExamMaxMinutes = 999;

// One record of the bank as the draw sees it, with what the user's history says of it.
struct ExamCandidate {
    int record = 0;
    int subject = 0;
    int answer = 0;
    uint64_t fingerprint = 0;
    bool seen = false;        // answered at least once in its present form
    bool missed_last = false; // and wrong at the last try
};

// The candidates an exam with these settings may ask, as indices in record order.
std::vector<size_t> exam_pool(const std::vector<ExamCandidate> &candidates, const ExamSettings &settings);
// The questions asked, as indices into candidates, in exam order: the pool drawn by the seed
// exactly as kovbank exam draws the questions of the same subjects, so that for the pool of
// every question the seed prints the same exam there.
std::vector<size_t> exam_select(const std::vector<ExamCandidate> &candidates, const ExamSettings &settings,
                                uint64_t seed);

// One question of a running exam: the record's texts, the order its choices are shown in, the
// answer given and the flag.
struct ExamItem {
    int record = 0;
    int subject = 0;
    int answer = 0; // the right choice, 1 to 4 in stored order
    uint64_t fingerprint = 0;
    std::string question, explanation;
    std::array<std::string, kExamChoices> choice; // stored order, without the stored letters
    int shown = kExamChoices;                     // choices shown, lettered A onwards
    std::array<int, kExamChoices> order{0, 1, 2, 3}; // stored choice (0 to 3) shown at each letter
    bool locked = false;                          // the choices keep their stored order
    int given = -1;                               // stored choice answered, -1 none
    bool flagged = false;
};

// An item from a record (its texts cut at their NUL, letters taken off), in stored order.
ExamItem exam_item(const QuestionStructure &q, int record);
// Puts the shown choices in a random order unless they are locked.
void exam_shuffle(ExamItem &item, QuestionRandom &random);
// The letter (0 = A) at which a stored choice is shown, -1 when it is not shown.
int exam_letter_of(const ExamItem &item, int stored);
bool exam_answered(const ExamItem &item);
bool exam_right(const ExamItem &item);

// The choices of every item of an exam shuffled by its seed: the same seed, the same order.
void exam_shuffle_all(std::vector<ExamItem> &items, uint64_t seed);
// Answers item with the choice shown at letter (0 = A); false when no choice is shown there.
bool exam_answer(ExamItem &item, int letter);

// The items (0-based) that are unanswered, flagged, and to be gone over after the exam:
// every wrong, unanswered or flagged one, in exam order.
std::vector<int> exam_unanswered(const std::vector<ExamItem> &items);
std::vector<int> exam_flagged(const std::vector<ExamItem> &items);
std::vector<int> exam_review_list(const std::vector<ExamItem> &items);
// "3, 7, 12" for items 2, 6 and 11: question numbers as the exam shows them.
std::string exam_number_list(const std::vector<int> &items);

// A pass needs at least the pass mark of the subject's questions right; unanswered count as
// wrong. The exam passes when every subject does.
bool exam_passes(int right, int asked, int pass_mark);
// The percentage shown, rounded down, so that a score shown as the pass mark is a pass.
int exam_percent(int right, int asked);

struct ExamSubjectScore {
    int subject = 0;
    int asked = 0;
    int right = 0;
    bool passed = false;
};
struct ExamScore {
    std::vector<ExamSubjectScore> subjects; // the subjects asked, in subject order
    int asked = 0;
    int right = 0;
    int unanswered = 0;
    bool passed = false;
};
ExamScore exam_score(const std::vector<ExamItem> &items, int pass_mark);

// The exam's clock on a millisecond counter that may wrap (the PC's runs 49 days).
struct ExamTimer {
    uint32_t start_ms = 0;
    uint32_t limit_ms = 0; // 0: untimed
};
ExamTimer exam_timer_start(uint32_t now_ms, int minutes);
uint32_t exam_timer_elapsed_ms(const ExamTimer &t, uint32_t now_ms);
bool exam_timer_expired(const ExamTimer &t, uint32_t now_ms);
// Whole seconds left, rounded up: the display shows 0:00 only when the time is out.
int exam_timer_left_s(const ExamTimer &t, uint32_t now_ms);
// Milliseconds until the seconds left change (the clock shows another second or the time
// is out), 0 when untimed or out: how long a waiting loop may sleep without a missed second.
uint32_t exam_timer_next_ms(const ExamTimer &t, uint32_t now_ms);
// Seconds used, at most the limit of a timed exam.
int exam_timer_used_s(const ExamTimer &t, uint32_t now_ms);
// "4:05", "59:59", "1:00:00": minutes and seconds, hours when there are any.
std::string exam_clock_text(int seconds);

// A text in lines of at most width columns (code page 437, a byte a column): words filled
// in, a line feed starting a new line, a word longer than a line cut where the line ends.
std::vector<std::string> exam_wrap(std::string_view text, size_t width);

// What the exam pages show, as text without a screen.
// "57 questions in 3 subjects": how many questions the marked subjects hold in the pool.
std::string exam_pool_text(size_t questions, size_t subjects);
// Rows for blocks of text that need need[i] rows each, in at most rows rows: every block keeps
// what it needs while they fit; else the longest gives up a row at a time (the later of two
// as long), and none goes below one row.
std::vector<int> exam_fit_rows(const std::vector<int> &need, int rows);
// Lines cut to at most rows; a line cut short ends in "..." within width.
std::vector<std::string> exam_cut_lines(std::vector<std::string> lines, int rows, size_t width);
// The results table: a line for each subject asked and one for the whole exam, each with the
// questions right, the questions asked, the percentage and PASS or FAIL.
std::vector<std::string> exam_result_lines(const ExamScore &score);
// What ending an exam leaves behind, for the question asked before it ends: "Unanswered: 2, 5"
// and "Flagged: 3" on lines of their own, the lines without questions left out.
std::string exam_finish_text(const std::vector<ExamItem> &items);
// A seed as the results show it and kovbank exam --seed takes it: decimal digits alone.
bool exam_seed_parse(std::string_view text, uint64_t &seed);
