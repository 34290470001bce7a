// Written exams from a bank: the questions of chosen subjects in an order fixed by a seed, and
// the exam printed as text, Markdown or HTML with its answer key on a page of its own.
#include "bank.h"

#include <algorithm>

namespace {

// This is both the count of choice texts read per question and the highest answer number
// bank_exam_compose accepts, so printed letters run from A to D.
constexpr int kChoices = 4;
// Text exams are wrapped to fit a printed page of 80 columns with a margin.
constexpr size_t kTextWidth = 76;
constexpr const char kTitle[] = "KOV 55 Study Guide: written exam";
constexpr const char kKeyTitle[] = "KOV 55 Study Guide: answer key";

// splitmix64: its sequence is fixed by the seed on every platform, which the standard
// library's distributions do not promise, so a seed prints the same exam anywhere.
struct ExamRandom {
    uint64_t state;
    // The state only moves on by a fixed step, wrapping as unsigned arithmetic does; the mixing
    // works on the copy z and never feeds back into the state.
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in 0 to n - 1: draws from the biased top of the range are thrown away.
    uint64_t below(uint64_t n) {
        // The limit is a multiple of n, so each remainder is left with equally many draws. With n
        // = 10, UINT64_MAX ends in 5, the limit ends in 0, and the six highest values are drawn
        // again. n must not be 0, since both remainders divide by it.
        uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        uint64_t r;
        do r = next();
        while (r >= limit);
        return r % n;
    }
};

// One question as every format prints it: UTF-8 lines of each text, choices without their
// stored letter, empty choices left out.
struct ExamChoice {
    // Position among the stored choices, from 0. It is kept because empty choices are dropped: if
    // the second is empty, the others still print as A, C and D and agree with the answer letter.
    int index;
    std::vector<std::string> lines;
};
struct ExamItem {
    std::vector<std::string> question;
    std::vector<ExamChoice> choices;
    char answer;
    // Has no elements if the question has no explanation; the text and Markdown writers test for
    // that.
    std::vector<std::string> explanation;
};

// Splits at line feeds before converting each piece. There is always at least one line: an empty
// text gives one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::string> text_lines(std::string_view cp437) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = cp437.find('\n', start)) != std::string_view::npos; start = end + 1)
        lines.push_back(bank_text_to_utf8(cp437.substr(start, end - start)));
    lines.push_back(bank_text_to_utf8(cp437.substr(start)));
    return lines;
}

// Turns the stored answer number into its letter, 3 into C. The number must already lie in 1 to
// kChoices, which bank_exam_compose ensures by setting other questions aside.
ExamItem exam_item(const BankQuestion &q) {
    ExamItem item{.question = text_lines(q.text[kBankQuestion]),
                  .choices = {},
                  .answer = static_cast<char>('A' + q.answer - 1),
                  .explanation = {}};
    for (int c = 0; c < kChoices; c++) {
        // Adding c to kBankChoice1 needs the choice texts to follow one another in the order of
        // their letters.
        std::string_view choice = bank_choice_unlettered(q.text[kBankChoice1 + c], c);
        if (!choice.empty()) item.choices.push_back({.index = c, .lines = text_lines(choice)});
    }
    // Without this test text_lines would return one empty line, and the writers could no longer
    // tell a missing explanation from a present one.
    if (!q.text[kBankExplanation].empty()) item.explanation = text_lines(q.text[kBankExplanation]);
    return item;
}

std::string subject_list(const BankExam &exam) {
    std::string out;
    for (int s : exam.subjects) out += (out.empty() ? "" : ", ") + std::string(question_subject_name(s));
    return out;
}

// ---- text: wrapped lines with hanging indents, a form feed before the key

size_t columns(std::string_view utf8) {
    return static_cast<size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The words of each line filled into lines of at most width columns; a longer word stands alone.
std::vector<std::string> wrap(const std::vector<std::string> &lines, size_t width) {
    std::vector<std::string> out;
    for (const std::string &line : lines) {
        std::string filled;
        size_t used = 0;
        for (size_t at = 0; at < line.size();) {
            // At the last word find returns npos, which min turns into the line's end; at then
            // passes the size and the loop stops.
            size_t end = std::min(line.find(' ', at), line.size());
            std::string_view word = std::string_view(line).substr(at, end - at);
            at = end + 1;
            if (word.empty()) continue;
            // The extra 1 is the blank before the word. With width 10 and 6 columns used, a word
            // of 3 fits exactly and one of 4 starts a new line. A word at the start of a line
            // skips the test, so an overlong one does not leave an empty line before it.
            if (used && used + 1 + columns(word) > width) {
                out.push_back(filled);
                filled.clear();
                used = 0;
            }
            filled += (used ? " " : "") + std::string(word);
            used += (used ? 1 : 0) + columns(word);
        }
        // This also runs for a line without words, which keeps blank lines in the output.
        out.push_back(filled);
    }
    return out;
}

// The first line starts with first, the later ones with indent blanks, so first must itself fill
// indent columns for the text to line up. An empty lines vector prints nothing, not even first.
// The indent must stay below kTextWidth, or the unsigned subtraction wraps round.
void put_wrapped(std::string &out, const std::string &first, size_t indent, const std::vector<std::string> &lines) {
    std::vector<std::string> wrapped = wrap(lines, kTextWidth - indent);
    for (size_t i = 0; i < wrapped.size(); i++) out += (i ? std::string(indent, ' ') : first) + wrapped[i] + "\n";
}

std::string text_header(const BankExam &exam, const char *title, bool candidate) {
    std::string out = std::string(title) + "\n\n";
    out += "Subjects:  " + subject_list(exam) + "\n";
    out += "Questions: " + std::to_string(exam.questions.size()) + "\n";
    out += "Seed:      " + std::to_string(exam.seed) + "\n\n";
    if (candidate) out += "Name: ________________________________    Date: ________________\n";
    return out;
}

// Right-aligns the number in a field of width columns, dot included, and adds a blank: 7 in width
// 3 gives " 7. ". A width smaller than the number would wrap the unsigned subtraction, so
// write_text derives it from the highest number.
std::string number_field(size_t n, size_t width) {
    std::string number = std::to_string(n) + ".";
    return std::string(width - number.size(), ' ') + number + " ";
}

std::string write_text(const BankExam &exam, const std::vector<ExamItem> &items, bool key_only) {
    // Digits of the highest number plus its dot: 50 questions give 3, so question texts are
    // indented by 4 columns and choice texts by 7.
    const size_t width = std::to_string(items.size()).size() + 1;
    std::string out;
    if (!key_only) {
        out += text_header(exam, kTitle, true);
        for (size_t i = 0; i < items.size(); i++) {
            out += "\n";
            put_wrapped(out, number_field(i + 1, width), width + 1, items[i].question);
            for (const ExamChoice &c : items[i].choices)
                put_wrapped(out, std::string(width + 1, ' ') + static_cast<char>('A' + c.index) + ". ", width + 4,
                            c.lines);
        }
        // The form feed is written only when an exam stands before the key, so a key printed alone
        // does not begin with an empty page.
        out += "\f";
    }
    out += text_header(exam, kKeyTitle, false);
    for (size_t i = 0; i < items.size(); i++) {
        // The header already ends in a blank line, so only later answers get one in front. Number
        // field, letter and two blanks make width + 4 columns, the indent used for the
        // explanation's other lines.
        std::string head = (i ? "\n" : "") + number_field(i + 1, width) + items[i].answer;
        if (items[i].explanation.empty())
            out += head + "\n";
        else
            put_wrapped(out, head + "  ", width + 4, items[i].explanation);
    }
    return out;
}

// ---- Markdown: backslash escapes, hard line breaks, a page break for renderers that print

std::string md_escape(const std::string &line) {
    std::string out;
    for (char c : line) {
        if (std::string_view("\\`*_[]<>#|~&").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// Texts after a line feed start a Markdown line, where "- ", "+ " or "1. " would begin a list
// and "---" or "===" would turn the line before into a heading; blanks in front do not change
// that, so the marker is escaped wherever the line's first non-blank character is.
std::string md_lines(const std::vector<std::string> &lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        // Escaping comes first; a marker's backslash inserted before it would itself be escaped
        // and printed.
        std::string line = md_escape(lines[i]);
        size_t start = line.find_first_not_of(' ');
        // The first line is passed over because the writers put a number or letter in front of it.
        // A line of blanks has no marker, and start would be no valid index.
        if (i && start != std::string::npos) {
            // For "12) x" digits is 2 and the result is "12\) x". The backslash goes before the
            // punctuation, as Markdown prints one before a digit literally.
            size_t digits = line.find_first_not_of("0123456789", start);
            if (line[start] == '-' || line[start] == '+' || line[start] == '=')
                line.insert(start, "\\");
            else if (digits != start && digits != std::string::npos && (line[digits] == '.' || line[digits] == ')'))
                line.insert(digits, "\\");
        }
        // A blank line between two others still gets its backslash, so it does not end the
        // paragraph.
        out += (i ? "\\\n" : "") + line;
    }
    return out;
}

std::string md_header(const BankExam &exam, const char *title, bool candidate) {
    std::string out = std::string("# ") + title + "\n\n";
    out += "Subjects: " + md_escape(subject_list(exam)) + "\\\n";
    out += "Questions: " + std::to_string(exam.questions.size()) + "\\\n";
    out += "Seed: " + std::to_string(exam.seed) + "\n\n";
    if (candidate) out += "Name: ________________________________ Date: ________________\n\n";
    return out;
}

std::string write_markdown(const BankExam &exam, const std::vector<ExamItem> &items, bool key_only) {
    std::string out;
    if (!key_only) {
        out += md_header(exam, kTitle, true);
        for (size_t i = 0; i < items.size(); i++) {
            // The number is bold text and not a list marker, so the renderer neither renumbers nor
            // indents the questions.
            out += "**" + std::to_string(i + 1) + ".** " + md_lines(items[i].question) + "\n\n";
            // The choices form one paragraph joined by hard breaks. c is the place among the
            // printed choices and decides which one ends the paragraph, while index gives the
            // letter.
            for (size_t c = 0; c < items[i].choices.size(); c++)
                out += std::string(1, static_cast<char>('A' + items[i].choices[c].index)) + ". " +
                       md_lines(items[i].choices[c].lines) + (c + 1 < items[i].choices.size() ? "\\\n" : "\n\n");
        }
        // The blank line after the div ends the HTML block; without it the key's heading would be
        // taken as raw HTML.
        out += "<div style=\"break-before: page; page-break-before: always\"></div>\n\n";
    }
    out += md_header(exam, kKeyTitle, false);
    for (size_t i = 0; i < items.size(); i++) {
        out += "**" + std::to_string(i + 1) + ".** " + items[i].answer;
        if (!items[i].explanation.empty()) out += ": " + md_lines(items[i].explanation);
        out += "\n\n";
    }
    return out;
}

// ---- HTML: one file, every text escaped, print styles that put the key on a page of its own

constexpr const char kHtmlStyle[] =
    R"(body { font-family: "DejaVu Serif", Georgia, serif; max-width: 46em; margin: 2em auto; padding: 0 1em; line-height: 1.35; }
h1 { font-size: 1.4em; margin-bottom: .5em; }
table.about th { text-align: left; padding-right: 1em; font-weight: normal; color: #444; }
p.candidate { margin: 1.5em 0 2em; }
span.blank { display: inline-block; width: 16em; border-bottom: 1px solid #000; margin: 0 1.5em 0 .3em; }
ol.questions > li { margin-bottom: 1em; break-inside: avoid; page-break-inside: avoid; }
ol.questions p { margin: 0 0 .3em; }
ol.choices { list-style: none; padding-left: 0; margin: 0; }
ol.choices li { padding-left: 1.8em; text-indent: -1.8em; }
span.letter { display: inline-block; width: 1.8em; text-indent: 0; }
ol.answers li { margin-bottom: .5em; }
ol.answers span.letter { font-weight: bold; }
@media screen { section.key.after { margin-top: 3em; padding-top: 1em; border-top: 2px dashed #888; } }
@media print {
  body { max-width: none; margin: 0; }
  @page { margin: 2cm; }
  section.key.after { break-before: page; page-break-before: always; }
}
)";

// Going byte by byte is enough for UTF-8, since bytes of longer characters are never equal to
// these ASCII ones. A single pass keeps the & of an inserted entity from being escaped again.
std::string html_escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string html_lines(const std::vector<std::string> &lines) {
    std::string out;
    // Each line is escaped before it is joined, so the br tags remain markup.
    for (size_t i = 0; i < lines.size(); i++) out += (i ? "<br>" : "") + html_escape(lines[i]);
    return out;
}

std::string html_header(const BankExam &exam, const char *title, bool candidate) {
    std::string out = std::string("<h1>") + title + "</h1>\n<table class=\"about\">\n";
    out += "<tr><th>Subjects</th><td>" + html_escape(subject_list(exam)) + "</td></tr>\n";
    out += "<tr><th>Questions</th><td>" + std::to_string(exam.questions.size()) + "</td></tr>\n";
    out += "<tr><th>Seed</th><td>" + std::to_string(exam.seed) + "</td></tr>\n</table>\n";
    if (candidate)
        out += "<p class=\"candidate\">Name<span class=\"blank\"></span>Date<span class=\"blank\"></span></p>\n";
    return out;
}

std::string write_html(const BankExam &exam, const std::vector<ExamItem> &items, bool key_only) {
    std::string out = std::string("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                      (key_only ? kKeyTitle : kTitle) + "</title>\n<style>\n" + kHtmlStyle +
                      "</style>\n</head>\n<body>\n";
    if (!key_only) {
        // The browser numbers this list and the answer list by itself. They agree because both
        // walk items in the same order and write one entry for each.
        out += "<section class=\"exam\">\n" + html_header(exam, kTitle, true) + "<ol class=\"questions\">\n";
        for (const ExamItem &item : items) {
            out += "<li><p>" + html_lines(item.question) + "</p>\n<ol class=\"choices\">\n";
            // The style turns list markers off, so the letter is written as text, which keeps the
            // right one when a choice was left out.
            for (const ExamChoice &c : item.choices)
                out += std::string("<li><span class=\"letter\">") + static_cast<char>('A' + c.index) + ".</span>" +
                       html_lines(c.lines) + "</li>\n";
            out += "</ol></li>\n";
        }
        out += "</ol>\n</section>\n";
    }
    // The print rule for a new page applies to the class "after", which is set only if the exam
    // comes first.
    out += std::string("<section class=\"key") + (key_only ? "" : " after") + "\">\n" +
           html_header(exam, kKeyTitle, false) + "<ol class=\"answers\">\n";
    // An empty explanation adds nothing here, as html_lines of no lines is an empty string, so no
    // case of its own is needed.
    for (const ExamItem &item : items)
        out += std::string("<li><span class=\"letter\">") + item.answer + "</span>" + html_lines(item.explanation) +
               "</li>\n";
    out += "</ol>\n</section>\n</body>\n</html>\n";
    return out;
}

} // namespace

// Filters, shuffles, then cuts. The result depends on the order of the questions as well as on the
// seed, so a changed bank can give another exam for the same seed.
BankExam bank_exam_compose(const std::vector<BankQuestion> &questions, const std::vector<int> &subjects, size_t count,
                           uint64_t seed) {
    BankExam exam;
    // Drops repeated subjects and keeps the order of first mention, which is also the order
    // printed in the headers.
    for (int s : subjects)
        if (std::find(exam.subjects.begin(), exam.subjects.end(), s) == exam.subjects.end()) exam.subjects.push_back(s);
    exam.seed = seed;
    std::vector<BankQuestion> pool;
    for (const BankQuestion &q : questions) {
        if (std::find(exam.subjects.begin(), exam.subjects.end(), q.subject) == exam.subjects.end()) continue;
        // A record outside the shown range is listed as unshown even if its answer is bad too, so
        // no question lands in both lists.
        if (q.record < 1 || q.record > kBankLastShown)
            exam.unshown.push_back(q.record);
        else if (q.answer < 1 || q.answer > kChoices)
            exam.bad_answer.push_back(q.record);
        else
            pool.push_back(q);
    }
    // Taken before the cut, so it tells how many questions could have been used.
    exam.available = pool.size();
    ExamRandom random{.state = seed};
    // Fisher-Yates from the end: with three questions, place 2 swaps with one of places 0 to 2,
    // then place 1 with 0 or 1. A pool of none or one draws nothing. The whole pool is shuffled
    // whatever the count, so a shorter exam is the beginning of a longer one with the same seed.
    for (size_t i = pool.size(); i > 1; i--) std::swap(pool[i - 1], pool[random.below(i)]);
    // A count of 0 asks for all questions, and one above the pool's size gives what there is.
    if (count && count < pool.size()) pool.resize(count);
    exam.questions = std::move(pool);
    return exam;
}

std::string bank_exam_write(const BankExam &exam, BankExamFormat format, bool key_only) {
    std::vector<ExamItem> items;
    for (const BankQuestion &q : exam.questions) items.push_back(exam_item(q));
    // Text leaves the switch for the last return, which also serves any value outside the enum.
    switch (format) {
        case kBankExamMarkdown: return write_markdown(exam, items, key_only);
        case kBankExamHtml: return write_html(exam, items, key_only);
        case kBankExamText: break;
    }
    return write_text(exam, items, key_only);
}
