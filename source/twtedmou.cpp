// The text editor's mouse handler: a press gives the editor the focus (and redraws its
// frame); the mouse never moves the text cursor.
#include "tw.h"

int16_t twTedMou(int16_t msg, void *to, TWPARAM, TWPARAM, TWPARAM) {
    TWOBJ *obj = static_cast<TWOBJ *>(to);
    TWASSERT(obj && obj->magic == TWMAGICOBJ, "obj->magic == TWMAGICOBJ", "twtedmou", 33);
    switch (msg) {
        case TWM_MOUSEDOWN: {
            TWWIN *win = obj->win;
            if (!win || !win->form || !(win->form->flags & TWFORM_RUNNING)) return -1;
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
