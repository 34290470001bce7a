// Whole-program tests of saving on a failing disk and studying from a read-only bank: a failed
// save leaves the file's bytes exactly as they were and names the reason in the message box.
#include "apptest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string file_bytes() {
    std::ifstream in(KOVDATA, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string screen_text() {
    std::string all;
    for (int r = 0; r < 25; r++) all += hlRowText(r);
    return all;
}

bool shows(const std::string &text) { return screen_text().find(text) != std::string::npos; }

// The test's directory with a file system of its own over it (a tmpfs), mounted in a mount
// namespace of this process's own so that nothing outside sees it. Mounting needs the right to
// (root, as in CI); without it the tests that need a mount are skipped.
class SaveTest : public AppTest {
protected:
    void TearDown() override {
        if (mounted) {
            EXPECT_EQ(0, chdir("/"));
            EXPECT_EQ(0, umount2(dir.c_str(), MNT_DETACH)) << std::strerror(errno);
        }
        AppTest::TearDown();
    }

    bool mountScratch(const char *options, std::string &why) {
        static bool unshared = false;
        if (!unshared) {
            if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
                why = std::string("no mount namespace: ") + std::strerror(errno);
                return false;
            }
            unshared = true;
        }
        if (mount("kovtest", dir.c_str(), "tmpfs", 0, options) != 0) {
            why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return false;
        }
        mounted = true;
        // The working directory is still the one under the mount.
        return chdir(dir.c_str()) == 0;
    }

    // Makes kovdata impossible to open for writing: its mode does it for anyone but root, a
    // read-only remount of the scratch file system for root as well.
    bool makeReadOnly(std::string &why) {
        if (geteuid() != 0) {
            chmod(KOVDATA, 0444);
        } else if (!mounted || mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            why = "cannot remount read-only";
            return false;
        }
        int fd = open(KOVDATA, O_RDWR);
        if (fd >= 0) close(fd);
        why = "kovdata still opens for writing";
        return fd < 0;
    }

    bool mounted = false;
};

TEST(SaveMessages, NameTheReasonFromTheErrorNumber) {
    const std::pair<int, const char *> cases[] = {
        {ENOSPC, "NOT saved: no space left on the device"},
        {EDQUOT, "NOT saved: no space left on the device"},
        {EROFS, "NOT saved: kovdata is read-only"},
        {EACCES, "NOT saved: kovdata is read-only"},
        {EPERM, "NOT saved: kovdata is read-only"},
        {EISDIR, "NOT saved: kovdata is not a regular file"},
        {EFBIG, "NOT saved: kovdata would pass the file size limit"},
        {EIO, "NOT saved: kovdata unwritable"},
        {ENOENT, "NOT saved: kovdata unwritable"},
    };
    for (const auto &[err, message] : cases) EXPECT_EQ(message, kovSaveMessage(kovSaveFault(err))) << err;
}

// Past the file size limit a write stops part way through the record: the part written is
// undone, whether the save lengthened the file (record 4 of a file of four) or
// overwrote a record (record 1, with the limit inside it). SIGXFSZ is not ignored here: a save
// that let it through would end the test.
TEST_F(SaveTest, ASaveCutShortByTheFileSizeLimitLeavesTheOldBytes) {
    struct Case {
        const char *name;
        int records;
        int number; // typed into the question number field
        rlim_t limit;
    };
    const Case cases[] = {
        {"lengthening", 4, 4, 4 * QRECSIZE + 1000},
        {"overwriting", 377, 1, QRECSIZE + 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)}, c.records);
        static std::string before;
        before = file_bytes();
        static struct rlimit saved_limit, limit;
        ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved_limit));
        limit = {.rlim_cur = c.limit, .rlim_max = saved_limit.rlim_max};
        static int number;
        number = c.number;
        run({{[] { pressMain(" Edit Data "); }, "", nullptr},
             {[] {
                  for (char digit : std::to_string(number)) hlPushKey(static_cast<uint16_t>(digit));
                  editFocus(2);
                  keys({'3'}); // a changed answer, so the record differs from the one on file
                  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
                  pressEdit(EDIT_SAVE);
              },
              "",
              [] {
                  EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &saved_limit));
                  EXPECT_TRUE(shows("NOT saved: kovdata would pass") && shows("the file size limit")) << screen_text();
                  EXPECT_TRUE(file_bytes() == before) << "size " << file_bytes().size() << ", was " << before.size();
              }},
             {[] {
                  keys({PC_KEY_ENTER});
                  pressEdit(EDIT_FINISHED);
                  keys({PC_KEY_TAB, PC_KEY_ENTER}); // the edits were not saved: " Leave "
              },
              "", [] { EXPECT_TRUE(file_bytes() == before); }}});
        resetMainFocus();
    }
}

// A disk that fills up in the middle of the record: the file keeps its old length and bytes.
TEST_F(SaveTest, ASaveOnAFullDiskLeavesTheOldBytesAndSaysSo) {
    std::string why;
    if (!mountScratch("size=16k", why)) GTEST_SKIP() << why;
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)}, 4); // three of the four pages
    static std::string before;
    before = file_bytes();
    ASSERT_EQ(4u * QRECSIZE, before.size());
    run({{[] { pressMain(" Edit Data "); }, "", nullptr},
         {[] {
              keys({'5'}); // bytes 15020 to 18023: the fourth page fills, the fifth is refused
              pressEdit(EDIT_SAVE);
          },
          {"save_no_space", "Save on a full file system: the message that nothing was saved for want of space"},
          [] { EXPECT_TRUE(file_bytes() == before) << "size " << file_bytes().size(); }},
         {[] {
              keys({PC_KEY_ENTER});
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER}); // the number was not saved: " Leave "
          },
          "", nullptr}});
}

// A FIFO or a directory in kovdata's place is never written to.
TEST_F(SaveTest, ASaveToWhatIsNotARegularFileIsRefused) {
    for (bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "directory");
        ASSERT_EQ(0, fifo ? mkfifo(KOVDATA, 0644) : mkdir(KOVDATA, 0755));
        run({{[] { pressMain(" Edit Data "); }, "", nullptr},
             {[] { pressEdit(EDIT_SAVE); }, "",
              [] {
                  EXPECT_TRUE(shows("NOT saved: kovdata is not a")) << screen_text();
                  EXPECT_TRUE(shows("regular file"));
              }},
             {[] { keys({PC_KEY_ENTER}); }, "", nullptr},
             {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
        resetMainFocus();
        struct stat st;
        ASSERT_EQ(0, lstat(KOVDATA, &st));
        EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
        EXPECT_EQ(0, fifo ? unlink(KOVDATA) : rmdir(KOVDATA));
    }
}

// A bank installed read-only is studied in full: the questions show, the navigation finds
// them, the grading works; only a save is refused, with the reason, and the file is unchanged.
TEST_F(SaveTest, AReadOnlyBankIsStudiedAndOnlyASaveIsRefused) {
    std::string why;
    if (geteuid() == 0 && !mountScratch("size=4m", why)) GTEST_SKIP() << why;
    writeBank({sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)});
    static std::string before;
    before = file_bytes();
    if (!makeReadOnly(why)) GTEST_SKIP() << why;
    run({{nullptr, "",
          [] {
              EXPECT_TRUE(shows("Question 1 of subject 1?")) << screen_text();
              EXPECT_FALSE(shows("Data file corrupt"));
              EXPECT_TRUE(shows("This section contains   2")) << "both questions of the subject are counted";
          }},
         {[] { pressMain(" NEXT> "); }, "",
          [] {
              EXPECT_EQ(3, record);
              EXPECT_TRUE(shows("Question 3 of subject 1?"));
          }},
         {[] {
              markChoice(4);
              pressMain(" Get/Grade Question ");
          },
          "",
          [] {
              EXPECT_TRUE(shows("Choice 4 selected  Very good! You're correct!")) << screen_text();
              EXPECT_EQ(1, Total_questions_correct);
          }},
         {[] {
              keys({PC_KEY_SPACE});
              pressMain(" Edit Data ");
              pressEdit(EDIT_SAVE);
          },
          {"save_read_only", "Save on a read-only bank studied in full: the message that kovdata is read-only"},
          [] { EXPECT_TRUE(file_bytes() == before); }},
         {[] { keys({PC_KEY_ENTER}); }, "", nullptr},
         {[] { pressEdit(EDIT_FINISHED); }, "", nullptr}});
    EXPECT_TRUE(file_bytes() == before);
}

} // namespace
