// libFuzzer target of the question bank readers and checker: any bytes as CSV, Aiken, GIFT and
// a kovdata image; a clean CSV, and what import takes, must come back unchanged through dump.
#include "bank.h"

#include <cstdlib>
#include <string>

namespace {

bool same(const BankQuestion &a, const BankQuestion &b) {
    return a.record == b.record && a.subject == b.subject && a.answer == b.answer && a.text == b.text;
}

void round_trip(const BankCsvResult &read) {
    if (!read.errors.empty() || read.questions.empty()) return;
    BankDecoded back = bank_decode(bank_image(read.questions, true));
    if (!back.problems.empty() || back.questions.size() != read.questions.size()) std::abort();
    BankCsvResult again = bank_read_csv(bank_write_csv(back.questions), "again");
    if (!again.errors.empty() || again.questions.size() != back.questions.size()) std::abort();
    for (size_t i = 0; i < again.questions.size(); i++)
        if (!same(again.questions[i], back.questions[i])) std::abort();
}

// What import took from a GIFT or Aiken file must come back the same through dump --gift.
void import_round_trip(const BankImportPlan &plan) {
    if (plan.questions.empty()) return;
    std::vector<BankQuestion> questions = plan.questions;
    for (size_t i = 0; i < questions.size(); i++) questions[i].record = static_cast<int>(i) + 1;
    std::vector<std::string> notes;
    BankImportPlan back = bank_import_plan(bank_read_gift(bank_write_gift(questions, notes)), 0, "again.gift");
    // Blanks at the ends of a text are what GIFT cannot carry; the writer notes them.
    if (!notes.empty()) return;
    if (back.questions.size() != questions.size()) std::abort();
    for (size_t i = 0; i < questions.size(); i++)
        if (back.questions[i].subject != questions[i].subject || back.questions[i].answer != questions[i].answer ||
            back.questions[i].text != questions[i].text)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    round_trip(bank_read_csv(bytes, "fuzz.csv"));
    // A spreadsheet's settings: another separator, Windows-1252, typography made plain.
    round_trip(bank_read_csv(bytes, "fuzz.csv", {.delimiter = ';', .cp1252 = true, .typography = true}));
    question_file_problem(bytes, bytes.size());
    import_round_trip(bank_import_plan(bank_read_aiken(bytes), 1, "fuzz.aiken"));
    import_round_trip(bank_import_plan(bank_read_gift(bytes), 1, "fuzz.gift", true));
    BankDecoded decoded = bank_decode(bytes);
    for (const BankQuestion &q : decoded.questions) bank_layout_warnings(q);
    bank_format_stats(bank_stats(decoded), "fuzz");
    bank_write_json(decoded.questions);
    std::vector<std::string> notes;
    bank_write_aiken(decoded.questions, notes);
    bank_write_gift(decoded.questions, notes);
    bank_exam_write(bank_exam_compose(decoded.questions, {1, 2, 16}, 0, size), kBankExamHtml, false);
    return 0;
}
