// The program's entry: the state every run starts from, the help files beside the question
// file, the output window and the main page, the event loop, and the blank screen it leaves.
#include "kovtest.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "help_stamp.h"
#include "mockexam.h"
#include "question_page.h"

namespace {

// Every run starts from the state the program starts with, also the second run of a test.
void reset_state(void) {
    std::memset(&Question, 0, sizeof Question);
    record = 1;
    record_length = 0;
    file_error = 0;
    num1 = 1;
    win = nullptr;
    button1 = button2 = button3 = button4 = 0;
    rb1_obj = rb2_obj = rb3_obj = rb4_obj = nullptr;
    SavedQuestionValue = 0;
    Not_Completed = static_cast<int16_t>(TRUE);
    Total_questions_answered = Total_questions_correct = 0;
    Total_score = 0.0f;
    int16_t *marks[] = {&button5,  &button6,  &button7,  &button8,  &button9,  &button10, &button11, &button12,
                        &button13, &button14, &button15, &button16, &button17, &button18, &button19, &button20};
    for (int16_t *m : marks) *m = 0;
    EditPageForget();
    Exam_questions = 20;
    Exam_minutes = 0;
    Exam_pass_mark = 75;
    Exam_shuffle = 1;
    Exam_pool_all = 1;
    Exam_pool_missed = Exam_pool_unseen = 0;
    kovExamReset();
}

// The help window's box while the program's help is open: the width of the screen, so that
// a help line of 78 characters shows whole, under the main page's title.
constexpr int16_t HELP_UP = 1, HELP_LF = 0, HELP_LO = 22, HELP_RT = 79;

TWHELPWIN help_saved;
bool help_open = false;

// The directory part of a path, with its slash ("" for a name alone).
std::string dir_of(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

// Whether the loaded index belongs to the open help text. kovbank stamps the index with the
// text's size and checksum; a pair of a text and an index from different runs (one renamed into
// place, the other not) would send every topic to a wrong offset. An index without a stamp
// comes from before stamps and is taken as it is.
bool help_pair_agrees(void) {
    HelpStamp stamp = help_stamp_parse(twHelpNdx[0].name);
    if (!stamp.present) return true;
    FILE *f = twHelpWin.file;
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    if (size < 0 || static_cast<uint64_t>(size) != stamp.size || std::fseek(f, 0, SEEK_SET) != 0) return false;
    uint32_t crc = 0;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) crc = help_crc32(crc, std::string_view(buf, n));
    return !std::ferror(f) && crc == stamp.crc;
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

} // namespace

std::string kovInstalledHelpDir;

std::string kovInstalledHelpDirFor(const std::string &exe) {
    std::string bin = dir_of(exe.c_str());
    if (bin.size() < 2) return "";
    std::string prefix = dir_of(bin.substr(0, bin.size() - 1).c_str());
    return prefix.empty() ? "" : prefix + "share/kovtest/";
}

void kovHelpOpen(void) {
    std::string dir = dir_of(KOVDATA);
    // A bank built anywhere still has help: the installed files when it has none of its own
    // (a pair of its own that is broken stays its own, and says NO HELP FOUND).
    if (!exists(dir + KOVHELPTEXT) && !exists(dir + KOVHELPINDEX) && !kovInstalledHelpDir.empty())
        dir = kovInstalledHelpDir;
    std::string text = dir + KOVHELPTEXT, index = dir + KOVHELPINDEX;
    // Help that lists no topic is no help: without it every control says "NO HELP FOUND". A pair
    // that does not agree is no help either, and its index is forgotten with it.
    int16_t topics = twHelpOpen(text.c_str(), index.c_str());
    if (topics < 1 || !help_pair_agrees()) {
        if (topics >= 1) std::memset(twHelpNdx, 0, sizeof twHelpNdx);
        twHelpClose();
        return;
    }
    help_saved = twHelpWin;
    help_open = true;
    twHelpWin.up = HELP_UP;
    twHelpWin.lf = HELP_LF;
    twHelpWin.lo = HELP_LO;
    twHelpWin.rt = HELP_RT;
}

void kovHelpClose(void) {
    twHelpClose();
    if (!help_open) return;
    twHelpWin.up = help_saved.up;
    twHelpWin.lf = help_saved.lf;
    twHelpWin.lo = help_saved.lo;
    twHelpWin.rt = help_saved.rt;
    help_open = false;
}

int kovMain(void) {
    reset_state();
    twStart(0);
    kovHelpOpen();
    // The question page's buffer, which the layout model of question_page.h describes.
    win = twWinOpenX(12, 1, 23, 79, "", TWW_VSCROLL, kQuestionPageRows, kQuestionPageCols, twStdBorder(),
                     twColorFromID(1));
    if (win) win->id = ID_OUTPUT;
    MainControlForm();
    kovProgressStart();
    twProcessEvents();
    kovProgressEnd();
    kovHelpClose();
    twEnd();
    // The text screen is left blank with the cursor home, as the program found the system.
    twBlankScreen();
    return 0;
}
