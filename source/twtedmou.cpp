// The text editor's mouse handler: a press gives the editor the focus (and redraws its
// frame); the mouse never moves the text cursor.
#include "tw.h"
#include "twctl.h"

namespace {

constexpr const char *kModule = "twtedmou";

// The lines its control checks report, one for each operation (see twObjCheck).
enum CheckLine : int {
    LINE_MOUSE = 33,
};

} // namespace

int16_t twTedMou(int16_t msg, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    twObjCheck(obj, kModule, LINE_MOUSE);
    switch (msg) {
        case TWM_MOUSEDOWN: {
            if (!twObjFormRunning(obj)) return -1;
            if (obj->flags & TWOBJ_FOCUS) return 0;
            if (TWTED *ted = twTedFromObj(obj)) ted->dispflags |= TWTED_DISPFRAME;
            twSendMsg(TWM_SETFOCUS, obj, 0, 0, 0);
            return 0;
        }
        case TWM_MOUSEUP:
        case TWM_MOUSEDRAG:
        case TWM_DBLCLICK: return 0;
        default: return -1;
    }
}
