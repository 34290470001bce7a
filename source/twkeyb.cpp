// The keyboard: keystrokes to key codes, key messages to the focus, the key binding table
// `twkey`, the single-event wait `twGetOne` and the hot keys run before normal dispatch.
#include "tw.h"

#include "pc.h"

namespace {

// Visitor of the hot key search; the argument is the address of the wanted key code.
int16_t prokey_matches(const LLINK *node, TWPARAM key) {
    const TWPROKEY *pk = reinterpret_cast<const TWPROKEY *>(node);
    return pk->key == static_cast<int16_t>(*reinterpret_cast<const int *>(key));
}

bool is_input_message(int16_t msg) {
    switch (msg) {
        case TWM_QUIT:
        case TWM_KEY:
        case TWM_MOUSEMOVE:
        case TWM_MOUSEDOWN:
        case TWM_DBLCLICK:
        case TWM_MOUSEDRAG:
        case TWM_MOUSEUP: return true;
        default: return false;
    }
}

} // namespace

// The whole key layout of the toolkit: controls compare against these members, never
// against literal keys, so a program relays out every control by changing this table.
TWKEYS twkey = {
    .fldup = TWKEY_SHTAB,
    .flddown = TWKEY_TAB,
    .fldleft = TWKEY_SHTAB,
    .fldright = TWKEY_TAB,
    .menuup = TWKEY_UP,
    .menudown = TWKEY_DOWN,
    .menuleft = TWKEY_LEFT,
    .menuright = TWKEY_RIGHT,
    .done = TWKEY_CTRLENTER,
    .abort = TWKEY_ESC,
    .retkey = TWKEY_ENTER,
    .home = TWKEY_HOME,
    .end = TWKEY_END,
    .clear = TWKEY_ALTC,
    .restore = TWKEY_ALTR,
    .insert = TWKEY_INS,
    .twdelete = TWKEY_DEL,
    .bksp = TWKEY_BKSP,
    .curright = TWKEY_RIGHT,
    .curleft = TWKEY_LEFT,
    .curup = TWKEY_UP,
    .curdown = TWKEY_DOWN,
    .pageup = TWKEY_PGUP,
    .pagedown = TWKEY_PGDN,
    .pageleft = 0,
    .pageright = 0,
    .mainmenu = TWKEY_F10,
    .winmove = TWKEY_F2,
    .winsize = TWKEY_F3,
    .help = TWKEY_F1,
    .helpexit = TWKEY_ESC,
    .delline = TWKEY_ALTD,
    .tedraw = TWKEY_F8,
};

TWKEYB *twkeyb = nullptr;
LLIST *ProKeyList = nullptr;

int twLoadKeyb(void) {
    if (twkeyb) return -1;
    twkeyb = static_cast<TWKEYB *>(twAlloc(1, sizeof(TWKEYB)));
    if (!twkeyb) return -1;
    twkeyb->readfn = 0;
    twkeyb->readyfn = 1;
    twkeyb->shiftfn = 2;
    twFuncTable.keybpoll = tw_KeybPoll;
    return 0;
}

int twkeyrdy(void) { return pc && pc->keyReady ? pc->keyReady() : 0; }

uint16_t twkeyread(void) { return pc && pc->keyRead ? pc->keyRead() : 0; }

// The keystroke word carries the ASCII byte low and the scan code high; an ASCII byte of
// 0 marks an extended key, PC_KEY_E0 the separate cursor block of an enhanced keyboard.
int twKeybGet(void) {
    if (!twkeyrdy()) return 0;
    uint16_t w = twkeyread();
    int a = w & 0xFF;
    int s = w >> 8;
    if (a == 0) return TWKEY_EXT + s;
    if (a == PC_KEY_E0) return TWKEY_EXT + TWKEY_ENHANCED + s;
    return a;
}

int16_t twKeybPoll(TWMSG *rec) { return twFuncTable.keybpoll ? twFuncTable.keybpoll(rec) : 0; }

int16_t tw_KeybPoll(TWMSG *rec) {
    int key = twKeybGet();
    if (!key) return 0;
    void *to = nullptr;
    if (wcurrent) to = wcurrent->objfocus ? static_cast<void *>(wcurrent->objfocus) : static_cast<void *>(wcurrent);
    if (rec) {
        rec->msg = TWM_KEY;
        rec->to = to;
        rec->p1 = twKeyParam(key);
        rec->p2 = rec->p3 = 0;
    }
    if (twFuncTable.postmsg) twFuncTable.postmsg(TWM_KEY, to, twKeyParam(key), 0, 0);
    return static_cast<int16_t>(key);
}

// Sleeps in the platform's wait between empty polls, so waiting for a key costs no CPU.
int twGetOne(TWMSG *rec) {
    for (;;) {
        TWMSG m = {};
        if (!twGetMsg(&m)) {
            twWaitInput(-1);
            continue;
        }
        if (!is_input_message(m.msg)) continue;
        if (rec) *rec = m;
        if (m.msg == TWM_KEY) return twParamKey(m.p1);
        if (m.msg == TWM_QUIT) return 0;
        return m.msg;
    }
}

int16_t tw_searchprokey(LLINK *node, TWPARAM key) {
    if (!prokey_matches(node, key)) return 0;
    LLMakeMeCurrent(node);
    return 1;
}

// Any nonzero answer of the visitor is a match, a negative one too: a program's own visitor
// may signal its find that way. An empty list answers -1 and has no current node.
TWPROKEY *twSearchProKey(int key, LLVISITFN visitor) {
    if (!ProKeyList || !visitor) return nullptr;
    if (LLVisitAll(ProKeyList, visitor, reinterpret_cast<TWPARAM>(&key)) == 0) return nullptr;
    return reinterpret_cast<TWPROKEY *>(LLGetCurrent(ProKeyList));
}

int twAddProKey(int key, TWPROKEYFN func, TWPARAM arg) {
    if (twSearchProKey(key, tw_searchprokey)) return -1;
    // A list node from LLAlloc: the list manager frees the list with its records.
    TWPROKEY *pk = static_cast<TWPROKEY *>(LLAlloc(1, sizeof(TWPROKEY)));
    if (!pk) return -1;
    pk->key = static_cast<int16_t>(key);
    pk->func = func;
    pk->arg = arg;
    if (!ProKeyList) ProKeyList = LLCreate();
    if (LLPutTail(ProKeyList, &pk->link) < 0) {
        LLFree(pk);
        return -1;
    }
    return 0;
}

int twChangeProKey(int key, TWPROKEYFN func, TWPARAM arg) {
    TWPROKEY *pk = twSearchProKey(key, tw_searchprokey);
    if (!pk) return -1;
    pk->func = func;
    pk->arg = arg;
    return 0;
}

// The list header goes with its last hot key, so a program that removes every hot key it
// added leaves no block behind and the event loop skips the search again.
int twDelProKey(int key) {
    TWPROKEY *pk = twSearchProKey(key, tw_searchprokey);
    if (!pk) return -1;
    LLDelSpec(ProKeyList, &pk->link);
    LLFree(pk);
    if (ProKeyList->nlinks == 0) {
        LLFree(ProKeyList);
        ProKeyList = nullptr;
    }
    return 0;
}
