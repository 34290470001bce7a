// Whole-program tests of what reaches the display and of the file reads behind it: one frame per
// batch of input, the subject count's single pass over the file, the searches' single open.
#include "apptest.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<AppQuestion> bank() {
    return {sampleQuestion(1, 1, 2), sampleQuestion(2, 2, 1), sampleQuestion(3, 1, 4), sampleQuestion(7, 1, 1)};
}

bool shows(const std::string &row, const std::string &text) { return row.find(text) != std::string::npos; }

// Each key typed while the program waits is a batch of its own, and its work reaches the display
// as one frame however many flushes it made: NEXT blanks the output window and refills it, the
// editor page is drawn control by control, typing redraws a line.
TEST_F(AppTest, EachKeyTypedWhileTheProgramWaitsIsOneFrame) {
    writeBank(bank());
    std::vector<uint16_t> script;
    auto add = [&script](int n, uint16_t key) { script.insert(script.end(), static_cast<size_t>(n), key); };
    add(10, PC_KEY_TAB); // the subject list to NEXT
    add(1, PC_KEY_ENTER);
    add(7, PC_KEY_TAB); // to Edit Data
    add(1, PC_KEY_ENTER);
    add(3, PC_KEY_TAB); // the number, subject and answer fields to the question text
    add(1, 'x');
    add(6, PC_KEY_TAB); // to Finished
    add(1, PC_KEY_ENTER);
    add(1, PC_KEY_TAB); // the unsaved-changes box's " Leave "
    add(1, PC_KEY_ENTER);
    std::vector<AppStep> steps;
    for (uint16_t k : script) steps.push_back({[k] { hlPushKey(k); }, "", nullptr});
    run(steps);
    const std::vector<int> &frames = hlPresentsPerInput();
    ASSERT_EQ(script.size() + 1, frames.size()) << "every key and the Esc that quits";
    for (size_t i = 0; i < script.size(); i++) EXPECT_EQ(1, frames[i]) << "key " << i << " (" << script[i] << ")";
}

// Keys typed ahead are one batch: what they did goes to the display as a single frame when
// the program next waits, the screen NEXT leaves.
TEST_F(AppTest, KeysTypedAheadShareOneFrame) {
    writeBank(bank());
    run({{[] { pressMain(" NEXT> "); }, "",
          [] {
              const std::vector<int> &frames = hlPresentsPerInput();
              ASSERT_EQ(11u, frames.size()) << "ten Tabs and Enter";
              EXPECT_EQ(std::vector<int>(10, 0), std::vector<int>(frames.begin(), frames.end() - 1));
              EXPECT_EQ(1, frames.back());
              EXPECT_TRUE(shows(hlCells(7, 0, 80), "Question   3 found!")) << hlCells(7, 0, 80);
          }}});
}

// The count of a subject's questions reads its range in one pass: whole records only, record
// by record across the reading buffer's boundaries, nothing past the range.
TEST(CountSubject, CountsWholeRecordsOfTheRangeOnly) {
    struct Case {
        const char *what;
        int records;         // whole records in the file
        size_t torn;         // bytes of one more, partial record
        std::vector<int> of; // records of subject 1
        int range;
        int expected;
    };
    const Case cases[] = {
        {"an empty file", 0, 0, {}, 376, 0},
        {"records on both sides of a buffer boundary", 40, 0, {0, 15, 16, 31, 32, 39}, 376, 6},
        {"a torn last record does not count", 20, 100, {3, 20}, 376, 1},
        {"the range ends the count", 400, 0, {0, 375, 376, 399}, 376, 2},
        {"a range of one record", 5, 0, {0, 1}, 1, 1},
    };
    for (const Case &c : cases) {
        FILE *f = std::tmpfile();
        ASSERT_NE(nullptr, f);
        for (int n = 0; n < c.records || (n == c.records && c.torn); n++) {
            QuestionStructure q;
            std::memset(&q, 0, sizeof q);
            bool mine = false;
            for (int m : c.of) mine = mine || m == n;
            q.subject_number = static_cast<int16_t>(mine ? 1 : 2);
            std::fwrite(&q, n < c.records ? QRECSIZE : c.torn, 1, f);
        }
        std::rewind(f);
        EXPECT_EQ(c.expected, kovCountSubject(f, 1, c.range)) << c.what;
        std::fclose(f);
    }
}

// A stream that cannot be positioned (a FIFO in kovdata's place) holds no record; reading it
// would wait for a writer for ever.
TEST(CountSubject, AStreamThatCannotBePositionedCountsNothing) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    FILE *f = fdopen(fds[0], "rb");
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, kovCountSubject(f, 1, 376));
    std::fclose(f);
    close(fds[1]);
}

// The count remembered for a settled file is reused only while the file is the same: records
// rewritten in place (same size, new times), another subject or range, a file that was not yet
// settled, and a stream that is no regular file are all counted anew; the offset left behind
// is the one a pass leaves.
TEST(CountSubject, ARememberedCountIsReusedOnlyForTheSameFile) {
    const std::string path = ::testing::TempDir() + "kovcount.bin";
    auto write = [&](int of_one) {
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        for (int n = 0; n < 10; n++) {
            QuestionStructure q;
            std::memset(&q, 0, sizeof q);
            q.subject_number = static_cast<int16_t>(n < of_one ? 1 : 2);
            std::fwrite(&q, QRECSIZE, 1, f);
        }
        std::fclose(f);
    };
    auto count = [&](int16_t subject, int records, time_t now) {
        FILE *f = std::fopen(path.c_str(), "rb");
        int16_t c = f ? kovCountSubjectOnce(f, subject, records, now) : -1;
        if (f) std::fclose(f);
        return static_cast<int>(c);
    };
    auto changed = [&] {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_ctim;
    };
    const time_t later = time(nullptr) + 60; // the file's last change long past

    write(3);
    EXPECT_EQ(3, count(1, 10, later));
    EXPECT_EQ(static_cast<uint32_t>(9 * QRECSIZE), record_length);
    record_length = 0;
    EXPECT_EQ(3, count(1, 10, later)) << "the same file, remembered";
    EXPECT_EQ(static_cast<uint32_t>(9 * QRECSIZE), record_length) << "a remembered count leaves the pass's offset";
    EXPECT_EQ(7, count(2, 10, later)) << "another subject";
    EXPECT_EQ(2, count(1, 2, later)) << "another range";

    // Rewritten in place, same size: counted anew once its change time differs.
    timespec before = changed();
    for (int i = 0; i < 200; i++) {
        write(5);
        timespec now = changed();
        if (now.tv_sec != before.tv_sec || now.tv_nsec != before.tv_nsec) break;
        usleep(5000);
    }
    EXPECT_EQ(5, count(1, 10, later));

    // At the present time the file has just changed: never remembered, so a rewrite within the
    // same timestamp tick is still seen.
    EXPECT_EQ(5, count(1, 10, time(nullptr)));
    write(4);
    EXPECT_EQ(4, count(1, 10, time(nullptr)));
    std::remove(path.c_str());

    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    FILE *p = fdopen(fds[0], "rb");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, kovCountSubjectOnce(p, 1, 10, later));
    std::fclose(p);
    close(fds[1]);
}

// The file is read afresh at every display: a record changed on disk between two presses shows
// in the count and in the next search, and a search through a file that has gone matches nothing.
TEST_F(AppTest, EveryDisplayAndSearchReadsTheFileAfresh) {
    writeBank(bank());
    run({{nullptr, "", [] { EXPECT_TRUE(shows(hlCells(7, 0, 80), "This section contains   3")) << hlCells(7, 0, 80); }},
         {[] {
              FILE *f = std::fopen(KOVDATA, "r+b");
              ASSERT_NE(nullptr, f);
              int16_t subject = 1;
              std::fseek(f, 2 * static_cast<long>(QRECSIZE) + 2, SEEK_SET); // record 2's subject
              std::fwrite(&subject, sizeof subject, 1, f);
              std::fclose(f);
              pressMain(" NEXT> ");
          },
          "",
          [] {
              EXPECT_EQ(2, record) << "the search saw the changed record";
              EXPECT_TRUE(shows(hlCells(7, 0, 80), "This section contains   4")) << hlCells(7, 0, 80);
          }},
         {[] {
              std::remove(KOVDATA);
              pressMain(" NEXT> ");
          },
          "",
          [] {
              EXPECT_EQ(376, record) << "nothing matched up to the last record";
              EXPECT_TRUE(shows(hlCells(7, 0, 80), "No more questions found!")) << hlCells(7, 0, 80);
              EXPECT_TRUE(shows(hlCells(7, 0, 80), "This section contains   0")) << hlCells(7, 0, 80);
          }}});
}

} // namespace
