// The question editor page: fields and text editors bound to the shared question buffer,
// saving it at the chosen record number, clearing it, and returning to the main page.
#include "kovtest.h"

#include <cstdio>

TWOBJ *objSUBJNUM = nullptr, *objCORRECTANSWER = nullptr, *objQUESTIONTEXT = nullptr, *objCHOICE1 = nullptr,
      *objCHOICE2 = nullptr, *objCHOICE3 = nullptr, *objCHOICE4 = nullptr, *objEXPLANATION = nullptr;

namespace {

constexpr TWFLAG NUMFLD_FLAGS = TWEF_INT | TWEF_AUTOCLEAR | TWOBJ_GROUP;
constexpr TWFLAG PBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSERELEASE;
constexpr int ATTR_SUBJECT = 0x13; // tw.bg * tw.blue + tw.cyan
constexpr const char *EDIT_STAT = "Question text goes here..up to 498 characters";

} // namespace

int16_t EditQuestion(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWWIN *main = kovButtonWin(to);
    TWWIN *page = twCreateWin(nullptr, 0, 0, 23, 79, " Edit Test ", TWW_CURSOR, 0, 0, twBorderFromID(1),
                              twColorFromID(4), ID_PAGE, DataInpFilter);
    // Without memory for the page the main page stays as it was, `win` included.
    if (!page) return 0;
    win = page;
    kovSetPageTopic(page, "EDITOR PAGE");
    twAtSay(0, 34, "Question number:");
    twEntryFldX(win, 0, 51, &record, "999", NUMFLD_FLAGS, nullptr, "Enter the question number to save to",
                "QUESTION NUMBER", nullptr);
    twAtSay(1, 33, "Subject number:");
    objSUBJNUM = twEntryFldX(win, 1, 50, &Question.subject_number, "99", NUMFLD_FLAGS, nullptr,
                             "Enter the subject number that this question applies to", "SUBJECT NUMBER", nullptr);
    char name[25] = "";
    if (Question.subject_number >= 1 && Question.subject_number <= QSUBJECTS) {
        std::snprintf(name, sizeof name, "%s", Subjects[Question.subject_number - 1].str);
        twWinAtSayX(win, 1, 54, name, ATTR_SUBJECT, TWOF_DEFAULT);
    }
    twAtSay(0, 55, "Correct Answer:");
    objCORRECTANSWER = twEntryFldX(win, 0, 71, &Question.answer, "9", NUMFLD_FLAGS, nullptr,
                                   "Enter the correct answer number for this question", "CORRECT ANSWER", nullptr);
    struct {
        int row;
        const char *label;
        char *text;
        TWOBJ **obj;
    } editors[] = {
        {3, "Question Text", Question.Question_text, &objQUESTIONTEXT},
        {6, "Choice 1 or A", Question.Choice1, &objCHOICE1},
        {9, "Choice 2 or B", Question.Choice2, &objCHOICE2},
        {12, "Choice 3 or C", Question.Choice3, &objCHOICE3},
        {15, "Choice 4 or D", Question.Choice4, &objCHOICE4},
        {18, "Explanation", Question.Explanation, &objEXPLANATION},
    };
    for (auto &e : editors) {
        twAtSay(e.row - 1, 7, e.label);
        *e.obj = twTextEdX(win, e.row, 6, 65, 2, e.text, QTEXTMAX, TWOBJ_GROUP, nullptr, EDIT_STAT, "TEXT BOXES",
                           nullptr, twBorderFromID(0));
    }
    TWCOLOR *scheme = twColorFromID(14);
    twPushBtnX(win, 0, 2, " Finished ", MainForm, PBTN_FLAGS, nullptr, "Leaves the edit question page", "FINISHED",
               scheme);
    twPushBtnX(win, 0, 14, " Save  ", SaveData_A, PBTN_FLAGS, nullptr, "Save this question to the data file", "SAVE",
               scheme);
    twPushBtnX(win, 0, 23, " Clear ", ClearWorkSheet, PBTN_FLAGS, nullptr,
               "Clear this form to add a new question - check all entries before SAVING ", "CLEAR", scheme);
    twAtSay(21, 9, "Text boxes are limited to 499 characters including spaces");
    twStartForm(win, nullptr);
    twEndForm(main);
    return 0;
}

int16_t MainForm(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    twSendMsg(TWM_WINCLOSE, kovButtonWin(to), 0, 0, 0);
    win = twWinFromID(ID_MAINPAGE);
    twSendMsg(TWM_STARTFORM, win, 0, 0, 0);
    return 0;
}

int16_t SaveData_A(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    return kovButtonAction(to, [] { SaveData_B(); });
}

int16_t ClearWorkSheet(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    Question.answer = 0;
    char *texts[] = {Question.Question_text, Question.Explanation, Question.Choice1,
                     Question.Choice2,       Question.Choice3,     Question.Choice4};
    for (char *t : texts) twEmpty(t, QTEXTMAX);
    TWWIN *box = twWinOpenX(4, 10, 15, 65, "", TWW_SHADOW, 0, 0, twBorderFromID(1), twColorFromID(3));
    twAtSay(1, 10, "Worksheet Cleared - Press any key");
    twAtSay(3, 9, "Then press FINISHED and then return");
    twAtSay(4, 17, "by selecting EDIT DATA");
    get_a_key();
    if (box) twWinClose(box);
    UpdateEditForm();
    return 0;
}

void UpdateEditForm(void) {
    twPutFldBuf(objCORRECTANSWER, &Question.answer);
    twPostMsg(TWM_REDRAW, objCORRECTANSWER, 0, 0, 0);
    struct {
        TWOBJ *obj;
        char *text;
    } editors[] = {{objCHOICE2, Question.Choice2}, {objQUESTIONTEXT, Question.Question_text},
                   {objCHOICE1, Question.Choice1}, {objCHOICE2, Question.Choice2},
                   {objCHOICE3, Question.Choice3}, {objCHOICE4, Question.Choice4}};
    for (auto &e : editors) {
        twPutFldBuf(e.obj, e.text);
        twPostMsg(TWM_REDRAW, e.obj, 0, 0, 0);
    }
    twPutFldBuf(objEXPLANATION, Question.Explanation);
    twSendMsg(TWM_REDRAW, objEXPLANATION, 0, 0, 0);
    twWinRefresh(win);
}
