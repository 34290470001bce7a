// Aiken, the one-question-per-block format every learning platform reads and writes: a question
// line, choices "A." to "D." (or "A)"), "ANSWER: X". Reading it into import items, writing it back.
#include "bank.h"

#include "cp437.h"

namespace {

constexpr int kMaxChoices = 4;

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string letter(int choice) { return std::string(1, static_cast<char>('A' + choice)); }

// A choice line starts with a capital, then "." or ")": the letter's index, else -1.
int choice_index(std::string_view line) {
    if (line.size() < 2 || line[0] < 'A' || line[0] > 'Z' || (line[1] != '.' && line[1] != ')')) return -1;
    return line[0] - 'A';
}

// In the question's place only "A. ..." with a blank after the mark is taken for a choice, so
// that a question may begin with "U.S." or "A.C.".
bool misplaced_choice(std::string_view line) {
    return choice_index(line) >= 0 && (line.size() == 2 || line[2] == ' ' || line[2] == '\t');
}

bool answer_line(std::string_view line, std::string_view &rest) {
    constexpr std::string_view kAnswer = "ANSWER:";
    if (line.substr(0, kAnswer.size()) != kAnswer) return false;
    rest = trim_blanks(line.substr(kAnswer.size()));
    return true;
}

// The reader's state: the open question, and whether its block is being passed over after a
// fault or as a type a record cannot hold. A question is handed on when its block ends.
struct AikenScan {
    const BankImportSink &take;
    BankImportItem item;
    bool open = false;
    bool answered = false;
    bool passing = false;
    int last_line = 0;
};

void scan_pass(AikenScan &scan, BankImportStatus status, std::string why) {
    scan.item.status = status;
    scan.item.why = std::move(why);
    scan.passing = true;
}

void scan_fail(AikenScan &scan, std::string why) { scan_pass(scan, kBankImportBad, std::move(why)); }

void scan_close(AikenScan &scan) {
    if (!scan.open) return;
    if (!scan.passing && !scan.answered)
        scan_fail(scan, "the question ends at line " + std::to_string(scan.last_line) +
                            " without an ANSWER: line; add one naming the right choice");
    scan.take(std::move(scan.item));
    scan.item = BankImportItem();
    scan.open = scan.answered = scan.passing = false;
}

void scan_start(AikenScan &scan, int number, std::string_view line) {
    scan.item.line = number;
    scan.item.label = bank_import_label(line);
    scan.open = true;
    std::string_view rest;
    if (answer_line(line, rest)) {
        scan_fail(scan, "an ANSWER: line with no question before it; put the question and its choices above it");
        scan.answered = true; // it ends its block all the same
    } else if (misplaced_choice(line))
        scan_fail(scan, "a choice with no question before it; put the question on the line above the choices");
    else
        scan.item.text[kBankQuestion] = std::string(line);
}

void scan_answer(AikenScan &scan, int number, std::string_view rest) {
    BankImportItem &item = scan.item;
    const std::string where = " (line " + std::to_string(number) + ")";
    if (item.choices < 2) {
        scan_fail(scan, bank_count(static_cast<size_t>(item.choices), "choice") + " before ANSWER:" + where +
                            "; give two to four, A. to D.");
        return;
    }
    int index = rest.size() == 1 ? (rest[0] >= 'a' ? rest[0] - 'a' : rest[0] - 'A') : -1;
    if (index < 0 || index >= item.choices) {
        scan_fail(scan, "ANSWER: \"" + std::string(rest) + "\"" + where + " names no listed choice; name one of A to " +
                            letter(item.choices - 1));
        return;
    }
    item.answer = index + 1;
    scan.answered = true;
}

void scan_choice(AikenScan &scan, int number, int index, std::string_view line) {
    BankImportItem &item = scan.item;
    const std::string where = " (line " + std::to_string(number) + ")";
    if (index == kMaxChoices && item.choices == kMaxChoices) {
        // A fifth choice in its place: a question of its own kind, not a mistake.
        scan_pass(scan, kBankImportSkipped,
                  "more than four choices (" + letter(index) + "." + where + "); a record holds four, A. to D.");
        return;
    }
    if (index != item.choices) {
        scan_fail(scan, "choice " + letter(index) + "." + where + " follows " +
                            (item.choices ? "choice " + letter(item.choices - 1) + "." : "the question") +
                            "; letter the choices A. to D. in order");
        return;
    }
    item.text[kBankChoice1 + index] = std::string(trim_blanks(line.substr(2)));
    item.choices++;
}

void scan_line(AikenScan &scan, int number, std::string_view line) {
    if (scan.open && scan.answered) scan_close(scan); // the next question may follow without a blank line
    if (!scan.open) {
        scan_start(scan, number, line);
        return;
    }
    std::string_view rest;
    // A question passed over still ends at its ANSWER: line, where the next one may follow.
    if (scan.passing) {
        if (answer_line(line, rest)) scan.answered = true;
        return;
    }
    BankImportItem &item = scan.item;
    int index = choice_index(line);
    if (answer_line(line, rest))
        scan_answer(scan, number, rest);
    else if (index >= 0)
        scan_choice(scan, number, index, line);
    else if (item.choices == 0)
        item.text[kBankQuestion] += " " + std::string(line); // a question wrapped over lines
    else
        scan_fail(scan, "line " + std::to_string(number) + " is neither choice " + letter(item.choices) +
                            ". nor ANSWER:; write each choice on one line after the question");
}

// Aiken's texts are single lines: a stored line feed becomes a blank.
std::string aiken_text(std::string_view cp437) {
    std::string out;
    for (char c : cp437) {
        if (c == '\n')
            out += ' ';
        else
            cp437_append_utf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

} // namespace

void bank_read_aiken(std::string_view input, const BankImportSink &take) {
    AikenScan scan{.take = take, .item = {}, .open = false, .answered = false, .passing = false, .last_line = 0};
    BankImportLines lines = bank_import_lines(input);
    for (std::string_view raw; lines.next(raw);) {
        std::string_view line = trim_blanks(raw);
        if (line.empty()) {
            scan_close(scan);
            continue;
        }
        scan_line(scan, lines.number, line);
        scan.last_line = lines.number;
    }
    scan_close(scan);
}

std::vector<BankImportItem> bank_read_aiken(std::string_view input) {
    std::vector<BankImportItem> items;
    bank_read_aiken(input, [&](BankImportItem &&item) { items.push_back(std::move(item)); });
    return items;
}

std::string bank_write_aiken(const std::vector<BankQuestion> &questions, std::vector<std::string> &notes) {
    std::string out;
    for (const BankQuestion &q : questions) {
        if (!bank_export_fits(q, false, notes)) continue;
        bank_export_note_blanks(q, kBankChoice4, "Aiken", notes);
        bank_export_note_letters(q, notes);
        for (int t = kBankQuestion; t <= kBankChoice4; t++)
            if (q.text[t].find('\n') != std::string::npos)
                notes.push_back("record " + std::to_string(q.record) + ": line breaks in " + kBankTextColumns[t].name +
                                " written as blanks, as Aiken has one line a text");
        // A blank line parts two questions; none follows the last, which strict readers refuse.
        if (!out.empty()) out += "\n";
        out += aiken_text(q.text[kBankQuestion]) + "\n";
        for (int c = 0; c < bank_choices_shown(q); c++) {
            std::string text = aiken_text(bank_choice_unlettered(q.text[kBankChoice1 + c], c));
            out += letter(c) + "." + (text.empty() ? "" : " " + text) + "\n";
        }
        out += "ANSWER: " + letter(q.answer - 1) + "\n";
    }
    return out;
}
