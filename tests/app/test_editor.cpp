// Whole-program tests of the editor page keeping a bank sound and an author's work: Clear as
// deletion, refused saves, the unsaved-changes question, the save line and the subject name.
#include "apptest.h"

#include "bank.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::vector<AppQuestion> bank() { return {sampleQuestion(1, 1, 2), sampleQuestion(3, 1, 4)}; }

std::string file_bytes() {
    std::ifstream in(KOVDATA, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string record_bytes(const std::string &file, int n) {
    return file.size() >= static_cast<size_t>(n + 1) * QRECSIZE ? file.substr(static_cast<size_t>(n) * QRECSIZE, QRECSIZE)
                                                                 : "";
}

// What kovbank check says of the file: nothing, after anything the editor did.
void expect_bank_sound(void) {
    BankDecoded d = bank_decode(file_bytes());
    EXPECT_EQ(d.problems, std::vector<std::string>{});
}

std::string screen_text() {
    std::string all;
    for (int r = 0; r < 25; r++) all += hlRowText(r) + "\n";
    return all;
}

bool shows(const std::string &text) { return screen_text().find(text) != std::string::npos; }

std::string status_line() { return hlRowText(24); }
std::string answer_field() { return hlCells(1, 72, 1); }
std::string subject_name() { return hlCells(2, 55, 23); }

// The file as the test wrote it, for the checks that nothing was written.
std::string before;

void typeDigits(const char *text) {
    for (const char *p = text; *p; p++) hlPushKey(static_cast<uint16_t>(*p));
}

// Clear empties the six editors on the screen at once; a save then stores the empty record,
// which kovbank and the main page take for no question at all.
TEST_F(AppTest, ClearThenSaveDeletesTheQuestion) {
    writeBank(bank());
    before = file_bytes();
    run({{[] {
              pressMain(" Edit Data ");
              pressEdit(EDIT_CLEAR);
          },
          {"worksheet_cleared", "Clear on the editor page: the cleared notice over the page, waiting for a key"},
          [] {
              EXPECT_EQ(0, Question.answer);
              EXPECT_STREQ("", Question.Question_text);
              EXPECT_TRUE(file_bytes() == before);
          }},
         {[] { keys({PC_KEY_SPACE}); },
          {"cleared_page", "the editor page after Clear: answer 0 and all six editors empty"},
          [] {
              EXPECT_EQ("0", answer_field());
              for (int r : {4, 7, 10, 13, 16, 19}) EXPECT_EQ(std::string(65, ' '), hlCells(r, 7, 65)) << "row " << r;
              EXPECT_TRUE(file_bytes() == before) << "Clear alone writes nothing";
          }},
         {[] { pressEdit(EDIT_SAVE); }, "",
          [] {
              std::string file = file_bytes();
              EXPECT_EQ(std::string(QRECSIZE, '\0'), record_bytes(file, 1)) << "the deleted question is the empty record";
              EXPECT_EQ(record_bytes(before, 3), record_bytes(file, 3));
              EXPECT_EQ(before.size(), file.size());
              expect_bank_sound();
              EXPECT_EQ(1u, bank_decode(file).questions.size());
              EXPECT_NE(std::string::npos, status_line().find("Saved as question 1")) << status_line();
          }},
         {[] { pressEdit(EDIT_FINISHED); }, "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id) << "saved: no question"; }}});
}

// Clear, then Finished and " Save " in its box: the deleted question is saved on the way out,
// and the page's queued redraws of its fields die with it.
TEST_F(AppTest, ClearThenSaveOnTheWayOutDeletesTheQuestion) {
    writeBank(bank());
    before = file_bytes();
    run({{[] {
              pressMain(" Edit Data ");
              pressEdit(EDIT_CLEAR);
              keys({PC_KEY_SPACE});
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_ENTER}); // " Save "
          },
          "",
          [] {
              EXPECT_EQ(ID_MAINPAGE, wcurrent->id);
              std::string file = file_bytes();
              EXPECT_EQ(std::string(QRECSIZE, '\0'), record_bytes(file, 1));
              EXPECT_EQ(record_bytes(before, 3), record_bytes(file, 3));
              expect_bank_sound();
          }}});
}

// A save the page could never show again is refused in a message box naming the field and its
// range; nothing is written, and the shared buffer and the question number keep their values.
TEST_F(AppTest, ASaveOutOfRangeIsRefusedAndWritesNothing) {
    struct Case {
        const char *name;
        int field; // 0 number, 1 subject, 2 answer
        const char *typed;
        const char *message; // its first row in the box
        const char *golden;
    };
    static const Case cases[] = {
        {"question number 999", 0, "999", "NOT saved: the question number", "refused_number"},
        {"question number 0", 0, "0", "NOT saved: the question number", ""},
        {"question number -1", 0, "1-", "NOT saved: the question number", ""},
        {"question number 377", 0, "377", "NOT saved: the question number", ""},
        {"subject 17", 1, "17", "NOT saved: the subject number", "refused_subject"},
        {"subject 0", 1, "0", "NOT saved: the subject number", ""},
        {"answer 7", 2, "7", "NOT saved: the correct answer", "refused_answer"},
        {"answer 0", 2, "0", "NOT saved: the correct answer", ""},
    };
    static const Case *c = nullptr;
    for (const Case &each : cases) {
        c = &each;
        SCOPED_TRACE(c->name);
        writeBank(bank());
        before = file_bytes();
        AppGolden golden;
        if (*c->golden) golden = {c->golden, std::string("a save refused for ") + c->name + ": the field and its range"};
        run({{[] { pressMain(" Edit Data "); }, "", nullptr},
             {[] {
                  editFocus(c->field);
                  typeDigits(c->typed);
                  pressEdit(EDIT_SAVE);
              },
              golden,
              [] {
                  EXPECT_TRUE(shows(c->message)) << screen_text();
                  EXPECT_TRUE(file_bytes() == before);
                  EXPECT_EQ(1, record);
                  EXPECT_EQ(1, Question.subject_number);
                  EXPECT_EQ(2, Question.answer);
              }},
             {[] {
                  keys({PC_KEY_ENTER});
                  editFocusIs(EDIT_SAVE);
              },
              "", [] { EXPECT_EQ(ID_PAGE, wcurrent->id) << "the page stays, with what was typed"; }},
             {[] {
                  pressEdit(EDIT_FINISHED);
                  keys({PC_KEY_TAB, PC_KEY_ENTER}); // " Leave "
              },
              "",
              [] {
                  EXPECT_EQ(ID_MAINPAGE, wcurrent->id);
                  EXPECT_TRUE(file_bytes() == before);
                  expect_bank_sound();
              }}});
        resetMainFocus();
    }
}

// A save into what is no longer a question file (a text written over kovdata while the page
// was open) is refused, and the text stays as it is.
TEST_F(AppTest, ASaveIntoWhatIsNoQuestionFileIsRefused) {
    writeBank(bank());
    run({{[] {
              pressMain(" Edit Data ");
              std::ofstream(KOVDATA, std::ios::binary | std::ios::trunc) << "record,subject,answer\n1,1,2\n";
              before = file_bytes();
              pressEdit(EDIT_SAVE);
          },
          "",
          [] {
              EXPECT_TRUE(shows("NOT saved: kovdata is not a")) << screen_text();
              EXPECT_TRUE(shows("│ question file ")) << screen_text();
              EXPECT_TRUE(file_bytes() == before);
          }},
         {[] {
              keys({PC_KEY_ENTER});
              editFocusIs(EDIT_SAVE);
              pressEdit(EDIT_FINISHED);
          },
          "", [] { EXPECT_TRUE(file_bytes() == before); }}});
}

// A blank question text with the choices still there would drop them when stored as deleted.
TEST_F(AppTest, ABlankQuestionWithChoicesIsNotSavedAsDeleted) {
    writeBank(bank());
    before = file_bytes();
    run({{[] {
              pressMain(" Edit Data ");
              editFocus(3);
              keys({PC_KEY_ALTC}); // the question editor alone emptied
              pressEdit(EDIT_SAVE);
          },
          "",
          [] {
              EXPECT_TRUE(shows("is blank (Clear, then Save,")) << screen_text();
              EXPECT_TRUE(file_bytes() == before);
          }},
         {[] {
              keys({PC_KEY_ENTER});
              editFocusIs(EDIT_SAVE);
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER});
          },
          "", [] { EXPECT_TRUE(file_bytes() == before); }}});
}

// Finished with unsaved edits asks first: Esc stays, Save saves and leaves, Leave drops them.
TEST_F(AppTest, FinishedWithChangesAsksFirst) {
    writeBank(bank());
    before = file_bytes();
    run({{[] {
              pressMain(" Edit Data ");
              editFocus(2);
              keys({'3'});
              pressEdit(EDIT_FINISHED);
          },
          {"unsaved_changes", "Finished with an unsaved answer: the box asking to save, leave or stay"},
          [] { EXPECT_TRUE(file_bytes() == before); }},
         {[] { keys({PC_KEY_ESC}); }, "",
          [] {
              EXPECT_EQ(ID_PAGE, wcurrent->id) << "Esc stays on the page";
              EXPECT_EQ("3", answer_field()) << "with the edit";
              EXPECT_TRUE(file_bytes() == before);
          }},
         {[] { keys({PC_KEY_ENTER, PC_KEY_ENTER}); }, "", // Finished again, then " Save "
          [] {
              EXPECT_EQ(ID_MAINPAGE, wcurrent->id);
              QuestionStructure q;
              std::memcpy(&q, record_bytes(file_bytes(), 1).data(), QRECSIZE);
              EXPECT_EQ(3, q.answer);
              expect_bank_sound();
          }},
         {[] {
              before = file_bytes();
              pressMain(" Edit Data ");
              editFocus(2);
              keys({'4'});
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER}); // " Leave "
          },
          "",
          [] {
              EXPECT_EQ(ID_MAINPAGE, wcurrent->id);
              EXPECT_TRUE(file_bytes() == before);
              EXPECT_EQ(3, Question.answer) << "the buffer keeps the last save";
          }},
         {[] {
              pressMain(" Edit Data ");
              pressEdit(EDIT_FINISHED);
          },
          "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id) << "nothing changed: no question asked"; }}});
}

// The status line says where a save went until the focus moves on.
TEST_F(AppTest, ASaveSaysWhereItWent) {
    writeBank(bank());
    before = file_bytes();
    run({{[] {
              pressMain(" Edit Data ");
              keys({'5'});
              pressEdit(EDIT_SAVE);
          },
          {"saved_line", "a save at question 5: the status line says so, the focus back on the number"},
          [] {
              std::string file = file_bytes();
              EXPECT_EQ(record_bytes(before, 1), record_bytes(file, 5));
              EXPECT_EQ(record_bytes(before, 1), record_bytes(file, 1));
              expect_bank_sound();
              EXPECT_NE(std::string::npos, status_line().find("Saved as question 5")) << status_line();
          }},
         {[] { editFocus(1); }, "",
          [] {
              EXPECT_EQ(std::string::npos, status_line().find("Saved as")) << status_line();
              EXPECT_NE(std::string::npos, status_line().find("Enter the subject number")) << status_line();
          }},
         {[] {
              keys({PC_KEY_SHTAB});
              editFocusIs(0);
          },
          "",
          [] { EXPECT_NE(std::string::npos, status_line().find("Enter the question number")) << "the hint is back"; }},
         {[] { pressEdit(EDIT_FINISHED); }, "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id); }}});
}

// The subject name follows the number as it is typed; a number that names no subject shows none.
TEST_F(AppTest, TheSubjectNameFollowsTheNumberTyped) {
    writeBank(bank());
    run({{[] {
              pressMain(" Edit Data ");
              editFocus(1);
              keys({'4'});
          },
          {"subject_typed", "subject 4 typed on the editor page: its name beside the number at once"},
          [] { EXPECT_EQ(" POWER PLANT/PROPELLER ", subject_name()); }},
         {[] { keys({PC_KEY_BKSP, '1', '5'}); }, "", [] { EXPECT_EQ(" NAVIGATION            ", subject_name()); }},
         {[] { keys({PC_KEY_BKSP, PC_KEY_BKSP, '1', '7'}); }, "",
          [] { EXPECT_EQ(std::string(23, ' '), subject_name()); }},
         {[] { keys({PC_KEY_BKSP, PC_KEY_BKSP, '3'}); }, "", [] { EXPECT_EQ(" FUEL                  ", subject_name()); }},
         {[] {
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER});
          },
          "", [] { EXPECT_EQ(1, Question.subject_number) << "left without saving"; }}});
}

// A typed character no record can hold rings the bell and is named on the status line; the
// editor keeps its text as it was.
TEST_F(AppTest, ACharacterARecordCannotHoldIsRefusedAloud) {
    writeBank(bank());
    static int bells = 0;
    run({{[] {
              pressMain(" Edit Data ");
              editFocus(3);
              bells = hlBellCount();
              keys({PC_KEY_UNSTORABLE});
          },
          "",
          [] {
              EXPECT_EQ(bells + 1, hlBellCount());
              EXPECT_NE(std::string::npos, status_line().find("That character cannot be stored")) << status_line();
              EXPECT_EQ("Question 1 of subject 1?", hlCells(4, 7, 24));
          }},
         {[] { keys({'x'}); }, "",
          [] {
              EXPECT_EQ(bells + 1, hlBellCount());
              EXPECT_EQ("xuestion 1 of subject 1?", hlCells(4, 7, 24)) << "the next key types as ever";
          }},
         {[] {
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER});
          },
          "", nullptr}});
}

// Each editor's mode shows in its hint and in the cursor's shape while it has the focus:
// overwriting at first, Ins switching; elsewhere the terminal's own shape. The main page's
// Create Exams says what it does.
TEST_F(AppTest, TheEditorsModeShowsInItsHintAndTheCursorShape) {
    writeBank(bank());
    run({{[] {
              pressMain(" Edit Data ");
              editFocus(3);
          },
          "",
          [] {
              EXPECT_EQ(" The question, up to 498 characters  Overwrite mode", status_line().substr(0, 51));
              EXPECT_EQ(PC_CURSOR_BLOCK, hlCursorShape());
          }},
         {[] { keys({PC_KEY_INS, 'x'}); }, "",
          [] {
              EXPECT_EQ(" The question, up to 498 characters  Insert mode  ", status_line().substr(0, 50));
              EXPECT_EQ(PC_CURSOR_BAR, hlCursorShape());
              EXPECT_EQ("xQuestion 1 of subject 1?", hlCells(4, 7, 25)) << "inserted";
          }},
         {[] { editFocus(4); }, "",
          [] {
              EXPECT_NE(std::string::npos, status_line().find("Choice 1 or A, up to 498 characters  Overwrite mode"));
              EXPECT_EQ(PC_CURSOR_BLOCK, hlCursorShape()) << "each editor has its own mode";
          }},
         {[] {
              keys({PC_KEY_SHTAB});
              editFocusIs(3);
          },
          "",
          [] {
              EXPECT_NE(std::string::npos, status_line().find("up to 498 characters  Insert mode")) << status_line();
              EXPECT_EQ(PC_CURSOR_BAR, hlCursorShape()) << "and keeps it";
          }},
         {[] { editFocus(EDIT_SAVE); }, "", [] { EXPECT_EQ(PC_CURSOR_NORMAL, hlCursorShape()); }},
         {[] {
              pressEdit(EDIT_FINISHED);
              keys({PC_KEY_TAB, PC_KEY_ENTER}); // " Leave "
          },
          "", [] { EXPECT_EQ(ID_MAINPAGE, wcurrent->id); }},
         {[] { keys({PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB, PC_KEY_TAB}); }, "",
          [] { EXPECT_EQ(" Choose the subjects of a written exam ", status_line().substr(0, 39)) << "Create Exams"; }}});
}

} // namespace
