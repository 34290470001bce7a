// What makes a file a question file at all, shared by kovbank and the study guide (a CSV or a
// text given by mistake, a size that is not whole records, no file), and what a record may be saved as.
#include "question.h"

#include <string>
#include <sys/stat.h>

std::string question_file_problem(std::string_view start, uint64_t size) {
    std::string_view csv = start.substr(0, 3) == "\xEF\xBB\xBF" ? start.substr(3) : start;
    // kovbank's CSV question lists begin with their header row, whose first column is "record".
    if (csv.starts_with("record,")) return "it is a CSV question list; kovbank build makes a question file from one";
    // Every record starts with two small binary numbers and holds six NUL-terminated texts;
    // a first record without a single NUL byte is text.
    if (!start.empty() && start.substr(0, QRECSIZE).find('\0') == std::string_view::npos)
        return "it holds text, not question records";
    if (size % QRECSIZE)
        return "its size, " + std::to_string(size) + " bytes, is not a whole number of " + std::to_string(QRECSIZE) +
               "-byte records (kovbank dump reads the whole ones)";
    return "";
}

const char *question_file_kind(unsigned mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

namespace {

// Blanks only count as nothing, as kovbank's check counts them: an editor emptied by hand may
// leave blanks behind.
bool is_blank(const char *text) {
    for (const char *p = text; p < text + QTEXTSIZE && *p; p++)
        if (*p != ' ') return false;
    return true;
}

std::string out_of_range(const char *field, int lo, int hi) {
    return std::string("the ") + field + " must be " + std::to_string(lo) + " to " + std::to_string(hi);
}

} // namespace

bool question_is_deleted(const QuestionStructure &q) { return is_blank(q.Question_text); }

std::string question_save_problem(const QuestionStructure &q, int record) {
    if (record < 1 || record > QLASTSHOWN) return out_of_range("question number", 1, QLASTSHOWN);
    const char *others[] = {q.Choice1, q.Choice2, q.Choice3, q.Choice4, q.Explanation};
    if (question_is_deleted(q)) {
        for (const char *t : others)
            if (!is_blank(t)) return "the question text is blank (Clear, then Save, deletes a question)";
        return "";
    }
    if (q.subject_number < 1 || q.subject_number > QSUBJECTS) return out_of_range("subject number", 1, QSUBJECTS);
    if (q.answer < 1 || q.answer > 4) return out_of_range("correct answer", 1, 4);
    if (is_blank(others[q.answer - 1]))
        return "the correct answer is choice " + std::to_string(q.answer) + ", which is blank";
    return "";
}
