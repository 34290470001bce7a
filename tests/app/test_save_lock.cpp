// Whole-program tests of a save while another program holds the question file's lock: the save
// waits, and lands in the file renamed over the one it opened; a lock held too long is refused.
#include "apptest.h"
#include "file_lock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::string file_bytes(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The record's answer and question text as they are on file.
std::pair<int, std::string> on_file(const std::string &bytes, int n) {
    QuestionStructure q;
    if (bytes.size() < static_cast<size_t>(n + 1) * QRECSIZE) return {-1, ""};
    std::memcpy(&q, bytes.data() + static_cast<size_t>(n) * QRECSIZE, QRECSIZE);
    return {q.answer, q.Question_text};
}

std::string screen_text() {
    std::string all;
    for (int r = 0; r < 25; r++) all += hlRowText(r);
    return all;
}

using SaveLockTest = AppTest;

// kovbank's way of replacing the file: lock the old one, rename a new one (here with record 5
// added) over it, then let the lock go. The save made meanwhile waits and writes the new file.
TEST_F(SaveLockTest, ASaveWaitsForTheLockAndLandsInTheFileRenamedIn) {
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(5, 2, 4)});
    ASSERT_EQ(0, std::rename(KOVDATA, "kovdata.new"));
    writeBank({sampleQuestion(1, 1, 2)});
    static int locked, old_file;
    locked = open(KOVDATA, O_RDONLY);
    old_file = open(KOVDATA, O_RDONLY); // the replaced file, read back once it has no name
    ASSERT_GE(locked, 0);
    ASSERT_GE(old_file, 0);
    ASSERT_EQ(0, flock(locked, LOCK_EX));
    static std::thread writer;
    run({{[] { pressMain(" Edit Data "); }, "", nullptr},
         {[] {
              editFocus(2);
              keys({'3'}); // answer 3 for record 1
              pressEdit(EDIT_SAVE);
              writer = std::thread([] {
                  std::this_thread::sleep_for(std::chrono::milliseconds(300));
                  std::rename("kovdata.new", KOVDATA);
                  close(locked);
              });
          },
          "",
          [] {
              writer.join();
              std::string now = file_bytes(KOVDATA);
              EXPECT_EQ(3, on_file(now, 1).first) << "the save landed in the file at the path";
              EXPECT_EQ(sampleQuestion(1, 1, 2).question, on_file(now, 1).second);
              EXPECT_EQ(sampleQuestion(5, 2, 4).question, on_file(now, 5).second) << "the new file's record stays";
              char old_answer[2] = {};
              EXPECT_EQ(2, pread(old_file, old_answer, 2, QRECSIZE));
              EXPECT_EQ(2, old_answer[0]) << "the save went to the replaced file";
              close(old_file);
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
}

// A lock that stays taken past the wait: nothing is written, and the message says why.
TEST_F(SaveLockTest, ALockHeldPastTheWaitRefusesTheSave) {
    writeBank({sampleQuestion(1, 1, 2)});
    static std::string before;
    before = file_bytes(KOVDATA);
    static int holder;
    holder = open(KOVDATA, O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(0, flock(holder, LOCK_EX));
    static std::chrono::steady_clock::time_point start;
    run({{[] { pressMain(" Edit Data "); }, "", nullptr},
         {[] {
              editFocus(2);
              keys({'3'});
              start = std::chrono::steady_clock::now();
              pressEdit(EDIT_SAVE);
          },
          {"save_locked", "Save while another program holds the question file's lock past the wait: not saved"},
          [] {
              EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(kFileLockWaitMs / 1000));
              EXPECT_NE(std::string::npos, screen_text().find("NOT saved: another program is"));
              EXPECT_TRUE(file_bytes(KOVDATA) == before);
          }},
         {[] { keys({PC_KEY_ENTER}); }, "", nullptr},
         // The answer typed is still not saved: Finished asks, and " Leave " drops it.
         {[] {
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER});
          },
          "", [] { EXPECT_TRUE(file_bytes(KOVDATA) == before); }}});
    close(holder);
}

} // namespace
