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

// One text into code page 437 with build's checks; a choice gets its letter first, and a
// choice too long with it says so, since the author counts without the letter.
bool convert_text(BankText which, const std::string &utf8, bool typography, std::string &cp437,
                  std::vector<std::string> &msgs) {
    bool choice = which >= kBankChoice1 && which <= kBankChoice4;
    int index = which - kBankChoice1;
    // An empty choice stays empty and gets no letter; otherwise the prefix alone would make it
    // look filled.
    std::string stored = choice && !utf8.empty() ? bank_choice_prefix(index) + utf8 : utf8;
    if (!bank_text_from_utf8(which, stored, cp437, msgs, typography)) return false;
    // Counted after the conversion, so the size tells whether bank_check_text added a message, and
    // msgs[before] is the first one it added.
    size_t before = msgs.size();
    bank_check_text(which, cp437, msgs);
    if (choice && cp437.size() > static_cast<size_t>(QTEXTMAX) && msgs.size() > before)
        msgs[before] += " (counting its letter \"" + bank_choice_prefix(index) + "\")";
    return msgs.size() == before;
}

// Fills q even when something fails, so q is usable only if msgs is still empty afterwards; all
// five steps run, letting one pass report every problem of the item.
void convert_item(const BankImportItem &item, int subject, bool typography, BankQuestion &q,
                  std::vector<std::string> &msgs) {
    // A subject carried by the item wins over the caller's; 0 in both means none was given.
    q.subject = item.subject ? item.subject : subject;
    if (q.subject == 0)
        msgs.push_back("no subject: give --subject S, or in GIFT a $CATEGORY: line naming a subject before the "
                       "question");
    q.answer = item.answer;
    BankQuestion content = q;
    for (int t = 0; t < kBankTexts; t++) {
        BankText which = static_cast<BankText>(t);
        // Already reported when it fails; it must not be called empty as well.
        content.text[t] = convert_text(which, item.text[t], typography, q.text[t], msgs) ? q.text[t] : "?";
    }
    bank_check_content(content, msgs);
}

} // namespace

// The views point into input, so its buffer must outlive them. Blank lines are kept, which keeps
// index + 1 equal to the source line; "a\n\nb\n" gives "a", "" and "b", with no empty line after
// the last newline.
std::vector<std::string_view> bank_import_lines(std::string_view input) {
    if (input.substr(0, 3) == "\xEF\xBB\xBF") input.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!input.empty()) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Without this exit npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return lines;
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

// A bad item does not stop the rest. questions and lines grow together, so lines[i] is the source
// line of questions[i].
BankImportPlan bank_import_plan(const std::vector<BankImportItem> &items, int subject, const std::string &name,
                                bool typography) {
    BankImportPlan plan;
    for (const BankImportItem &item : items) {
        if (item.status == kBankImportSkipped) {
            bank_report(plan.messages, plan.message_count,
                        text_visible(message_head(name, item) + "skipped: " + item.why));
            plan.skipped++;
            continue;
        }
        std::vector<std::string> msgs;
        BankQuestion q;
        if (item.status == kBankImportBad)
            msgs.push_back(item.why);
        else
            convert_item(item, subject, typography, q, msgs);
        if (msgs.empty()) {
            plan.questions.push_back(std::move(q));
            plan.lines.push_back(item.line);
            continue;
        }
        // Counts the item once, however many messages it has.
        plan.bad++;
        for (const std::string &m : msgs)
            bank_report(plan.messages, plan.message_count, text_visible(message_head(name, item) + m));
    }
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
