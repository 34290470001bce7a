// The study guide's shared state and routines: the question buffer and file, the pages, the
// navigation, the grading and the score. One instance of everything, for the whole run.
#pragma once

#include "exam.h"
#include "progress.h"
#include "question.h"
#include "tw.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// The program's entry on whatever PC services are in use; returns after the event loop ends.
int kovMain(void);
// Opens the help files found beside the question file, and closes them at the end; without
// them (or with an index of no topics) help stays as the toolkit has it: "NO HELP FOUND".
// When neither file is beside the question file, the installed ones are opened instead.
void kovHelpOpen(void);
void kovHelpClose(void);
// The directory of the installed help files, with its slash: where the install puts them
// beside its programs (PREFIX/share/kovtest for PREFIX/bin/kovtest). Empty: none known.
extern std::string kovInstalledHelpDir;
// That directory for the program at `exe` (an absolute path); empty for a path without a
// directory above the program's own.
std::string kovInstalledHelpDirFor(const std::string &exe);

// Question file and shared state.
extern QuestionStructure Question;
extern int16_t record;
extern int16_t maximum_question_number;
extern uint32_t record_length;
extern FILE *fp;
extern FILE *qp;
extern int16_t file_error;
extern int16_t num1;
extern TWWIN *win;
extern int TRUE;
extern int FALSE;

// The question file: "kovdata" in the current directory unless the command line names another.
extern const char *KOVDATA;
// The help text file and its index, beside the question file.
constexpr const char *KOVHELPTEXT = "kovhelp.txt";
constexpr const char *KOVHELPINDEX = "kovhelp.ndx";
constexpr int ID_MAINPAGE = 101;
constexpr int ID_OUTPUT = 102;
constexpr int ID_PAGE = 103;
constexpr int ID_QUIT = 201;
constexpr int ID_GRADE = 202;
constexpr int ID_NEXT = 203;
constexpr int ID_PREV = 204;

int16_t ReadData(void);
// The record in the question buffer holds no question: its text is empty or blanks (the
// padding of a bank, a question cleared in the editor). There is nothing to show or grade.
bool kovNoQuestion(void);
int16_t SaveData_B(void);
int16_t Count_Questions(void);
// Reads record n into q; 1 when a whole record was read.
int kovReadRecord(FILE *f, int n, QuestionStructure *q);
// Opens kovdata for reading: for writing too, as it has always been opened, or for reading
// alone when writing is not allowed (a bank installed read-only), so that studying works and
// only a save is refused. Null when it cannot be opened.
FILE *kovOpenData(void);
// Why the question file at path cannot be studied, as the one line the program prints before
// it touches the terminal ("kovtest: PATH: REASON"), or "" when it can. A missing file is
// refused only when the command line named it: without one the main page says it is missing.
std::string kovDataRefusal(const char *path, bool named);
// Refuses a save of q as record `number`, in a message box naming the reason, when no page
// could show the record (a field out of its range) or kovdata is no question file.
bool kovRefuseSave(const QuestionStructure &q, int number);
// What stopped a save, from the error number of the call that failed, and its message.
enum KovSaveFault {
    KOV_SAVE_NO_SPACE,
    KOV_SAVE_TOO_LARGE,
    KOV_SAVE_READ_ONLY,
    KOV_SAVE_NOT_REGULAR,
    KOV_SAVE_LOCKED, // kovbank held the file's lock for longer than a save waits
    KOV_SAVE_UNWRITABLE
};
KovSaveFault kovSaveFault(int err);
std::string kovSaveMessage(KovSaveFault fault);
// A text for twUrgentMsg, whose box wraps at its edge mid-word: broken at blanks into rows of
// the box's width.
std::string kovBoxText(const std::string &text);
// The questions of a subject among the first `records` records of f, read from its start in
// one sequential pass; a record the file does not hold whole counts as not matching.
int16_t kovCountSubject(FILE *f, int16_t subject, int records);
// kovCountSubject, or the count of an earlier call while f's file has the same inode, size and
// times and its last change was settled at `now` (the clock's present time).
int16_t kovCountSubjectOnce(FILE *f, int16_t subject, int records, time_t now);

// Main page.
extern TWLBOXITEM Subjects[QSUBJECTS + 1];
extern int16_t button1, button2, button3, button4;
extern TWOBJ *rb1_obj, *rb2_obj, *rb3_obj, *rb4_obj;
int16_t MainControlForm(void);
int16_t DataInpFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t Get_a_Question(TWOBJ *obj);
int16_t DataExit(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int get_a_key(void);
// The study keys of the main page, which work whatever has the focus: 1 to 4 mark or unmark
// that choice, Alt+G grades, Alt+N and Alt+P go to the next and the previous question. They
// clash with nothing else of the page (its letters are the subject list's type-ahead).
enum KovStudyAction { KOV_STUDY_NONE, KOV_STUDY_MARK, KOV_STUDY_GRADE, KOV_STUDY_NEXT, KOV_STUDY_PREV };
struct KovStudyKey {
    KovStudyAction action;
    int choice; // 1 to 4 for a mark
};
KovStudyKey kovStudyKey(int key);

// Navigation and display.
extern int16_t SavedQuestionValue;
extern int16_t Not_Completed;
int16_t GetNextQuestion(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t GetPrevQuestion(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t GetFirstQuestion(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t GetLastQuestion(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
void SearchForward(void);
void SearchBackward(void);
void WriteToWindow(void);
void PrintQuestion(void);
void NextQuestionError(void);
void PrevQuestionError(void);

// Grading and score.
extern int16_t Total_questions_answered;
extern int16_t Total_questions_correct;
extern float Total_score;
int16_t Grade_Question(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t ResetChoice_Main(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t ResetScore(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
void RedrawButtons1(void);
void DrawScorePanel(void);

// The user's progress between sessions. kovMain starts it before its event loop and ends it
// after; the store opens at the loop's first idle moment, once the first frame is out, or at
// the first call below that needs it. A store that cannot be used, or a write that fails, is
// said once on the status line, and the rest of the session goes unrecorded: every call then
// does nothing and gives false (or null).
void kovProgressStart(void);
void kovProgressEnd(void);
ProgressStore *kovProgress(void);
// The key of the question file studied, as the store knows its bank.
const std::string &kovProgressBank(void);
// A grading on the main page of the question in q, record number, right or wrong.
void kovProgressGrading(const QuestionStructure &q, int16_t number, bool right);
// A mock exam: begun (its bank and id filled in), each answer at its question number from 1
// (a later answer at the same number replaces the one before), finished with its score.
bool kovProgressBeginExam(ProgressExam &exam);
bool kovProgressExamAnswer(const ProgressExam &exam, const ExamItem &item, int position);
bool kovProgressFinishExam(const ProgressExam &exam);
// What the store holds of the bank's questions, for the exam's pools; empty when nothing is
// recorded.
bool kovProgressTries(std::vector<ProgressTry> &out);

// Question editor page.
extern TWOBJ *objSUBJNUM, *objCORRECTANSWER, *objQUESTIONTEXT, *objCHOICE1, *objCHOICE2, *objCHOICE3, *objCHOICE4,
    *objEXPLANATION;
int16_t EditQuestion(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t MainForm(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t SaveData_A(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t ClearWorkSheet(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
void UpdateEditForm(void);
// Forgets the editor page's controls (the page closed, or the program starts again).
void EditPageForget(void);
// After a message reached `to` on a page: on the editor page the subject name follows the
// subject number typed, and the save line gives way to the hint once the focus moves.
void EditPageFollow(void *to);
// A key the editor page answers itself: a typed character that a record cannot hold rings the
// bell and says so on the status line, and goes no further. True when it was such a key.
bool EditPageRefusesKey(int key);
void UpdateSubjectName(void);

// Exam creation page.
extern int16_t button5, button6, button7, button8, button9, button10, button11, button12, button13, button14, button15,
    button16, button17, button18, button19, button20;
// The exam's settings, kept while the program runs: at most how many questions, the minutes
// (0: untimed), the pass mark in percent, the shuffle mark and the pool's three marks.
extern int16_t Exam_questions, Exam_minutes, Exam_pass_mark, Exam_shuffle, Exam_pool_all, Exam_pool_missed,
    Exam_pool_unseen;
int16_t CreateTests(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t StartExam(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
int16_t ResetChoice_CreateExamPage(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3);
void RedrawButtons_CreateExamPage(void);

// The help topic of a page: F1 opens it where the focused control names none. Kept in the
// page's `user`, which nothing else of the study guide uses.
void kovSetPageTopic(TWWIN *page, const char *topic);
const char *kovPageTopic(const TWWIN *page);

// The window a push button lives on (its `win`).
inline TWWIN *kovButtonWin(void *to) { return static_cast<TWOBJ *>(to)->win; }
// A button's work with its page's form ended around it: the end stores every control's value
// (the list box its subject into num1), the start gives the focus back to the first control.
int16_t kovButtonAction(void *to, void (*work)(void));
