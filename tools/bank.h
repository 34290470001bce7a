// The question bank library behind kovbank: questions as the tool sees them, the CSV, JSON,
// Aiken and GIFT forms, the kovdata image with its checks and counts, written exams, and files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "question.h"

// Records 0 to 376 exist in every padded file: the navigation visits 1 to 376.
constexpr int kBankPadRecords = QPADRECORDS;
// The main page counts the questions of a subject in records 0 to 375.
constexpr int kBankCountedRecords = QLASTSHOWN;
// The highest record the navigation shows.
constexpr int kBankLastShown = QLASTSHOWN;

// The six texts of a question, in the order of the CSV columns.
enum BankText { kBankQuestion, kBankChoice1, kBankChoice2, kBankChoice3, kBankChoice4, kBankExplanation, kBankTexts };

// Column name and record member of each text, indexed by BankText.
struct BankTextColumn {
    const char *name;
    char (QuestionStructure::*member)[QTEXTSIZE];
};
extern const BankTextColumn kBankTextColumns[kBankTexts];

// The CSV header row, without its line break.
extern const char kBankCsvHeader[];

// One question of a bank; the texts are code page 437 bytes without their NUL.
struct BankQuestion {
    int record = 0;
    int subject = 0;
    int answer = 0;
    std::array<std::string, kBankTexts> text;
};

// ---- reports (bank_rules.cpp)
// At most this many messages of one run are kept for showing; the rest are only counted, so a
// file with a million faults costs a hundred strings and a count.
constexpr size_t kBankReportLimit = 100;
// Adds one message to a capped list: kept while there is room, counted in any case.
void bank_report(std::vector<std::string> &kept, size_t &count, std::string message);

// ---- rules shared by the CSV reader and the file check (bank_rules.cpp)
// Each appends its messages ("subject 17 is out of range 1 to 16") to out.
void bank_check_record_number(long long record, std::vector<std::string> &out);
void bank_check_subject(long long subject, std::vector<std::string> &out);
void bank_check_answer(long long answer, std::vector<std::string> &out);
// Length and carriage returns of one text given in code page 437 (a line feed is the editor's
// line break and belongs in a text; a carriage return does not).
void bank_check_text(BankText which, std::string_view cp437, std::vector<std::string> &out);
// The question must say something, and the choice the answer names must not be empty.
void bank_check_content(const BankQuestion &q, std::vector<std::string> &out);

// The output window shows choice texts as stored, so a stored choice starts with its letter:
// "A. " to "D. " for choice 0 to 3. The formats of other programs carry the letter apart.
std::string bank_choice_prefix(int choice);
// The choice text without its stored letter; a text that does not start with it is whole.
std::string_view bank_choice_unlettered(std::string_view text, int choice);

// ---- the page a question is shown on (bank_layout.cpp)
// Everything the study page would not show of the question, or would show run together, and
// a record the navigation never reaches: "record 12: choice 4 starts on row 31 of 30: not
// shown". Empty when the page shows the question as written.
std::vector<std::string> bank_layout_warnings(const BankQuestion &q);

// ---- text conversion (bank_text.cpp)
// UTF-8 to code page 437: a line feed (or CR LF) is the byte 0x0A the editor stores for a line
// break. Returns false, with its messages in out, when the text is not UTF-8, holds a
// carriage return alone, or holds a character the code page cannot show or would store as a
// line break byte; such a character is held as "?" in cp437, so that the length of the text can
// still be checked (invalid UTF-8 ends the conversion where it is). With typography, the punctuation spreadsheets put in for the author
// (curly quotes, en and em dashes, the ellipsis, non-breaking blanks) becomes plain ASCII.
bool bank_text_from_utf8(BankText which, std::string_view utf8, std::string &cp437, std::vector<std::string> &out,
                         bool typography = false);
std::string bank_text_to_utf8(std::string_view cp437);
// The offset of the first byte that is not part of shortest-form UTF-8, or npos.
size_t bank_utf8_error_at(std::string_view text);
// True when the text holds a UTF-8 sequence of more than one byte.
bool bank_utf8_has_multibyte(std::string_view text);
// Windows-1252 to UTF-8; false, with bad the offset of the byte, at one of the five bytes the
// code page leaves undefined.
bool bank_cp1252_to_utf8(std::string_view cp1252, std::string &utf8, size_t &bad);
// The other way: false, with the first code point it cannot hold in bad, when Windows-1252
// has no byte for one (the rest is still converted, that one as "?").
bool bank_utf8_to_cp1252(std::string_view utf8, std::string &cp1252, char32_t &bad);

// "1 question", "2 questions": a count and its noun, as English reads.
std::string bank_count(size_t n, std::string_view noun);

// ---- CSV and JSON (bank_csv.cpp, bank_json.cpp)
struct BankCsvResult {
    std::vector<BankQuestion> questions; // valid rows, in file order
    std::vector<std::string> errors;     // "NAME:LINE: message", in line order, the first kBankReportLimit
    size_t error_count = 0;              // every error, also those not kept
    std::vector<std::string> warnings;   // "NAME:LINE: warning: record N: message", the layout, capped too
    size_t warning_count = 0;            // every warning, also those not kept
};
// How the file was written: the field separator, the character set (UTF-8 or Windows-1252)
// and whether typographic punctuation is made plain.
struct BankCsvOptions {
    char delimiter = ',';
    bool cp1252 = false;
    bool typography = false;
};
// Reads a CSV bank row by row, keeping only the questions and the first errors and warnings;
// name is the file name the messages start with, shown as given (pass it escaped). A field
// quoted in a message has its control characters escaped.
BankCsvResult bank_read_csv(std::string_view csv, const std::string &name, const BankCsvOptions &options = {});
// With excel, the CSV a spreadsheet opens as UTF-8: a byte order mark first and CR LF after
// every row (line feeds inside a text stay line feeds).
std::string bank_write_csv(const std::vector<BankQuestion> &questions, bool excel = false);
// The same in the form a spreadsheet saved it, as build reads it back with the same options:
// form's separator, and with form.cp1252 the texts in Windows-1252 (no byte order mark then,
// even with excel). A text holding a character Windows-1252 lacks is named in unwritable
// ("record 3: choice1 has U+2591, which Windows-1252 cannot hold"), its row written all the same.
std::string bank_write_csv(const std::vector<BankQuestion> &questions, const BankCsvOptions &form, bool excel,
                           std::vector<std::string> &unwritable);
std::string bank_write_json(const std::vector<BankQuestion> &questions);

// ---- Aiken and GIFT, the question formats of the learning platforms (bank_aiken.cpp,
// bank_gift.cpp, bank_import.cpp)
enum BankImportStatus {
    kBankImportOk,      // a question a record holds
    kBankImportSkipped, // a question type the study guide cannot grade: a note, not an error
    kBankImportBad,     // a fault the author must fix
};

// A feedback of a GIFT question, which the explanation takes in: "the general feedback", "the
// feedback of choice B".
struct BankImportFeedback {
    std::string source;
    std::string text; // UTF-8
};

// One question as a format reader found it; texts in UTF-8, choices without their letter.
struct BankImportItem {
    int line = 0;      // the question's first line
    std::string label; // its name, or its first words when it has none
    BankImportStatus status = kBankImportOk;
    std::string why; // skipped or bad: what is wrong and what to do
    int subject = 0; // the subject the file names for it; 0 when it names none
    int answer = 0;  // 1 to 4
    int choices = 0; // 2 to 4
    std::array<std::string, kBankTexts> text;
    // When there is any, the explanation is made of these, the first whole and the others
    // after it, one a line, as far as they fit; text[kBankExplanation] is not used then.
    std::vector<BankImportFeedback> feedback;
    std::vector<std::string> notes; // what the record drops of a question it holds
};
// Each reader goes through the whole file once and hands each question to take as soon as it
// has read it, so that it keeps one question at a time. A UTF-8 byte order mark is allowed,
// and lines end with LF, CR LF or CR alone, as build reads them.
using BankImportSink = std::function<void(BankImportItem &&)>;
void bank_read_aiken(std::string_view input, const BankImportSink &take);
void bank_read_gift(std::string_view input, const BankImportSink &take);
// The same, every question in a list, for a file known to be small.
std::vector<BankImportItem> bank_read_aiken(std::string_view input);
std::vector<BankImportItem> bank_read_gift(std::string_view input);
// The lines of a file one at a time, without their ends (LF, CR LF or CR alone), after a
// UTF-8 byte order mark; number is the line last given, from 1.
struct BankImportLines {
    std::string_view rest;
    int number = 0;
    bool next(std::string_view &line);
};
BankImportLines bank_import_lines(std::string_view input);
// Whether the file is UTF-16: it starts with a UTF-16 byte order mark, or with an ASCII
// character and a NUL byte in either order, as a UTF-16 file without the mark does.
bool bank_import_is_utf16(std::string_view input);
// The first words of a text, as messages quote a question that has no name.
std::string bank_import_label(std::string_view utf8);

struct BankImportOptions {
    int subject = 0;   // for the questions the file gives none; 0: none, which is a fault
    std::string name;  // the file's name, as messages start with it (escaped)
    bool typography = false; // typographic punctuation made plain, as build's option does
};
struct BankImportPlan {
    std::vector<BankQuestion> questions; // the questions to add, in file order, records unset
    std::vector<int> lines;              // the first line of each
    std::vector<std::string> messages;   // "NAME:LINE: \"label\": ...", skipped, bad and notes, the first kBankReportLimit
    size_t message_count = 0;            // all of them
    int skipped = 0;                     // question types the study guide cannot grade
    int bad = 0;                         // questions with a fault
    size_t room = SIZE_MAX;              // how many questions are kept: the free records
    size_t over = 0;                     // questions that read clean beyond room, only counted
    int over_line = 0;                   // the first line of the first of them
};
// Checks one item with build's rules (code page 437, field lengths, content), adds the choice
// letters, gives it its subject (the file's, else the options'), makes its explanation of its
// feedback, and adds it to the plan: kept while there is room, else counted in over.
void bank_import_take(BankImportPlan &plan, const BankImportItem &item, const BankImportOptions &options);
// Every item taken in turn, with room for all.
BankImportPlan bank_import_plan(const std::vector<BankImportItem> &items, int subject, const std::string &name,
                                bool typography = false);
// A record imported questions may fill: one of 1 to kBankLastShown with answer 0 and an empty
// question text, or one past the end of the image.
bool bank_record_free(std::string_view image, int record);
// Puts the questions into the lowest free records in turn, numbering them, and writes them into
// the image, grown to kBankPadRecords records when one lands past its end. Returns how many
// fit; when not all do, neither the image nor the questions change.
size_t bank_import_place(std::string &image, std::vector<BankQuestion> &questions);

// How many choices a question shows: up to its last non-empty one, and at least its answer.
int bank_choices_shown(const BankQuestion &q);
// Whether another program can take the question: an answer of 1 to 4, a question text, two
// choices or more, and a subject of 1 to 16 where the format has subjects. Notes say why not.
bool bank_export_fits(const BankQuestion &q, bool with_subject, std::vector<std::string> &notes);
// Notes on the texts from the question's up to text last whose blanks at either end import
// would drop, as the format trims its texts (a text of blanks alone among them).
void bank_export_note_blanks(const BankQuestion &q, int last, const char *format, std::vector<std::string> &notes);
// Notes on the choices import would store otherwise than they are: one without its letter
// ("A. " to "D. ") gets it, and a letter alone is read as an empty choice.
void bank_export_note_letters(const BankQuestion &q, std::vector<std::string> &notes);
// The questions in Aiken or GIFT, UTF-8, in their order. A question the format cannot carry is
// left out with a note "record N: ..." in notes; so is what the format changes (Aiken has one
// line per text).
std::string bank_write_aiken(const std::vector<BankQuestion> &questions, std::vector<std::string> &notes);
std::string bank_write_gift(const std::vector<BankQuestion> &questions, std::vector<std::string> &notes);

// ---- the kovdata image (bank_file.cpp)
// The file bytes for a set of valid questions: each at its record number, texts zero-filled
// after their NUL, gaps as zero records, padded to kBankPadRecords records when pad is set.
std::string bank_image(const std::vector<BankQuestion> &questions, bool pad);

struct BankDecoded {
    size_t records = 0;                  // whole records in the file
    size_t trailing_bytes = 0;           // bytes of a cut-short last record
    std::vector<BankQuestion> questions; // every record that is not empty, by number
    std::vector<std::string> problems;   // "record 12: message", by record number, the first kBankReportLimit
    size_t problem_count = 0;            // every problem, also those not kept
};
// An empty record has answer and subject 0 and six empty texts (the all-zero padding is
// one); it is neither a question nor a problem. A text with no NUL is taken whole.
BankDecoded bank_decode(std::string_view image);

struct BankStats {
    size_t records = 0;
    std::array<int, QSUBJECTS> per_subject{}; // as the main page counts: records 0 to 375
    int counted = 0;                          // their sum
    bool record0_counted = false;             // record 0 counts but is never shown
    bool last_shown_uncounted = false;        // record 376 is shown but not counted
    int beyond_navigation = 0;                // questions in records 377 and above
};
BankStats bank_stats(const BankDecoded &decoded);
std::string bank_format_stats(const BankStats &stats, const std::string &name);

// ---- written exams (bank_exam.cpp)
enum BankExamFormat { kBankExamText, kBankExamMarkdown, kBankExamHtml };

struct BankExam {
    std::vector<int> subjects;           // as chosen, each once
    uint64_t seed = 0;                   // the order depends on it and the bank alone
    std::vector<BankQuestion> questions; // the questions asked, in exam order
    size_t available = 0;                // questions of the subjects that could be asked
    std::vector<int> unshown;            // records of the subjects the navigation never shows
    std::vector<int> bad_answer;         // records of the subjects with an answer outside 1 to 4
};
// Picks up to count questions (0: all) of the subjects in a random order reproducible by seed.
BankExam bank_exam_compose(const std::vector<BankQuestion> &questions, const std::vector<int> &subjects, size_t count,
                           uint64_t seed);
// The exam as printed: a header, the questions with their choices, then on a new page the key.
std::string bank_exam_write(const BankExam &exam, BankExamFormat format, bool key_only);

// ---- files (bank_io.cpp); "-" names standard input or output
// Messages name the path with its control characters escaped.
bool bank_load(const std::string &path, std::string &bytes, std::string &error);

// Whether a save keeps the file it replaces.
enum class BankBackup { kNone, kKeep };
// Writes to a temporary file beside path and renames it over path, so an existing file is
// either left alone or wholly replaced; the folder is synced after the rename. A symbolic link
// is followed and its target replaced, in the target's directory; an existing file that is not
// a regular one (a device, a FIFO, a socket, a directory) is refused and left alone, and so is
// a read-only one unless force is set. With BankBackup::kKeep the file replaced stays as the
// file's name with "~" added, beside it, which then goes to kept ("" when there was no file to
// keep); the old contents are under one of the two names at every moment.
bool bank_save(const std::string &path, std::string_view bytes, std::string &error,
               BankBackup backup = BankBackup::kNone, std::string *kept = nullptr, bool force = false);

// The steps of a save, for a writer that puts several files in place together. bank_stage
// creates a new file beside final exclusively under a random name (nothing already there is
// opened or followed), with mode, and writes and syncs bytes into it; its name goes to temp.
// Until bank_commit renames it over final (and syncs the folder) or bank_unstage removes it,
// an ending signal (SIGINT, SIGTERM, SIGHUP) removes it before the program ends.
bool bank_stage(const std::string &final, std::string_view bytes, mode_t mode, std::string &temp,
                std::string &error);
void bank_unstage(const std::string &temp);
bool bank_commit(const std::string &temp, const std::string &final, std::string &error);

// The lock on a question file that build and import hold from reading the old file to the
// rename of the new one over it; the study guide's save takes the same lock around its write,
// so a save lands in the old file before it is read or in the new one after the rename.
struct BankLock {
    int fd = -1;
    BankLock() = default;
    BankLock(const BankLock &) = delete;
    BankLock &operator=(const BankLock &) = delete;
    ~BankLock();
};
// Locks the file at path (through its links), waiting a few seconds for a save to end; a path
// with no file, or with one that cannot be opened, is not locked and passes, the save saying
// what is wrong. False, with the message, when the lock stays taken.
bool bank_lock(const std::string &path, BankLock &lock, std::string &error);
