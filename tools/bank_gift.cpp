// GIFT, the learning platforms' question text format, in the part the study guide can grade:
// multiple choice with one right answer among two to four, and true/false. Other types are noted.
#include "bank.h"

#include <cctype>

#include "bank_html.h"
#include "cp437.h"

namespace {

// Reads GIFT text into import items and writes bank questions back as GIFT. bank_read_gift gathers
// lines into blocks ended by a blank line and remembers the subject of the latest category;
// read_question parts a block into name, format, text and answers, and read_answer_block picks the
// reader for the kind of question. The pieces stay escaped until gift_clean resolves them, because
// the searches for braces, marks and hashes must still see the backslashes. A question that cannot
// be used still yields an item, with a status and a reason.
enum GiftFormat { kGiftMoodle, kGiftHtml, kGiftPlain, kGiftMarkdown };

struct GiftFormatName {
    std::string_view name;
    GiftFormat format;
};
// Compared exactly as written, in lower case. No name begins another, so their order does not
// matter; a question without one is read as kGiftMoodle.
constexpr GiftFormatName kGiftFormats[] = {
    {.name = "[plain]", .format = kGiftPlain},
    {.name = "[markdown]", .format = kGiftMarkdown},
    {.name = "[moodle]", .format = kGiftMoodle},
    {.name = "[html]", .format = kGiftHtml},
};

// The characters GIFT escapes with a backslash; "\n" stands for a line feed.
constexpr std::string_view kGiftSpecial = "\\~=#{}:";

// Messages for the question types a record cannot hold.
constexpr const char kNoChoices[] = " has no choices to grade";
constexpr const char kOneRightAnswer[] = "; a record has one right answer";

// A record holds four choices; past that the answers are only counted.
constexpr size_t kMaxChoices = 4;

// What takes the blank of a missing-word question in its text.
constexpr std::string_view kBlank = "_____";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim_space(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// The first of the characters in what at or after pos that no backslash escapes.
size_t find_unescaped_any(std::string_view s, std::string_view what, size_t pos = 0) {
    // A backslash takes the character after it out of the search: in "a\=b=c" the first "=" found
    // is at 4, not 2. pos must not point between a backslash and its character.
    for (size_t i = pos; i < s.size(); i++) {
        if (s[i] == '\\')
            i++;
        else if (what.find(s[i]) != std::string_view::npos)
            return i;
    }
    return std::string_view::npos;
}

// Finds what as a whole string, where find_unescaped_any stops at any one of its characters.
size_t find_unescaped(std::string_view s, std::string_view what, size_t pos = 0) {
    for (size_t i = pos; i < s.size(); i++) {
        if (s[i] == '\\')
            i++;
        else if (s.substr(i, what.size()) == what)
            return i;
    }
    return std::string_view::npos;
}

// A format marker at the start of a part ("[html]", after blanks) is taken off it: the part's
// own format, else the one it inherits from its question.
GiftFormat take_format(std::string_view &part, GiftFormat inherited) {
    std::string_view s = part;
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    for (const GiftFormatName &f : kGiftFormats)
        if (s.substr(0, f.name.size()) == f.name) {
            part = s.substr(f.name.size());
            return f.format;
        }
    return inherited;
}

std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        // A backslash at the very end has nothing to escape and is kept.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
        } else if (s[i + 1] == 'n') {
            out += '\n';
            i++;
        } else if (kGiftSpecial.find(s[i + 1]) != std::string_view::npos) {
            out += s[++i];
        } else {
            out += s[i]; // not an escape: the backslash stays
        }
    }
    return out;
}

// A text of the file as stored: the file's line breaks and the indentation around them are
// layout, escapes are resolved, and HTML becomes the text it shows.
std::string gift_clean(std::string_view raw, GiftFormat format) {
    std::string joined;
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] != '\n') {
            joined += raw[i];
            continue;
        }
        while (!joined.empty() && (joined.back() == ' ' || joined.back() == '\t')) joined.pop_back();
        while (i + 1 < raw.size() && (raw[i + 1] == ' ' || raw[i + 1] == '\t')) i++;
        joined += ' ';
    }
    std::string text = unescape(joined);
    if (format == kGiftMoodle || format == kGiftHtml) text = bank_html_text(text, format == kGiftMoodle);
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A part in the format its marker names, or the question's.
std::string gift_part(std::string_view raw, GiftFormat inherited) {
    GiftFormat format = take_format(raw, inherited);
    return gift_clean(raw, format);
}

// The category's last part names the subject of the questions that follow. A "/" parts the
// path and "//" stands for a "/" in a name, as in "POWER PLANT//PROPELLER".
int category_subject(std::string_view path) {
    // Starts with one empty part, so back() is valid from the first character and for an empty
    // path.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size(); i++) {
        if (path[i] != '/')
            parts.back() += path[i];
        else if (i + 1 < path.size() && path[i + 1] == '/')
            parts.back() += path[i++];
        else
            parts.emplace_back();
    }
    // Subject numbers start at 1, so 0 means no match. If the last part fails, it is joined to the
    // one before: "BANK/POWER PLANT/PROPELLER" is tried as "POWER PLANT/PROPELLER".
    if (int subject = question_subject_parse(parts.back())) return subject;
    // A name whose own "/" was not doubled.
    return parts.size() < 2 ? 0 : question_subject_parse(parts[parts.size() - 2] + "/" + parts.back());
}

// The length of the weight an answer starts with ("%50%", "%-33.3%"), 0 when it has none.
size_t weight_length(std::string_view part) {
    if (part.empty() || part[0] != '%') return 0;
    size_t i = 1;
    if (i < part.size() && part[i] == '-') i++;
    size_t digits = i;
    while (i < part.size() && (std::isdigit(static_cast<unsigned char>(part[i])) || part[i] == '.')) i++;
    return i > digits && i < part.size() && part[i] == '%' ? i + 1 : 0;
}

struct GiftAnswer {
    char mark; // '=' right, '~' wrong
    // Views into the question's block, still escaped, so they are valid only as long as the block
    // is.
    std::string_view text, feedback;
};

// The answers of a block: the first kMaxChoices of them, and what all of them are.
struct GiftAnswers {
    std::vector<GiftAnswer> first;
    size_t count = 0;
    int right = 0, wrong = 0;
    bool weighted = false, arrows = false;
};

GiftAnswers split_answers(std::string_view body) {
    GiftAnswers answers;
    for (size_t at = find_unescaped_any(body, "=~"); at != std::string_view::npos;) {
        size_t next = find_unescaped_any(body, "=~", at + 1);
        std::string_view part = trim_space(body.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        size_t weight = weight_length(part);
        answers.weighted = answers.weighted || weight > 0;
        part.remove_prefix(weight);
        size_t hash = find_unescaped(part, "#");
        GiftAnswer a{.mark = body[at], .text = part.substr(0, hash), .feedback = {}};
        if (hash != std::string_view::npos) a.feedback = part.substr(hash + 1);
        answers.arrows = answers.arrows || find_unescaped(a.text, "->") != std::string_view::npos;
        (a.mark == '=' ? answers.right : answers.wrong)++;
        if (answers.count++ < kMaxChoices) answers.first.push_back(a);
        at = next;
    }
    return answers;
}

void item_set(BankImportItem &item, BankImportStatus status, std::string why) {
    item.status = status;
    item.why = std::move(why);
}

std::string feedback_of(int choice) { return "the feedback of choice " + std::string(1, static_cast<char>('A' + choice)); }

// The explanation takes the general feedback first, then the right answer's, then the wrong
// answers' in their order: the first there is, and the others as they fit.
void add_feedback(BankImportItem &item, std::string source, std::string text) {
    if (!text.empty()) item.feedback.push_back({.source = std::move(source), .text = std::move(text)});
}

// What an answer block holds, for a block with text after it.
enum GiftBlock { kGiftEssay, kGiftNumerical, kGiftTrueFalse, kGiftChoices };

// {T}, {TRUE}, {F}, {FALSE}, each with up to two feedbacks: first the one a wrong answer gets,
// then the right one's.
bool read_true_false(BankImportItem &item, std::string_view body, GiftFormat format) {
    size_t hash = find_unescaped(body, "#");
    std::string head;
    for (char c : trim_space(body.substr(0, hash)))
        head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool truth = head == "t" || head == "true";
    if (!truth && head != "f" && head != "false") return false;
    item.choices = 2;
    item.text[kBankChoice1] = "True";
    item.text[kBankChoice2] = "False";
    item.answer = truth ? 1 : 2;
    if (hash == std::string_view::npos) return true;
    size_t second = find_unescaped(body, "#", hash + 1);
    std::string_view wrong = body.substr(hash + 1, second == std::string_view::npos ? second : second - hash - 1);
    if (second != std::string_view::npos) add_feedback(item, feedback_of(item.answer - 1), gift_part(body.substr(second + 1), format));
    add_feedback(item, feedback_of(2 - item.answer), gift_part(wrong, format));
    return true;
}

void read_multiple_choice(BankImportItem &item, std::string_view body, GiftFormat format) {
    size_t first = find_unescaped_any(body, "=~");
    if (first == std::string_view::npos) {
        item_set(item, kBankImportSkipped, std::string("a short-answer question (an answer without = or ~)") + kNoChoices);
        return;
    }
    if (first != 0) {
        item_set(item, kBankImportBad, "text before the first answer; begin every answer with = (right) or ~ (wrong)");
        return;
    }
    GiftAnswers answers = split_answers(body);
    if (answers.wrong == 0) {
        item_set(item, kBankImportSkipped,
                 answers.arrows ? "a matching question (->) cannot be held in a record"
                                : std::string("a short-answer question (only = answers)") + kNoChoices);
    } else if (answers.right == 0) {
        if (answers.weighted)
            item_set(item, kBankImportSkipped,
                     std::string("a multiple-response question (answer weights %...% and no = answer)") + kOneRightAnswer);
        else
            item_set(item, kBankImportBad, "no right answer; mark the right choice with = instead of ~");
    } else if (answers.right > 1) {
        item_set(item, kBankImportSkipped,
                 "a multiple-response question (" + std::to_string(answers.right) + " right answers, =)" + kOneRightAnswer);
    } else if (answers.count > kMaxChoices) {
        item_set(item, kBankImportSkipped, std::to_string(answers.count) + " choices; a record holds at most four");
    } else {
        if (answers.weighted) item.notes.push_back("partial credit (%...%) is dropped: the = answer is the one right answer");
        item.choices = static_cast<int>(answers.count);
        for (size_t c = 0; c < answers.first.size(); c++) {
            item.text[kBankChoice1 + c] = gift_part(answers.first[c].text, format);
            if (answers.first[c].mark == '=') item.answer = static_cast<int>(c) + 1;
        }
        add_feedback(item, feedback_of(item.answer - 1), gift_part(answers.first[item.answer - 1].feedback, format));
        for (size_t c = 0; c < answers.first.size(); c++)
            if (answers.first[c].mark == '~') add_feedback(item, feedback_of(static_cast<int>(c)), gift_part(answers.first[c].feedback, format));
    }
}

GiftBlock read_answer_block(BankImportItem &item, std::string_view block, GiftFormat format) {
    size_t general = find_unescaped(block, "####");
    if (general != std::string_view::npos) {
        add_feedback(item, "the general feedback", gift_part(block.substr(general + 4), format));
        block = block.substr(0, general);
    }
    std::string_view body = trim_space(block);
    if (body.empty()) {
        item_set(item, kBankImportSkipped, std::string("an essay question ({})") + kNoChoices);
        return kGiftEssay;
    }
    if (body[0] == '#') {
        item_set(item, kBankImportSkipped, std::string("a numerical question ({#...})") + kNoChoices);
        return kGiftNumerical;
    }
    if (read_true_false(item, body, format)) return kGiftTrueFalse;
    read_multiple_choice(item, body, format);
    return kGiftChoices;
}

BankImportItem read_question(int line, std::string_view s, int subject) {
    BankImportItem item;
    item.line = line;
    item.subject = subject;
    size_t i = s.find_first_not_of(" \t\n");
    std::string name;
    if (s.substr(i, 2) == "::") {
        size_t end = find_unescaped(s, "::", i + 2);
        if (end == std::string_view::npos) {
            item.label = bank_import_label(gift_clean(s, kGiftPlain));
            item_set(item, kBankImportBad, "the question's name after :: does not end with ::");
            return item;
        }
        name = gift_clean(s.substr(i + 2, end - i - 2), kGiftPlain);
        i = s.find_first_not_of(" \t\n", end + 2);
    }
    if (i == std::string_view::npos) i = s.size();
    std::string_view rest = s.substr(i);
    GiftFormat format = take_format(rest, kGiftMoodle);
    size_t open = find_unescaped(rest, "{");
    std::string_view before = rest.substr(0, open);
    item.text[kBankQuestion] = gift_clean(before, format);
    item.label = name.empty() ? bank_import_label(item.text[kBankQuestion]) : name;
    size_t close = open == std::string_view::npos ? open : find_unescaped(rest, "}", open + 1);
    if (open == std::string_view::npos) {
        item_set(item, kBankImportSkipped, "no answer block {...}: a description has nothing to grade");
        return item;
    }
    if (close == std::string_view::npos) {
        item_set(item, kBankImportBad, "the answer block { does not end; close it with }");
        return item;
    }
    std::string_view after = rest.substr(close + 1);
    GiftBlock block = read_answer_block(item, rest.substr(open + 1, close - open - 1), format);
    if (trim_space(after).empty() || item.status != kBankImportOk) return item;
    // Text after the answers: the blank the answers fill stands in the text.
    if (block != kGiftChoices) {
        item_set(item, kBankImportSkipped, "text after the answer block makes a missing-word question, which needs ~ choices");
        return item;
    }
    item.text[kBankQuestion] = gift_clean(std::string(before) + std::string(kBlank) + std::string(after), format);
    if (name.empty()) item.label = bank_import_label(item.text[kBankQuestion]);
    return item;
}

std::string gift_text(std::string_view cp437) {
    std::string out;
    for (char c : cp437) {
        // The reverse of unescape: a line feed becomes the two characters "\n", because a real one
        // would be read back as layout.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // The backslash is among the specials, so a stored backslash followed by n is written with
        // two backslashes and is not read back as a line feed.
        if (kGiftSpecial.find(c) != std::string_view::npos) out += '\\';
        cp437_append_utf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

// A part that starts with what a reader takes for a weight or a format marker ("%50%", "[html]")
// is marked plain first: a marker is read once, and what follows it is text.
std::string gift_part_text(std::string_view cp437) {
    std::string text = gift_text(cp437);
    size_t first = text.find_first_not_of(" \t");
    bool marked = first != std::string::npos && (text[first] == '%' || text[first] == '[');
    return marked ? "[plain]" + text : text;
}

// A question of two choices "True" and "False" is written as GIFT's true/false, {T} or {F}.
bool is_true_false(const BankQuestion &q) {
    return bank_choices_shown(q) == 2 && q.text[kBankChoice1] == bank_choice_prefix(0) + "True" &&
           q.text[kBankChoice2] == bank_choice_prefix(1) + "False";
}

std::string category_name(int subject) {
    std::string name;
    // Doubles each "/" so that category_subject reads it as part of the name and not as a step in
    // the path.
    for (char c : question_subject_name(subject)) name += c == '/' ? std::string("//") : std::string(1, c);
    return name;
}

} // namespace

void bank_read_gift(std::string_view input, const BankImportSink &take) {
    constexpr std::string_view kCategory = "$CATEGORY:";
    BankImportLines lines = bank_import_lines(input);
    int subject = 0, first = 0;
    std::string block;
    for (bool more = true; more;) {
        std::string_view raw;
        more = lines.next(raw);
        std::string_view line = more ? trim_space(raw) : std::string_view();
        if (line.substr(0, 2) == "//") continue; // a comment line, even inside a question
        if (line.empty()) {
            if (first) take(read_question(first, block, subject));
            first = 0;
            block.clear();
        } else if (!first && line.substr(0, kCategory.size()) == kCategory) {
            subject = category_subject(trim_space(line.substr(kCategory.size())));
        } else {
            if (!first) first = lines.number;
            block += raw;
            block += '\n';
        }
    }
}

std::vector<BankImportItem> bank_read_gift(std::string_view input) {
    std::vector<BankImportItem> items;
    bank_read_gift(input, [&](BankImportItem &&item) { items.push_back(std::move(item)); });
    return items;
}

std::string bank_write_gift(const std::vector<BankQuestion> &questions, std::vector<std::string> &notes) {
    std::string out = "// KOV 55 Study Guide questions, written by kovbank\n";
    int category = 0;
    for (const BankQuestion &q : questions) {
        if (!bank_export_fits(q, true, notes)) continue;
        if (q.subject != category) out += "\n$CATEGORY: " + category_name(q.subject) + "\n";
        category = q.subject;
        bank_export_note_blanks(q, kBankExplanation, "GIFT", notes);
        bank_export_note_letters(q, notes);
        // Plain, so that a "<" or "&" in a text is not read back as HTML; the parts without a
        // marker of their own are plain with it.
        out += "\n::record " + std::to_string(q.record) + "::[plain]" + gift_text(q.text[kBankQuestion]) + " {\n";
        if (is_true_false(q))
            out += q.answer == 1 ? "\tT\n" : "\tF\n";
        else
            for (int c = 0; c < bank_choices_shown(q); c++)
                out += std::string("\t") + (c + 1 == q.answer ? "=" : "~") +
                       gift_part_text(bank_choice_unlettered(q.text[kBankChoice1 + c], c)) + "\n";
        if (!q.text[kBankExplanation].empty()) out += "\t####" + gift_part_text(q.text[kBankExplanation]) + "\n";
        out += "}\n";
    }
    return out;
}
