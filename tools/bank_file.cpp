// The kovdata image: questions laid out as 3004-byte records or added into its free ones, records
// read back with every problem named by record number, and the per-subject counts of the main page.
#include "bank.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

namespace {

// Reads one record; has_nul tells which texts end inside their 500 bytes.
BankQuestion decode_record(const char *bytes, size_t number, std::array<bool, kBankTexts> &has_nul) {
    // The record is copied into a structure because the image is plain bytes with no promise of
    // alignment. The caller must have QRECSIZE bytes there, which bank_decode ensures by visiting
    // whole records only.
    QuestionStructure rec;
    memcpy(&rec, bytes, QRECSIZE);
    BankQuestion q;
    q.record = static_cast<int>(number);
    q.subject = rec.subject_number;
    q.answer = rec.answer;
    for (int t = 0; t < kBankTexts; t++) {
        const char *text = rec.*(kBankTextColumns[t].member);
        // The search stops at the field's end, so a text without a NUL is taken at its full size
        // and does not run into the next field.
        const void *nul = memchr(text, 0, QTEXTSIZE);
        has_nul[t] = nul != nullptr;
        q.text[t].assign(text, nul ? static_cast<const char *>(nul) - text : QTEXTSIZE);
    }
    return q;
}

// Bytes after a NUL carry no meaning, so a record the editor blanked is as empty as padding.
bool is_empty(const BankQuestion &q) {
    // A subject or answer number alone makes the record count as used, so it is checked and
    // reported.
    if (q.answer != 0 || q.subject != 0) return false;
    return std::all_of(q.text.begin(), q.text.end(), [](const std::string &t) { return t.empty(); });
}

// The messages carry no record number; bank_decode puts it in front.
void check_record(const BankQuestion &q, const std::array<bool, kBankTexts> &has_nul, std::vector<std::string> &msgs) {
    if (q.record > QRECORDMAX)
        msgs.push_back("beyond " + std::to_string(QRECORDMAX) + ", the highest record number the editor writes");
    bank_check_subject(q.subject, msgs);
    bank_check_answer(q.answer, msgs);
    for (int t = 0; t < kBankTexts; t++) {
        if (!has_nul[t])
            msgs.push_back(std::string(kBankTextColumns[t].name) + " has no NUL in its " + std::to_string(QTEXTSIZE) +
                           " bytes");
        else
            bank_check_text(static_cast<BankText>(t), q.text[t], msgs);
    }
    bank_check_content(q, msgs);
}

// Writes q over its record of an image that holds it.
void put_record(std::string &image, const BankQuestion &q) {
    // The assertion is gone in builds with NDEBUG, so callers must size the image first:
    // bank_image from the highest record, bank_import_place by growing it.
    assert(q.record >= 0 && (static_cast<size_t>(q.record) + 1) * QRECSIZE <= image.size());
    QuestionStructure rec;
    // Clearing the whole record ends every text with a NUL and leaves nothing of the old contents
    // behind a shorter text.
    memset(&rec, 0, sizeof rec);
    rec.answer = static_cast<int16_t>(q.answer);
    rec.subject_number = static_cast<int16_t>(q.subject);
    // At most QTEXTSIZE - 1 bytes are copied, so the last byte stays NUL; a longer text is cut
    // there.
    for (int t = 0; t < kBankTexts; t++)
        memcpy(rec.*(kBankTextColumns[t].member), q.text[t].data(),
               std::min(q.text[t].size(), static_cast<size_t>(QTEXTSIZE - 1)));
    memcpy(image.data() + static_cast<size_t>(q.record) * QRECSIZE, &rec, QRECSIZE);
}

} // namespace

// Records nobody claims stay zero, which bank_decode skips as empty. Without pad, questions in
// records 1 and 5 give six records, 18024 bytes. pad sets a minimum size and not a limit. If two
// questions name the same record, the later one stays.
std::string bank_image(const std::vector<BankQuestion> &questions, bool pad) {
    size_t count = pad ? kBankPadRecords : 0;
    for (const BankQuestion &q : questions) {
        assert(q.record >= 0);
        count = std::max(count, static_cast<size_t>(q.record) + 1);
    }
    std::string image(count * QRECSIZE, '\0');
    for (const BankQuestion &q : questions) put_record(image, q);
    return image;
}

bool bank_record_free(std::string_view image, int record) {
    if (record < 1 || record > kBankLastShown) return false;
    size_t at = static_cast<size_t>(record) * QRECSIZE;
    // A record past the end or cut short by it counts as free, because bank_import_place can grow
    // the image.
    if (at + QRECSIZE > image.size()) return true;
    QuestionStructure rec;
    memcpy(&rec, image.data() + at, QRECSIZE);
    // Looks at less than is_empty does: a record with only a subject number is free here, yet
    // bank_decode returns it as a question.
    return rec.answer == 0 && rec.Question_text[0] == '\0';
}

// All places are found before anything is written. A result below the number of questions is the
// count of free records, and then neither image nor questions have changed.
size_t bank_import_place(std::string &image, std::vector<BankQuestion> &questions) {
    std::vector<int> records;
    for (int r = 1; r <= kBankLastShown && records.size() < questions.size(); r++)
        if (bank_record_free(image, r)) records.push_back(r);
    if (records.size() < questions.size()) return records.size();
    // Records were gathered in rising order, so the last is the highest and one test covers them
    // all. back() needs the check for an empty list, which occurs when there are no questions.
    if (!records.empty() && (static_cast<size_t>(records.back()) + 1) * QRECSIZE > image.size())
        image.resize(static_cast<size_t>(kBankPadRecords) * QRECSIZE, '\0');
    for (size_t i = 0; i < questions.size(); i++) {
        // The caller's questions receive their record numbers, lowest free record first.
        questions[i].record = records[i];
        put_record(image, questions[i]);
    }
    return questions.size();
}

BankDecoded bank_decode(std::string_view image) {
    BankDecoded d;
    // An image of 6018 bytes gives records 0 and 1 and 10 trailing bytes, reported below as record
    // 2 cut short.
    d.records = image.size() / QRECSIZE;
    d.trailing_bytes = image.size() % QRECSIZE;
    for (size_t n = 0; n < d.records; n++) {
        std::array<bool, kBankTexts> has_nul;
        BankQuestion q = decode_record(image.data() + n * QRECSIZE, n, has_nul);
        // Skipped records leave no gap in the result, so a question's place in the vector is not
        // its record number.
        if (is_empty(q)) continue;
        std::vector<std::string> msgs;
        check_record(q, has_nul, msgs);
        for (const std::string &m : msgs)
            bank_report(d.problems, d.problem_count, "record " + std::to_string(n) + ": " + m);
        // Questions with problems are kept as well, so users of the result must test subject and
        // answer themselves.
        d.questions.push_back(std::move(q));
    }
    if (d.trailing_bytes)
        bank_report(d.problems, d.problem_count,
                    "size " + std::to_string(image.size()) + " bytes is not a multiple of " + std::to_string(QRECSIZE) +
                        ": record " + std::to_string(d.records) + " is cut short after " +
                        std::to_string(d.trailing_bytes) + " bytes");
    return d;
}

BankStats bank_stats(const BankDecoded &decoded) {
    BankStats s;
    s.records = decoded.records;
    for (const BankQuestion &q : decoded.questions) {
        bool known = q.subject >= 1 && q.subject <= QSUBJECTS;
        // The subject must be known before it serves as an index, as decoded questions can hold
        // any number.
        if (q.record < kBankCountedRecords && known) {
            s.per_subject[q.subject - 1]++;
            s.counted++;
            if (q.record == 0) s.record0_counted = true;
        }
        // This and the next count stand apart from the test above; questions beyond the navigation
        // are counted whatever their subject.
        if (q.record == kBankLastShown && known) s.last_shown_uncounted = true;
        if (q.record > kBankLastShown) s.beyond_navigation++;
    }
    return s;
}

std::string bank_format_stats(const BankStats &s, const std::string &name) {
    std::string out = name + ": " + std::to_string(s.records) + (s.records == 1 ? " record" : " records") +
                      "; questions per subject in records 0 to " + std::to_string(kBankCountedRecords - 1) +
                      ", as the main page counts them:\n";
    char line[80];
    for (int i = 0; i < QSUBJECTS; i++) {
        // The std::string gives %s a text ending in NUL and lives until the statement is done.
        // snprintf cuts a line that would not fit.
        snprintf(line, sizeof line, "%3d  %-24s%5d\n", i + 1, std::string(question_subject_name(i + 1)).c_str(),
                 s.per_subject[i]);
        out += line;
    }
    snprintf(line, sizeof line, "     %-24s%5d\n", "total", s.counted);
    out += line;
    if (s.record0_counted) out += "record 0 is counted but the navigation never shows it\n";
    if (s.last_shown_uncounted)
        out += "record " + std::to_string(kBankLastShown) + " is shown by the navigation but not counted\n";
    if (s.beyond_navigation)
        out += std::to_string(s.beyond_navigation) + (s.beyond_navigation == 1 ? " question" : " questions") +
               " in records " + std::to_string(kBankLastShown + 1) + " and above: the navigation never reaches " +
               (s.beyond_navigation == 1 ? "it" : "them") + "\n";
    // The first missing record has the number s.records, but an empty image starts at 1, since the
    // navigation never shows record 0.
    if (s.records < static_cast<size_t>(kBankPadRecords))
        out += "records " + std::to_string(std::max<size_t>(s.records, 1)) + " to " + std::to_string(kBankLastShown) +
               " are missing: the navigation reports them as not valid\n";
    return out;
}
