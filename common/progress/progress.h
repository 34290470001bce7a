// A user's progress kept between sessions: every answer graded on the main page or given in a
// mock exam, and every mock exam with its settings and score. One interface, an SQLite store
// per user and an in-memory one; where the store lives; and the figures kovtest --stats prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exam.h"

enum ProgressMode { kProgressStudy = 0, kProgressExam = 1 };

// One answer: the bank (the question file's absolute path), the record and the fingerprint of
// its texts, right or wrong, when (seconds since 1970) and how it was given.
struct ProgressAnswer {
    std::string bank;
    int record = 0;
    uint64_t fingerprint = 0;
    bool right = false;
    int64_t time = 0;
    ProgressMode mode = kProgressStudy;
    int64_t exam = 0;  // the mock exam it was given in; 0 on the main page
    int position = 0;  // its question number in that exam, from 1
};

// What the answers say of one question in one form (record and fingerprint): how often it was
// answered, how often right, and whether the last answer was.
struct ProgressTry {
    int record = 0;
    uint64_t fingerprint = 0;
    int tries = 0;
    int rights = 0;
    bool last_right = false;
};

// A mock exam: begun with its settings and seed, finished with its time and score per subject.
struct ProgressExam {
    int64_t id = 0;
    std::string bank;
    int64_t started = 0;
    int64_t finished = 0; // 0 while it runs, and for an exam left unfinished
    uint64_t seed = 0;
    ExamSettings settings;
    int asked = 0;    // questions in the exam
    int answered = 0; // of them answered (read back; counted from the answers)
    int right = 0;
    int seconds = 0; // time used
    bool passed = false;
    std::vector<ExamSubjectScore> scores;
};

class ProgressStore {
public:
    virtual ~ProgressStore() = default;
    // Each write is whole or not at all. An answer in an exam replaces the one given before at
    // the same place of the same exam, so that the last answer given there is the one kept.
    virtual bool add_answer(const ProgressAnswer &answer) = 0;
    // Records a new exam and gives it its id.
    virtual bool begin_exam(ProgressExam &exam) = 0;
    // Records the end of an exam begun before: finished, time, score and scores per subject.
    virtual bool finish_exam(const ProgressExam &exam) = 0;
    // The tries of every question of the bank answered, per record and fingerprint.
    virtual bool tries(const std::string &bank, std::vector<ProgressTry> &out) = 0;
    // The exams of the bank, the latest first, at most limit of them.
    virtual bool exams(const std::string &bank, size_t limit, std::vector<ProgressExam> &out) = 0;
    // Why the last call failed, in words for the user.
    const std::string &error() const { return error_; }

protected:
    std::string error_;
};

// A store that forgets everything at its end, for tests and for a session with nowhere to write.
std::unique_ptr<ProgressStore> progress_memory_store();

// Where the store lives: KOVTEST_STATE when set ("off": nowhere, nothing is recorded), else
// XDG_STATE_HOME/kovtest/progress.db when that is an absolute path, else
// HOME/.local/state/kovtest/progress.db. error says why there is no place.
struct ProgressPlace {
    bool off = false;
    std::string path;
    std::string error;
};
ProgressPlace progress_place(const char *kovtest_state, const char *xdg_state_home, const char *home);
// The same from the environment, with the password database's home when HOME is not set.
ProgressPlace progress_place_from_env(void);
// The key a bank is known by: the absolute path of its question file.
std::string progress_bank_key(const std::string &kovdata);

// Opening the SQLite store at path. With create, its folder and file are made when missing and
// a damaged file is moved aside (notice says so); without, the store is only read, and a store
// not yet made reads as one with nothing in it. store is null when it cannot be used (error).
struct ProgressOpened {
    std::unique_ptr<ProgressStore> store;
    std::string notice;
    std::string error;
};
ProgressOpened progress_sqlite_open(const std::string &path, bool create);
// How long a write waits for another copy of the program to finish its own.
constexpr int kProgressBusyMs = 2000;

// kovtest --stats: the figures of each subject of a bank from its questions and their tries.
struct ProgressQuestion {
    int record = 0;
    int subject = 0;
    uint64_t fingerprint = 0;
};
struct ProgressSubjectStats {
    int subject = 0;
    int questions = 0;   // askable questions of the subject in the bank
    int seen = 0;        // of them answered at least once as they are now
    int right_last = 0;  // right at the last try
    int missed_last = 0; // wrong at the last try
    int tries = 0;       // answers given to them
    int rights = 0;      // of those right
};
// One entry per subject with a question in the bank, in subject order, and the whole bank last
// (subject 0). Tries of an older form of a question (another fingerprint) are not counted.
std::vector<ProgressSubjectStats> progress_stats(const std::vector<ProgressQuestion> &questions,
                                                 const std::vector<ProgressTry> &tries);
// The table for a terminal and the CSV for a spreadsheet; dates in local time.
std::string progress_stats_text(const std::vector<ProgressSubjectStats> &stats, const std::vector<ProgressExam> &exams);
std::string progress_stats_csv(const std::vector<ProgressSubjectStats> &stats, const std::vector<ProgressExam> &exams);
// The mock exams --stats lists.
constexpr size_t kProgressStatsExams = 10;
