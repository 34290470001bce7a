// kovtest --stats: the user's figures for a bank, read from the bank and the progress store
// (opened only to read), printed as a table or as CSV without touching the terminal.
#include "stats.h"

#include "cmdline.h"
#include "progress.h"
#include "question_draw.h"
#include "visible.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

KovStatsResult failure(const std::string &what) { return {1, "", std::string(KOV_PROGNAME) + ": " + what + "\n"}; }

// The questions of the bank the figures count: every record an exam may ask, with its form.
bool read_questions(const char *kovdata, std::vector<ProgressQuestion> &out, std::string &error) {
    FILE *f = std::fopen(kovdata, "rb");
    if (!f) {
        error = "cannot read " + text_visible(kovdata) + ": " + std::strerror(errno);
        return false;
    }
    QuestionStructure q;
    for (int n = 0; std::fread(&q, QRECSIZE, 1, f) == 1; n++) {
        if (!question_askable(n, q.answer) || q.subject_number < 1 || q.subject_number > QSUBJECTS) continue;
        // A damaged record may hold a text without its end: the fingerprint reads up to it.
        for (char *t : {q.Question_text, q.Explanation, q.Choice1, q.Choice2, q.Choice3, q.Choice4})
            t[QTEXTSIZE - 1] = '\0';
        out.push_back({.record = n, .subject = q.subject_number, .fingerprint = exam_fingerprint(q)});
    }
    bool ok = !std::ferror(f);
    if (!ok) error = "cannot read " + text_visible(kovdata) + ": " + std::strerror(errno);
    std::fclose(f);
    return ok;
}

} // namespace

KovStatsResult kovStats(const char *kovdata, bool csv) {
    std::vector<ProgressQuestion> questions;
    std::string error;
    if (!read_questions(kovdata, questions, error)) return failure(error);

    ProgressPlace place = progress_place_from_env();
    if (!place.off && place.path.empty()) return failure("no progress file: " + place.error);
    std::unique_ptr<ProgressStore> store;
    if (place.off) {
        store = progress_memory_store();
    } else {
        ProgressOpened opened = progress_sqlite_open(place.path, false);
        if (!opened.store) return failure("cannot read the progress file " + text_visible(place.path) + ": " + opened.error);
        store = std::move(opened.store);
    }
    std::string bank = progress_bank_key(kovdata);
    std::vector<ProgressTry> tries;
    std::vector<ProgressExam> exams;
    if (!store->tries(bank, tries) || !store->exams(bank, kProgressStatsExams, exams))
        return failure("cannot read the progress file " + text_visible(place.path) + ": " + store->error());

    std::vector<ProgressSubjectStats> stats = progress_stats(questions, tries);
    if (csv) return {0, progress_stats_csv(stats, exams), ""};
    return {0, "Progress in " + text_visible(bank) + "\n\n" + progress_stats_text(stats, exams), ""};
}
