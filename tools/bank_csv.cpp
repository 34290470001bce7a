// The CSV form of a bank: reading it with libcsv into checked questions, every fault named
// by file and starting line, and writing questions back as CSV the reader takes unchanged.
#include "bank.h"

#include <charconv>
#include <map>

#include <csv.h>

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
        msgs.push_back(what + " \"" + text_visible(field) + "\" is not a number");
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
void read_row(const CsvRow &row, std::map<int, int> &first_line, std::vector<std::string> &msgs,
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
        if (bank_text_from_utf8(which, row.fields[3 + t], q.text[t], msgs)) {
            bank_check_text(which, q.text[t], msgs);
            content.text[t] = q.text[t];
        } else {
            // Already reported; do not call it empty as well.
            content.text[t] = "?";
        }
    }
    bank_check_content(content, msgs);
    if (msgs.empty()) out.push_back(std::move(q));
}

void take_row(CsvReader &reader, const CsvRow &row) {
    if (reader.stopped) return;
    BankCsvResult &result = reader.result;
    const std::string at = reader.name + ":" + std::to_string(row.line) + ": ";
    if (!reader.header_seen) {
        reader.header_seen = true;
        bool right = row.count == kColumns;
        for (size_t c = 0; right && c < kColumns; c++)
            right = row.fields[c] == (c < 3 ? kNumberColumns[c] : kBankTextColumns[c - 3].name);
        if (!right) {
            bank_report(result.errors, result.error_count, at + "the header must be " + kBankCsvHeader);
            reader.stopped = true;
        }
        return;
    }
    std::vector<std::string> msgs;
    if (row.count != kColumns)
        msgs.push_back("row has " + std::to_string(row.count) + (row.count == 1 ? " field" : " fields") +
                       "; expected " + std::to_string(kColumns));
    else
        read_row(row, reader.first_line, msgs, result.questions);
    for (const std::string &m : msgs) bank_report(result.errors, result.error_count, at + m);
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

std::string csv_field(std::string_view text) {
    bool quote =
        text.find_first_of(",\"\r\n") != std::string_view::npos ||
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

BankCsvResult bank_read_csv(std::string_view csv, const std::string &name) {
    BankCsvResult result;
    // Spreadsheets often start a UTF-8 CSV with a byte order mark.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
    CsvReader reader{.name = name, .result = result, .header_seen = false, .stopped = false, .first_line = {}};
    std::string scan_error = scan_csv(csv, reader);
    if (!reader.header_seen)
        bank_report(result.errors, result.error_count,
                    scan_error.empty() ? name + ":1: no header row; the first line must be " + kBankCsvHeader
                                       : scan_error);
    else if (!reader.stopped && !scan_error.empty())
        bank_report(result.errors, result.error_count, scan_error);
    return result;
}

std::string bank_write_csv(const std::vector<BankQuestion> &questions) {
    std::string out = std::string(kBankCsvHeader) + "\n";
    for (const BankQuestion &q : questions) {
        out += std::to_string(q.record) + "," + std::to_string(q.subject) + "," + std::to_string(q.answer);
        for (const std::string &t : q.text) out += "," + csv_field(bank_text_to_utf8(t));
        out += "\n";
    }
    return out;
}
