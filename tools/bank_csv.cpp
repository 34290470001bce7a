// The CSV form of a bank: reading it with libcsv into checked questions, every fault named
// by file and starting line with a hint for files saved the wrong way, the layout warnings of
// each question, and writing questions back as CSV the reader takes unchanged.
#include "bank.h"

#include <charconv>
#include <cstdio>
#include <map>

#include <csv.h>

#include "text.h"
#include "visible.h"

namespace {

constexpr size_t kColumns = 3 + kBankTexts;
constexpr const char *kNumberColumns[3] = {"record", "subject", "answer"};

struct CsvRow {
    int line = 0;
    size_t count = 0;                // fields in the row, also those not kept
    std::vector<std::string> fields; // the first kColumns of them
};

// The reader's state across rows: whether the header was seen (and right), and the line each
// record number first appeared on. Rows are checked as they complete and then dropped, so
// memory does not grow with the number of rows, good or bad.
struct CsvReader {
    const std::string &name;
    std::string_view csv; // the whole input, for the header's hint
    const BankCsvOptions &options;
    BankCsvResult &result;
    bool header_seen = false;
    bool stopped = false; // the header was wrong: nothing after it is read
    std::map<int, int> first_line;
};

// What the libcsv callbacks build: the row being read, with the physical line it starts on.
struct CsvScan {
    CsvReader *reader;
    CsvRow row;
    bool row_pending = true;
};

// A number column: blanks around the digits are allowed, nothing else.
void read_number(int column, std::string_view field, long long &value, bool &ok, std::vector<std::string> &msgs) {
    const std::string what = kNumberColumns[column];
    size_t first = field.find_first_not_of(" \t"), last = field.find_last_not_of(" \t");
    ok = false;
    if (first == std::string_view::npos) {
        msgs.push_back(what + " is empty");
        return;
    }
    std::string_view digits = field.substr(first, last - first + 1);
    std::string_view unsigned_part = digits.front() == '-' || digits.front() == '+' ? digits.substr(1) : digits;
    if (unsigned_part.empty() || unsigned_part.find_first_not_of("0123456789") != std::string_view::npos) {
        // A subject may be named as the main page lists it, in any case, as on the command line.
        int subject = column == 1 ? question_subject_parse(digits) : 0;
        if (subject) {
            value = subject;
            ok = true;
            return;
        }
        msgs.push_back(what + " \"" + text_visible(field) + "\" is not a number" +
                       (column == 1 ? " or a subject name as the main page lists it" : ""));
        return;
    }
    std::string_view parsed = digits.front() == '+' ? unsigned_part : digits;
    auto [ptr, ec] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    if (ec == std::errc::result_out_of_range) {
        const char *range = column == 0 ? "0 to 999" : column == 1 ? "1 to 16" : "1 to 4";
        msgs.push_back(what + " " + std::string(digits) + " is out of range " + range);
        return;
    }
    size_t before = msgs.size();
    if (column == 0) bank_check_record_number(value, msgs);
    if (column == 1) bank_check_subject(value, msgs);
    if (column == 2) bank_check_answer(value, msgs);
    ok = msgs.size() == before;
}

// Checks one data row of nine fields; the question goes to out when the row is clean.
void read_row(const CsvRow &row, bool typography, std::map<int, int> &first_line, std::vector<std::string> &msgs,
              std::vector<BankQuestion> &out) {
    BankQuestion q;
    long long number[3] = {};
    bool number_ok[3];
    for (int c = 0; c < 3; c++) {
        read_number(c, row.fields[c], number[c], number_ok[c], msgs);
        if (c == 0 && number_ok[0]) {
            auto [it, fresh] = first_line.emplace(static_cast<int>(number[0]), row.line);
            if (!fresh)
                msgs.push_back("record " + std::to_string(number[0]) + " appears twice (first at line " +
                               std::to_string(it->second) + ")");
        }
    }
    q.record = static_cast<int>(number[0]);
    q.subject = number_ok[1] ? static_cast<int>(number[1]) : 0;
    q.answer = number_ok[2] ? static_cast<int>(number[2]) : 0;
    BankQuestion content = q;
    for (int t = 0; t < kBankTexts; t++) {
        BankText which = static_cast<BankText>(t);
        // Every fault of a text at once: one too long is so even with a character it cannot hold.
        bool ok = bank_text_from_utf8(which, row.fields[3 + t], q.text[t], msgs, typography);
        bank_check_text(which, q.text[t], msgs);
        // Already reported when it fails; do not call it empty as well.
        content.text[t] = ok ? q.text[t] : "?";
    }
    bank_check_content(content, msgs);
    if (msgs.empty()) out.push_back(std::move(q));
}

std::string_view trim_blanks(std::string_view s) {
    size_t first = s.find_first_not_of(" \t"), last = s.find_last_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : s.substr(first, last - first + 1);
}

// The column names in their order; spreadsheets capitalise them and pad them with blanks.
bool is_header(const std::vector<std::string> &fields) {
    if (fields.size() != kColumns) return false;
    for (size_t c = 0; c < kColumns; c++) {
        const char *want = c < 3 ? kNumberColumns[c] : kBankTextColumns[c - 3].name;
        if (!text_same_letters(trim_blanks(fields[c]), want)) return false;
    }
    return true;
}

// A header written with another separator: the first line split at it gives the names.
struct Separator {
    char delimiter;
    const char *hint;
};
constexpr Separator kSeparators[] = {
    {.delimiter = ';', .hint = "it is separated by semicolons: give --delimiter ';'"},
    {.delimiter = '\t', .hint = "it is separated by tabs: give --delimiter tab"},
    {.delimiter = ',', .hint = "it is separated by commas: leave out --delimiter"},
};

const char *separator_hint(std::string_view csv, char delimiter) {
    size_t start = csv.find_first_not_of("\r\n");
    if (start == std::string_view::npos) return nullptr;
    std::string_view line = csv.substr(start, csv.find_first_of("\r\n", start) - start);
    for (const Separator &sep : kSeparators) {
        if (sep.delimiter == delimiter) continue;
        std::vector<std::string> names;
        for (size_t pos = 0;;) {
            size_t end = line.find(sep.delimiter, pos);
            std::string_view name = trim_blanks(line.substr(pos, end == std::string_view::npos ? end : end - pos));
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
            names.emplace_back(name);
            if (end == std::string_view::npos) break;
            pos = end + 1;
        }
        if (is_header(names)) return sep.hint;
    }
    return nullptr;
}

// The line a byte lies on, counting CR, LF and CR LF as one line end each.
int line_of(std::string_view csv, size_t pos) {
    int line = 1;
    for (size_t i = 0; i < pos && i < csv.size(); i++)
        if (csv[i] == '\n' || (csv[i] == '\r' && (i + 1 >= csv.size() || csv[i + 1] != '\n'))) line++;
    return line;
}

std::string hex_byte(char c) {
    char buf[8];
    snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(c));
    return buf;
}

// The character set: a UTF-16 file is refused with what to do, a Windows-1252 file is
// converted when the options say so and otherwise named as such. False when nothing more
// can be read.
bool read_encoding(std::string_view &csv, std::string &converted, const std::string &name,
                   const BankCsvOptions &options, BankCsvResult &result) {
    const auto error = [&](std::string message) { bank_report(result.errors, result.error_count, std::move(message)); };
    if (csv.substr(0, 2) == "\xFF\xFE" || csv.substr(0, 2) == "\xFE\xFF") {
        error(name + ":1: the file is UTF-16 (it starts with a UTF-16 byte order mark): save it as UTF-8");
        return false;
    }
    bool utf8_bom = csv.substr(0, 3) == "\xEF\xBB\xBF";
    if (!options.cp1252) {
        // Spreadsheets often start a UTF-8 CSV with a byte order mark.
        if (utf8_bom) csv.remove_prefix(3);
        size_t bad = bank_utf8_error_at(csv);
        std::string ignored;
        size_t undefined;
        if (bad != std::string_view::npos && !bank_utf8_has_multibyte(csv) &&
            bank_cp1252_to_utf8(csv, ignored, undefined))
            error(name + ":" + std::to_string(line_of(csv, bad)) + ": the file is not UTF-8 (byte " +
                  hex_byte(csv[bad]) + ") but reads as Windows-1252: save it as UTF-8, or give --encoding cp1252");
        return true;
    }
    if (utf8_bom) {
        error(name + ":1: the file starts with a UTF-8 byte order mark: leave out --encoding cp1252");
        return false;
    }
    size_t bad;
    if (!bank_cp1252_to_utf8(csv, converted, bad)) {
        error(name + ":" + std::to_string(line_of(csv, bad)) + ": byte " + hex_byte(csv[bad]) +
              " is not a Windows-1252 character");
        return false;
    }
    csv = converted;
    return true;
}

void take_row(CsvReader &reader, const CsvRow &row) {
    if (reader.stopped) return;
    BankCsvResult &result = reader.result;
    const std::string at = reader.name + ":" + std::to_string(row.line) + ": ";
    if (!reader.header_seen) {
        reader.header_seen = true;
        if (row.count != kColumns || !is_header(row.fields)) {
            std::string msg = at + "the header must be " + kBankCsvHeader;
            if (const char *hint = separator_hint(reader.csv, reader.options.delimiter))
                msg += "; " + std::string(hint);
            bank_report(result.errors, result.error_count, msg);
            reader.stopped = true;
        }
        return;
    }
    std::vector<std::string> msgs;
    if (row.count != kColumns)
        msgs.push_back("row has " + std::to_string(row.count) + (row.count == 1 ? " field" : " fields") +
                       "; expected " + std::to_string(kColumns));
    else
        read_row(row, reader.options.typography, reader.first_line, msgs, result.questions);
    for (const std::string &m : msgs) bank_report(result.errors, result.error_count, at + m);
    if (msgs.empty() && row.count == kColumns)
        for (const std::string &w : bank_layout_warnings(result.questions.back()))
            bank_report(result.warnings, result.warning_count, at + "warning: " + w);
}

void on_field(void *s, size_t len, void *data) {
    CsvRow &row = static_cast<CsvScan *>(data)->row;
    if (row.count++ < kColumns) row.fields.emplace_back(len ? static_cast<const char *>(s) : "", len);
}

void on_row(int, void *data) {
    auto *scan = static_cast<CsvScan *>(data);
    take_row(*scan->reader, scan->row);
    scan->row.count = 0;
    scan->row.fields.clear();
    scan->row_pending = true;
}

// RFC 4180 keeps blanks as part of a field; libcsv would trim them from unquoted fields.
int no_space(unsigned char) { return 0; }

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

// Splits the input into rows and hands each to the reader. The input is fed one physical line
// at a time (CR, LF or CR LF ends one), so the line a row starts on is the line whose chunk
// holds its first byte. A syntax error stops the scan and is returned ("" when none); the
// rows completed before it have been read.
std::string scan_csv(std::string_view csv, CsvReader &reader) {
    CsvScan scan{.reader = &reader, .row = {}, .row_pending = true};
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&parser, no_space);
    csv_set_delim(&parser, static_cast<unsigned char>(reader.options.delimiter));
    int line = 1;
    std::string error;
    for (size_t pos = 0; pos < csv.size() && !reader.stopped;) {
        size_t end = csv.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = csv.size();
        } else {
            if (csv[end] == '\r' && end + 1 < csv.size() && csv[end + 1] == '\n') end++;
            end++;
        }
        std::string_view chunk = csv.substr(pos, end - pos);
        if (scan.row_pending && !is_line_break(chunk.front())) {
            scan.row.line = line;
            scan.row_pending = false;
        }
        if (csv_parse(&parser, chunk.data(), chunk.size(), on_field, on_row, &scan) != chunk.size()) {
            error = reader.name + ":" + std::to_string(line) +
                    ": a quote must open a field, close it, or be doubled inside a quoted field";
            break;
        }
        if (is_line_break(chunk.back())) line++;
        pos = end;
    }
    if (error.empty() && !reader.stopped && csv_fini(&parser, on_field, on_row, &scan) != 0)
        error = reader.name + ":" + std::to_string(scan.row.line) + ": a quoted field is not closed";
    csv_free(&parser);
    return error;
}

std::string csv_field(std::string_view text, char delimiter) {
    const char specials[] = {delimiter, '"', '\r', '\n', '\0'};
    bool quote =
        text.find_first_of(specials) != std::string_view::npos ||
        (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\t' || text.back() == '\t'));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

BankCsvResult bank_read_csv(std::string_view csv, const std::string &name, const BankCsvOptions &options) {
    BankCsvResult result;
    std::string converted;
    if (!read_encoding(csv, converted, name, options, result)) return result;
    CsvReader reader{.name = name,
                     .csv = csv,
                     .options = options,
                     .result = result,
                     .header_seen = false,
                     .stopped = false,
                     .first_line = {}};
    std::string scan_error = scan_csv(csv, reader);
    if (!reader.header_seen)
        bank_report(result.errors, result.error_count,
                    scan_error.empty() ? name + ":1: no header row; the first line must be " + kBankCsvHeader
                                       : scan_error);
    else if (!reader.stopped && !scan_error.empty())
        bank_report(result.errors, result.error_count, scan_error);
    return result;
}

std::string bank_write_csv(const std::vector<BankQuestion> &questions, bool excel) {
    std::vector<std::string> unwritable;
    return bank_write_csv(questions, BankCsvOptions{}, excel, unwritable);
}

std::string bank_write_csv(const std::vector<BankQuestion> &questions, const BankCsvOptions &form, bool excel,
                           std::vector<std::string> &unwritable) {
    const char *row_end = excel ? "\r\n" : "\n";
    const std::string sep(1, form.delimiter);
    std::string header;
    for (char c : std::string_view(kBankCsvHeader)) header += c == ',' ? sep : std::string(1, c);
    std::string out = std::string(excel && !form.cp1252 ? "\xEF\xBB\xBF" : "") + header + row_end;
    for (const BankQuestion &q : questions) {
        out += std::to_string(q.record) + sep + std::to_string(q.subject) + sep + std::to_string(q.answer);
        for (int t = 0; t < kBankTexts; t++) {
            std::string text = bank_text_to_utf8(q.text[t]);
            char32_t bad = 0;
            if (form.cp1252 && !bank_utf8_to_cp1252(std::string(text), text, bad)) {
                char buf[96];
                snprintf(buf, sizeof buf, " has U+%04X, which Windows-1252 cannot hold", static_cast<unsigned>(bad));
                unwritable.push_back("record " + std::to_string(q.record) + ": " + kBankTextColumns[t].name + buf);
            }
            out += sep + csv_field(text, form.delimiter);
        }
        out += row_end;
    }
    return out;
}
