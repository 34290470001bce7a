// The progress store that lives in memory, the place of the store on disk and the key of a
// bank, and the figures and tables of kovtest --stats.
#include "progress.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <pwd.h>
#include <unistd.h>

namespace {

// Keeps answers and exams in two vectors for the life of the object, and holds the helpers that
// locate a store and report from it. The vectors' order carries meaning: answers lie in the order
// given, and an exam's id is its place in its vector plus one. For a report, a bank's tries are
// matched to its current questions by record and fingerprint, summed per subject, and the sums are
// then laid out as a table or as CSV.
class MemoryStore : public ProgressStore {
public:
    bool add_answer(const ProgressAnswer &a) override {
        // Only exam answers replace one another; on the main page exam is 0, and each answer there
        // counts as a further try.
        if (a.exam)
            std::erase_if(answers_, [&](const Stored &s) { return s.a.exam == a.exam && s.a.position == a.position; });
        // A replacement goes to the end rather than into the old slot, so it counts as the latest
        // try.
        answers_.push_back({++last_id_, a});
        return true;
    }
    bool begin_exam(ProgressExam &e) override {
        // Set before the copy is stored, so the caller's exam and the stored one carry the same
        // id.
        e.id = static_cast<int64_t>(exams_.size()) + 1;
        exams_.push_back(e);
        return true;
    }
    bool finish_exam(const ProgressExam &e) override {
        if (e.id < 1 || e.id > static_cast<int64_t>(exams_.size())) {
            error_ = "no such exam";
            return false;
        }
        // The whole record is overwritten, bank, start and settings included, so the caller must
        // pass the exam it began, filled in, and not just the results.
        exams_[static_cast<size_t>(e.id - 1)] = e;
        return true;
    }
    bool tries(const std::string &bank, std::vector<ProgressTry> &out) override {
        std::map<std::pair<int, uint64_t>, ProgressTry> seen;
        for (const Stored &s : answers_) { // in the order given: the last one met is the last try
            if (s.a.bank != bank) continue;
            // The first answer in a form creates a zeroed entry; an edited question has another
            // fingerprint and gets an entry of its own.
            ProgressTry &t = seen[{s.a.record, s.a.fingerprint}];
            t.record = s.a.record;
            t.fingerprint = s.a.fingerprint;
            t.tries++;
            t.rights += s.a.right;
            t.last_right = s.a.right;
        }
        out.clear();
        for (const auto &[key, t] : seen) out.push_back(t);
        return true;
    }
    bool exams(const std::string &bank, size_t limit, std::vector<ProgressExam> &out) override {
        out.clear();
        // Walked backwards for the latest first. The limit counts only exams of this bank, as the
        // others are skipped before anything is added.
        for (auto e = exams_.rbegin(); e != exams_.rend() && out.size() < limit; ++e) {
            if (e->bank != bank) continue;
            ProgressExam copy = *e;
            // Counted afresh on each read and set in the copy only; the stored exam keeps the
            // number it was given.
            copy.answered = static_cast<int>(
                std::count_if(answers_.begin(), answers_.end(), [&](const Stored &s) { return s.a.exam == e->id; }));
            out.push_back(copy);
        }
        return true;
    }

private:
    struct Stored {
        int64_t id;
        ProgressAnswer a;
    };
    std::vector<Stored> answers_;
    // Exams must not be erased or reordered, or finish_exam would write over another one.
    std::vector<ProgressExam> exams_;
    int64_t last_id_ = 0;
};

std::string local_date(int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    char buf[32] = "";
    // When the time cannot be converted, the text stays empty.
    if (localtime_r(&tt, &tm)) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

std::string subject_label(int subject) {
    return subject ? std::string(question_subject_name(subject)) : std::string("All subjects");
}

std::string percent_text(int rights, int tries) {
    // Without tries the text is empty, which keeps "never answered" apart from 0 percent.
    return tries ? std::to_string(exam_percent(rights, tries)) : std::string();
}

std::string exam_result(const ProgressExam &e) {
    if (!e.finished) return "unfinished";
    return e.passed ? "PASS" : "FAIL";
}

std::string pad_left(const std::string &s, size_t width) {
    // Text that is too wide is kept whole and shifts its row rather than losing digits.
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string pad_right(const std::string &s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// A CSV field: subject names hold no comma or quote, but a bank's path could.
std::string csv_field(const std::string &s) {
    // Line breaks need the quotes too, or a reader would begin a new row. Quotes inside are
    // doubled: a"b becomes "a""b".
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

std::unique_ptr<ProgressStore> progress_memory_store() { return std::make_unique<MemoryStore>(); }

ProgressPlace progress_place(const char *kovtest_state, const char *xdg_state_home, const char *home) {
    ProgressPlace p;
    // An empty value counts as not set, and the next place is tried.
    if (kovtest_state && *kovtest_state) {
        if (std::string(kovtest_state) == "off")
            p.off = true;
        else
            p.path = kovtest_state;
        return p;
    }
    // The base directory specification ignores a relative XDG_STATE_HOME.
    if (xdg_state_home && xdg_state_home[0] == '/') {
        p.path = std::string(xdg_state_home) + "/kovtest/progress.db";
        return p;
    }
    if (home && *home) {
        p.path = std::string(home) + "/.local/state/kovtest/progress.db";
        return p;
    }
    p.error = "no home directory to keep it in";
    return p;
}

ProgressPlace progress_place_from_env(void) {
    const char *home = std::getenv("HOME");
    // Declared outside the block because home may point into it until the call at the end.
    std::string pw_home;
    if (!home || !*home) {
        struct passwd pw, *found = nullptr;
        char buf[4096];
        // getpwuid_r also returns 0 when the user has no entry, and then leaves found null. home
        // ends up as an empty string, which progress_place takes for no home.
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) pw_home = found->pw_dir;
        home = pw_home.c_str();
    }
    return progress_place(std::getenv("KOVTEST_STATE"), std::getenv("XDG_STATE_HOME"), home);
}

std::string progress_bank_key(const std::string &kovdata) {
    std::error_code ec;
    // Links and dots are resolved, so that different spellings of a path give one key. The weak
    // form also accepts a file that does not exist; if resolving fails, the plain absolute path
    // serves.
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(kovdata, ec), ec);
    if (ec) p = std::filesystem::absolute(kovdata, ec);
    return p.string();
}

std::vector<ProgressSubjectStats> progress_stats(const std::vector<ProgressQuestion> &questions,
                                                 const std::vector<ProgressTry> &tries) {
    // Holds pointers into tries, which stay valid as the vector is not changed here.
    std::map<std::pair<int, uint64_t>, const ProgressTry *> by_form;
    for (const ProgressTry &t : tries) by_form[{t.record, t.fingerprint}] = &t;
    // Indexed by subject number, with the whole bank at 0.
    std::vector<ProgressSubjectStats> per(QSUBJECTS + 1);
    for (int s = 0; s <= QSUBJECTS; s++) per[static_cast<size_t>(s)].subject = s;
    for (const ProgressQuestion &q : questions) {
        if (q.subject < 1 || q.subject > QSUBJECTS) continue;
        auto found = by_form.find({q.record, q.fingerprint});
        const ProgressTry *t = found == by_form.end() ? nullptr : found->second;
        // Each question is added to its subject and to the whole bank, so the totals agree. One
        // answered wrong and then right adds 1 to seen, 1 to right_last, 2 to tries and 1 to
        // rights: 50 % overall.
        for (ProgressSubjectStats *s : {&per[static_cast<size_t>(q.subject)], &per[0]}) {
            s->questions++;
            // An unanswered question counts among the questions only, so seen is the sum of
            // right_last and missed_last.
            if (!t || t->tries == 0) continue;
            s->seen++;
            (t->last_right ? s->right_last : s->missed_last)++;
            s->tries += t->tries;
            s->rights += t->rights;
        }
    }
    std::vector<ProgressSubjectStats> out;
    for (int s = 1; s <= QSUBJECTS; s++)
        if (per[static_cast<size_t>(s)].questions) out.push_back(per[static_cast<size_t>(s)]);
    // Added even when no question was counted, so the result is never empty.
    out.push_back(per[0]);
    return out;
}

std::string progress_stats_text(const std::vector<ProgressSubjectStats> &stats, const std::vector<ProgressExam> &exams) {
    std::string out = "Subject                 Questions   Seen  Right last  Right overall  Missed last\n";
    for (const ProgressSubjectStats &s : stats) {
        std::string overall = s.tries ? percent_text(s.rights, s.tries) + " %" : "-";
        // The widths match the heading above, each column ending under its title; change both
        // together.
        out += pad_right(subject_label(s.subject), 22) + pad_left(std::to_string(s.questions), 11) +
               pad_left(std::to_string(s.seen), 7) + pad_left(std::to_string(s.right_last), 12) +
               pad_left(overall, 15) + pad_left(std::to_string(s.missed_last), 13) + "\n";
    }
    out += "\nLast mock exams\n";
    if (exams.empty()) return out + "none yet\n";
    out += "Date              Questions  Score  Result\n";
    for (const ProgressExam &e : exams) {
        // An unfinished exam shows a dash, as its right count is not a result yet, and the
        // answered count follows its verdict.
        std::string score = e.finished ? std::to_string(exam_percent(e.right, e.asked)) + " %" : "-";
        std::string result = exam_result(e);
        if (!e.finished) result += " (" + std::to_string(e.answered) + " answered)";
        out += pad_right(local_date(e.started), 16) + pad_left(std::to_string(e.asked), 11) + pad_left(score, 7) + "  " +
               result + "\n";
    }
    return out;
}

std::string progress_stats_csv(const std::vector<ProgressSubjectStats> &stats, const std::vector<ProgressExam> &exams) {
    std::string out = "subject,questions,seen,right_last,right_overall_percent,missed_last\n";
    for (const ProgressSubjectStats &s : stats)
        out += csv_field(subject_label(s.subject)) + "," + std::to_string(s.questions) + "," + std::to_string(s.seen) +
               "," + std::to_string(s.right_last) + "," + percent_text(s.rights, s.tries) + "," +
               std::to_string(s.missed_last) + "\n";
    // The blank line parts two tables with different columns in one text. The exam rows need no
    // quoting: they hold numbers, dates and fixed words.
    out += "\nexam_date,questions,answered,right,score_percent,pass_mark,minutes,seconds_used,seed,result\n";
    for (const ProgressExam &e : exams)
        out += local_date(e.started) + "," + std::to_string(e.asked) + "," + std::to_string(e.answered) + "," +
               std::to_string(e.right) + "," + (e.finished ? std::to_string(exam_percent(e.right, e.asked)) : "") +
               "," + std::to_string(e.settings.pass_mark) + "," + std::to_string(e.settings.minutes) + "," +
               std::to_string(e.seconds) + "," + std::to_string(e.seed) + "," + exam_result(e) + "\n";
    return out;
}
