// Tests of kovbank replacing files where others write too: the lock it shares with the study
// guide's save, a read-only file and folder, runs ended by a signal, a backup that is already a
// hard link, files created only exclusively, the folder synced after the rename, and names and links
// planted by another user.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <regex>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "kovbank_run.h"
#include "question.h"

namespace {

using namespace kovbank_run;

// The two commands that replace a question file, each given the name of the file.
struct Replacer {
    const char *name;
    std::string args;
};
const Replacer kReplacers[] = {
    {"build", "build good.csv kovdata"},
    {"import", "import --from gift --subject 1 one.gift kovdata"},
};

class KovbankReplace : public KovbankRun {
protected:
    void SetUp() override {
        KovbankRun::SetUp();
        copy_fixture("good.csv");
        spit(dir_ / "one.gift", "Fine? {=yes ~no}\n");
    }
    // kovdata built from good.csv, without a backup: the file both commands replace.
    std::string fresh_bank() {
        EXPECT_EQ(kovbank("build good.csv kovdata").rc, 0);
        fs::remove(dir_ / "kovdata~");
        return slurp(dir_ / "kovdata");
    }
    // What is in the folder besides the inputs.
    std::set<std::string> outputs() {
        std::set<std::string> names = entries();
        names.erase("good.csv");
        names.erase("one.gift");
        return names;
    }
};

mode_t mode_of(const fs::path &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(KovbankReplace, AReadOnlyBankIsReplacedOnlyWithForce) {
    for (const Replacer &r : kReplacers) {
        SCOPED_TRACE(r.name);
        const std::string before = fresh_bank();
        chmod((dir_ / "kovdata").c_str(), 0444);
        Result res = kovbank(r.args);
        EXPECT_EQ(res.rc, 1);
        EXPECT_EQ(res.err, "kovbank: cannot write kovdata: it is read-only (mode 0444); --force replaces it\n");
        EXPECT_EQ(res.out, "");
        EXPECT_TRUE(slurp(dir_ / "kovdata") == before);
        EXPECT_EQ(outputs(), (std::set<std::string>{"kovdata"}));

        res = kovbank(r.args + " --force");
        EXPECT_EQ(res.rc, 0) << res.err;
        EXPECT_EQ(mode_of(dir_ / "kovdata"), 0444u) << "replaced, the file keeps its mode";
        EXPECT_TRUE(slurp(dir_ / "kovdata~") == before);
        EXPECT_EQ(outputs(), (std::set<std::string>{"kovdata", "kovdata~"}));
        fs::remove(dir_ / "kovdata");
    }
}

// A folder the user cannot write: the message names the folder, not a file that may not exist.
// Root writes any folder, so as root the commands run as nobody.
TEST_F(KovbankReplace, AReadOnlyFolderIsNamed) {
    fs::create_directory(dir_ / "ro");
    ASSERT_EQ(kovbank("build good.csv ro/bank").rc, 0);
    spit(dir_ / "help.txt", "@TOPIC\ntext\n");
    chmod((dir_ / "ro").c_str(), 0555);
    std::string as_user;
    if (geteuid() == 0) {
        if (system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to run as another user";
        chmod(root_.c_str(), 0755);
        chmod(dir_.c_str(), 0755);
        for (const char *f : {"good.csv", "one.gift", "help.txt"}) chmod((dir_ / f).c_str(), 0644);
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const std::pair<std::string, std::string> cases[] = {
        {"build good.csv ro/new", "cannot write ro/new: cannot create a file in the folder ro: Permission denied"},
        {"import --from gift --subject 1 one.gift ro/bank",
         "cannot write ro/bank: cannot create a file in the folder ro: Permission denied"},
        {"help help.txt ro", "cannot write ro/kovhelp.txt: cannot create a file in the folder ro: Permission denied"},
    };
    for (const auto &[args, message] : cases) {
        Result r = cmdRun("cd '" + dir_.string() + "' && " + as_user + "'" KOVBANK_PATH "' " + args, root_ / "out",
                          root_ / "err");
        EXPECT_EQ(r.rc, 1) << args;
        EXPECT_EQ(r.err, "kovbank: " + message + "\n") << args;
    }
    std::set<std::string> in_ro;
    for (const auto &e : fs::directory_iterator(dir_ / "ro")) in_ro.insert(e.path().filename().string());
    EXPECT_EQ(in_ro, (std::set<std::string>{"bank"}));
    chmod((dir_ / "ro").c_str(), 0755);
}

// The study guide's save holds the lock for a record's write: kovbank waits for it, and gives up
// with a message when it stays taken.
TEST_F(KovbankReplace, ALockedBankIsWaitedForThenRefused) {
    for (const Replacer &r : kReplacers) {
        SCOPED_TRACE(r.name);
        const std::string before = fresh_bank();
        int saver = open((dir_ / "kovdata").c_str(), O_RDWR | O_CLOEXEC); // the lock is not passed on
        ASSERT_GE(saver, 0);
        ASSERT_EQ(flock(saver, LOCK_EX), 0);
        auto start = std::chrono::steady_clock::now();
        Result res = kovbank(r.args);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(res.rc, 1);
        EXPECT_EQ(res.err, "kovbank: cannot write kovdata: another program is writing it (its lock was not free "
                           "within 5 seconds); try again when it is done\n");
        EXPECT_TRUE(slurp(dir_ / "kovdata") == before);
        EXPECT_EQ(outputs(), (std::set<std::string>{"kovdata"}));

        // Let go within the wait: the command goes on.
        std::thread release([saver] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            close(saver);
        });
        start = std::chrono::steady_clock::now();
        res = kovbank(r.args);
        release.join();
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_EQ(res.rc, 0) << res.err;
        EXPECT_TRUE(slurp(dir_ / "kovdata~") == before);
    }
}

// A run ended by SIGINT, SIGTERM or SIGHUP while its new file (or the backup's new name) exists:
// the run is stopped the moment inotify reports the file created, the signal is sent, and the
// run goes on to end by it. The file stays as it was, and nothing is left beside it.
TEST_F(KovbankReplace, ARunEndedByASignalLeavesNoTemporaryFile) {
    struct Case {
        const Replacer &cmd;
        int sig;
        int created; // which file created in the folder the run is stopped at: 1 the new file, 2 the backup's
    };
    const Case cases[] = {
        {kReplacers[0], SIGTERM, 1}, {kReplacers[0], SIGINT, 1},  {kReplacers[0], SIGHUP, 1},
        {kReplacers[1], SIGTERM, 1}, {kReplacers[0], SIGTERM, 2}, {kReplacers[1], SIGHUP, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cmd.name) + " " + strsignal(c.sig) + " at file " + std::to_string(c.created));
        bool stopped_with_the_file = false;
        for (int attempt = 0; attempt < 30 && !stopped_with_the_file; attempt++) {
            const std::string before = fresh_bank();
            int watch = inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (chdir(dir_.c_str()) != 0) _exit(127);
                int null = open("/dev/null", O_RDWR);
                dup2(null, 0), dup2(null, 1), dup2(null, 2);
                execl("/bin/sh", "sh", "-c", ("exec '" KOVBANK_PATH "' " + c.cmd.args).c_str(), nullptr);
                _exit(127);
            }
            std::string staged;
            int seen = 0;
            alignas(inotify_event) char buf[4096];
            while (staged.empty()) {
                ssize_t n = read(watch, buf, sizeof buf);
                if (n <= 0) break;
                for (char *p = buf; p < buf + n;) {
                    auto *e = reinterpret_cast<inotify_event *>(p);
                    if (e->len && ++seen == c.created && staged.empty()) {
                        kill(pid, SIGSTOP);
                        staged = e->name;
                    }
                    p += sizeof(inotify_event) + e->len;
                }
            }
            close(watch);
            ASSERT_FALSE(staged.empty());
            stopped_with_the_file = fs::exists(dir_ / staged);
            if (stopped_with_the_file) kill(pid, c.sig);
            kill(pid, SIGCONT);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            if (!stopped_with_the_file) continue; // the run was past it: once more
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;
            EXPECT_TRUE(slurp(dir_ / "kovdata") == before);
            std::set<std::string> left = outputs();
            left.erase("kovdata~"); // renamed into place before the signal came: a backup of its own
            EXPECT_EQ(left, (std::set<std::string>{"kovdata"})) << "stopped at " << staged;
        }
        EXPECT_TRUE(stopped_with_the_file) << "never stopped while the file existed";
        fs::remove(dir_ / "kovdata");
        fs::remove(dir_ / "kovdata~");
    }
}

// A backup that is a second name of the file already (made by hand with ln) is the backup as it
// is: the run leaves no temporary name behind.
TEST_F(KovbankReplace, ABackupThatIsAHardLinkAlready) {
    for (const Replacer &r : kReplacers) {
        SCOPED_TRACE(r.name);
        const std::string before = fresh_bank();
        ASSERT_EQ(link((dir_ / "kovdata").c_str(), (dir_ / "kovdata~").c_str()), 0);
        Result res = kovbank(r.args);
        EXPECT_EQ(res.rc, 0) << res.err;
        EXPECT_EQ(outputs(), (std::set<std::string>{"kovdata", "kovdata~"}));
        EXPECT_TRUE(slurp(dir_ / "kovdata~") == before);
        fs::remove(dir_ / "kovdata~");
    }
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_files(const fs::path &folder) {
    std::map<std::string, std::string> files;
    for (const auto &e : fs::directory_iterator(folder)) files[e.path().filename().string()] = slurp(e.path());
    return files;
}

// A tmpfs over a folder, in a mount namespace of this process's own so that nothing outside
// sees it, taken down when the test ends however it ends. Mounting needs the right to (root,
// as in CI).
struct ScratchMount {
    fs::path at;
    bool mounted = false;
    std::string why; // when it could not be mounted
    ScratchMount(const fs::path &folder, const char *options) : at(folder) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            why = std::string("no mount namespace: ") + strerror(errno);
        else if (mount("kovbank", folder.c_str(), "tmpfs", 0, options) != 0)
            why = std::string("cannot mount a tmpfs: ") + strerror(errno);
        else
            mounted = true;
    }
    ~ScratchMount() {
        if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
};

// Fills the file system a folder is on, so that no further byte can be written there.
bool fill_up(const fs::path &folder) {
    int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string chunk(65536, 'f');
    while (write(fd, chunk.data(), chunk.size()) > 0) {}
    bool full = errno == ENOSPC;
    close(fd);
    return full;
}

// A write that runs out of room, past the file size limit (ulimit -f) or on a full disk: each
// command that replaces a file fails with the reason, the files it would replace stay as they
// were, and its staged file is gone. The full disk is a tmpfs filled up; where none can be
// mounted only the limit is tried.
TEST_F(KovbankReplace, AWriteThatRunsOutOfRoomFailsAndLeavesTheFilesAsTheyWere) {
    std::string help = "@TOPIC\n";
    for (int i = 0; i < 40; i++) help += "A line of the topic, so that its text file passes a block.\n";
    spit(dir_ / "help.txt", help);
    const std::pair<std::string, std::string> commands[] = {
        {"build ../good.csv kovdata", "kovdata"},
        {"import --from gift --subject 1 ../one.gift kovdata", "kovdata"},
        {"help ../help.txt .", "./kovhelp.txt"},
    };
    // Runs kovbank in folder, after the shell command before.
    auto run_in = [&](const fs::path &folder, const std::string &before, const std::string &args) {
        return cmdRun("cd '" + folder.string() + "' && " + before + "'" KOVBANK_PATH "' " + args + " </dev/null",
                      root_ / "out", root_ / "err");
    };
    // The files the commands replace, made while there is room.
    auto make_files = [&](const fs::path &folder) {
        EXPECT_EQ(run_in(folder, "", commands[0].first).rc, 0);
        EXPECT_EQ(run_in(folder, "", commands[2].first).rc, 0);
    };
    auto expect_refused = [&](const fs::path &folder, const std::string &before, const std::string &reason,
                              const std::set<std::string> &names) {
        const std::map<std::string, std::string> files = folder_files(folder);
        std::set<std::string> made;
        for (const auto &f : files) made.insert(f.first);
        ASSERT_EQ(made, names);
        for (const auto &[args, written] : commands) {
            SCOPED_TRACE(args);
            Result r = run_in(folder, before, args);
            EXPECT_EQ(r.rc, 1);
            EXPECT_EQ(r.err, "kovbank: cannot write " + written + ": " + reason + "\n");
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(folder_files(folder) == files) << "a file changed, or one was left beside them";
        }
    };

    fs::create_directory(dir_ / "limited");
    make_files(dir_ / "limited");
    {
        SCOPED_TRACE("past the file size limit");
        expect_refused(dir_ / "limited", "ulimit -f 1 && ", "File too large",
                       {"kovdata", "kovhelp.txt", "kovhelp.ndx"});
    }

    fs::create_directory(dir_ / "full");
    ScratchMount disk(dir_ / "full", "size=4m");
    if (!disk.mounted) GTEST_SKIP() << disk.why;
    make_files(dir_ / "full");
    ASSERT_TRUE(fill_up(dir_ / "full"));
    SCOPED_TRACE("on a full disk");
    expect_refused(dir_ / "full", "", "No space left on device", {"kovdata", "kovhelp.txt", "kovhelp.ndx", "filler"});
}

// The three commands that write files, each with the last file it renames into place, for the
// tests that read their system calls.
const std::pair<std::string, std::string> kWriters[] = {
    {"build good.csv kovdata", "kovdata"},
    {"import --from gift --subject 1 one.gift kovdata", "kovdata"},
    {"help help.txt .", "./kovhelp.ndx"},
};

class KovbankTraced : public KovbankReplace {
protected:
    void SetUp() override {
        KovbankReplace::SetUp();
        if (system("strace -o /dev/null true 2>/dev/null") != 0) GTEST_SKIP() << "strace cannot trace here";
        fresh_bank();
        spit(dir_ / "help.txt", "@TOPIC\ntext\n");
    }
    // The system calls of one successful run of kovbank with args, as strace writes them.
    std::string trace(const std::string &args) {
        // LeakSanitizer cannot run under a tracer: the sanitizer build's leak check is left to
        // the other tests.
        Result r = cmdRun("cd '" + dir_.string() +
                              "' && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -o '" +
                              (root_ / "trace").string() + "' -e trace=%file,fsync '" KOVBANK_PATH "' " + args,
                          root_ / "out", root_ / "err");
        EXPECT_EQ(r.rc, 0) << r.err;
        return slurp(root_ / "trace");
    }
};

// Every file a command writes it creates new, exclusively, under a name of its own: nothing that
// is at a name already (planted by another user, say) is opened for writing.
TEST_F(KovbankTraced, EveryFileWrittenIsCreatedExclusively) {
    for (const auto &[args, final] : kWriters) {
        SCOPED_TRACE(args);
        std::string calls = trace(args);
        const std::regex for_writing(R"((open|openat|creat)\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC).*)");
        int created = 0;
        for (std::sregex_iterator it(calls.begin(), calls.end(), for_writing), end; it != end; ++it) {
            const std::string call = it->str();
            EXPECT_NE(call.find("O_CREAT|O_EXCL"), std::string::npos) << call;
            if (call.find(" = -1") == std::string::npos) created++;
        }
        EXPECT_GE(created, 1) << "the run wrote its file: " << calls;
    }
}

// After its last rename each command syncs the folder, so that a power loss cannot undo what it
// reported done: seen in its system calls.
TEST_F(KovbankTraced, TheFolderIsSyncedAfterTheRename) {
    for (const auto &[args, final] : kWriters) {
        SCOPED_TRACE(args);
        std::string trace = this->trace(args);
        size_t renamed = trace.rfind("\"" + final + "\")");
        ASSERT_NE(renamed, std::string::npos) << trace;
        std::smatch m;
        std::string after = trace.substr(renamed);
        ASSERT_TRUE(
            std::regex_search(after, m, std::regex(R"(openat\(AT_FDCWD, "\.", [^)]*O_DIRECTORY[^)]*\) = (\d+))")))
            << after;
        EXPECT_TRUE(std::regex_search(after.substr(static_cast<size_t>(m.position(0))),
                                      std::regex("fsync\\(" + m[1].str() + "\\) += 0")))
            << after;
    }
}

// Two users of a shared folder (mode 1777, a class folder), run with setpriv as root: one who
// plants names there, and one whose own files are in home/.
class SharedFolder : public KovbankReplace {
protected:
    void SetUp() override {
        KovbankReplace::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "two users need root to be made";
        if (system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv to run as another user";
        chmod(root_.c_str(), 0755);
        chmod(dir_.c_str(), 0755);
        for (const char *f : {"good.csv", "one.gift"}) chmod((dir_ / f).c_str(), 0644);
        fs::create_directory(dir_ / "shared");
        chmod((dir_ / "shared").c_str(), 01777);
        fs::create_directory(dir_ / "home");
        ASSERT_EQ(chown((dir_ / "home").c_str(), kVictim, kVictim), 0);
    }
    static constexpr uid_t kPlanter = 1001, kVictim = 1002;
    Result as(uid_t who, const std::string &cmd) {
        const std::string id = std::to_string(who);
        return cmdRun("cd '" + dir_.string() + "' && setpriv --reuid=" + id + " --regid=" + id + " --clear-groups " +
                          cmd,
                      root_ / "out", root_ / "err");
    }
    std::set<std::string> in(const char *folder) {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(dir_ / folder)) names.insert(e.path().filename().string());
        return names;
    }
};

// The planter puts the names help was once staged under in place: a link to the victim's file
// and a regular file of its own. The victim's kovbank help writes its pair and touches neither
// the planted files nor what the link points to.
TEST_F(SharedFolder, NothingPlantedIsFollowedWhenHelpIsWritten) {
    spit(dir_ / "home" / "notes", "the victim's own notes\n");
    ASSERT_EQ(chown((dir_ / "home" / "notes").c_str(), kVictim, kVictim), 0);
    spit(dir_ / "help.txt", "@TOPIC\ntext\n");
    chmod((dir_ / "help.txt").c_str(), 0644);
    ASSERT_EQ(as(kPlanter, "ln -s ../home/notes shared/kovhelp.txt.new").rc, 0);
    ASSERT_EQ(as(kPlanter, "sh -c 'echo planted >shared/kovhelp.ndx.new; chmod 666 shared/kovhelp.ndx.new'").rc, 0);

    Result r = as(kVictim, "'" KOVBANK_PATH "' help help.txt shared");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(slurp(dir_ / "home" / "notes"), "the victim's own notes\n");
    EXPECT_EQ(fs::read_symlink(dir_ / "shared" / "kovhelp.txt.new"), "../home/notes");
    EXPECT_EQ(slurp(dir_ / "shared" / "kovhelp.ndx.new"), "planted\n");
    EXPECT_EQ(slurp(dir_ / "shared" / "kovhelp.txt"), "@TOPIC\ntext\n");
    struct stat st;
    ASSERT_EQ(lstat((dir_ / "shared" / "kovhelp.ndx").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, kVictim) << "the pair is the victim's own";
    EXPECT_EQ(in("shared"),
              (std::set<std::string>{"kovhelp.ndx", "kovhelp.ndx.new", "kovhelp.txt", "kovhelp.txt.new"}));
}

// A question file named in the shared folder that is a link to the victim's bank: followed when
// the victim made it, refused by build and import when the planter did, also as the second
// link of a chain. A refused run leaves the bank and the links as they were.
TEST_F(SharedFolder, ABankLinkAnotherUserPlantedIsNotFollowed) {
    ASSERT_EQ(as(kVictim, "'" KOVBANK_PATH "' build good.csv home/bank").rc, 0);
    const std::string bank = slurp(dir_ / "home" / "bank");
    ASSERT_EQ(as(kPlanter, "ln -s ../home/bank shared/planted").rc, 0);
    ASSERT_EQ(as(kVictim, "ln -s ../home/bank shared/mine").rc, 0);
    ASSERT_EQ(as(kVictim, "ln -s planted shared/chain").rc, 0);
    const struct {
        const char *name;
        const char *refusal; // "" when the link is followed
    } cases[] = {
        {"planted", "cannot write shared/planted: it is a link another user made in a shared folder, not followed"},
        {"chain",
         "cannot write shared/chain: shared/planted is a link another user made in a shared folder, not followed"},
        {"mine", ""},
    };
    for (const auto &c : cases) {
        for (const Replacer &cmd :
             {Replacer{"build", "build good.csv"}, Replacer{"import", "import --from gift --subject 1 one.gift"}}) {
            SCOPED_TRACE(std::string(cmd.name) + " through " + c.name);
            fs::remove(dir_ / "home" / "bank~");
            Result r = as(kVictim, "'" KOVBANK_PATH "' " + cmd.args + " shared/" + c.name);
            if (*c.refusal) {
                EXPECT_EQ(r.rc, 1);
                EXPECT_EQ(r.err, "kovbank: " + std::string(c.refusal) + "\n");
                EXPECT_TRUE(slurp(dir_ / "home" / "bank") == bank);
                EXPECT_EQ(in("home"), (std::set<std::string>{"bank"}));
            } else {
                EXPECT_EQ(r.rc, 0) << r.err;
                EXPECT_TRUE(slurp(dir_ / "home" / "bank~") == bank) << "the bank was replaced, its old bytes kept";
                ASSERT_EQ(as(kVictim, "cp home/bank~ home/bank").rc, 0);
            }
            EXPECT_EQ(in("shared"), (std::set<std::string>{"chain", "mine", "planted"}));
        }
    }
}

// In the shared folder only a file's owner may rename over it: build and import say so for
// another user's bank or for another user's backup beside the user's own bank, --force or not,
// and leave both names as they were; the user's own bank with a backup of the user's is replaced.
TEST_F(SharedFolder, AnotherUsersBankOrBackupThereIsNotReplaced) {
    ASSERT_EQ(as(kPlanter, "sh -c 'umask 0; '" KOVBANK_PATH "' build good.csv shared/theirs'").rc, 0);
    ASSERT_EQ(as(kVictim, "'" KOVBANK_PATH "' build good.csv shared/mine").rc, 0);
    ASSERT_EQ(as(kPlanter, "sh -c 'umask 0; '" KOVBANK_PATH "' build good.csv shared/mine~'").rc, 0);
    ASSERT_EQ(as(kVictim, "'" KOVBANK_PATH "' build good.csv shared/own").rc, 0);
    ASSERT_EQ(as(kVictim, "'" KOVBANK_PATH "' build good.csv shared/own").rc, 0); // its backup, the user's
    const std::set<std::string> names = in("shared");
    const struct {
        const char *target;
        const char *refusal; // "" when it is replaced
    } cases[] = {
        {"theirs", "cannot write shared/theirs: it is another user's file in the shared folder shared, which only "
                   "its owner may replace"},
        {"mine", "cannot keep the previous file as shared/mine~: it is another user's file in the shared folder "
                 "shared, which only its owner may replace"},
        {"own", ""},
    };
    for (const auto &c : cases) {
        for (const char *cmd :
             {"build good.csv", "import --from gift --subject 1 one.gift", "build --force good.csv"}) {
            SCOPED_TRACE(std::string(cmd) + " into " + c.target);
            const std::string before = slurp(dir_ / "shared" / c.target),
                              backup = slurp(dir_ / "shared" / (std::string(c.target) + "~"));
            Result r = as(kVictim, "'" KOVBANK_PATH "' " + std::string(cmd) + " shared/" + c.target);
            if (*c.refusal) {
                EXPECT_EQ(r.rc, 1);
                EXPECT_EQ(r.err, "kovbank: " + std::string(c.refusal) + "\n");
                EXPECT_TRUE(slurp(dir_ / "shared" / c.target) == before);
                EXPECT_TRUE(slurp(dir_ / "shared" / (std::string(c.target) + "~")) == backup);
            } else {
                EXPECT_EQ(r.rc, 0) << r.err;
                EXPECT_TRUE(slurp(dir_ / "shared" / (std::string(c.target) + "~")) == before);
            }
            EXPECT_EQ(in("shared"), names) << "nothing added or left behind";
        }
    }
}

} // namespace
