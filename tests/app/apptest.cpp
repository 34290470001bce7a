// Whole-program test harness: scratch directory and question file, the scripted run of the
// study guide's own entry, and the screen checks at the moments it waits for input.
#include "apptest.h"

#include "cmdtest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Index next names the step to play next, so the step just played is steps[next - 1]. The checking
// flag holds from the moment a step is taken until its check has run, and quit is set once Esc has
// been pushed.
struct Script {
    std::vector<AppStep> steps;
    size_t next = 0;
    bool checking = false;
    bool quit = false;
};

Script *script = nullptr;

// The program waits with nothing scripted: check the step just played, then play the next.
// A step without input is checked at once, since nothing can have changed.
void on_idle(void *) {
    Script &s = *script;
    for (;;) {
        if (s.checking) {
            // Safe to index because checking is set only after next has been raised, so next is at
            // least 1 here.
            const AppStep &done = s.steps[s.next - 1];
            const AppGolden &g = done.golden;
            if (!g.name.empty()) {
                EXPECT_FALSE(g.title.empty()) << "golden screen " << g.name << " without a title";
                twtExpectGolden("app_" + g.name, g.title);
            }
            if (done.check) done.check();
            s.checking = false;
        }
        if (s.next >= s.steps.size()) break;
        const AppStep &step = s.steps[s.next++];
        s.checking = true;
        if (step.input) step.input();
        // Returning lets the program consume the queued input, and the check waits for the next
        // idle call. With nothing queued the loop goes round and checks at once.
        if (hlPending() > 0) return;
    }
    // Reaching this point a second time means Esc was consumed and the program waits again.
    // kovMain would then never return, so the process is aborted instead of hanging.
    if (s.quit) {
        std::fprintf(stderr, "the program is still running after Esc\n");
        std::abort();
    }
    s.quit = true;
    hlPushKey(PC_KEY_ESC);
}

// Copies at most QTEXTSIZE - 1 characters and cuts longer text. The last byte is never written, so
// the terminator relies on the record having been zeroed first.
void copy_text(char *dst, const std::string &src) { std::strncpy(dst, src.c_str(), QTEXTSIZE - 1); }

} // namespace

void keys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) hlPushKey(w);
}

void click(int row, int col) {
    hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, row, col, hlTicks() + 10);
    hlPushMouse(PC_MOU_LRELEASE, 0, row, col, hlTicks() + 11);
}

AppQuestion sampleQuestion(int n, int s, int a) {
    std::string id = std::to_string(n);
    return {n,
            s,
            a,
            "Question " + id + " of subject " + std::to_string(s) + "?",
            "A. first choice of " + id,
            "B. second choice of " + id,
            "C. third choice of " + id,
            "D. fourth choice of " + id,
            "Explanation of question " + id + "."};
}

void AppTest::SetUp() {
    dir = cmdScratchDir("kovapp");
    ASSERT_FALSE(dir.empty());
    oldcwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    unsetenv("TW_VID_SYS");
    unsetenv("NO_COLOR");
    // Nothing a test does reaches the user's own progress; the tests of recording name a store.
    setenv("KOVTEST_STATE", "off", 1);
    KOVDATA = "kovdata";
    hlReset();
    pcUse(hlServices());
    startTw = twalocnt;
    startLL = llalocnt;
    resetMainFocus();
}

void AppTest::TearDown() {
    std::filesystem::current_path(oldcwd);
    std::filesystem::remove_all(dir);
    hlSetIdleHook(nullptr, nullptr);
    EXPECT_EQ(startTw, twalocnt) << "toolkit blocks not freed";
    EXPECT_EQ(startLL, llalocnt) << "list blocks not freed";
}

void AppTest::writeBank(const std::vector<AppQuestion> &qs, int records) {
    std::vector<QuestionStructure> recs(static_cast<size_t>(records));
    std::memset(recs.data(), 0, recs.size() * sizeof(QuestionStructure));
    for (const AppQuestion &q : qs) {
        // A question's record number is its index in the file. Record 400 with the default 377
        // grows the file to 401 records, the gap being zeros. If a number is given twice, the
        // later question replaces the earlier one.
        if (q.record >= records) recs.resize(static_cast<size_t>(q.record) + 1, QuestionStructure{});
        QuestionStructure &r = recs[static_cast<size_t>(q.record)];
        r.answer = static_cast<int16_t>(q.answer);
        r.subject_number = static_cast<int16_t>(q.subject);
        copy_text(r.Question_text, q.question);
        copy_text(r.Choice1, q.c1);
        copy_text(r.Choice2, q.c2);
        copy_text(r.Choice3, q.c3);
        copy_text(r.Choice4, q.c4);
        copy_text(r.Explanation, q.explanation);
    }
    FILE *f = std::fopen(KOVDATA, "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(recs.data(), sizeof(QuestionStructure), recs.size(), f);
    std::fclose(f);
}

void AppTest::run(std::vector<AppStep> steps) {
    // The script lives on this stack frame, so the hook and the global pointer are cleared before
    // the function returns.
    Script s;
    s.steps = std::move(steps);
    script = &s;
    hlSetIdleHook(on_idle, nullptr);
    EXPECT_EQ(0, kovMain());
    hlSetIdleHook(nullptr, nullptr);
    script = nullptr;
    EXPECT_EQ(s.steps.size(), s.next) << "the program ended before every step was played";
    EXPECT_TRUE(s.quit) << "the program ended before Esc was pressed";
}

std::string AppTest::row(int r) { return hlRowText(r); }

namespace {

// The order matters: entry i is control 5 + i, so " Edit Data " at index 2 is control 7. Labels
// are matched exactly, spaces included.
const char *kMainButtons[] = {" Create Exams ", " Reset Choice ", " Edit Data ", " Reset Score ",        " <PREV ",
                              " NEXT> ",        " < BOF ",        " EOF > ",     " Get/Grade Question ", " Quit  "};

// The main page's controls in focus order: the subject list, the four marks, ten buttons.
constexpr int MAIN_CONTROLS = 15;
// The focus is tracked here, not read from the program. Tabs or clicks pushed outside these
// helpers leave it out of step until resetMainFocus.
int main_focus = 0;
constexpr int EDIT_CONTROLS = 12;
int edit_focus = 0;

// Tabs from the control that has the focus to control `to`; the form wraps round.
void focus_main(int to) {
    // Adding MAIN_CONTROLS keeps the difference from going negative. From control 4 to control 1
    // it gives (1 - 4 + 15) % 15 = 12 Tabs, and zero if already there.
    for (int n = (to - main_focus + MAIN_CONTROLS) % MAIN_CONTROLS; n > 0; n--) hlPushKey(PC_KEY_TAB);
    main_focus = to;
}

} // namespace

void resetMainFocus(void) {
    main_focus = 0;
    edit_focus = 0;
}

void editFocus(int to) {
    for (int n = (to - edit_focus + EDIT_CONTROLS) % EDIT_CONTROLS; n > 0; n--) hlPushKey(PC_KEY_TAB);
    edit_focus = to;
}

void pressEdit(int button) {
    // From the question text, control 3, Save takes 7 Tabs. Clear has no reset below, so the focus
    // is taken to stay on it.
    editFocus(button);
    hlPushKey(PC_KEY_ENTER);
    if (button == EDIT_SAVE) edit_focus = 0;     // the page's form restarts
    if (button == EDIT_FINISHED) edit_focus = 0; // the next page starts afresh
}

void pressMain(const char *label) {
    for (int i = 0; i < 10; i++)
        if (std::strcmp(kMainButtons[i], label) == 0) {
            focus_main(5 + i);
            hlPushKey(PC_KEY_ENTER);
            main_focus = 0; // every button ends by restarting the form: the list has the focus
            return;
        }
    ADD_FAILURE() << "no main page button " << label;
}

void markChoice(int n) {
    focus_main(n);
    hlPushKey(PC_KEY_SPACE);
}

void chooseSubject(int n) {
    focus_main(0);
    // Down moves are relative, so the list must stand on subject 1 beforehand; subject 3 takes
    // two.
    for (int i = 1; i < n; i++) hlPushKey(PC_KEY_DOWN);
}

std::string out_buffer_row(int r) {
    TWWIN *w = twWinFromID(ID_OUTPUT);
    // A closed window or a row out of range gives an empty string, so a comparison fails without
    // reading outside the buffer.
    if (!w || r < 0 || r >= w->nr) return "";
    return twtBufferText(w, r);
}
