// The rules a question must meet, shared by the CSV reader and the check of a kovdata file,
// so that a file that checks clean always dumps to a CSV that builds; and the capped report.
#include "bank.h"

#include "question_draw.h"

#include <string>

const BankTextColumn kBankTextColumns[kBankTexts] = {
    {.name = "question", .member = &QuestionStructure::Question_text},
    {.name = "choice1", .member = &QuestionStructure::Choice1},
    {.name = "choice2", .member = &QuestionStructure::Choice2},
    {.name = "choice3", .member = &QuestionStructure::Choice3},
    {.name = "choice4", .member = &QuestionStructure::Choice4},
    {.name = "explanation", .member = &QuestionStructure::Explanation},
};

const char kBankCsvHeader[] = "record,subject,answer,question,choice1,choice2,choice3,choice4,explanation";

void bank_report(std::vector<std::string> &kept, size_t &count, std::string message) {
    if (kept.size() < kBankReportLimit) kept.push_back(std::move(message));
    count++;
}

static void check_range(const char *what, long long value, long long lo, long long hi, std::vector<std::string> &out) {
    if (value < lo || value > hi)
        out.push_back(std::string(what) + " " + std::to_string(value) + " is out of range " + std::to_string(lo) +
                      " to " + std::to_string(hi));
}

// Blanks only count as nothing: the editor's Clear fills texts with spaces.
static bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

void bank_check_record_number(long long record, std::vector<std::string> &out) {
    check_range("record", record, 0, QRECORDMAX, out);
}

void bank_check_subject(long long subject, std::vector<std::string> &out) {
    check_range("subject", subject, 1, QSUBJECTS, out);
}

void bank_check_answer(long long answer, std::vector<std::string> &out) { check_range("answer", answer, 1, 4, out); }

void bank_check_text(BankText which, std::string_view cp437, std::vector<std::string> &out) {
    const std::string name = kBankTextColumns[which].name;
    if (cp437.size() > static_cast<size_t>(QTEXTMAX))
        out.push_back(name + " is " + std::to_string(cp437.size()) + " characters; at most " +
                      std::to_string(QTEXTMAX) + " fit");
    // The editor stores a line break as a line feed; a carriage return is never typed, and
    // the editor would take it for a line break of its own.
    size_t at = cp437.find('\r');
    if (at != std::string_view::npos)
        out.push_back(name + " has a carriage return (byte 0x0D at character " + std::to_string(at + 1) + ")");
}

void bank_check_content(const BankQuestion &q, std::vector<std::string> &out) {
    if (is_blank(q.text[kBankQuestion])) out.push_back("question is empty");
    if (q.answer >= 1 && q.answer <= 4) {
        BankText choice = static_cast<BankText>(kBankChoice1 + q.answer - 1);
        if (is_blank(q.text[choice]))
            out.push_back("answer " + std::to_string(q.answer) + " names " + kBankTextColumns[choice].name +
                          ", which is empty");
    }
}

std::string bank_choice_prefix(int choice) { return question_choice_prefix(choice); }

std::string_view bank_choice_unlettered(std::string_view text, int choice) {
    return question_choice_unlettered(text, choice);
}
