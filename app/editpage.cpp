// The question editor page: fields and text editors bound to the shared question buffer,
// saving it at the chosen record number, clearing it, and returning to the main page.
#include "kovtest.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

// Lets the user edit the shared Question in place and store it under a chosen record number.
// EditQuestion opens a page window, makes it the current win, binds the controls to record and
// Question, and hands control from the main page's form to its own. MainForm is the way back.
// Saving runs through kovButtonAction, while clearing changes Question first and then has
// UpdateEditForm refresh the controls. The control pointers below are set by EditQuestion, so
// UpdateEditForm may run only once the page is built.
TWOBJ *objSUBJNUM = nullptr, *objCORRECTANSWER = nullptr, *objQUESTIONTEXT = nullptr, *objCHOICE1 = nullptr,
      *objCHOICE2 = nullptr, *objCHOICE3 = nullptr, *objCHOICE4 = nullptr, *objEXPLANATION = nullptr;

namespace {

constexpr TWFLAG NUMFLD_FLAGS = TWEF_INT | TWEF_AUTOCLEAR | TWOBJ_GROUP;
constexpr TWFLAG PBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSERELEASE;
constexpr int ATTR_SUBJECT = 0x13; // tw.bg * tw.blue + tw.cyan
constexpr int SUBJECT_ROW = 1, SUBJECT_COL = 54;
// The longest subject name, " POWER PLANT/PROPELLER ", and one blank: a shorter name typed
// after it wipes it.
constexpr int SUBJECT_WIDTH = 24;

TWOBJ *objNUMBER = nullptr; // the question number field
char NUMBER_HINT[] = "Enter the question number to save to";
constexpr const char *UNSTORABLE_LINE = "That character cannot be stored: a question holds code page 437 only";
// The save line stands in the number field's hint from the save (while the restarted form's
// focus may still be on its way to the field) until the focus leaves the field.
enum { SAID_NONE, SAID_WAITING, SAID_SHOWN } said_shown = SAID_NONE;
// The editor page while it is open; the exam page shares its Finished function and its ID.
TWWIN *editor_page = nullptr;

// The six editors in the order of the page, each with its text member and its hint.
struct Editor {
    int row;
    const char *label;
    char (QuestionStructure::*text)[QTEXTSIZE];
    TWOBJ **obj;
    const char *hint;
};
const Editor kEditors[] = {
    {3, "Question Text", &QuestionStructure::Question_text, &objQUESTIONTEXT, "The question, up to 498 characters"},
    {6, "Choice 1 or A", &QuestionStructure::Choice1, &objCHOICE1, "Choice 1 or A, up to 498 characters"},
    {9, "Choice 2 or B", &QuestionStructure::Choice2, &objCHOICE2, "Choice 2 or B, up to 498 characters"},
    {12, "Choice 3 or C", &QuestionStructure::Choice3, &objCHOICE3, "Choice 3 or C, up to 498 characters"},
    {15, "Choice 4 or D", &QuestionStructure::Choice4, &objCHOICE4, "Choice 4 or D, up to 498 characters"},
    {18, "Explanation", &QuestionStructure::Explanation, &objEXPLANATION,
     "The explanation of the right answer, up to 498 characters"},
};

// What the page holds: the question number and the record's fields.
struct PageValues {
    int16_t number;
    QuestionStructure q;
};

// Each editor's hint in both its modes, indexed by its insert flag: the status line names the
// mode of the editor with the focus, as the cursor's shape shows it.
char mode_hints[std::size(kEditors)][2][96];

void make_mode_hints(void) {
    for (size_t i = 0; i < std::size(kEditors); i++) {
        std::snprintf(mode_hints[i][0], sizeof mode_hints[i][0], "%s  Overwrite mode", kEditors[i].hint);
        std::snprintf(mode_hints[i][1], sizeof mode_hints[i][1], "%s  Insert mode", kEditors[i].hint);
    }
}

// After a message reached an editor: its hint names the mode it is in now, on the status line
// too while it has the focus.
void follow_mode(void *to) {
    for (size_t i = 0; i < std::size(kEditors); i++) {
        TWOBJ *obj = *kEditors[i].obj;
        if (!obj || obj != to) continue;
        const TWTED *ted = twTedFromObj(obj);
        char *want = mode_hints[i][ted && ted->insert ? 1 : 0];
        if (obj->stat == want) return;
        obj->stat = want;
        if (obj->flags & TWOBJ_FOCUS) {
            twStatSay(want, 0);
            twUpdateVIO();
        }
        return;
    }
}

// The page as it was opened or last saved; Finished asks before it drops anything else.
PageValues kept;

// What the page shows now, read from its controls without ending its form (which would store
// the values into the shared buffer).
PageValues shown_values(void) {
    PageValues v;
    std::memset(&v, 0, sizeof v);
    twGetFldBuf(objNUMBER, &v.number);
    twGetFldBuf(objSUBJNUM, &v.q.subject_number);
    twGetFldBuf(objCORRECTANSWER, &v.q.answer);
    for (const Editor &e : kEditors) twTedWriteToBuf(twTedFromObj(*e.obj), v.q.*e.text, QTEXTMAX);
    return v;
}

bool page_changed(void) {
    PageValues now = shown_values();
    if (now.number != kept.number || now.q.subject_number != kept.q.subject_number || now.q.answer != kept.q.answer)
        return true;
    for (const Editor &e : kEditors)
        if (std::strcmp(now.q.*e.text, kept.q.*e.text) != 0) return true;
    return false;
}

// The subject's name beside its number, or blanks when the number names none.
void show_subject_name(int16_t subject) {
    char name[SUBJECT_WIDTH + 1];
    std::snprintf(name, sizeof name, "%-*s", SUBJECT_WIDTH, "");
    twWinAtSayX(win, SUBJECT_ROW, SUBJECT_COL, name, twWinTextAttr(win), TWOF_DEFAULT);
    if (subject < 1 || subject > QSUBJECTS) return;
    std::snprintf(name, sizeof name, "%s", Subjects[subject - 1].str);
    twWinAtSayX(win, SUBJECT_ROW, SUBJECT_COL, name, ATTR_SUBJECT, TWOF_DEFAULT);
}

// Saves the page: its controls store their values, the record is written, and the form
// starts again on the question number. True when it was written. A record that is refused
// is checked before the form ends, so that the shared buffer and `record` keep what they held.
bool save_page(TWWIN *page) {
    PageValues now = shown_values();
    if (kovRefuseSave(now.q, now.number)) return false;
    twSendMsg(TWM_ENDFORM, page, 0, 0, 0);
    bool saved = SaveData_B() == 0;
    // The restarted form's focus shows the number field's hint: after a save the field says
    // where it went instead, until the focus moves on.
    static char said[40];
    if (saved) {
        std::snprintf(said, sizeof said, "Saved as question %d", record);
        objNUMBER->stat = said;
        said_shown = SAID_WAITING;
    }
    twSendMsg(TWM_STARTFORM, page, 0, 0, 0);
    if (!saved) return false;
    // A deleted question went to the file emptied: the page shows what the file holds.
    if (question_is_deleted(Question)) {
        twPutFldBuf(objSUBJNUM, &Question.subject_number);
        twPostMsg(TWM_REDRAW, objSUBJNUM, 0, 0, 0);
        UpdateEditForm();
    }
    kept = shown_values();
    return true;
}

} // namespace

// The controls die with the page; nothing may reach them through these afterwards.
void EditPageForget(void) {
    editor_page = nullptr;
    said_shown = SAID_NONE;
    objNUMBER = objSUBJNUM = objCORRECTANSWER = nullptr;
    for (const Editor &e : kEditors) *e.obj = nullptr;
}

int16_t EditQuestion(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWWIN *main = kovButtonWin(to);
    TWWIN *page = twCreateWin(nullptr, 0, 0, 23, 79, " Edit Test ", TWW_CURSOR, 0, 0, twBorderFromID(1),
                              twColorFromID(4), ID_PAGE, DataInpFilter);
    // Without memory for the page the main page stays as it was, `win` included.
    if (!page) return 0;
    win = editor_page = page;
    kovSetPageTopic(page, "EDITOR PAGE");
    twAtSay(0, 34, "Question number:");
    objNUMBER =
        twEntryFldX(win, 0, 51, &record, "999", NUMFLD_FLAGS, nullptr, NUMBER_HINT, "QUESTION NUMBER", nullptr);
    twAtSay(1, 33, "Subject number:");
    objSUBJNUM = twEntryFldX(win, 1, 50, &Question.subject_number, "99", NUMFLD_FLAGS, nullptr,
                             "Enter the subject number that this question applies to", "SUBJECT NUMBER", nullptr);
    show_subject_name(Question.subject_number);
    twAtSay(0, 55, "Correct Answer:");
    objCORRECTANSWER = twEntryFldX(win, 0, 71, &Question.answer, "9", NUMFLD_FLAGS, nullptr,
                                   "Enter the correct answer number for this question", "CORRECT ANSWER", nullptr);
    make_mode_hints();
    for (size_t i = 0; i < std::size(kEditors); i++) {
        const Editor &e = kEditors[i];
        twAtSay(e.row - 1, 7, e.label);
        // Editors start overwriting.
        *e.obj = twTextEdX(win, e.row, 6, 65, 2, Question.*e.text, QTEXTMAX, TWOBJ_GROUP, nullptr, mode_hints[i][0],
                           "TEXT BOXES", nullptr, twBorderFromID(0));
    }
    TWCOLOR *scheme = twColorFromID(14);
    twPushBtnX(win, 0, 2, " Finished ", MainForm, PBTN_FLAGS, nullptr, "Leaves the edit question page", "FINISHED",
               scheme);
    twPushBtnX(win, 0, 14, " Save  ", SaveData_A, PBTN_FLAGS, nullptr, "Save this question to the data file", "SAVE",
               scheme);
    twPushBtnX(win, 0, 23, " Clear ", ClearWorkSheet, PBTN_FLAGS, nullptr,
               "Clear this form to add a new question - check all entries before SAVING ", "CLEAR", scheme);
    twAtSay(21, 9, "Text boxes are limited to 498 characters including spaces");
    kept = shown_values();
    twStartForm(win, nullptr);
    twEndForm(main);
    return 0;
}

int16_t MainForm(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWWIN *page = kovButtonWin(to);
    if (page == editor_page && page_changed()) {
        static const char *const choices[] = {" Save ", " Leave ", " Stay "};
        int choice = twAskMsg("This question has changes that are not saved.\n"
                              "Save them, leave without saving, or stay?",
                              choices, 3);
        // Esc, or a box that could not open, keeps the page and its work.
        if (choice != 0 && choice != 1) return 0;
        if (choice == 0 && !save_page(page)) return 0;
    }
    // Forgotten before the close: the page's filter looks at the editor page after each message,
    // the close's own included, when the page is already freed.
    if (page == editor_page) EditPageForget();
    twSendMsg(TWM_WINCLOSE, page, 0, 0, 0);
    win = twWinFromID(ID_MAINPAGE);
    twSendMsg(TWM_STARTFORM, win, 0, 0, 0);
    return 0;
}

int16_t SaveData_A(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    save_page(kovButtonWin(to));
    return 0;
}

// The editors are emptied on the screen at once, so that a save stores the empty record the
// page shows: how an author deletes a question.
int16_t ClearWorkSheet(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    Question.answer = 0;
    for (const Editor &e : kEditors) {
        std::memset(Question.*e.text, 0, QTEXTSIZE);
        twSendMsg(TWM_TED_CLEAR, *e.obj, 0, 0, 0);
    }
    TWWIN *box = twWinOpenX(4, 10, 15, 65, "", TWW_SHADOW, 0, 0, twBorderFromID(1), twColorFromID(3));
    twAtSay(1, 10, "Worksheet Cleared - Press any key");
    get_a_key();
    if (box) twWinClose(box);
    UpdateEditForm();
    return 0;
}

void UpdateEditForm(void) {
    twPutFldBuf(objCORRECTANSWER, &Question.answer);
    twPostMsg(TWM_REDRAW, objCORRECTANSWER, 0, 0, 0);
    // An editor takes no text from twPutFldBuf: it loads its member again itself.
    for (const Editor &e : kEditors) twSendMsg(TWM_TED_RESTORE, *e.obj, 0, 0, 0);
    UpdateSubjectName();
    // The focused control draws last, so that the cursor is in it again.
    if (win->objfocus) twPostMsg(TWM_REDRAW, win->objfocus, 0, 0, 0);
    twWinRefresh(win);
}

void EditPageFollow(void *to) {
    if (!editor_page) return;
    bool on_number = objNUMBER && editor_page->objfocus == objNUMBER;
    if (said_shown == SAID_WAITING && on_number) said_shown = SAID_SHOWN;
    if (said_shown == SAID_SHOWN && !on_number) {
        objNUMBER->stat = NUMBER_HINT;
        said_shown = SAID_NONE;
    }
    if (to == objSUBJNUM) UpdateSubjectName();
    follow_mode(to);
}

void UpdateSubjectName(void) {
    if (!objSUBJNUM) return;
    int16_t subject = 0;
    twGetFldBuf(objSUBJNUM, &subject);
    show_subject_name(subject);
}

bool EditPageRefusesKey(int key) {
    if (!editor_page || key != TWKEY_UNSTORABLE) return false;
    twBell();
    twStatSay(UNSTORABLE_LINE, 0);
    twUpdateVIO(); // no control redraws after it, as after a change of focus
    return true;
}
