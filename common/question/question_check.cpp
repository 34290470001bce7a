// What makes bytes a question file at all, shared by kovbank and the study guide: a CSV
// question list or a text given by mistake, or a size that is not a whole number of records.
#include "question.h"

#include <string>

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
