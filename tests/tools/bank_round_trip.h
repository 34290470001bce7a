// The GIFT round trip the reader tests share: questions written by dump --gift must import as
// the same questions, texts, choices, answer, explanation and subject alike, without a message.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank.h"

inline void expect_gift_round_trip(std::vector<BankQuestion> questions, const std::string &what) {
    for (size_t i = 0; i < questions.size(); i++) questions[i].record = static_cast<int>(i) + 1;
    std::vector<std::string> notes;
    const std::string gift = bank_write_gift(questions, notes);
    EXPECT_EQ(notes, std::vector<std::string>{}) << what;
    BankImportPlan back = bank_import_plan(bank_read_gift(gift), 0, "again.gift");
    EXPECT_EQ(back.messages, std::vector<std::string>{}) << what << "\n" << gift;
    ASSERT_EQ(back.questions.size(), questions.size()) << what << "\n" << gift;
    for (size_t i = 0; i < questions.size(); i++) {
        EXPECT_EQ(back.questions[i].subject, questions[i].subject) << what << " " << i;
        EXPECT_EQ(back.questions[i].answer, questions[i].answer) << what << " " << i;
        EXPECT_EQ(back.questions[i].text, questions[i].text) << what << " " << i << "\n" << gift;
    }
}
