// Whole-program tests of the navigation: NEXT and PREV searches by subject, BOF and EOF,
// the ends of the file, and where the choices land under questions of different lengths.
#include "apptest.h"

namespace {

// Subject 1 has records 1, 3 and 7, with other subjects between them for the searches to pass
// over. Subject 3 has only record 5. Record 376 is of subject 4, which no test here chooses, so
// arriving there means that the search ran out and not that it matched.
std::vector<AppQuestion> bank() {
    return {sampleQuestion(1, 1, 2), sampleQuestion(2, 2, 1), sampleQuestion(3, 1, 4),
            sampleQuestion(5, 3, 3), sampleQuestion(7, 1, 1), sampleQuestion(376, 4, 2)};
}

// The output window's buffer row as shown on the screen (view port at the top).
std::string out_row(int r) { return hlCells(13 + r, 2, 78); }
// The main page's search message line.
std::string search_line() { return hlCells(7, 4, 24); }
bool shows(const std::string &row, const std::string &text) { return row.find(text) != std::string::npos; }

// With subject 1 chosen, NEXT goes from 1 over 2 to 3, then over 5 to 7, and PREV comes back to 3.
TEST_F(AppTest, NextFindsTheNextQuestionOfTheSubject) {
    writeBank(bank());
    run({{[] { pressMain(" NEXT> "); },
          {"next_found", "NEXT from question 1: question 3 of CCAS found and shown"},
          [] {
              EXPECT_EQ(3, record);
              // The number is padded to three places, so 3 has three spaces before it and 375 has
              // one.
              EXPECT_TRUE(shows(search_line(), "Question   3 found!")) << search_line();
              EXPECT_TRUE(shows(out_row(3), "Question 3 of subject 1?"));
              EXPECT_TRUE(shows(hlCells(7, 0, 80), "This section contains   3"));
          }},
         {[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ(7, record); }},
         {[] { pressMain(" <PREV "); }, "", [] { EXPECT_EQ(3, record); }}});
}

TEST_F(AppTest, PrevFromRecordOneStaysThere) {
    writeBank(bank());
    run({{[] { pressMain(" <PREV "); }, "",
          [] {
              EXPECT_EQ(1, record);
              // The message is 24 characters long, just what search_line reads, so equality also
              // shows that nothing of an earlier message is left in these cells.
              EXPECT_EQ("No more questions found!", search_line());
              EXPECT_TRUE(shows(out_row(1), "Question   1"));
          }}});
}

// Record 5 is the only one of subject 3, so the second NEXT finds nothing and ends on 376. The
// third starts from 376 and stays there with the same message; the error text for moving forward
// belongs to numbers beyond it.
TEST_F(AppTest, NextWithoutLaterQuestionsRunsToTheLastRecord) {
    writeBank(bank());
    run({{[] {
              chooseSubject(3);
              pressMain(" NEXT> ");
          },
          "", [] { EXPECT_EQ(5, record); }},
         {[] { pressMain(" NEXT> "); }, "",
          [] {
              EXPECT_EQ(376, record);
              EXPECT_EQ("No more questions found!", search_line());
              EXPECT_TRUE(shows(out_row(3), "Question 376 of subject 4?"))
                  << "record 376 is shown whatever its subject";
          }},
         {[] { pressMain(" NEXT> "); }, "",
          [] {
              EXPECT_EQ(376, record);
              EXPECT_EQ("No more questions found!", search_line());
          }}});
}

// BOF and EOF jump without searching: the search message of an earlier NEXT or PREV does not
// stay beside the record they show.
TEST_F(AppTest, BofAndEofJumpToTheEndsAndLeaveNoOldSearchMessage) {
    writeBank(bank());
    run({{[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ("Question   3 found!     ", search_line()); }},
         {[] { pressMain(" EOF > "); },
          {"eof", "EOF > after a NEXT: question 376 shown, of another subject, and no search message"},
          [] {
              EXPECT_EQ(376, record);
              EXPECT_EQ(std::string(24, ' '), search_line());
          }},
         {[] { pressMain(" NEXT> "); }, "", [] { EXPECT_EQ("No more questions found!", search_line()); }},
         {[] { pressMain(" < BOF "); },
          {"bof", "BOF after NEXT found no more: question 1 shown, and the old search message gone"},
          [] {
              EXPECT_EQ(1, record);
              EXPECT_EQ(std::string(24, ' '), search_line());
              EXPECT_TRUE(shows(out_row(3), "Question 1 of subject 1?"));
          }}});
}

// A record without a question (the padding NEXT runs into at the end) says so in the question
// window, instead of empty choices with the instructions for answering them.
TEST_F(AppTest, ARecordWithoutAQuestionSaysSo) {
    writeBank({sampleQuestion(1, 1, 2)});
    run({{[] { pressMain(" NEXT> "); },
          {"no_question", "NEXT past the last CCAS question: record 376, the padding, says it holds no question"},
          [] {
              EXPECT_EQ(376, record);
              EXPECT_EQ("No more questions found!", search_line());
              EXPECT_TRUE(shows(out_row(1), "Question 376"));
              EXPECT_TRUE(shows(out_row(3), "This record holds no question."));
              for (int r = 4; r < 10; r++) EXPECT_EQ(std::string(76, ' '), out_row(r).substr(0, 76)) << r;
          }}});
}

// num1 holds the subject that the searches go by. It is still 1 after the move in the list, and
// pressing NEXT takes over the 2 before searching, so the search from record 1 stops at 2.
TEST_F(AppTest, SubjectTakesEffectWhenAButtonIsPressed) {
    writeBank(bank());
    run({{[] { chooseSubject(2); }, "", [] { EXPECT_EQ(1, num1) << "moving in the list stores nothing yet"; }},
         {[] { pressMain(" NEXT> "); }, "",
          [] {
              EXPECT_EQ(2, num1);
              EXPECT_EQ(2, record);
          }}});
}

// Choice 1's row follows the length of the question text (estimated at 80 columns a row).
TEST_F(AppTest, ChoiceRowsFollowTheQuestionLength) {
    // Lengths 79 and 80 lie on either side of a step: one more character moves choice 1 from row 5
    // to row 6. At 160 it stands in row 8, so the rows are listed here and not computed from the
    // length.
    struct Case {
        int length, row;
    } cases[] = {{79, 5}, {80, 6}, {160, 8}};
    std::vector<AppQuestion> qs;
    int n = 1;
    for (const Case &c : cases) {
        // All the questions are of subject 1 and numbered from 1 without gaps, so the start screen
        // and two NEXTs show them in the order of the table. Only the question text is replaced;
        // the choices still carry the record number, which tells the checks which record is on
        // display.
        AppQuestion q = sampleQuestion(n, 1, 1);
        q.question = std::string(static_cast<size_t>(c.length), 'q');
        qs.push_back(q);
        n++;
    }
    writeBank(qs);
    std::vector<AppStep> steps;
    steps.push_back({nullptr, "", [] { EXPECT_TRUE(shows(out_row(5), "A. first choice of 1")) << out_row(5); }});
    steps.push_back({[] { pressMain(" NEXT> "); }, "",
                     [] { EXPECT_TRUE(shows(out_row(6), "A. first choice of 2")) << out_row(6); }});
    steps.push_back({[] { pressMain(" NEXT> "); }, "",
                     [] { EXPECT_TRUE(shows(out_row(8), "A. first choice of 3")) << out_row(8); }});
    run(steps);
}

} // namespace

namespace {

// A file of exactly 377 records: navigation reaches record 376 but never shows record 0; the
// count looks at records 0 to 375, so record 0 counts and record 376 does not.
TEST_F(AppTest, AFileOf377RecordsIsFullyReachable) {
    // Record 1 is of subject 2, so going back from 375 the only match left is record 0. PREV must
    // stop at 1 all the same, which shows that the search does not look at record 0.
    writeBank({sampleQuestion(0, 1, 1), sampleQuestion(1, 2, 1), sampleQuestion(375, 1, 2), sampleQuestion(376, 1, 3)},
              377);
    run({{nullptr, "", [] { EXPECT_TRUE(shows(hlCells(7, 0, 80), "This section contains   2")) << hlCells(7, 0, 80); }},
         {[] { pressMain(" NEXT> "); }, "",
          [] {
              // The first NEXT crosses the whole run of records from 1 to 375 in one search.
              EXPECT_EQ(375, record);
              EXPECT_TRUE(shows(search_line(), "Question 375 found!")) << search_line();
          }},
         {[] { pressMain(" NEXT> "); }, "",
          [] {
              EXPECT_EQ(376, record);
              EXPECT_TRUE(shows(search_line(), "Question 376 found!")) << "the last record is a found question";
              EXPECT_TRUE(shows(out_row(3), "Question 376 of subject 1?"));
              EXPECT_TRUE(shows(hlCells(7, 0, 80), "This section contains   2")) << "and still not counted";
          }},
         {[] { pressMain(" <PREV "); }, "", [] { EXPECT_EQ(375, record); }},
         {[] { pressMain(" <PREV "); }, "",
          [] {
              EXPECT_EQ(1, record) << "record 0 is never visited";
              EXPECT_EQ("No more questions found!", search_line());
              EXPECT_TRUE(shows(out_row(3), "Question 1 of subject 2?"));
          }}});
}

// A question number beyond either end (the editor saves none, but `record` is shared state):
// NEXT and PREV refuse with their errors and leave the number as it is.
TEST_F(AppTest, NavigationFromANumberSetBeyondTheEndsShowsTheErrors) {
    writeBank(bank());
    run({{[] { pressMain(" NEXT> "); }, "", nullptr},
         {[] {
              record = 400;
              pressMain(" NEXT> ");
          },
          "",
          [] {
              EXPECT_EQ(400, record);
              EXPECT_TRUE(shows(out_row(2), "Can't move forward any further...press the PREV key to continue."))
                  << out_row(2);
              EXPECT_TRUE(shows(out_row(3), "Or you may select a different catagory to study.")) << out_row(3);
              EXPECT_EQ(std::string(24, ' '), search_line()) << "the earlier search's message is gone";
          }},
         {[] {
              record = 0;
              pressMain(" <PREV ");
          },
          "",
          [] {
              EXPECT_EQ(0, record);
              EXPECT_TRUE(shows(out_row(2), "Can't move back any further...press any key to continue.")) << out_row(2);
              EXPECT_TRUE(shows(out_row(3), "Returning to Question 1...Press \"Get/Grade Question\"")) << out_row(3);
          }},
         {[] { pressMain(" <PREV "); }, "", [] { EXPECT_EQ(0, record) << "the error changes nothing"; }}});
}

} // namespace
