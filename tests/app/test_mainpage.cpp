// Whole-program tests of the main page: the first screen, quitting with the abort key, a
// missing question file, the focus coming back to the subject list.
#include "apptest.h"

namespace {

std::vector<AppQuestion> small_bank() {
    return {sampleQuestion(1, 1, 2), sampleQuestion(2, 2, 1), sampleQuestion(3, 1, 4), sampleQuestion(5, 3, 3),
            sampleQuestion(7, 1, 1)};
}

TEST_F(AppTest, FirstScreenShowsRecordOneAndTheCount) {
    writeBank(small_bank());
    run({{nullptr, "start", [] {
              EXPECT_NE(std::string::npos, hlRowText(0).find(" KOV 55 Study Guide "));
              EXPECT_EQ(ID_MAINPAGE, wcurrent->id);
              EXPECT_NE(nullptr, wcurrent->objfocus);
              EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr) << "the focus starts on the subject list";
          }}});
}

TEST_F(AppTest, AbortKeyQuitsFromAnyControl) {
    writeBank(small_bank());
    // The run presses Esc after its steps; here the focus is first moved off the list.
    run({{[] { keys({K_TAB, K_TAB, K_TAB}); }, "", nullptr}});
}

TEST_F(AppTest, MissingQuestionFileIsReportedAndTheCountIsZero) {
    run({{nullptr, "", [] {
              std::string all;
              for (int r = 0; r < 25; r++) all += hlRowText(r) + "\n";
              EXPECT_NE(std::string::npos, all.find("Data file corrupt or missing...or can't run from CD."));
              EXPECT_NE(std::string::npos, cells(7, 0, 80).find("This section contains   0"));
          }}});
}

TEST_F(AppTest, ShortFileSaysNotAValidQuestionNumber) {
    writeBank({}, 1); // record 0 only
    run({{nullptr, "short_file", nullptr}});
}

TEST_F(AppTest, FocusReturnsToTheSubjectListAfterAButton) {
    writeBank(small_bank());
    run({{[] { pressMain(" NEXT> "); }, "", [] {
              ASSERT_NE(nullptr, wcurrent->objfocus);
              EXPECT_EQ(TWT_LISTBOX, wcurrent->objfocus->typenbr);
          }}});
}

} // namespace
