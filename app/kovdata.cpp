// The question file "kovdata": the one question buffer every page shares, reading and writing
// a record by number, and the per-subject count shown on the main page (one pass over the file).
#include "kovtest.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

QuestionStructure Question;
int16_t record = 1;
int16_t maximum_question_number = QLASTSHOWN;
uint32_t record_length = 0;
FILE *fp = nullptr;
FILE *qp = nullptr;
int16_t file_error = 0;
int16_t num1 = 1;
TWWIN *win = nullptr;
int TRUE = 1;
int FALSE = 0;

namespace {

// A corrupt file may hold a text without its NUL; every text is cut at its last byte so
// that nothing reads past it into the next member or past the record.
void terminate_texts(QuestionStructure *q) {
    char *texts[] = {q->Question_text, q->Explanation, q->Choice1, q->Choice2, q->Choice3, q->Choice4};
    for (char *t : texts) t[QTEXTSIZE - 1] = '\0';
}

void clear_answers(void) { button1 = button2 = button3 = button4 = 0; }

// Records the count reads at a time (48 KB): one sequential pass through this buffer instead
// of a seek and a read for every record.
constexpr int COUNT_CHUNK = 16;

} // namespace

int kovReadRecord(FILE *f, int n, QuestionStructure *q) {
    record_length = static_cast<uint32_t>(n) * QRECSIZE;
    if (n < 0 || std::fseek(f, static_cast<long>(record_length), SEEK_SET) != 0) return 0;
    if (std::fread(q, QRECSIZE, 1, f) != 1) return 0;
    terminate_texts(q);
    return 1;
}

int16_t ReadData(void) {
    twWinErase(win, 0);
    fp = twFOpen(KOVDATA, "r+b");
    if (!fp) {
        twWinAtSay(win, 2, 2, "Data file corrupt or missing...or can't run from CD.");
        twUpdateVIO();
        clear_answers();
        return -1;
    }
    if (kovReadRecord(fp, record, &Question)) {
        twFClose(fp);
        fp = nullptr;
        return 0;
    }
    twWinErase(win, 0);
    twWinAtSay(win, 2, 2, "Not a valid question number!");
    twWinAtSay(win, 3, 2, "Press the appropriate PREV or NEXT pushbutton");
    twAtSay(6, 3, "                         ");
    twUpdateVIO();
    clear_answers();
    std::memset(&Question, 0, sizeof Question);
    twFClose(fp);
    fp = nullptr;
    twAtSay(6, 6, "                  ");
    return -1;
}

int16_t SaveData_B(void) {
    record_length = static_cast<uint32_t>(record) * QRECSIZE;
    // The number field takes a sign: a negative number would wrap to an offset near 4 GB
    // and grow the file there, so it is refused with the reason.
    if (record < 0) {
        twUrgentMsg("NOT saved: number below 0");
        return 0;
    }
    fp = twFOpen(KOVDATA, "r+b");
    bool saved = false;
    if (fp) {
        saved = std::fseek(fp, static_cast<long>(record_length), SEEK_SET) == 0 &&
                std::fwrite(&Question, QRECSIZE, 1, fp) == 1;
        saved = twFClose(fp) == 0 && saved;
        fp = nullptr;
    }
    // An author's work must not vanish without a word: a write that did not happen says so.
    if (!saved) twUrgentMsg("NOT saved: kovdata unwritable");
    return 0;
}

int16_t kovCountSubject(FILE *f, int16_t subject, int records) {
    std::vector<unsigned char> buf(COUNT_CHUNK * QRECSIZE);
    int16_t count = 0;
    for (int n = 0; n < records;) {
        size_t want = static_cast<size_t>(std::min(COUNT_CHUNK, records - n));
        size_t got = std::fread(buf.data(), QRECSIZE, want, f);
        for (size_t i = 0; i < got; i++) {
            int16_t s;
            std::memcpy(&s, buf.data() + i * QRECSIZE + offsetof(QuestionStructure, subject_number), sizeof s);
            if (s == subject) count++;
        }
        // Fewer whole records than asked for: the file ends here (a torn last record counts
        // as not matching, as every record after it).
        if (got < want) break;
        n += static_cast<int>(got);
    }
    // The offset of the last record of the range, as when each record was positioned to.
    if (records > 0) record_length = static_cast<uint32_t>(records - 1) * QRECSIZE;
    return count;
}

int16_t Count_Questions(void) {
    int16_t count = 0;
    qp = twFOpen(KOVDATA, "r+b");
    if (qp) {
        count = kovCountSubject(qp, num1, maximum_question_number);
        twFClose(qp);
        qp = nullptr;
    }
    twWinAtSay(win, 6, 51, "This section contains");
    twAtSayNumX(win, 6, 73, &count, "999", TWEF_INT, (tw.bg * tw.blue + tw.bold) | tw.brown, TWOF_DEFAULT, 0);
    RedrawButtons1();
    twWinAtSay(win, 7, 51, "questions!");
    return 0;
}
