// The session's link to the user's progress store: opened once the first frame is out (or at
// the first answer, if that comes sooner), every answer and mock exam recorded through it, and
// a store that fails said once on the status line, the session going on unrecorded.
#include "kovtest.h"

#include <ctime>
#include <memory>

namespace {

// The bright yellow on blue of the status line's notices.
constexpr int ATTR_NOTICE = 0x1E;

enum class State { closed, open, unrecorded };

State state = State::closed;
std::unique_ptr<ProgressStore> store;
std::string bank;
int16_t (*idle_before)(TWMSG *rec) = nullptr;
bool idle_armed = false;

// The status line reads carets as its escapes and shows bytes as code page 437: a path from
// the environment is shown in plain ASCII, cut to the line.
constexpr size_t kStatusWidth = 78;

void notice(const std::string &text) {
    std::string shown;
    for (size_t i = 0; i < text.size() && i < kStatusWidth; i++) {
        char c = text[i];
        if (c == '^') shown += '^';
        shown += c >= ' ' && c <= '~' ? c : '?';
    }
    twStatSay(shown.c_str(), ATTR_NOTICE);
    twUpdateVIO();
}

// The store gives up for the rest of the session: said once, then nothing more is tried.
void give_up(std::string why) { // a copy: the reason may live in the store that goes
    store.reset();
    state = State::unrecorded;
    notice("Progress not recorded: " + why);
}

void open_store(void) {
    if (state != State::closed) return;
    ProgressPlace place = progress_place_from_env();
    if (place.off) {
        state = State::unrecorded;
        return;
    }
    if (place.path.empty()) return give_up(place.error);
    ProgressOpened opened = progress_sqlite_open(place.path, true);
    if (!opened.store) return give_up(opened.error);
    store = std::move(opened.store);
    bank = progress_bank_key(KOVDATA);
    state = State::open;
    if (!opened.notice.empty()) notice("Progress: " + opened.notice);
}

void disarm(void) {
    if (!idle_armed) return;
    if (twkeyb) twkeyb->idle = idle_before;
    idle_armed = false;
}

// The event loop's first idle call: the first frame is drawn but still waits for the loop's
// wait to reach the display, so it is sent first and the store opened after it, making or
// syncing the file costing the start-up nothing. The hook then goes back to whatever was there.
int16_t open_when_idle(TWMSG *rec) {
    int16_t (*before)(TWMSG *) = idle_before;
    disarm();
    twPresentFrame();
    open_store();
    return before ? before(rec) : 0;
}

bool write_failed(ProgressStore *s, bool ok) {
    if (!ok && s == store.get()) give_up(s->error());
    return !ok;
}

} // namespace

void kovProgressStart(void) {
    state = State::closed;
    store.reset();
    bank.clear();
    if (twkeyb && !idle_armed) {
        idle_before = twkeyb->idle;
        twkeyb->idle = open_when_idle;
        idle_armed = true;
    }
}

void kovProgressEnd(void) {
    disarm();
    store.reset();
    state = State::closed;
}

ProgressStore *kovProgress(void) {
    open_store();
    return store.get();
}

const std::string &kovProgressBank(void) { return bank; }

bool kovProgressAdd(const ProgressAnswer &answer) {
    ProgressStore *s = kovProgress();
    return s && !write_failed(s, s->add_answer(answer));
}

bool kovProgressBeginExam(ProgressExam &exam) {
    ProgressStore *s = kovProgress();
    if (!s) return false;
    exam.bank = bank;
    return !write_failed(s, s->begin_exam(exam));
}

bool kovProgressFinishExam(const ProgressExam &exam) {
    ProgressStore *s = kovProgress();
    return s && exam.id && !write_failed(s, s->finish_exam(exam));
}

bool kovProgressExamAnswer(const ProgressExam &exam, const ExamItem &item, int position) {
    if (!exam.id) return false;
    ProgressAnswer a;
    a.bank = bank;
    a.record = item.record;
    a.fingerprint = item.fingerprint;
    a.right = exam_right(item);
    a.time = static_cast<int64_t>(std::time(nullptr));
    a.mode = kProgressExam;
    a.exam = exam.id;
    a.position = position;
    return kovProgressAdd(a);
}

bool kovProgressTries(std::vector<ProgressTry> &out) {
    out.clear();
    ProgressStore *s = kovProgress();
    if (!s) return false;
    // A failed read costs the figures of this call only: recording goes on.
    return s->tries(bank, out);
}

void kovProgressGrading(const QuestionStructure &q, int16_t number, bool right) {
    if (!kovProgress()) return;
    ProgressAnswer a;
    a.bank = bank;
    a.record = number;
    a.fingerprint = exam_fingerprint(q);
    a.right = right;
    a.time = static_cast<int64_t>(std::time(nullptr));
    a.mode = kProgressStudy;
    kovProgressAdd(a);
}
