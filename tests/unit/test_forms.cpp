// Tests of the form manager: form start, end and abort, focus gain and loss, group and item
// moves with the remembered member, form keys, control hit test, lookup by ID, field buffers.
#include "twtest.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// One recorded message. p1 is kept because in focus messages it tells a forced move (1) from an
// ordinary one (0). The defaulted comparison lets a test compare a whole sequence of messages at
// once, order included.
struct Seen {
    int16_t msg;
    int id;
    TWPARAM p1;
    bool operator==(const Seen &) const = default;
};
// The record and the replies are globals because the filter is a plain function with no place for
// test state. A test clears seen just before the step it examines, so that set-up traffic does not
// count.
std::vector<Seen> seen;
// Replies are looked up by control ID with operator[], so a control without an entry answers 0,
// which accepts the validation or the save. A nonzero reply refuses or stops it.
std::map<int, int16_t> validate_reply, save_reply;

// A message may be addressed to a window or to a control. The magic number is read through TWWIN
// before the kind is known, which relies on both structures keeping it in the same place. No
// addressee gives 0 and anything that is not a control gives -1, so test controls use IDs from 1
// up.
int id_of(void *to) {
    if (!to) return 0;
    return static_cast<TWWIN *>(to)->magic == TWMAGICOBJ ? static_cast<TWOBJ *>(to)->id : -1;
}

// The test controls: each records the messages it gets (those of the form and focus
// traffic), answers validation and saving as the test says, and leaves the rest to the
// system filter.
int16_t control(int16_t msg, void *to, TWPARAM p1, TWPARAM p2, TWPARAM p3) {
    int id = id_of(to);
    switch (msg) {
        case TWM_SETFOCUS:
        case TWM_KILLFOCUS:
        case TWM_REDRAW:
        case TWM_VALIDATE:
        case TWM_SAVE: seen.push_back({msg, id, p1}); break;
        default: break;
    }
    // These replies come after the recording above, so a refused validation still shows up in
    // seen.
    if (msg == TWM_VALIDATE) return validate_reply[id];
    if (msg == TWM_SAVE) return save_reply[id];
    // Redraws end here: the tests need to know that one was asked for, not what it would paint.
    if (msg == TWM_REDRAW) return 0;
    // Form keys are offered to the form manager first. Any nonzero result, -1 included, ends the
    // handling; 0 lets the key go on to the system filter.
    if (msg == TWM_KEY && twFormKeys(msg, to, p1, p2, p3)) return 0;
    return twDefaultSysFilter(msg, to, p1, p2, p3);
}

// A control with this flag leads a group. Controls created after it without the flag are its
// members, up to the next leader, so the order of the add calls decides the grouping.
constexpr TWFLAG G = TWOBJ_GROUP;

// Builds small windows whose controls all run through the recording filter above, then sends form
// messages and compares window focus, control flags and recorded traffic. Messages go out either
// directly with twSendMsg, which gives the result at once, or through the queue, which a test
// empties with pump or twGetMsg.
class FormTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        // Globals outlive a test, so without these three calls one test's traffic and refusals
        // would leak into the next.
        seen.clear();
        validate_reply.clear();
        save_reply.clear();
    }
    static TWWIN *window(int up = 2, int lf = 2, int lo = 12, int rt = 40, TWWIN *parent = nullptr, int id = 0) {
        // No window flags and no border are passed, so the keys for sizing and moving a window
        // post nothing here; WindowKeysAndTheMenuKey creates its own window for that.
        return twCreateWin(parent, up, lf, lo, rt, nullptr, 0, 0, 0, nullptr, nullptr, id, nullptr);
    }
    // A control of one row at (row, col), width cells, in the ordinary (kind 2) or border
    // (kind 1) form.
    static TWOBJ *add(TWWIN *win, int id, TWFLAG flags, int row = 0, int col = 0, int width = 4, int kind = 2) {
        // A zeroed template that twObjCreate turns into the real control. Use the returned pointer
        // afterwards, since the template is a local that ends with this function.
        TWOBJ t = {};
        t.magic = TWMAGICOBJ;
        t.win = win;
        t.typenbr = 31;
        // The right column is inclusive: column 5 with width 4 ends at 8. Top and bottom are the
        // same row.
        t.area = {0,
                  static_cast<int16_t>(row),
                  static_cast<int16_t>(col),
                  static_cast<int16_t>(row),
                  static_cast<int16_t>(col + width - 1),
                  static_cast<int16_t>(width),
                  1};
        t.flags = flags;
        t.filter = control;
        t.id = static_cast<int16_t>(id);
        TWOBJ *obj = twObjCreate(&t, 0);
        // The first control added also gives the window its form, so w->form may be used after an
        // add but not before.
        EXPECT_EQ(0, AddInpObj(win, kind, obj));
        return obj;
    }
    // Returns 0 when no control has the focus.
    static int focus_id(TWWIN *win) { return win->objfocus ? win->objfocus->id : 0; }
    // Dispatches what is queued, as the event loop would.
    static void pump() {
        // The count is tested before twGetMsg is called, so an empty queue ends the loop. Messages
        // posted while dispatching are picked up as well, which lets a key and the form message it
        // causes run in one call.
        TWMSG m;
        while (twMsgQ && twMsgQ->nlinks && twGetMsg(&m)) twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3);
    }
    static std::vector<int> focus_moves() {
        std::vector<int> ids;
        for (const Seen &s : seen)
            if (s.msg == TWM_SETFOCUS) ids.push_back(s.id);
        return ids;
    }
    static TWOBJ *obj_at(TWWIN *win, int index) {
        // Walks the form's list in creation order, counting from 0. The cast relies on the link
        // being the first member of TWOBJ. The index must be in range, as the end of the list is
        // not checked.
        LLINK *l = win->form->objs.head;
        while (index-- > 0) l = l->next;
        return reinterpret_cast<TWOBJ *>(l);
    }
};

TEST_F(FormTest, StartFocusesTheFirstControlThatMayTakeTheFocus) {
    // The marks are set up against the expected result: the first control is skipped, and two
    // start out as visited, so the test can tell a cleared mark from one that was never there.
    TWWIN *w = window();
    TWOBJ *a = add(w, 1, G | TWOBJ_SKIP | TWOBJ_VISITED);
    TWOBJ *b = add(w, 2, G | TWOBJ_VISITED);
    add(w, 3, G);
    EXPECT_EQ(nullptr, twStdObjGetFocus(b, 0)) << "no focus before the form runs";
    EXPECT_EQ(-1, twSendMsg(TWM_SETFOCUS, b, 0, 0, 0));
    // The refused message above was itself recorded by the filter and has to go.
    seen.clear();

    EXPECT_EQ(0, twSendMsg(TWM_STARTFORM, w, 0, 0, 0));
    EXPECT_TRUE(w->form->flags & TWFORM_RUNNING);
    EXPECT_EQ(b, w->objfocus);
    EXPECT_EQ(&b->link, w->form->objs.curr);
    EXPECT_TRUE(b->flags & TWOBJ_FOCUS);
    // The start clears all visited marks before it gives the focus, and gaining the focus sets the
    // mark again on this one control.
    EXPECT_TRUE(b->flags & TWOBJ_VISITED);
    EXPECT_FALSE(a->flags & TWOBJ_VISITED) << "the start cleared the visited marks";
    // No control held the focus before, so no TWM_KILLFOCUS is sent.
    EXPECT_EQ((std::vector<Seen>{{TWM_SETFOCUS, 2, 0}, {TWM_REDRAW, 2, 0}}), seen);

    seen.clear();
    // The first parameter of TWM_STARTFORM names the control to begin with. On a running form it
    // is ignored, yet the result is still 0.
    EXPECT_EQ(0, twSendMsg(TWM_STARTFORM, w, reinterpret_cast<TWPARAM>(a), 0, 0));
    EXPECT_EQ(b, w->objfocus) << "a running form does not start again";
    EXPECT_TRUE(seen.empty());

    twSendMsg(TWM_ABORTFORM, w, 0, 0, 0);
    // TWOBJ_SKIP matters to the search for a starting control, not to one the caller names.
    EXPECT_EQ(0, twStartForm(w, a)) << "a control passed in is taken even with TWOBJ_SKIP";
    EXPECT_EQ(a, w->objfocus);
    EXPECT_FALSE(b->flags & TWOBJ_FOCUS);
    EXPECT_FALSE(b->flags & TWOBJ_VISITED);

    TWWIN *bare = window(14, 2, 16, 20);
    EXPECT_EQ(-1, twStartForm(bare, nullptr)) << "no form";
    EXPECT_EQ(-1, twStartForm(nullptr, nullptr));
    // An empty form is attached by hand, because adding a control would already put something in
    // it.
    bare->form = twCreateForm();
    EXPECT_EQ(-1, twStartForm(bare, nullptr)) << "a form without controls";
    EXPECT_EQ(-1, tw_end_form(bare));
    EXPECT_EQ(-1, twForAllInForm(bare, tw_form_clear_visited_flag, 0));
}

// A form whose controls are all skipped ends the program, while a form without any controls just
// returns -1, as the test above shows.
TEST_F(FormTest, StartWithoutAControlThatMayTakeTheFocusIsATerminalError) {
    TWWIN *w = window();
    add(w, 1, G | TWOBJ_SKIP);
    add(w, 2, TWOBJ_SKIP);
    // The terminal error goes to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            twSendMsg(TWM_STARTFORM, w, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "\nTERMINAL ERROR: No valid object to focus on in form\n");
}

TEST_F(FormTest, OneControlGroupsWalkInCreationOrderAndItemKeysStay) {
    TWWIN *w = window();
    for (int id = 1; id <= 3; id++) add(w, id, G);
    twStartForm(w, nullptr);
    std::vector<int> ids;
    // The fourth step shows the wrap: from 3 the walk goes round to 1 and on to 2.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(0, twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0));
        ids.push_back(focus_id(w));
    }
    EXPECT_EQ((std::vector<int>{2, 3, 1, 2}), ids);
    ids.clear();
    // Backward from 2 the walk gives 1, then wraps to 3, then 2.
    for (int i = 0; i < 3; i++) {
        twSendMsg(TWM_PREVGROUP, w->objfocus, 0, 0, 0);
        ids.push_back(focus_id(w));
    }
    EXPECT_EQ((std::vector<int>{1, 3, 2}), ids);

    seen.clear();
    // A leader without members is a group of one, so an item move has nowhere to go. It still
    // returns 0.
    EXPECT_EQ(0, twSendMsg(TWM_NEXTITEM, w->objfocus, 0, 0, 0));
    EXPECT_EQ(0, twSendMsg(TWM_PREVITEM, w->objfocus, 0, 0, 0));
    EXPECT_EQ(2, focus_id(w));
    EXPECT_TRUE(seen.empty()) << "the item keys leave the focus alone";
    for (int i = 0; i < 3; i++) EXPECT_FALSE(obj_at(w, i)->flags & TWOBJ_GROUPMARK) << "leaders are never marked";
}

TEST_F(FormTest, AGroupIsEnteredAtItsLeaderAndReenteredAtTheMemberLastLeft) {
    TWWIN *w = window();
    add(w, 1, G);
    add(w, 10, G); // the group 10, 11, 12
    TWOBJ *m1 = add(w, 11, 0);
    TWOBJ *m2 = add(w, 12, 0);
    add(w, 2, G);
    twStartForm(w, nullptr);

    // Each step starts where the one before ended, so rows cannot be reordered or removed singly.
    // Item moves wrap inside the group, from 12 to 10 and back. Leaving from 12 marks it, so the
    // next entry from either side lands on 12 and not on the leader; after moving to 11 and
    // leaving, the last row enters at 11.
    struct Step {
        int16_t msg;
        int focus;
    } steps[] = {
        {TWM_NEXTGROUP, 10}, {TWM_NEXTITEM, 11},  {TWM_NEXTITEM, 12}, {TWM_NEXTITEM, 10},
        {TWM_PREVITEM, 12},  {TWM_PREVITEM, 11},  {TWM_NEXTITEM, 12}, {TWM_NEXTGROUP, 2},
        {TWM_NEXTGROUP, 1},  {TWM_NEXTGROUP, 12}, {TWM_PREVGROUP, 1}, {TWM_PREVGROUP, 2},
        {TWM_PREVGROUP, 12}, {TWM_PREVITEM, 11},  {TWM_PREVGROUP, 1}, {TWM_NEXTGROUP, 11},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(0, twSendMsg(s.msg, w->objfocus, 0, 0, 0));
        EXPECT_EQ(s.focus, focus_id(w)) << "after message " << s.msg << " from the step before";
        // Control 2 is reached twice in the table, both times after the group was last left from
        // 12, so the mark must stand on 12.
        if (s.focus == 2) {
            EXPECT_TRUE(m2->flags & TWOBJ_GROUPMARK) << "the group remembers the member it was left from";
            EXPECT_FALSE(m1->flags & TWOBJ_GROUPMARK) << "and only that one";
        }
    }
    EXPECT_FALSE(m1->flags & TWOBJ_GROUPMARK) << "entering the group took the mark";
    EXPECT_EQ(m2, FindGroupDefault(m2)) << "with no member remembered, the control itself";

    // Leaving the group some other way (a click on another control) is remembered too.
    twSendMsg(TWM_SETFOCUS, obj_at(w, 4), 0, 0, 0);
    EXPECT_TRUE(m1->flags & TWOBJ_GROUPMARK);
    // From 2 the walk goes to 1, then into the group, which opens at the marked member 11.
    twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0);
    twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0);
    EXPECT_EQ(m1, w->objfocus);
}

TEST_F(FormTest, SkippedControlsAreWalkedOver) {
    TWWIN *w = window();
    add(w, 1, G);
    add(w, 2, G | TWOBJ_SKIP);
    add(w, 3, G);
    add(w, 4, 0);
    add(w, 5, TWOBJ_SKIP);
    add(w, 6, 0);
    twStartForm(w, nullptr);
    // Control 2 leads a group but is skipped, so its whole group is passed and 3 is next.
    twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0);
    EXPECT_EQ(3, focus_id(w));
    std::vector<int> ids;
    for (int i = 0; i < 3; i++) {
        twSendMsg(TWM_NEXTITEM, w->objfocus, 0, 0, 0);
        ids.push_back(focus_id(w));
    }
    EXPECT_EQ((std::vector<int>{4, 6, 3}), ids);
    // Backward from 3 the item walk wraps to 6, passes over 5 and stops at 4. The group move after
    // it starts from a member and passes the skipped 2 to reach 1.
    twSendMsg(TWM_PREVITEM, w->objfocus, 0, 0, 0);
    twSendMsg(TWM_PREVITEM, w->objfocus, 0, 0, 0);
    EXPECT_EQ(4, focus_id(w));
    twSendMsg(TWM_PREVGROUP, w->objfocus, 0, 0, 0);
    EXPECT_EQ(1, focus_id(w));
}

// Forms in which no other control can take the focus: the moves end where they began.
TEST_F(FormTest, MovesWithNowhereToGoLeaveTheFocusUnchanged) {
    struct Case {
        const char *name;
        std::vector<TWFLAG> flags; // the focus starts on the first control
        int16_t msg;
    } cases[] = {
        {"only skipped leaders besides", {G, G | TWOBJ_SKIP, G | TWOBJ_SKIP}, TWM_NEXTGROUP},
        {"only skipped leaders, backward", {G, G | TWOBJ_SKIP, G | TWOBJ_SKIP}, TWM_PREVGROUP},
        {"no leader at all", {0, 0, 0}, TWM_NEXTGROUP},
        {"no leader at all, backward", {0, 0, 0}, TWM_PREVGROUP},
        {"members all skipped", {G, TWOBJ_SKIP, TWOBJ_SKIP, G | TWOBJ_SKIP}, TWM_NEXTITEM},
        {"members all skipped, backward", {G, TWOBJ_SKIP, TWOBJ_SKIP, G | TWOBJ_SKIP}, TWM_PREVITEM},
        {"one control", {G}, TWM_NEXTGROUP},
        {"one control that is no leader", {0}, TWM_PREVITEM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWWIN *w = window();
        int id = 1;
        for (TWFLAG f : c.flags) add(w, id++, f);
        // The starting control is named outright, since the cases differ in which flags the first
        // control has.
        twStartForm(w, obj_at(w, 0));
        seen.clear();
        EXPECT_EQ(0, twSendMsg(c.msg, w->objfocus, 0, 0, 0));
        EXPECT_EQ(1, focus_id(w));
        EXPECT_TRUE(seen.empty()) << "no focus traffic";
        // Closed so that the windows of the cases do not pile up on the screen.
        twWinClose(w);
    }
    // The only other group is the focused member's own: the focus stays with the member.
    TWWIN *w = window();
    // The group walk comes back to the group it started in. It must not jump from the member to
    // its leader, nor mark the member as if the group had been left.
    add(w, 1, G);
    TWOBJ *m = add(w, 2, 0);
    twStartForm(w, m);
    seen.clear();
    EXPECT_EQ(0, twSendMsg(TWM_NEXTGROUP, m, 0, 0, 0));
    EXPECT_EQ(m, w->objfocus);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(m->flags & TWOBJ_GROUPMARK);
}

TEST_F(FormTest, ARefusingControlKeepsTheFocusUnlessForced) {
    TWWIN *w = window();
    TWOBJ *a = add(w, 1, G);
    TWOBJ *b = add(w, 2, G);
    twStartForm(w, nullptr);
    validate_reply[1] = 1;
    seen.clear();
    // A refusal comes back through the whole chain as -1 from the group move.
    EXPECT_EQ(-1, twSendMsg(TWM_NEXTGROUP, a, 0, 0, 0));
    EXPECT_EQ(a, w->objfocus);
    EXPECT_TRUE(a->flags & TWOBJ_FOCUS);
    EXPECT_FALSE(b->flags & TWOBJ_FOCUS);
    // The order shows how a move works: the new control is asked to take the focus, the holder is
    // told to let go, and it validates. As it refuses, nothing is redrawn and both flags stay as
    // they were.
    EXPECT_EQ((std::vector<Seen>{{TWM_SETFOCUS, 2, 0}, {TWM_KILLFOCUS, 1, 0}, {TWM_VALIDATE, 1, 0}}), seen);

    seen.clear();
    // A first parameter of 1 forces the move. The refusal set above is still in place but is never
    // asked for, and the 1 is handed on to TWM_KILLFOCUS.
    EXPECT_EQ(0, twSendMsg(TWM_SETFOCUS, b, 1, 0, 0));
    EXPECT_EQ(b, w->objfocus);
    EXPECT_FALSE(a->flags & TWOBJ_FOCUS);
    EXPECT_EQ((std::vector<Seen>{{TWM_SETFOCUS, 2, 1}, {TWM_KILLFOCUS, 1, 1}, {TWM_REDRAW, 1, 0}, {TWM_REDRAW, 2, 0}}),
              seen)
        << "forced: no validation, the old control is redrawn, then the new one";
    EXPECT_EQ(0, twStdObjLooseFocus(a, 1)) << "letting go of a focus it does not hold";
    EXPECT_FALSE(a->flags & TWOBJ_FOCUS) << "leaves the control unfocused";
    EXPECT_EQ(b, w->objfocus) << "and the window's focus where it is";
}

TEST_F(FormTest, FocusOnAControlOfAnotherWindowSelectsThatWindow) {
    TWWIN *back = window(2, 2, 8, 30);
    TWOBJ *x = add(back, 1, G);
    TWOBJ *y = add(back, 2, G);
    twStartForm(back, nullptr);
    TWWIN *front = window(10, 2, 16, 30);
    TWOBJ *f = add(front, 3, G);
    twStartForm(front, nullptr);
    ASSERT_EQ(front, wcurrent);
    EXPECT_EQ(f, front->objfocus);

    // The focus is kept per window. Moving it to y takes it from x, the earlier holder in the same
    // window, and also from f in the window that was current, whose objfocus becomes null.
    EXPECT_EQ(0, twSendMsg(TWM_SETFOCUS, y, 0, 0, 0));
    EXPECT_EQ(back, wcurrent);
    EXPECT_EQ(y, back->objfocus);
    EXPECT_TRUE(y->flags & TWOBJ_FOCUS);
    EXPECT_FALSE(x->flags & TWOBJ_FOCUS);
    EXPECT_FALSE(f->flags & TWOBJ_FOCUS) << "the other window's control lost the focus";
    EXPECT_EQ(nullptr, front->objfocus);
}

TEST_F(FormTest, EndingStoresEveryControlUnlessARequiredOneWasNotVisited) {
    TWWIN *w = window();
    add(w, 1, G);
    TWOBJ *req = add(w, 2, G | TWOBJ_REQUIRED);
    add(w, 3, G);
    twStartForm(w, nullptr);
    seen.clear();
    // The start visited control 1 alone, so the required control 2 still blocks the end.
    EXPECT_EQ(-1, twSendMsg(TWM_ENDFORM, w, 0, 0, 0));
    EXPECT_TRUE(w->form->flags & TWFORM_RUNNING) << "the form keeps running";
    EXPECT_TRUE(seen.empty()) << "and nothing is stored";

    // Gaining the focus is what counts as a visit; nothing has to be typed.
    twSendMsg(TWM_NEXTGROUP, w->objfocus, 0, 0, 0);
    EXPECT_TRUE(req->flags & TWOBJ_VISITED);
    seen.clear();
    EXPECT_EQ(0, twSendMsg(TWM_ENDFORM, w, 0, 0, 0));
    EXPECT_FALSE(w->form->flags & TWFORM_RUNNING);
    EXPECT_EQ((std::vector<Seen>{{TWM_SAVE, 1, 0}, {TWM_SAVE, 2, 0}, {TWM_SAVE, 3, 0}}), seen);
    EXPECT_EQ(nullptr, twStdObjGetFocus(req, 0)) << "a stopped form gives no focus";

    twStartForm(w, nullptr);
    EXPECT_FALSE(req->flags & TWOBJ_VISITED) << "each start forgets the visits";
    // The mark is set by hand to get past the check of required controls, which would otherwise
    // refuse before any save.
    req->flags |= TWOBJ_VISITED;
    save_reply[2] = 7;
    seen.clear();
    // The pass stops at control 2, so control 3 is never asked to save. The form stops running all
    // the same, unlike after a refusal for an unvisited control.
    EXPECT_EQ(7, tw_end_form(w)) << "the reply that stopped the pass";
    EXPECT_EQ((std::vector<Seen>{{TWM_SAVE, 1, 0}, {TWM_SAVE, 2, 0}}), seen);
    EXPECT_FALSE(w->form->flags & TWFORM_RUNNING);
}

TEST_F(FormTest, AbortStopsWithoutStoringAndTheShortFormsPost) {
    TWWIN *w = window();
    add(w, 1, G | TWOBJ_REQUIRED);
    add(w, 2, G | TWOBJ_REQUIRED);
    twStartForm(w, nullptr);
    seen.clear();
    // An abort ignores required controls; both are required here and the second was not visited.
    EXPECT_NE(-1, twSendMsg(TWM_ABORTFORM, w, 0, 0, 0));
    EXPECT_FALSE(w->form->flags & TWFORM_RUNNING);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(-1, tw_abort_form(window(14, 2, 16, 20)));
    EXPECT_EQ(-1, tw_abort_form(nullptr));

    twStartForm(w, nullptr);
    // These two only queue a message and return 0, whereas tw_end_form and tw_abort_form act at
    // once. A result of 0 therefore does not mean that the form has ended.
    EXPECT_EQ(0, twEndForm(w));
    EXPECT_EQ(0, twAbortForm(w));
    ASSERT_EQ(2u, twMsgQ->nlinks);
    TWMSG m;
    twGetMsg(&m);
    EXPECT_EQ(TWM_ENDFORM, m.msg);
    EXPECT_EQ(w, m.to);
    twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3);
    EXPECT_TRUE(w->form->flags & TWFORM_RUNNING) << "the second control was never visited";
    twGetMsg(&m);
    EXPECT_EQ(TWM_ABORTFORM, m.msg);
    twMsgDispatch(m.msg, m.to, m.p1, m.p2, m.p3);
    EXPECT_FALSE(w->form->flags & TWFORM_RUNNING);
}

// The parameter carries the address of a counter. The counter goes up before the stop is decided,
// so it includes the control that stopped the walk.
int16_t count_then_stop_at(TWOBJ *obj, TWPARAM arg) {
    int *n = reinterpret_cast<int *>(arg);
    ++*n;
    return obj->id == 2 ? 5 : 0;
}

TEST_F(FormTest, VisitingAFormStopsAtTheFirstNonzeroResult) {
    TWWIN *w = window();
    for (int id = 1; id <= 3; id++) add(w, id, G);
    int n = 0;
    // The walk hands back the callback's own 5, and a count of 2 shows that control 3 was not
    // reached.
    EXPECT_EQ(5, twForAllInForm(w, count_then_stop_at, reinterpret_cast<TWPARAM>(&n)));
    EXPECT_EQ(2, n);
    EXPECT_EQ(-1, twForAllInForm(nullptr, count_then_stop_at, 0));
    EXPECT_EQ(-1, twForAllInForm(window(14, 2, 16, 20), count_then_stop_at, 0));
}

TEST_F(FormTest, FormKeysPostFormMessagesToTheAddressee) {
    TWWIN *w = window();
    TWOBJ *a = add(w, 1, G);
    // A result of 1 means the key was dealt with, 0 that it is left to the caller, and -1 that
    // there is no menu to open. A key may be dealt with and still post nothing, as the sizing keys
    // do for a window without those flags. TWKEY_ENHANCED is accepted on the field and menu moves
    // listed, but not on abort.
    struct Case {
        int key;
        int16_t msg; // 0: none posted
        int16_t result;
    } cases[] = {
        {twkey.flddown, TWM_NEXTGROUP, 1},
        {twkey.flddown | TWKEY_ENHANCED, TWM_NEXTGROUP, 1},
        {twkey.fldup, TWM_PREVGROUP, 1},
        {twkey.fldup | TWKEY_ENHANCED, TWM_PREVGROUP, 1},
        {twkey.abort, TWM_ABORTFORM, 1},
        {twkey.abort | TWKEY_ENHANCED, 0, 0},
        {twkey.done, TWM_ENDFORM, 1},
        {twkey.menuup, TWM_PREVITEM, 1},
        {twkey.menudown | TWKEY_ENHANCED, TWM_NEXTITEM, 1},
        {'x', 0, 0},
        {twkey.winsize, 0, 1},
        {twkey.winmove, 0, 1},
        {twkey.mainmenu, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The values 4 and 5 have no meaning of their own; they show that the second and third
        // parameters reach the posted message unchanged.
        EXPECT_EQ(c.result, twFormKeys(TWM_KEY, a, twKeyParam(c.key), 4, 5));
        if (c.msg == 0) {
            EXPECT_EQ(0u, twMsgQ->nlinks);
            continue;
        }
        TWMSG m;
        ASSERT_EQ(1u, twMsgQ->nlinks);
        twGetMsg(&m);
        EXPECT_EQ(c.msg, m.msg);
        EXPECT_EQ(a, m.to);
        EXPECT_EQ(twKeyParam(c.key), m.p1);
        EXPECT_EQ(4u, m.p2);
        EXPECT_EQ(5u, m.p3);
    }
    EXPECT_EQ(0, twFormKeys(TWM_REDRAW, a, twKeyParam(twkey.flddown), 0, 0)) << "only key messages";
    EXPECT_EQ(0u, twMsgQ->nlinks);
}

TEST_F(FormTest, WindowKeysAndTheMenuKey) {
    // This window has a border and may be sized but not moved, so the two window keys give
    // different outcomes.
    TWWIN *w = twCreateWin(nullptr, 3, 4, 9, 30, nullptr, TWW_SIZE, 0, 0, twStdBorder(), nullptr, 0, nullptr);
    TWOBJ *a = add(w, 1, G);
    EXPECT_EQ(1, twFormKeys(TWM_KEY, a, twKeyParam(twkey.winsize), 0, 0));
    TWMSG m;
    ASSERT_EQ(1u, twMsgQ->nlinks);
    twGetMsg(&m);
    EXPECT_EQ(TWM_WINADJUST, m.msg);
    EXPECT_EQ(w, m.to);
    EXPECT_EQ(twPos(9, 30), m.p1) << "the outer bottom right corner";
    EXPECT_EQ(0u, m.p2);
    EXPECT_EQ(2u, m.p3);
    // The key is addressed to the window here and not to a control. It still counts as handled.
    EXPECT_EQ(1, twFormKeys(TWM_KEY, w, twKeyParam(twkey.winmove), 0, 0));
    EXPECT_EQ(0u, twMsgQ->nlinks) << "no TWW_MOVE: nothing";

    TWOBJ *menu = add(w, 9, G);
    twmctl = menu;
    // With a menu control set, the result is 0 instead of -1. Two messages are queued, and the
    // menu is told to open before it is given the focus.
    EXPECT_EQ(0, twFormKeys(TWM_KEY, a, twKeyParam(twkey.mainmenu), 0, 0));
    ASSERT_EQ(2u, twMsgQ->nlinks);
    twGetMsg(&m);
    EXPECT_EQ(TWM_MENUOPEN, m.msg);
    EXPECT_EQ(menu, m.to);
    twGetMsg(&m);
    EXPECT_EQ(TWM_SETFOCUS, m.msg);
    EXPECT_EQ(menu, m.to);
}

TEST_F(FormTest, TheTabKeyTravelsThroughTheEventPath) {
    TWWIN *w = window();
    for (int id = 1; id <= 3; id++) add(w, id, G);
    twStartForm(w, nullptr);
    // Dispatching the key makes the control's filter post TWM_NEXTGROUP, which the same pump call
    // then delivers.
    twPostMsg(TWM_KEY, w->objfocus, twKeyParam(twkey.flddown), 0, 0);
    pump();
    EXPECT_EQ(2, focus_id(w));
    twPostMsg(TWM_KEY, w, twKeyParam(twkey.fldup), 0, 0);
    pump();
    EXPECT_EQ(2, focus_id(w)) << "a group key addressed to the window moves nothing";
    // Both keys are queued before any is dispatched, so both are addressed to control 2. The item
    // key changes nothing in a group of one, and the group key then moves from 2 to 1.
    twPostMsg(TWM_KEY, w->objfocus, twKeyParam(twkey.menudown), 0, 0);
    twPostMsg(TWM_KEY, w->objfocus, twKeyParam(twkey.fldup), 0, 0);
    pump();
    EXPECT_EQ(1, focus_id(w));
}

TEST_F(FormTest, HitTestFindsTheFirstControlCoveringTheCell) {
    TWWIN *w = window();
    EXPECT_EQ(nullptr, FindObjHit(w, 0, 0, 0)) << "no form yet";
    TWOBJ *a = add(w, 1, G, 2, 5, 4);    // row 2, columns 5..8
    TWOBJ *b = add(w, 2, G, 2, 7, 6);    // row 2, columns 7..12, under a where they overlap
    TWOBJ *e = add(w, 3, G, 0, 0, 3, 1); // border form
    // Columns 7 and 8 lie in both a and b, and a wins as the earlier one; column 9 is b's alone.
    // The border argument picks the list to search, so a cell at 0,1 hits e with 1 and nothing
    // with 0.
    struct Case {
        int row, col, border;
        TWOBJ *hit;
    } cases[] = {
        {2, 5, 0, a},       {2, 8, 0, a},       {2, 7, 0, a},        {2, 9, 0, b},
        {2, 12, 0, b},      {2, 4, 0, nullptr}, {2, 13, 0, nullptr}, {1, 6, 0, nullptr},
        {3, 6, 0, nullptr}, {0, 1, 0, nullptr}, {0, 1, 1, e},        {2, 6, 1, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.hit, FindObjHit(w, c.row, c.col, c.border)) << c.row << "," << c.col << " border " << c.border;
    EXPECT_EQ(a, twFuncTable.objhit(w, 2, 6, 0)) << "the mouse dispatch's hook";
    EXPECT_EQ(nullptr, FindObjHit(nullptr, 2, 6, 0));
    EXPECT_EQ(nullptr, FindObjHit(window(14, 2, 16, 20), 0, 0, 1)) << "no border form";
}

TEST_F(FormTest, LookupByIdSearchesEveryWindowAndKeepsTheLastFound) {
    TWWIN *low = window(2, 2, 10, 40);
    // ID 7 is given to a control in all three windows, and ID 8 twice in one form, to show both
    // rules: a later window replaces an earlier find, while within a form the first match stands.
    TWOBJ *low7 = add(low, 7, G);
    TWOBJ *low8 = add(low, 8, G);
    add(low, 8, G);
    TWWIN *child = window(1, 1, 3, 20, low);
    TWOBJ *child9 = add(child, 9, G);
    add(child, 7, G);
    TWWIN *top = window(12, 2, 16, 40);
    TWOBJ *top7 = add(top, 7, G);
    add(top, 5, G, 0, 0, 3, 1); // border controls are not searched
    add(twcrt->root, 6, G);     // nor is the root window's own form
    // The search runs from the head of this list, so the expected results below depend on the
    // newest window being there.
    ASSERT_EQ(&top->link, twcrt->root->children.head);

    EXPECT_EQ(low7, twObjFromID(7)) << "the lowest window is visited last, after its children";
    EXPECT_EQ(low8, twObjFromID(8)) << "a form's search ends at its first match";
    EXPECT_EQ(child9, twObjFromID(9));
    EXPECT_EQ(nullptr, twObjFromID(5));
    EXPECT_EQ(nullptr, twObjFromID(6));
    EXPECT_EQ(nullptr, twObjFromID(42));
    // Closing the lower window takes its child along, which leaves the 7 in the top window as the
    // last one standing.
    twWinClose(low);
    EXPECT_EQ(top7, twObjFromID(7));
}

TEST_F(FormTest, EntryFieldBuffersKeepTheShapeOfTheMask) {
    TWWIN *w = window();
    // The mask has five cells, so the variable needs six bytes with its terminator.
    char var[6] = "12-34";
    TWOBJ *f = twEntryFldX(w, 1, 1, var, "99-99", TWEF_STRING | TWOBJ_GROUP, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, f);
    char text[16] = {};
    EXPECT_EQ(0, twGetFldBuf(f, text));
    EXPECT_STREQ("12-34", text);

    // Text without the literal is spread over the digit places: 5 and 6, then past the dash 7, and
    // a blank in the place left over.
    EXPECT_EQ(0, twPutFldBuf(f, "567"));
    EXPECT_EQ(0, twGetFldBuf(f, text));
    EXPECT_STREQ("56-7 ", text) << "the mask's literal put back in place";
    EXPECT_STREQ("12-34", var) << "the variable waits for the form's end";

    EXPECT_EQ(-1, twPutFldBuf(f, "123456")) << "longer than the field";
    // Text that already has the dash in its place is taken too, without doubling it.
    EXPECT_EQ(0, twPutFldBuf(f, "98-76"));
    EXPECT_EQ(0, twGetFldBuf(f, text));
    EXPECT_STREQ("98-76", text);
    // An empty string blanks the digit places; the dash belongs to the mask and stays.
    EXPECT_EQ(0, twPutFldBuf(f, ""));
    EXPECT_EQ(0, twGetFldBuf(f, text));
    EXPECT_STREQ("  -  ", text);
}

TEST_F(FormTest, NumericFieldBuffersCarryValuesOfTheFieldsType) {
    TWWIN *w = window();
    int16_t i = 42, i2 = 123;
    int32_t l = 123456;
    float fl = 12.5f;
    double d = 3.25;
    TWOBJ *fi = twEntryFldX(w, 0, 0, &i, "999", TWEF_INT, nullptr, nullptr, nullptr, nullptr);
    // The mask shows a decimal point while the variable is an integer, so 123 stands for 1.23 on
    // the screen.
    TWOBJ *fi2 = twEntryFldX(w, 1, 0, &i2, "9.99", TWEF_INT, nullptr, nullptr, nullptr, nullptr);
    TWOBJ *fl32 = twEntryFldX(w, 2, 0, &l, "9999999", TWEF_LONG, nullptr, nullptr, nullptr, nullptr);
    TWOBJ *ff = twEntryFldX(w, 3, 0, &fl, "999.9", TWEF_FLOAT, nullptr, nullptr, nullptr, nullptr);
    TWOBJ *fd = twEntryFldX(w, 4, 0, &d, "99.99", TWEF_DOUBLE, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(fi && fi2 && fl32 && ff && fd);

    int16_t gi = 0;
    int32_t gl = 0;
    float gf = 0;
    double gd = 0;
    EXPECT_EQ(0, twGetFldBuf(fi, &gi));
    EXPECT_EQ(42, gi);
    EXPECT_EQ(0, twGetFldBuf(fi2, &gi));
    EXPECT_EQ(123, gi) << "implied decimals come back as the integer they were";
    EXPECT_EQ(0, twGetFldBuf(fl32, &gl));
    EXPECT_EQ(123456, gl);
    EXPECT_EQ(0, twGetFldBuf(ff, &gf));
    EXPECT_FLOAT_EQ(12.5f, gf);
    EXPECT_EQ(0, twGetFldBuf(fd, &gd));
    EXPECT_DOUBLE_EQ(3.25, gd);

    // The buffer functions take untyped pointers, so the variable passed must match the type flag
    // given when the field was created.
    const int16_t pi = -7;
    const int32_t pl = 98765;
    const float pf = 7.5f;
    const double pd = 0.75;
    EXPECT_EQ(0, twPutFldBuf(fi, &pi));
    EXPECT_EQ(0, twPutFldBuf(fl32, &pl));
    EXPECT_EQ(0, twPutFldBuf(ff, &pf));
    EXPECT_EQ(0, twPutFldBuf(fd, &pd));
    twGetFldBuf(fi, &gi);
    twGetFldBuf(fl32, &gl);
    twGetFldBuf(ff, &gf);
    twGetFldBuf(fd, &gd);
    EXPECT_EQ(-7, gi);
    EXPECT_EQ(98765, gl);
    EXPECT_FLOAT_EQ(7.5f, gf);
    EXPECT_DOUBLE_EQ(0.75, gd);
    EXPECT_EQ(42, i) << "the variables wait for the form's end";

    // Without a type bit there is no value to give.
    fi->flags &= ~TWEF_INT;
    int16_t untouched = 99;
    EXPECT_EQ(0, twGetFldBuf(fi, &untouched));
    EXPECT_EQ(99, untouched);
}

// Digits beyond the variable's range read back as the end of the form stores them: at the
// nearest value the type holds, not wrapped round.
TEST_F(FormTest, ANumericFieldReadsAsTheEndOfTheFormStoresIt) {
    TWWIN *w = window();
    int16_t i = 0;
    int32_t l = 0;
    TWOBJ *fi = twEntryFldX(w, 0, 0, &i, "999999", TWEF_INT | G, nullptr, nullptr, nullptr, nullptr);
    TWOBJ *fl = twEntryFldX(w, 1, 0, &l, "99999999999999", TWEF_LONG | G, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(fi && fl);
    // The digits are typed one at a time because an int16_t passed to twPutFldBuf could not hold
    // 99999. The masks are wider than the types on purpose.
    for (char c : std::string("99999")) twSendMsg(TWM_ED_INSERT, fi, c, 0, 0);
    for (char c : std::string("-999999999999")) twSendMsg(TWM_ED_INSERT, fl, c, 0, 0);
    int16_t gi = 0;
    int32_t gl = 0;
    EXPECT_EQ(0, twGetFldBuf(fi, &gi));
    EXPECT_EQ(0, twGetFldBuf(fl, &gl));
    EXPECT_EQ(32767, gi);
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(-2147483647 - 1, gl);
    // The fields were read before the form ran. Ending it now stores both variables, which must
    // equal what was read.
    twStartForm(w, nullptr);
    EXPECT_EQ(0, twSendMsg(TWM_ENDFORM, w, 0, 0, 0));
    EXPECT_EQ(gi, i);
    EXPECT_EQ(gl, l);
}

TEST_F(FormTest, FieldBuffersOfOtherControlTypesAreRefused) {
    TWWIN *w = window();
    TWOBJ *ted = add(w, 1, G);
    // An ordinary test control is relabelled as another type. Both data pointers lead to the local
    // buffer, so a write by a function that missed the type check would show up there.
    ted->typenbr = TWT_TEXTED;
    char state[16] = "unchanged";
    ted->obj = state;
    ted->sys = state;
    char text[16] = "x";
    EXPECT_EQ(-1, twPutFldBuf(ted, "new text"));
    EXPECT_STREQ("unchanged", state);
    EXPECT_EQ(-1, twGetFldBuf(ted, text));
    EXPECT_STREQ("x", text);
    ted->typenbr = TWT_PUSHBTN;
    EXPECT_EQ(-1, twGetFldBuf(ted, text));
    EXPECT_EQ(-1, twPutFldBuf(nullptr, "a"));
}

TEST_F(FormTest, GroupAndFocusOperationsRejectWhatIsNoControl) {
    TWWIN *w = window();
    // A window stands in for a control: its magic number differs, so the check stops the program
    // with code 3 before any field is used. EXPECT_EXIT runs the call in a child process, so the
    // test goes on. The file name and number in the report are part of the expected text.
    EXPECT_EXIT(NextGroup(reinterpret_cast<TWOBJ *>(w)), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twobjget, line 486");
    EXPECT_EXIT(twStdObjGetFocus(nullptr, 0), ::testing::ExitedWithCode(3),
                "Assertion failed: obj->magic == TWMAGICOBJ, file twobjget, line 412");
    EXPECT_EXIT(FindGroupDefault(reinterpret_cast<TWOBJ *>(w)), ::testing::ExitedWithCode(3),
                "obj->magic == TWMAGICOBJ, file twobjget, line 633");
}

TEST_F(FormTest, FieldHandlersStopOnWhatIsNoControl) {
    TWWIN *w = window();
    // The field handlers make the same check themselves, even for a plain redraw. The reports
    // differ by handler, so a table pairs each one with its own.
    struct Case {
        TWPFI handler;
        const char *report;
    } cases[] = {
        {.handler = ExecStr2, .report = "file twstrfld, line 313"},
        {.handler = twStringMou, .report = "file twmouse, line 39"},
        {.handler = ExecNum, .report = "file twnumfld, line 196"},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(c.handler(TWM_REDRAW, w, 0, 0, 0), ::testing::ExitedWithCode(3),
                    std::string("Assertion failed: obj->magic == TWMAGICOBJ, ") + c.report);
}

} // namespace
