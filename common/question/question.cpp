// Subjects named by users of the question file: by number or by the name the main page's
// list shows, so that every tool accepts the same spellings.
#include "question.h"

#include "text.h"

#include <cctype>

namespace {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

} // namespace

std::string_view question_subject_name(int subject) { return trim_blanks(kSubjectNames[subject - 1]); }

int question_subject_parse(std::string_view text) {
    std::string_view t = trim_blanks(text);
    if (t.empty()) return 0;
    if (t.size() <= 2 && std::isdigit(static_cast<unsigned char>(t[0])) &&
        (t.size() == 1 || std::isdigit(static_cast<unsigned char>(t[1])))) {
        int n = t.size() == 1 ? t[0] - '0' : (t[0] - '0') * 10 + (t[1] - '0');
        return n >= 1 && n <= QSUBJECTS ? n : 0;
    }
    for (int i = 0; i < QSUBJECTS; i++)
        if (text_same_letters(t, question_subject_name(i + 1))) return i + 1;
    return 0;
}
