// The main study page: the page with its subject list, answer marks and buttons, the status
// line, the page filter and the key wait.
#include "kovtest.h"

#include <cstring>

// Entry i holds the name of subject i + 1, the numbering that question records store in
// subject_number, so the order must stay that of kSubjectNames. The extra null entry ends the
// list.
TWLBOXITEM Subjects[QSUBJECTS + 1] = {
    {kSubjectNames[0], nullptr},  {kSubjectNames[1], nullptr},  {kSubjectNames[2], nullptr},
    {kSubjectNames[3], nullptr},  {kSubjectNames[4], nullptr},  {kSubjectNames[5], nullptr},
    {kSubjectNames[6], nullptr},  {kSubjectNames[7], nullptr},  {kSubjectNames[8], nullptr},
    {kSubjectNames[9], nullptr},  {kSubjectNames[10], nullptr}, {kSubjectNames[11], nullptr},
    {kSubjectNames[12], nullptr}, {kSubjectNames[13], nullptr}, {kSubjectNames[14], nullptr},
    {kSubjectNames[15], nullptr}, {nullptr, nullptr},
};

// Radio button states of the four answers. PrintQuestion adds its instructions only while all four
// are 0.
int16_t button1 = 0, button2 = 0, button3 = 0, button4 = 0;
// Null until MainControlForm creates the radio buttons and stores them here through kAnswers.
TWOBJ *rb1_obj = nullptr, *rb2_obj = nullptr, *rb3_obj = nullptr, *rb4_obj = nullptr;

namespace {

constexpr TWFLAG PBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSERELEASE;
constexpr TWFLAG RBTN_FLAGS = TWOBJ_GROUP | TWOBJ_MOUSEPRESS;
constexpr TWFLAG LBOX_FLAGS = TWLB_SCROLLBAR | TWOBJ_GROUP;

struct Button {
    int row, col;
    const char *label;
    TWPFI func;
    const char *stat;
    int16_t id; // 0: the push button's own
};

// Creation order is the focus order of the page. The hints of the buttons that have a study
// key name it, as the hints of the choices and the subject list name them all.
const Button kButtons[] = {
    {7, 63, " Create Exams ", CreateTests, "Choose the subjects of a written exam", 0},
    {0, 31, " Reset Choice ", ResetChoice_Main, "Resets choice..select new choice and press Get/Grade", 0},
    {0, 52, " Edit Data ", EditQuestion, "Edit the contents of the current question", 0},
    {0, 64, " Reset Score ", ResetScore, "Press to clear the currently displayed score", 0},
    {7, 4, " <PREV ", GetPrevQuestion, "Get previous question searched by selection in listbox  Alt+P", ID_PREV},
    {7, 14, " NEXT> ", GetNextQuestion, "Get next question searched by selection in listbox  Alt+N", ID_NEXT},
    {9, 4, " < BOF ", GetFirstQuestion, "Move to the 1ST record of the data file", 0},
    {9, 14, " EOF > ", GetLastQuestion, "Move to the LAST record of the data file", 0},
    {9, 49, " Get/Grade Question ", Grade_Question, "Retrieves or Grades the currently selected question  Alt+G",
     ID_GRADE},
    {9, 70, " Quit  ", DataExit, "End the program", ID_QUIT},
};

constexpr const char *LIST_STAT = "Select the subject to study  1-4 mark  Alt+G grade  Alt+N next  Alt+P previous";
constexpr const char *CHOICE_STAT = "Space marks this choice  1-4 mark or unmark  Alt+G grade  Alt+N next";

struct StudyKey {
    int16_t key;
    KovStudyKey what;
};

const StudyKey kStudyKeys[] = {
    {'1', {KOV_STUDY_MARK, 1}},          {'2', {KOV_STUDY_MARK, 2}},          {'3', {KOV_STUDY_MARK, 3}},
    {'4', {KOV_STUDY_MARK, 4}},          {TWKEY_ALTG, {KOV_STUDY_GRADE, 0}}, {TWKEY_ALTN, {KOV_STUDY_NEXT, 0}},
    {TWKEY_ALTP, {KOV_STUDY_PREV, 0}},
};

// Points at the globals of one answer, so that a single loop can bind each variable and store each
// created object.
struct Radio {
    int row;
    const char *label;
    int16_t *var;
    TWOBJ **obj;
};

// Keys that scroll the question output window whatever control has the focus, the scroll
// bar following: by a row or by a view, with Ctrl or, for terminals that send no Ctrl with
// the arrows, with Alt.
struct ScrollKey {
    int16_t key;
    // Must not be 0, which scroll_message returns for a key that does not scroll.
    int16_t msg;
};

const ScrollKey kScrollKeys[] = {
    {.key = TWKEY_CTRLUP, .msg = TWM_PORT_LINEUP},     {.key = TWKEY_CTRLDOWN, .msg = TWM_PORT_LINEDOWN},
    {.key = TWKEY_CTRLPGUP, .msg = TWM_PORT_PAGEUP},   {.key = TWKEY_CTRLPGDN, .msg = TWM_PORT_PAGEDOWN},
    {.key = TWKEY_ALTUP, .msg = TWM_PORT_LINEUP},      {.key = TWKEY_ALTDOWN, .msg = TWM_PORT_LINEDOWN},
    {.key = TWKEY_ALTPGUP, .msg = TWM_PORT_PAGEUP},    {.key = TWKEY_ALTPGDN, .msg = TWM_PORT_PAGEDOWN},
};

// The scroll message of a key on the main page, 0 for any other key or page. The keypad's
// twins of the enhanced keyboard (TWKEY_ENHANCED) scroll too.
int16_t scroll_message(void *to, int key) {
    TWWIN *page = twWinFromVoid(to);
    if (!page || page->id != ID_MAINPAGE) return 0;
    // The exact comparison is needed besides the masked one: a table key that itself carries
    // TWKEY_ENHANCED would never equal a key stripped of it.
    for (const ScrollKey &k : kScrollKeys)
        if (key == k.key || (key & ~TWKEY_ENHANCED) == k.key) return k.msg;
    return 0;
}

const Radio kAnswers[] = {
    {2, "Choice 1 or A", &button1, &rb1_obj},
    {4, "Choice 2 or B", &button2, &rb2_obj},
    {6, "Choice 3 or C", &button3, &rb3_obj},
    {8, "Choice 4 or D", &button4, &rb4_obj},
};

// A key that presses a button of the page as Enter on it would: the focus goes to it first.
int16_t press(int id) {
    TWOBJ *button = twObjFromID(id);
    if (!button) return 0;
    twPostMsg(TWM_SETFOCUS, button, 1, 0, 0);
    return twPostMsg(TWM_EXECUTE, button, 0, 0, 0);
}

// A study key on the main page; false for any other key or page.
bool study(void *to, int key) {
    TWWIN *page = twWinFromVoid(to);
    if (!page || page->id != ID_MAINPAGE) return false;
    KovStudyKey s = kovStudyKey(key);
    switch (s.action) {
        case KOV_STUDY_MARK: {
            const Radio &r = kAnswers[s.choice - 1];
            *r.var = *r.var ? 0 : 1;
            if (*r.obj) twSendMsg(TWM_REDRAW, *r.obj, 0, 0, 0);
            return true;
        }
        case KOV_STUDY_GRADE: press(ID_GRADE); return true;
        case KOV_STUDY_NEXT: press(ID_NEXT); return true;
        case KOV_STUDY_PREV: press(ID_PREV); return true;
        default: return false;
    }
}

} // namespace

KovStudyKey kovStudyKey(int key) {
    for (const StudyKey &k : kStudyKeys)
        if (key == k.key) return k.what;
    return {KOV_STUDY_NONE, 0};
}

void kovSetPageTopic(TWWIN *page, const char *topic) {
    if (page) page->user = const_cast<char *>(topic);
}

const char *kovPageTopic(const TWWIN *page) { return page ? static_cast<const char *>(page->user) : nullptr; }

int16_t DataInpFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg == TWM_KEY && twParamKey(p1) == twkey.abort) return press(ID_QUIT);
    // Help where you are: the focused control's topic, or the page's where it names none.
    if (msg == TWM_KEY && twParamKey(p1) == twkey.help) {
        TWOBJ *obj = static_cast<TWOBJ *>(to);
        bool own = obj && obj->magic == TWMAGICOBJ && obj->help && *obj->help;
        const char *page = kovPageTopic(twWinFromVoid(to));
        if (!own && page) return twHelpWord(page);
    }
    if (msg == TWM_KEY && EditPageRefusesKey(twParamKey(p1))) return 0;
    if (msg == TWM_KEY) {
        if (int16_t scroll = scroll_message(to, static_cast<uint16_t>(twParamKey(p1)))) {
            if (TWWIN *out = twWinFromID(ID_OUTPUT)) twSendMsg(scroll, out, 0, 0, 0);
            return 0;
        }
        if (study(to, twParamKey(p1))) return 0;
    }
    int16_t result = twDefaultWinFilter(msg, to, p1, p2, p3);
    EditPageFollow(to);
    return result;
}

int16_t DataExit(int16_t, void *to, TWPARAM, TWPARAM, TWPARAM) {
    twPostMsg(TWM_QUIT, to, 0, 0, 0);
    return 0;
}

int get_a_key(void) {
    int k;
    do {
        // Releases, drags and moves are skipped; otherwise letting go of the mouse after a click
        // would already count as the awaited key. Other events, a mouse press among them, are
        // returned.
        k = twGetOne(nullptr);
    } while (k == TWM_MOUSEUP || k == TWM_MOUSEDRAG || k == TWM_MOUSEMOVE);
    return k;
}

// Runs work between ending and restarting the form of the page that owns the button. As work takes
// no arguments, it reads and changes globals such as record, and it must return normally or the
// form is not restarted.
int16_t kovButtonAction(void *to, void (*work)(void)) {
    TWWIN *page = kovButtonWin(to);
    twSendMsg(TWM_ENDFORM, page, 0, 0, 0);
    work();
    twSendMsg(TWM_STARTFORM, page, 0, 0, 0);
    return 0;
}

// Shows the current record if it lies in 1 to maximum_question_number; with record 0, for
// instance, the output window is left alone. The score panel is redrawn either way.
int16_t Get_a_Question(TWOBJ *obj) {
    kovButtonAction(obj, [] {
        file_error = 0;
        if (record > 0 && record <= maximum_question_number) {
            SavedQuestionValue = record;
            // Makes the next navigation store its own starting record in SavedQuestionValue again.
            Not_Completed = static_cast<int16_t>(TRUE);
            WriteToWindow();
        }
    });
    DrawScorePanel();
    return 0;
}

int16_t MainControlForm(void) {
    if (TWWIN *page = twWinFromID(ID_MAINPAGE)) return twSendMsg(TWM_WINSELECT, page, 0, 0, 0);
    TWWIN *page = twCreateWin(nullptr, 0, 0, 11, 79, " KOV 55 Study Guide ", 0, 0, 0, twStdBorder(), twColorFromID(4),
                              ID_MAINPAGE, DataInpFilter);
    if (!page) twTerror("Unable to open DataEntry.  Aborting");
    kovSetPageTopic(page, "DATA_ENTRY");
    twAtSay(0, 6, "Study Subjects");
    twListBoxX(nullptr, 1, 1, 23, 3, Subjects, LBOX_FLAGS, &num1, nullptr, LIST_STAT, "DATA_ENTRY", twColorFromID(0),
               twBorderFromID(1));
    for (const Radio &r : kAnswers)
        *r.obj = twRadioBtnX(nullptr, r.row, 30, r.label, nullptr, RBTN_FLAGS, r.var, CHOICE_STAT, "DATA_ENTRY", nullptr);
    TWOBJ *quit = nullptr;
    for (const Button &b : kButtons) {
        TWOBJ *button =
            twPushBtnX(page, b.row, b.col, b.label, b.func, PBTN_FLAGS, nullptr, b.stat, "DATA_ENTRY", nullptr);
        if (button && b.id) button->id = b.id;
        if (button && b.id == ID_QUIT) quit = button;
    }
    twStatOpen(24, 0, 24, 79, nullptr, 0, 1, nullptr);
    if (quit) Get_a_Question(quit);
    twStartForm(page, nullptr);
    return 0;
}
