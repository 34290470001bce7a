// Tests of the mock exam's core: the rule that keeps choices in order, the pool and the seeded
// draw, the shuffle, answers and the review list, scoring per subject, the clock and wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "exam.h"

namespace {

using Choices = std::array<std::string_view, kExamChoices>;

// An expected true means the choices must keep their stored order, since a shuffle would make the
// reference point at the wrong choice. The near misses at the end of the table matter as much as
// the hits: "A and B" locks but "a and b" does not, and "Answer c:" locks where "Answer the call"
// does not. A looser pattern would fail on those rows.
TEST(ExamLock, ChoicesThatReferToOthersOrToALetterKeepTheirOrder) {
    const struct {
        Choices choices;
        std::string_view explanation;
        bool locked;
    } cases[] = {
        {{"Open", "Closed", "Half open", "Stuck"}, "It opens at 5 psi.", false},
        {{"Open", "Closed", "All of the above", "Stuck"}, "", true},
        {{"Open", "Closed", "None of the above", ""}, "", true},
        {{"Open", "Closed", "all the above", ""}, "", true},
        {{"Open", "Closed", "Both", "Neither"}, "", true},
        {{"Pump 1", "Pump 2", "Both pumps", "No pump"}, "", true},
        {{"Open", "Closed", "A and B", "Stuck"}, "", true},
        {{"Open", "Closed", "B or C", "Stuck"}, "", true},
        {{"Open", "Closed", "A, B", "Stuck"}, "", true},
        {{"Open", "Closed", "A & C", "Stuck"}, "", true},
        {{"Open", "Closed", "Half open", "Stuck"}, "The answer is C because it never closes.", true},
        {{"Open", "Closed", "Half open", "Stuck"}, "Answer c: the valve floats.", true},
        {{"Open", "Closed", "Choices 1 and 3", "Stuck"}, "", true},
        {{"Open", "Closed", "Half open", "Stuck"}, "Choice B is wrong: it is closed.", true},
        {{"Open", "Closed", "Half open (B)", "Stuck"}, "", true},
        {{"Open", "Closed", "All of these", "Stuck"}, "", true},
        // Words that only look like references: the article, a capital at a sentence start,
        // "above" as a height, a letter inside a name.
        {{"A valve opens", "A pump runs", "An engine starts", "Nothing"}, "A relay closes at 28 V.", false},
        {{"Above 10,000 ft", "Below 5,000 ft", "At FL100", "At the ramp"}, "", false},
        {{"The APU bleed", "The DC bus", "VOR A", "Generator B"}, "", false},
        {{"a and b", "Open", "Closed", "Stuck"}, "", false},
        {{"Answer the call", "Open", "Closed", "Stuck"}, "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.locked, exam_choices_locked(c.choices, c.explanation))
            << c.choices[0] << " | " << c.choices[1] << " | " << c.choices[2] << " | " << c.choices[3] << " | "
            << c.explanation;
}

// The count is the position of the last non-empty choice, raised to the answer's number and capped
// at four. Texts in positions 1 and 3 give 3, so the gap at 2 counts as shown; answer 4 with two
// texts gives 4; answer 9 also gives 4. An answer of 0 with no texts gives 0.
TEST(ExamLock, ChoicesShownRunToTheLastTextAndAtLeastTheAnswer) {
    const struct {
        int answer;
        Choices choices;
        int shown;
    } cases[] = {
        {1, {"a", "b", "c", "d"}, 4}, {1, {"a", "b", "c", ""}, 3}, {1, {"a", "", "c", ""}, 3},
        {4, {"a", "b", "", ""}, 4},   {0, {"", "", "", ""}, 0},   {9, {"a", "", "", ""}, 4},
    };
    for (const auto &c : cases) EXPECT_EQ(c.shown, exam_choices_shown(c.answer, c.choices)) << c.answer;
}

QuestionStructure record_of(int subject, int answer, const char *text) {
    // Zeroed first, so that two records built from the same arguments hold the same bytes, those
    // after each text's NUL included.
    QuestionStructure q{};
    q.subject_number = static_cast<int16_t>(subject);
    q.answer = static_cast<int16_t>(answer);
    std::snprintf(q.Question_text, QTEXTSIZE, "%s", text);
    std::snprintf(q.Choice1, QTEXTSIZE, "A. one");
    std::snprintf(q.Choice2, QTEXTSIZE, "B. two");
    // Stored without a letter, unlike the other three, so that a test of letter removal also
    // covers a choice that has none to remove.
    std::snprintf(q.Choice3, QTEXTSIZE, "three");
    std::snprintf(q.Choice4, QTEXTSIZE, "D. four");
    std::snprintf(q.Explanation, QTEXTSIZE, "Because.");
    return q;
}

TEST(ExamFingerprint, ChangesWithTheTextsAndTheAnswerOnly) {
    QuestionStructure q = record_of(3, 2, "Which pump?");
    uint64_t base = exam_fingerprint(q);
    QuestionStructure same = q;
    same.subject_number = 7;                      // moved to another subject: the same question
    // "A. one" ends with its NUL at offset 6, so writing from offset 10 changes the member's bytes
    // but not its text.
    std::memset(same.Choice1 + 10, 'x', 20);      // bytes after the NUL carry no meaning
    EXPECT_EQ(base, exam_fingerprint(same));
    // Each edit must change the fingerprint by itself. The lambdas capture nothing, which lets
    // them convert to the plain function pointers held in the table.
    const std::pair<const char *, void (*)(QuestionStructure &)> edits[] = {
        {"question", [](QuestionStructure &r) { r.Question_text[0] = 'w'; }},
        {"choice 3", [](QuestionStructure &r) { std::strcat(r.Choice3, "!"); }},
        {"explanation", [](QuestionStructure &r) { r.Explanation[0] = '\0'; }},
        {"answer", [](QuestionStructure &r) { r.answer = 3; }},
        // Text moved from one member to the next is an edit too.
        {"split", [](QuestionStructure &r) {
             // Joined end to end, the two choices still read "A. oneB. two", exactly as before the
             // edit. A fingerprint over the bare concatenated texts would miss this, so the
             // boundary between members has to count.
             std::snprintf(r.Choice1, QTEXTSIZE, "A. on");
             std::snprintf(r.Choice2, QTEXTSIZE, "eB. two");
         }},
    };
    for (const auto &[what, edit] : edits) {
        // A fresh copy for each edit keeps changes from adding up, so a failure belongs to the one
        // edit named in the message.
        QuestionStructure e = q;
        edit(e);
        EXPECT_NE(base, exam_fingerprint(e)) << what;
    }
}

TEST(ExamItem, ComesFromTheRecordWithoutTheStoredLetters) {
    ExamItem item = exam_item(record_of(3, 2, "Which pump?"), 12);
    EXPECT_EQ(12, item.record);
    EXPECT_EQ(3, item.subject);
    EXPECT_EQ("Which pump?", item.question);
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    EXPECT_EQ((std::array<std::string, 4>{"one", "two", "three", "four"}), item.choice);
    EXPECT_EQ(4, item.shown);
    EXPECT_FALSE(item.locked);
    // The item's fingerprint equals that of the stored record, whose choices still have their
    // letters; taking it from the stripped texts would give another value.
    EXPECT_EQ(exam_fingerprint(record_of(3, 2, "Which pump?")), item.fingerprint);
}

// CCAS (1) in records 1 to 6, FUEL (3) in 10 to 12 and AFCS (16) in 20; besides them records the
// draw must leave out: 0 and 377 (never shown) and one with no answer.
std::vector<ExamCandidate> candidates() {
    // Positions matter here, because the history below is set by index. Indexes 0 to 7 hold the
    // records of the same number, 8 to 10 hold records 10 to 12, 11 holds record 20 and 12 holds
    // record 377. Inserting a candidate earlier would move the history to other records.
    std::vector<ExamCandidate> c = {{.record = 0, .subject = 1, .answer = 1}};
    for (int r = 1; r <= 6; r++) c.push_back({.record = r, .subject = 1, .answer = 1 + r % 4});
    c.push_back({.record = 7, .subject = 1, .answer = 0});
    for (int r = 10; r <= 12; r++) c.push_back({.record = r, .subject = 3, .answer = 2});
    c.push_back({.record = 20, .subject = 16, .answer = 1});
    c.push_back({.record = 377, .subject = 1, .answer = 1});
    // What the user's history says: 2 missed at the last try, 3 right at it, 10 missed.
    c[2].seen = c[2].missed_last = true;
    c[3].seen = true;
    // Index 8 is record 10, the first of the FUEL records.
    c[8].seen = c[8].missed_last = true;
    return c;
}

// The pool and the draw return indexes into the candidates, not record numbers. This turns them
// into record numbers and keeps their order, so that the order can be tested too.
std::vector<int> records(const std::vector<ExamCandidate> &c, const std::vector<size_t> &at) {
    std::vector<int> out;
    for (size_t i : at) out.push_back(c[i].record);
    return out;
}

// Unseen leaves out record 3 although it was answered right, because any earlier try counts as
// seen. Subject 16 has one candidate but no history, so its missed pool is empty. With no subject
// marked the pool is empty; it does not fall back to all subjects.
TEST(ExamPool, OnlyTheMarkedSubjectsAndThePool) {
    const std::vector<ExamCandidate> c = candidates();
    const struct {
        std::vector<int> subjects;
        ExamPool pool;
        std::vector<int> records;
    } cases[] = {
        {{1}, kExamPoolAll, {1, 2, 3, 4, 5, 6}},
        {{1, 3}, kExamPoolAll, {1, 2, 3, 4, 5, 6, 10, 11, 12}},
        {{1, 3}, kExamPoolMissed, {2, 10}},
        {{1, 3}, kExamPoolUnseen, {1, 4, 5, 6, 11, 12}},
        {{16}, kExamPoolMissed, {}},
        {{2}, kExamPoolAll, {}},
        {{}, kExamPoolAll, {}},
    };
    // The lists are compared without sorting, so the pool must also keep the candidates' order.
    for (const auto &k : cases) {
        ExamSettings s;
        s.subjects = k.subjects;
        s.pool = k.pool;
        EXPECT_EQ(k.records, records(c, exam_pool(c, s))) << k.subjects.size() << " subjects, pool " << k.pool;
    }
}

TEST(ExamSelect, TheSeedFixesTheQuestionsAndTheirOrder) {
    const std::vector<ExamCandidate> c = candidates();
    ExamSettings s;
    s.subjects = {1, 3};
    s.questions = 5;
    std::vector<int> one = records(c, exam_select(c, s, 1));
    EXPECT_EQ(one, records(c, exam_select(c, s, 1)));
    EXPECT_EQ(5u, one.size());
    EXPECT_NE(one, records(c, exam_select(c, s, 2)));
    // The same seed over the same pool gives what kovbank exam prints (its test pins this
    // order for seed 1 over the same records), cut to the count asked.
    EXPECT_EQ((std::vector<int>{3, 5, 4, 1, 10}), one);
    // The count is a maximum: 50 asked from a pool of nine gives nine. Sorting before the
    // comparison drops the drawn order and shows that each record comes exactly once.
    s.questions = 50;
    std::vector<int> all = records(c, exam_select(c, s, 1));
    EXPECT_EQ(9u, all.size()) << "more asked than the pool holds: all of it";
    std::sort(all.begin(), all.end());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 10, 11, 12}), all);
    // The count is still 50 here, so the whole missed pool comes back.
    s.pool = kExamPoolMissed;
    std::vector<int> missed = records(c, exam_select(c, s, 1));
    std::sort(missed.begin(), missed.end());
    EXPECT_EQ((std::vector<int>{2, 10}), missed);
}

// An item with no texts, for tests that need just the subject, the answer and the lock. The other
// members keep their defaults, and the tests below rely on these: unanswered, all four choices
// shown, and letters in stored order.
ExamItem item(int subject, int answer, bool locked = false) {
    ExamItem i;
    i.subject = subject;
    i.answer = answer;
    i.locked = locked;
    return i;
}

TEST(ExamShuffle, APermutationOfTheShownChoicesFixedByTheSeed) {
    std::vector<ExamItem> items;
    // Every fifth item is locked: 8 of the 40, which leaves 32 that may be shuffled.
    for (int i = 0; i < 40; i++) items.push_back(item(1, 1 + i % 4, i % 5 == 0));
    items[1].shown = 3;
    // Copied before the first shuffle, so that both lists start from the same state and the seed
    // alone decides whether they agree.
    std::vector<ExamItem> again = items;
    exam_shuffle_all(items, 77);
    exam_shuffle_all(again, 77);
    bool moved = false;
    for (size_t i = 0; i < items.size(); i++) {
        const ExamItem &it = items[i];
        EXPECT_EQ(it.order, again[i].order) << i;
        // Just the shown part has to be a permutation: sorted, it must read 0, 1, 2 and so on with
        // no gap or repeat. The clamp keeps the end iterator inside the four-element array.
        std::vector<int> shown(it.order.begin(), it.order.begin() + std::clamp(it.shown, 0, kExamChoices));
        std::sort(shown.begin(), shown.end());
        std::vector<int> letters(shown.size());
        for (size_t l = 0; l < letters.size(); l++) letters[l] = static_cast<int>(l);
        EXPECT_EQ(letters, shown) << i;
        if (it.locked) {
            EXPECT_EQ((std::array<int, 4>{0, 1, 2, 3}), it.order) << "locked " << i;
        }
        // A shuffle that did nothing would pass the permutation checks above, so at least one
        // unlocked item has to change its order.
        if (!it.locked && it.order != std::array<int, 4>{0, 1, 2, 3}) moved = true;
    }
    EXPECT_EQ(3, items[1].order[3]) << "a choice not shown stays where it is";
    EXPECT_TRUE(moved) << "thirty-two shuffles left every order as it was";
}

// The order array maps a letter's index to a stored choice's index, both from 0, while the answer
// counts from 1. With {2, 0, 3, 1}, letter A gives stored index 2, which is answer 3 and right.
// The reverse lookup finds stored index 1 at position 3, letter D.
TEST(ExamAnswers, LettersMapThroughTheShownOrder) {
    ExamItem i = item(1, 3);
    i.order = {2, 0, 3, 1}; // A shows stored choice 3, which is the answer
    EXPECT_FALSE(exam_answered(i));
    EXPECT_TRUE(exam_answer(i, 0));
    EXPECT_EQ(2, i.given);
    EXPECT_TRUE(exam_right(i));
    EXPECT_EQ(0, exam_letter_of(i, 2));
    EXPECT_EQ(3, exam_letter_of(i, 1));
    EXPECT_TRUE(exam_answer(i, 3));
    EXPECT_FALSE(exam_right(i)) << "a changed answer replaces the first";
    // With three choices shown, letter D is out of range. A refused letter returns false and
    // leaves the earlier answer, stored index 1, in place; that choice sits at D, so it no longer
    // has a letter.
    i.shown = 3;
    EXPECT_FALSE(exam_answer(i, 3)) << "no choice is shown at D";
    EXPECT_FALSE(exam_answer(i, -1));
    EXPECT_EQ(1, i.given);
    EXPECT_EQ(-1, exam_letter_of(i, 1));
}

TEST(ExamAnswers, UnansweredFlaggedAndTheReviewList) {
    std::vector<ExamItem> items(5, item(1, 1));
    exam_answer(items[0], 0); // right
    exam_answer(items[1], 1); // wrong
    exam_answer(items[3], 0); // right, flagged
    items[3].flagged = true;
    exam_answer(items[4], 0); // right
    EXPECT_EQ((std::vector<int>{2}), exam_unanswered(items));
    EXPECT_EQ((std::vector<int>{3}), exam_flagged(items));
    // The review list joins the wrong, the unanswered and the flagged items, so item 3 is in it
    // although it was answered right. The lists hold indexes from 0, and the text adds one to
    // each: 1, 2, 3 becomes "2, 3, 4".
    EXPECT_EQ((std::vector<int>{1, 2, 3}), exam_review_list(items));
    EXPECT_EQ("2, 3, 4", exam_number_list(exam_review_list(items)));
    EXPECT_EQ("", exam_number_list({}));
}

// Percentages are rounded down: 2 of 3 is 66.67, given as 66, which passes a mark of 66 and misses
// 67. Nothing asked gives 0 per cent and no pass, so a count of zero must not reach the division.
TEST(ExamScore, PassMarksPerSubject) {
    const struct {
        int right, asked, mark;
        bool passes;
        int percent;
    } cases[] = {
        {15, 20, 75, true, 75}, {14, 20, 75, false, 70}, {7, 10, 70, true, 70}, {2, 3, 67, false, 66},
        {2, 3, 66, true, 66},   {0, 1, 75, false, 0},    {1, 1, 100, true, 100}, {0, 0, 75, false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.passes, exam_passes(c.right, c.asked, c.mark)) << c.right << "/" << c.asked << " at " << c.mark;
        EXPECT_EQ(c.percent, exam_percent(c.right, c.asked)) << c.right << "/" << c.asked;
    }
}

TEST(ExamScore, EverySubjectMustPass) {
    // FUEL 3 of 4 right (75 %), CCAS 2 of 2, AFCS 1 of 2 with one unanswered.
    std::vector<ExamItem> items = {item(3, 1), item(1, 2), item(3, 1), item(16, 1), item(3, 1),
                                   item(1, 1), item(3, 1), item(16, 1)};
    for (int i : {0, 2, 4}) exam_answer(items[i], 0);
    exam_answer(items[6], 1);
    // Item 1 has answer 2, so letter index 1 is right here, while the same letter on item 6, whose
    // answer is 1, was wrong.
    exam_answer(items[1], 1);
    exam_answer(items[5], 0);
    // Item 7, the second AFCS question, is left without an answer. It still counts as asked, so
    // AFCS has 1 of 2.
    exam_answer(items[3], 0);
    ExamScore s = exam_score(items, 75);
    ASSERT_EQ(3u, s.subjects.size());
    EXPECT_EQ(1, s.subjects[0].subject) << "subjects in their order";
    EXPECT_EQ(2, s.subjects[0].right);
    EXPECT_TRUE(s.subjects[0].passed);
    EXPECT_EQ(3, s.subjects[1].subject);
    EXPECT_EQ(4, s.subjects[1].asked);
    EXPECT_EQ(3, s.subjects[1].right);
    EXPECT_TRUE(s.subjects[1].passed);
    EXPECT_EQ(16, s.subjects[2].subject);
    EXPECT_FALSE(s.subjects[2].passed);
    EXPECT_EQ(8, s.asked);
    EXPECT_EQ(6, s.right);
    EXPECT_EQ(1, s.unanswered);
    EXPECT_FALSE(s.passed) << "75 % overall, but AFCS failed";
    // At a mark of 50, AFCS just reaches it with 1 of 2, so every subject passes and the exam with
    // them.
    EXPECT_TRUE(exam_score(items, 50).passed);
    EXPECT_FALSE(exam_score({}, 75).passed) << "an exam of nothing passes nothing";
}

TEST(ExamTimer, TimeLeftAndUsedOnAWrappingClock) {
    const uint32_t start = 0xFFFFF000u; // the millisecond counter wraps 4 s into the exam
    // The limit is given in minutes, so 2 makes the 120 seconds of the table.
    ExamTimer t = exam_timer_start(start, 2);
    const struct {
        uint32_t after_ms;
        int left, used;
        bool expired;
        uint32_t next_ms; // until the seconds left change
    } cases[] = {
        {0, 120, 0, false, 1000},       {1, 120, 0, false, 999},       {999, 120, 0, false, 1},
        {1000, 119, 1, false, 1000},    {5000, 115, 5, false, 1000},   {5400, 115, 5, false, 600},
        {119001, 1, 119, false, 999},   {119999, 1, 119, false, 1},    {120000, 0, 120, true, 0},
        {500000, 0, 120, true, 0},
    };
    for (const auto &c : cases) {
        // Unsigned addition wraps as the counter does: 5000 ms after the start, now is 904, below
        // the start. Elapsed time must come from the unsigned difference, which is still 5000;
        // comparing the two values directly would fail.
        uint32_t now = start + c.after_ms;
        EXPECT_EQ(c.left, exam_timer_left_s(t, now)) << c.after_ms;
        EXPECT_EQ(c.next_ms, exam_timer_next_ms(t, now)) << c.after_ms;
        // Zero means there is no further change to wait for, as after the time is up, where the
        // seconds left stay at 0.
        if (c.next_ms) {
            EXPECT_EQ(c.left - 1, exam_timer_left_s(t, now + c.next_ms)) << "the second changes then";
        }
        // With 1 ms to go, the moment before the change is now itself, which is already checked
        // above.
        if (c.next_ms > 1) {
            EXPECT_EQ(c.left, exam_timer_left_s(t, now + c.next_ms - 1)) << "and not sooner";
        }
        EXPECT_EQ(c.used, exam_timer_used_s(t, now)) << c.after_ms;
        EXPECT_EQ(c.expired, exam_timer_expired(t, now)) << c.after_ms;
    }
    // A limit of 0 minutes means no limit, not an exam that expires at once.
    ExamTimer untimed = exam_timer_start(start, 0);
    EXPECT_FALSE(exam_timer_expired(untimed, start + 3600000));
    EXPECT_EQ(0u, exam_timer_next_ms(untimed, start + 1234)) << "an untimed exam has no clock to wait for";
    EXPECT_EQ(3600, exam_timer_used_s(untimed, start + 3600000)) << "an untimed exam counts its time";
}

// Hours appear from 3600 seconds on, and the minutes are then padded to two digits. 59940 seconds
// is 16 hours and 39 minutes. A negative time reads as zero.
TEST(ExamTimer, ClockText) {
    const std::pair<int, const char *> cases[] = {{0, "0:00"},       {5, "0:05"},        {65, "1:05"},
                                                  {3599, "59:59"},   {3600, "1:00:00"},  {59940, "16:39:00"},
                                                  {-3, "0:00"}};
    for (const auto &[s, text] : cases) EXPECT_EQ(text, exam_clock_text(s)) << s;
}

// A line may fill the width exactly: "one two" fits in 7. A run of spaces becomes one, while an
// empty line between line feeds is kept, and an empty text still gives one empty line. A word
// longer than the width starts on its own line, so "xy" is not followed by the first letters of
// "abcdefgh".
TEST(ExamWrap, WordsFilledLineFeedsKeptLongWordsCut) {
    const struct {
        std::string_view text;
        size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {""}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 13, {"one two three"}},
        {"one  two", 10, {"one two"}},
        {"first\nsecond", 20, {"first", "second"}},
        {"a\n\nb", 20, {"a", "", "b"}},
        {"abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        {"xy abcdefgh", 4, {"xy", "abcd", "efgh"}},
    };
    for (const auto &c : cases) EXPECT_EQ(c.lines, exam_wrap(c.text, c.width)) << c.text << " in " << c.width;
}

TEST(ExamTexts, PoolLineSaysQuestionsAndSubjects) {
    EXPECT_EQ("57 questions in 3 subjects", exam_pool_text(57, 3));
    EXPECT_EQ("1 question in 1 subject", exam_pool_text(1, 1));
    EXPECT_EQ("0 questions in 0 subjects", exam_pool_text(0, 0));
}

// Rows are taken one at a time from the longest block, the later one on a tie. Five blocks of 5
// need 25 rows for 18: five cuts bring them all to 4, two more take the last two to 3. As each
// block keeps at least one row, the sum can exceed the rows given: three blocks in 2 rows still
// get 3.
TEST(ExamTexts, RowsSharedTheLongestGivingUpFirst) {
    const struct {
        std::vector<int> need;
        int rows;
        std::vector<int> got;
    } cases[] = {
        {{2, 1, 1, 1, 1}, 18, {2, 1, 1, 1, 1}},    // all fit
        {{10, 3, 3, 3, 3}, 18, {6, 3, 3, 3, 3}},   // the long question gives up rows
        {{5, 5, 5, 5, 5}, 18, {4, 4, 4, 3, 3}},    // equal blocks: the later ones first
        {{0, 2}, 3, {1, 2}},                       // an empty text still takes its row
        {{9, 9, 9}, 2, {1, 1, 1}},                 // never below one row
    };
    for (const auto &c : cases) EXPECT_EQ(c.got, exam_fit_rows(c.need, c.rows)) << c.rows;
}

// The dots count towards the width and appear when lines were dropped. At width 10, "abcdefghij"
// loses three letters to make room for them, while "b" has room and keeps its text.
TEST(ExamTexts, LinesCutShortEndInDotsWithinTheWidth) {
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), exam_cut_lines({"a", "b"}, 2, 10));
    EXPECT_EQ((std::vector<std::string>{"a", "b..."}), exam_cut_lines({"a", "b", "c"}, 2, 10));
    EXPECT_EQ((std::vector<std::string>{"abcdefg..."}), exam_cut_lines({"abcdefghij", "k"}, 1, 10));
    EXPECT_TRUE(exam_cut_lines({"a"}, 0, 10).empty());
}

TEST(ExamTexts, ResultsTableAndTheSummaryBeforeTheEnd) {
    std::vector<ExamItem> items = {item(3, 1), item(3, 2), item(1, 1)};
    // Set directly, without going through a letter: given holds a stored index from 0, so 0 is
    // right for answer 1 and wrong for answer 2.
    items[0].given = 0;   // right
    items[1].given = 0;   // wrong
    items[2].flagged = true; // unanswered and flagged
    std::vector<std::string> want = {
        "Subject                Right Asked   Score",
        "CCAS                       0     1     0 %  FAIL",
        "FUEL                       1     2    50 %  PASS",
        "Whole exam                 1     3    33 %  FAIL",
    };
    EXPECT_EQ(want, exam_result_lines(exam_score(items, 50)));
    // The third item is both unanswered and flagged, so its number stands in both lines.
    EXPECT_EQ("Unanswered: 3\nFlagged: 3", exam_finish_text(items));
    items[2].given = 0;
    items[2].flagged = false;
    // The second item is still answered wrong, but the summary leaves that out: it names
    // unanswered and flagged questions, and is empty when there are none.
    EXPECT_EQ("", exam_finish_text(items));
    EXPECT_EQ("Subject                Right Asked   Score", exam_result_lines(exam_score(items, 50))[0]);
    EXPECT_EQ("CCAS                       1     1   100 %  PASS", exam_result_lines(exam_score(items, 50))[1]);
}

TEST(ExamTexts, SeedsAreDecimalDigitsThatFit) {
    const struct {
        const char *text;
        bool ok;
        uint64_t seed;
    } cases[] = {
        {"0", true, 0}, {"42", true, 42}, {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0}, {"", false, 0}, {"-1", false, 0}, {"12a", false, 0}, {" 7", false, 0},
    };
    for (const auto &c : cases) {
        // A value no row expects, which shows that a failed parse leaves the caller's seed as it
        // was. The largest 64-bit number is accepted, and one more is refused, not wrapped to 0.
        uint64_t seed = 99;
        EXPECT_EQ(c.ok, exam_seed_parse(c.text, seed)) << c.text;
        EXPECT_EQ(c.ok ? c.seed : 99, seed) << c.text;
    }
}

} // namespace
