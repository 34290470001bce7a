// A modal question with " Yes " and " No " over whatever page is shown: its own nested event
// loop, as the toolkit's message box has, and a way for the exam's clock to answer it.
#include "kovtest.h"
#include "mockexam.h"

#include <algorithm>

namespace {

constexpr int BOX_UP = 5, BOX_LF = 18, BOX_LO = 17, BOX_RT = 61;
constexpr int TEXT_COL = 2, TEXT_WIDTH = 38, TEXT_ROWS = 6, BUTTON_ROW = 8;

TWWIN *box = nullptr;
bool answer = false;

void close_with(bool yes) {
    answer = yes;
    twPostMsg(TWM_QUIT, box, 0, 0, 0);
}

int16_t AnswerYes(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    close_with(true);
    return 0;
}

int16_t AnswerNo(int16_t, void *, TWPARAM, TWPARAM, TWPARAM) {
    close_with(false);
    return 0;
}

// Y and N answer from anywhere in the box; Esc is No.
int16_t AskFilter(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    if (msg == TWM_KEY) {
        int key = twParamKey(p1);
        if (key == 'y' || key == 'Y') return AnswerYes(msg, to, p1, p2, p3);
        if (key == 'n' || key == 'N' || key == twkey.abort) return AnswerNo(msg, to, p1, p2, p3);
    }
    return twDefaultWinFilter(msg, to, p1, p2, p3);
}

} // namespace

bool kovAskBox(const char *title, const std::string &text) {
    if (box) return false;
    TWWIN *made = twWinOpenX(BOX_UP, BOX_LF, BOX_LO, BOX_RT, title, TWW_SHADOW, 0, 0, twBorderFromID(1), nullptr);
    if (!made) return false;
    made->filter = AskFilter;
    const TWCOLOR *scheme = twColorFromID(2);
    int attr = ((scheme ? scheme->a5 : 0x30) & 0xF0) | tw.white | tw.bold;
    std::vector<std::string> lines = exam_wrap(text, TEXT_WIDTH);
    lines = exam_cut_lines(lines, TEXT_ROWS, TEXT_WIDTH);
    for (size_t i = 0; i < lines.size(); i++)
        twWinAtSayX(made, 1 + static_cast<int>(i), TEXT_COL, lines[i].c_str(), attr, TWOF_DEFAULT);
    TWFLAG flags = TWOBJ_GROUP | TWPB_SHADOW | TWOBJ_MOUSEPRESS | TWPB_BOX;
    TWOBJ *yes = twPushBtnX(made, BUTTON_ROW, 10, " Yes ", AnswerYes, flags, nullptr, "Y: yes", nullptr, nullptr);
    TWOBJ *no = twPushBtnX(made, BUTTON_ROW, 24, " No ", AnswerNo, flags, nullptr, "N or Esc: no", nullptr, nullptr);
    if (!yes || !no) {
        twWinClose(made);
        return false;
    }
    box = made;
    answer = false;
    // No is where the focus starts: an Enter too many keeps the exam going.
    twStartForm(box, no);
    TWPFI saved = twGlobMsgFilter;
    twGlobMsgFilter = twUrgentFilter;
    twProcessEvents();
    twGlobMsgFilter = saved;
    twWinClose(box);
    box = nullptr;
    return answer;
}

bool kovAskBoxCancel(void) {
    if (!box) return false;
    close_with(false);
    return true;
}
