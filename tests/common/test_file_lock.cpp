// Tests of the question file's lock: a lock held elsewhere is waited for and then refused in
// time, a file renamed over the locked one is locked in its place, and a FIFO never holds the open.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cmdtest.h"
#include "file_lock.h"

namespace {

namespace fs = std::filesystem;

class FileLock : public testing::Test {
protected:
    void SetUp() override {
        dir = cmdScratchDir("file_lock");
        ASSERT_FALSE(dir.empty());
        path = (dir / "kovdata").string();
        std::ofstream(path) << "old";
    }
    void TearDown() override { fs::remove_all(dir); }

    static ino_t inode(int fd) {
        struct stat st;
        return fstat(fd, &st) == 0 ? st.st_ino : 0;
    }

    fs::path dir;
    std::string path;
};

TEST_F(FileLock, HeldElsewhereIsWaitedForThenRefusedInTime) {
    int other = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    int err = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(file_lock_open(path.c_str(), O_RDWR, 300, err), -1);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(err, EWOULDBLOCK);
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::milliseconds(3000)) << "the wait ends near its limit";

    // Released within the wait: the lock is had, on the same file.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        close(other);
    });
    int fd = file_lock_open(path.c_str(), O_RDWR, 5000, err);
    release.join();
    ASSERT_GE(fd, 0) << strerror(err);
    int again = open(path.c_str(), O_RDONLY);
    EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), -1) << "the descriptor holds the lock";
    close(fd);
    EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), 0) << "closing it lets the lock go";
    close(again);
}

// The other writer renames its new file over the path and lets the old one's lock go: the
// waiting writer ends up with the new file, locked, never with the old one that no name leads to.
TEST_F(FileLock, AFileRenamedOverTheLockedOneIsLockedInstead) {
    int old_fd = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(old_fd, LOCK_EX), 0);
    const std::string fresh = (dir / "kovdata.new").string();
    std::ofstream(fresh) << "new";
    struct stat fresh_st;
    ASSERT_EQ(stat(fresh.c_str(), &fresh_st), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        rename(fresh.c_str(), path.c_str());
        close(old_fd);
    });
    int err = 0;
    int fd = file_lock_open(path.c_str(), O_RDWR, 5000, err);
    writer.join();
    ASSERT_GE(fd, 0) << strerror(err);
    EXPECT_EQ(inode(fd), fresh_st.st_ino);
    char buf[4] = {};
    EXPECT_EQ(pread(fd, buf, 3, 0), 3);
    EXPECT_STREQ(buf, "new");
    close(fd);
}

TEST_F(FileLock, OpenFailuresAndAFifo) {
    int err = 0;
    EXPECT_EQ(file_lock_open((dir / "missing").c_str(), O_RDWR, 100, err), -1);
    EXPECT_EQ(err, ENOENT);
    // A FIFO opens at once, without a writer, and locks: the caller refuses what is not a file.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int fd = file_lock_open(fifo.c_str(), O_RDONLY, 100, err);
    ASSERT_GE(fd, 0) << strerror(err);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "not passed on to programs started later";
    close(fd);
}

} // namespace
