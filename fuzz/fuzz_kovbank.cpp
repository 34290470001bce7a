// libFuzzer target of the question bank readers and checker: any bytes as CSV, Aiken, GIFT and
// a kovdata image; a clean CSV must come back unchanged through the CSV dump, and it and what
// import takes through dump --gift.
#include "bank.h"

#include <cstdlib>
#include <string>

namespace {

bool same(const BankQuestion &a, const BankQuestion &b) {
    return a.record == b.record && a.subject == b.subject && a.answer == b.answer && a.text == b.text;
}

// Questions must come back the same through dump --gift and import.
void gift_round_trip(std::vector<BankQuestion> questions) {
    if (questions.empty()) return;
    for (size_t i = 0; i < questions.size(); i++) questions[i].record = static_cast<int>(i) + 1;
    std::vector<std::string> notes;
    BankImportPlan back = bank_import_plan(bank_read_gift(bank_write_gift(questions, notes)), 0, "again.gift");
    // What GIFT cannot carry (blanks at the ends of a text, a choice without its letter) the
    // writer notes, as it does a question it leaves out.
    if (!notes.empty()) return;
    if (back.questions.size() != questions.size()) std::abort();
    for (size_t i = 0; i < questions.size(); i++)
        if (back.questions[i].subject != questions[i].subject || back.questions[i].answer != questions[i].answer ||
            back.questions[i].text != questions[i].text)
            std::abort();
}

void round_trip(const BankCsvResult &read) {
    if (!read.errors.empty() || read.questions.empty()) return;
    BankDecoded back = bank_decode(bank_image(read.questions, true));
    if (!back.problems.empty() || back.questions.size() != read.questions.size()) std::abort();
    BankCsvResult again = bank_read_csv(bank_write_csv(back.questions), "again");
    if (!again.errors.empty() || again.questions.size() != back.questions.size()) std::abort();
    for (size_t i = 0; i < again.questions.size(); i++)
        if (!same(again.questions[i], back.questions[i])) std::abort();
    // Any bank check passes, not only what import makes, goes through dump --gift as well.
    gift_round_trip(back.questions);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    round_trip(bank_read_csv(bytes, "fuzz.csv"));
    // A spreadsheet's settings: another separator, Windows-1252, typography made plain.
    round_trip(bank_read_csv(bytes, "fuzz.csv", {.delimiter = ';', .cp1252 = true, .typography = true}));
    question_file_problem(bytes, bytes.size());
    // What import takes from a GIFT or Aiken file.
    gift_round_trip(bank_import_plan(bank_read_aiken(bytes), 1, "fuzz.aiken").questions);
    gift_round_trip(bank_import_plan(bank_read_gift(bytes), 1, "fuzz.gift", true).questions);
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
