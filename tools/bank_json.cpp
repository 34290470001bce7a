// The JSON form of a bank for other programs: an array of question objects with the CSV's
// column names as keys, in the CSV's column order, texts as UTF-8.
#include "bank.h"

#include <nlohmann/json.hpp>

std::string bank_write_json(const std::vector<BankQuestion> &questions) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const BankQuestion &q : questions) {
        nlohmann::ordered_json item;
        item["record"] = q.record;
        item["subject"] = q.subject;
        item["answer"] = q.answer;
        for (int t = 0; t < kBankTexts; t++) item[kBankTextColumns[t].name] = bank_text_to_utf8(q.text[t]);
        all.push_back(std::move(item));
    }
    return all.dump(2) + "\n";
}
