// Between records and the formats of other programs: questions read from Aiken or GIFT checked
// with build's rules and given their letters and subjects, and the records those formats carry.
#include "bank.h"

#include <algorithm>

#include "visible.h"

namespace {

// Messages quote at most this many characters of a question's first words.
constexpr size_t kLabelCharacters = 40;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// UTF-8 continuation bytes have the form 10xxxxxx, so a byte that fails this test begins a
// character.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string message_head(const std::string &name, const BankImportItem &item) {
    std::string head = name + ":" + std::to_string(item.line) + ": ";
    if (!item.label.empty()) head += "\"" + item.label + "\": ";
    return head;
}

// One text into code page 437 with build's checks, every fault of it at once; a choice gets its
// letter first, and a choice too long with it says so, since the author counts without the letter.
bool convert_text(BankText which, const std::string &utf8, bool typography, std::string &cp437,
                  std::vector<std::string> &msgs) {
    bool choice = which >= kBankChoice1 && which <= kBankChoice4;
    int index = which - kBankChoice1;
    std::string stored = choice && !utf8.empty() ? bank_choice_prefix(index) + utf8 : utf8;
    size_t before = msgs.size();
    bank_text_from_utf8(which, stored, cp437, msgs, typography);
    size_t length_at = msgs.size();
    bank_check_text(which, cp437, msgs);
    if (choice && cp437.size() > static_cast<size_t>(QTEXTMAX) && msgs.size() > length_at)
        msgs[length_at] += " (counting its letter \"" + bank_choice_prefix(index) + "\")";
    return msgs.size() == before;
}

// A text cut to fit an explanation: at the last blank that leaves room for "...", or in the
// middle of a word that is longer than that.
std::string cut_at_word(std::string_view cp437) {
    size_t keep = static_cast<size_t>(QTEXTMAX) - 3;
    size_t blank = cp437.substr(0, keep + 1).find_last_of(" \n");
    if (blank != std::string_view::npos && blank > 0) keep = blank;
    std::string_view kept = cp437.substr(0, keep);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\n')) kept.remove_suffix(1);
    return std::string(kept) + "...";
}

std::string joined(const std::vector<std::string> &names) {
    std::string out;
    for (size_t i = 0; i < names.size(); i++) out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// The explanation of a question with feedback: the first feedback, then each other one that
// still fits, one a line. What is cut or left out is noted; a feedback the code page cannot
// hold is a fault like any text.
bool convert_feedback(const BankImportItem &item, bool typography, std::string &explanation,
                      std::vector<std::string> &msgs, std::vector<std::string> &notes) {
    explanation.clear();
    std::vector<std::string> left_out;
    bool ok = true;
    for (size_t k = 0; k < item.feedback.size(); k++) {
        const BankImportFeedback &f = item.feedback[k];
        std::string cp437;
        std::vector<std::string> faults;
        bank_text_from_utf8(kBankExplanation, f.text, cp437, faults, typography);
        for (const std::string &fault : faults) msgs.push_back(fault + " (in " + f.source + ")");
        ok = ok && faults.empty();
        if (k == 0 && cp437.size() > static_cast<size_t>(QTEXTMAX)) {
            notes.push_back(f.source + " is cut to " + std::to_string(QTEXTMAX) + " characters, as much as an "
                            "explanation holds");
            explanation = cut_at_word(cp437);
        } else if (k == 0) {
            explanation = cp437;
        } else if (explanation.size() + 1 + cp437.size() <= static_cast<size_t>(QTEXTMAX)) {
            explanation += "\n" + cp437;
        } else {
            left_out.push_back(f.source);
        }
    }
    if (!left_out.empty())
        notes.push_back(joined(left_out) + (left_out.size() == 1 ? " is" : " are") +
                        " left out: the explanation holds " + std::to_string(QTEXTMAX) + " characters");
    return ok;
}

void convert_item(const BankImportItem &item, const BankImportOptions &options, BankQuestion &q,
                  std::vector<std::string> &msgs, std::vector<std::string> &notes) {
    q.subject = item.subject ? item.subject : options.subject;
    if (q.subject == 0)
        msgs.push_back("no subject: give --subject S, or in GIFT a $CATEGORY: line naming a subject before the "
                       "question");
    q.answer = item.answer;
    BankQuestion content = q;
    for (int t = 0; t < kBankTexts; t++) {
        BankText which = static_cast<BankText>(t);
        bool ok = which == kBankExplanation && !item.feedback.empty()
                      ? convert_feedback(item, options.typography, q.text[t], msgs, notes)
                      : convert_text(which, item.text[t], options.typography, q.text[t], msgs);
        // Already reported when it fails; it must not be called empty as well.
        content.text[t] = ok ? q.text[t] : "?";
    }
    bank_check_content(content, msgs);
}

} // namespace

bool BankImportLines::next(std::string_view &line) {
    if (rest.empty()) return false;
    size_t end = rest.find_first_of("\r\n");
    line = rest.substr(0, end);
    number++;
    if (end == std::string_view::npos) {
        rest = {};
    } else {
        bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
        rest.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
}

BankImportLines bank_import_lines(std::string_view input) {
    if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
    return BankImportLines{.rest = input, .number = 0};
}

bool bank_import_is_utf16(std::string_view input) {
    if (input.substr(0, 2) == "\xFF\xFE" || input.substr(0, 2) == "\xFE\xFF") return true;
    if (input.size() < 2) return false;
    const auto ascii = [](char c) { return c != '\0' && static_cast<unsigned char>(c) < 0x80; };
    return (input[0] == '\0' && ascii(input[1])) || (ascii(input[0]) && input[1] == '\0');
}

// Runs of blanks become one space, and a text over 40 characters is cut at its last space within
// them. A single word of 45 letters has no such space and keeps its first 40, then "...".
std::string bank_import_label(std::string_view utf8) {
    std::string words;
    for (size_t i = 0; i < utf8.size(); i++) {
        if (is_blank(utf8[i])) {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += utf8[i];
        }
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    size_t characters = 0, last_blank = 0;
    for (size_t i = 0; i < words.size(); i++) {
        // Only first bytes are counted, so a cut cannot split a multi-byte character.
        if (is_continuation(words[i])) continue;
        if (characters == kLabelCharacters) return words.substr(0, last_blank ? last_blank : i) + "...";
        if (words[i] == ' ') last_blank = i;
        characters++;
    }
    return words;
}

void bank_import_take(BankImportPlan &plan, const BankImportItem &item, const BankImportOptions &options) {
    const auto report = [&](const std::string &m) {
        bank_report(plan.messages, plan.message_count, text_visible(message_head(options.name, item) + m));
    };
    if (item.status == kBankImportSkipped) {
        report("skipped: " + item.why);
        plan.skipped++;
        return;
    }
    std::vector<std::string> msgs, notes;
    BankQuestion q;
    if (item.status == kBankImportBad)
        msgs.push_back(item.why);
    else
        convert_item(item, options, q, msgs, notes);
    if (!msgs.empty()) {
        plan.bad++;
        for (const std::string &m : msgs) report(m);
        return;
    }
    for (const std::string &n : item.notes) report("note: " + n);
    for (const std::string &n : notes) report("note: " + n);
    if (plan.questions.size() < plan.room) {
        plan.questions.push_back(std::move(q));
        plan.lines.push_back(item.line);
    } else if (plan.over++ == 0) {
        plan.over_line = item.line;
    }
}

BankImportPlan bank_import_plan(const std::vector<BankImportItem> &items, int subject, const std::string &name,
                                bool typography) {
    BankImportPlan plan;
    const BankImportOptions options{.subject = subject, .name = name, .typography = typography};
    for (const BankImportItem &item : items) bank_import_take(plan, item, options);
    return plan;
}

// The highest position in use, not the number of filled choices: with answer 3 and only the first
// two filled it returns 3, and a gap before a filled choice counts too.
int bank_choices_shown(const BankQuestion &q) {
    int n = q.answer >= 1 && q.answer <= 4 ? q.answer : 0;
    for (int c = 0; c < 4; c++)
        if (!q.text[kBankChoice1 + c].empty()) n = std::max(n, c + 1);
    return n;
}

bool bank_export_fits(const BankQuestion &q, bool with_subject, std::vector<std::string> &notes) {
    std::vector<std::string> why;
    bank_check_answer(q.answer, why);
    if (with_subject) bank_check_subject(q.subject, why);
    if (q.text[kBankQuestion].find_first_not_of(' ') == std::string::npos) why.push_back("question is empty");
    // Tested only when nothing else is wrong, so a record already refused is not also reported for
    // its choices.
    if (why.empty() && bank_choices_shown(q) < 2) why.push_back("it has fewer than two choices");
    for (const std::string &w : why) notes.push_back("record " + std::to_string(q.record) + ": left out: " + w);
    return why.empty();
}

void bank_export_note_blanks(const BankQuestion &q, int last, const char *format, std::vector<std::string> &notes) {
    for (int t = kBankQuestion; t <= last; t++) {
        std::string_view text = q.text[t];
        if (t >= kBankChoice1 && t <= kBankChoice4) text = bank_choice_unlettered(text, t - kBankChoice1);
        // A text of blanks alone is read back as no text at all: that is a change too. (A tab
        // byte is code page 437's circle, written as that glyph: no blank.)
        if (!text.empty() && (text.front() == ' ' || text.back() == ' '))
            notes.push_back("record " + std::to_string(q.record) + ": the blanks at the ends of " +
                            kBankTextColumns[t].name + " are dropped, as " + format + " trims its texts");
    }
}

void bank_export_note_letters(const BankQuestion &q, std::vector<std::string> &notes) {
    for (int c = 0; c < bank_choices_shown(q); c++) {
        const std::string &text = q.text[kBankChoice1 + c];
        const std::string prefix = bank_choice_prefix(c),
                          said = "record " + std::to_string(q.record) + ": " + kBankTextColumns[kBankChoice1 + c].name;
        if (text == prefix)
            notes.push_back(said + " is its letter alone, which import reads as an empty choice");
        else if (!text.empty() && bank_choice_unlettered(text, c).size() == text.size())
            notes.push_back(said + " does not begin with its letter \"" + prefix + "\", which import gives it");
    }
}
