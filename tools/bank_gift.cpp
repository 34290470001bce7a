// GIFT, the learning platforms' question text format, in the part the study guide can grade:
// multiple choice with one right answer among two to four, and true/false. Other types are noted.
#include "bank.h"

#include <cctype>

#include "cp437.h"
#include "text.h"

namespace {

enum GiftFormat { kGiftMoodle, kGiftHtml, kGiftPlain, kGiftMarkdown };

struct GiftFormatName {
    std::string_view name;
    GiftFormat format;
};
constexpr GiftFormatName kGiftFormats[] = {
    {.name = "[plain]", .format = kGiftPlain},
    {.name = "[markdown]", .format = kGiftMarkdown},
    {.name = "[moodle]", .format = kGiftMoodle},
    {.name = "[html]", .format = kGiftHtml},
};

// The entities HTML texts of question banks use; numeric ones are decoded as well.
struct HtmlEntity {
    std::string_view name;
    char32_t cp;
};
constexpr HtmlEntity kHtmlEntities[] = {
    {.name = "amp", .cp = U'&'},      {.name = "lt", .cp = U'<'},       {.name = "gt", .cp = U'>'},
    {.name = "quot", .cp = U'"'},     {.name = "apos", .cp = U'\''},    {.name = "nbsp", .cp = 0x00A0},
    {.name = "deg", .cp = 0x00B0},    {.name = "plusmn", .cp = 0x00B1}, {.name = "micro", .cp = 0x00B5},
    {.name = "middot", .cp = 0x00B7}, {.name = "frac14", .cp = 0x00BC}, {.name = "frac12", .cp = 0x00BD},
    {.name = "sup2", .cp = 0x00B2},   {.name = "laquo", .cp = 0x00AB},  {.name = "raquo", .cp = 0x00BB},
    {.name = "divide", .cp = 0x00F7}, {.name = "times", .cp = 0x00D7},  {.name = "ndash", .cp = 0x2013},
    {.name = "mdash", .cp = 0x2014},  {.name = "lsquo", .cp = 0x2018},  {.name = "rsquo", .cp = 0x2019},
    {.name = "ldquo", .cp = 0x201C},  {.name = "rdquo", .cp = 0x201D},  {.name = "hellip", .cp = 0x2026},
    {.name = "eacute", .cp = 0x00E9}, {.name = "egrave", .cp = 0x00E8}, {.name = "auml", .cp = 0x00E4},
    {.name = "ouml", .cp = 0x00F6},   {.name = "uuml", .cp = 0x00FC},   {.name = "szlig", .cp = 0x00DF},
};

// Tags that part blocks of text: removed, they leave a blank so that words stay apart.
constexpr std::string_view kHtmlBlockTags[] = {"p",     "div", "li", "ul", "ol", "tr", "td", "th",
                                               "table", "h1",  "h2", "h3", "h4", "h5", "h6", "blockquote"};

// The characters GIFT escapes with a backslash; "\n" stands for a line feed.
constexpr std::string_view kGiftSpecial = "\\~=#{}:";

// Messages for the question types a record cannot hold.
constexpr const char kNoChoices[] = " has no choices to grade";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim_space(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// The first of the characters in what at or after pos that no backslash escapes.
size_t find_unescaped_any(std::string_view s, std::string_view what, size_t pos = 0) {
    for (size_t i = pos; i < s.size(); i++) {
        if (s[i] == '\\')
            i++;
        else if (what.find(s[i]) != std::string_view::npos)
            return i;
    }
    return std::string_view::npos;
}

size_t find_unescaped(std::string_view s, std::string_view what, size_t pos = 0) {
    for (size_t i = pos; i < s.size(); i++) {
        if (s[i] == '\\')
            i++;
        else if (s.substr(i, what.size()) == what)
            return i;
    }
    return std::string_view::npos;
}

// "&#65;", "&#x41;": the code point, or 0 when the digits name no character.
char32_t numeric_entity(std::string_view digits) {
    bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 7) return 0;
    char32_t cp = 0;
    for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : hex && std::isxdigit(static_cast<unsigned char>(c))
                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                    : -1;
        if (d < 0) return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);
    }
    return cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : cp;
}

// Decodes the entity s starts with ("&amp;...") onto out; the bytes it took, 0 for none.
size_t decode_entity(std::string_view s, std::string &out) {
    size_t semi = s.find(';');
    if (semi == std::string_view::npos || semi < 2 || semi > 10) return 0;
    std::string_view name = s.substr(1, semi - 1);
    char32_t cp = 0;
    if (name[0] == '#') {
        cp = numeric_entity(name.substr(1));
    } else {
        for (const HtmlEntity &e : kHtmlEntities)
            if (e.name == name) cp = e.cp;
    }
    if (cp == 0) return 0;
    text_utf8_append(out, cp);
    return semi + 1;
}

// What a tag leaves in the text: a line feed for <br>, a blank between blocks, else nothing.
std::string_view tag_remainder(std::string_view inner) {
    if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
    std::string name;
    for (char c : inner) {
        if (!std::isalnum(static_cast<unsigned char>(c))) break;
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (name == "br") return "\n";
    for (std::string_view block : kHtmlBlockTags)
        if (block == name) return " ";
    return "";
}

// HTML as the text it shows: runs of blanks made one, none beside a line feed.
std::string collapse_blanks(std::string_view s) {
    std::string out;
    for (char c : s) {
        bool blank = c == ' ' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ' || out.back() == '\n')) continue;
        if (c == '\n' && !out.empty() && out.back() == ' ') out.pop_back();
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string html_to_text(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<' && i + 1 < s.size() &&
            (std::isalpha(static_cast<unsigned char>(s[i + 1])) || s[i + 1] == '/' || s[i + 1] == '!')) {
            size_t end = s.find('>', i);
            if (end != std::string_view::npos) {
                out += tag_remainder(s.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        }
        if (s[i] == '&')
            if (size_t used = decode_entity(s.substr(i), out)) {
                i += used;
                continue;
            }
        out += s[i++];
    }
    return collapse_blanks(out);
}

std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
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
    if (format == kGiftMoodle || format == kGiftHtml) text = html_to_text(text);
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The category's last part names the subject of the questions that follow. A "/" parts the
// path and "//" stands for a "/" in a name, as in "POWER PLANT//PROPELLER".
int category_subject(std::string_view path) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < path.size(); i++) {
        if (path[i] != '/')
            parts.back() += path[i];
        else if (i + 1 < path.size() && path[i + 1] == '/')
            parts.back() += path[i++];
        else
            parts.emplace_back();
    }
    if (int subject = question_subject_parse(parts.back())) return subject;
    // A name whose own "/" was not doubled.
    return parts.size() < 2 ? 0 : question_subject_parse(parts[parts.size() - 2] + "/" + parts.back());
}

struct GiftAnswer {
    char mark; // '=' right, '~' wrong
    bool weighted;
    bool arrow;
    std::string_view text, feedback;
};

std::vector<GiftAnswer> split_answers(std::string_view body) {
    std::vector<GiftAnswer> answers;
    for (size_t at = find_unescaped_any(body, "=~"); at != std::string_view::npos;) {
        size_t next = find_unescaped_any(body, "=~", at + 1);
        std::string_view part = trim_space(body.substr(at + 1, next == std::string_view::npos ? next : next - at - 1));
        GiftAnswer a{.mark = body[at], .weighted = false, .arrow = false, .text = {}, .feedback = {}};
        size_t weight_end = part.empty() || part[0] != '%' ? std::string_view::npos : part.find('%', 1);
        if (weight_end != std::string_view::npos) {
            a.weighted = true;
            part.remove_prefix(weight_end + 1);
        }
        size_t hash = find_unescaped(part, "#");
        a.text = part.substr(0, hash);
        if (hash != std::string_view::npos) a.feedback = part.substr(hash + 1);
        a.arrow = find_unescaped(a.text, "->") != std::string_view::npos;
        answers.push_back(a);
        at = next;
    }
    return answers;
}

void item_set(BankImportItem &item, BankImportStatus status, std::string why) {
    item.status = status;
    item.why = std::move(why);
}

// {T}, {TRUE}, {F}, {FALSE}, each with up to two feedbacks: first the wrong answer's, then the right one's.
bool read_true_false(BankImportItem &item, std::string_view body, const std::string &general, GiftFormat format) {
    size_t hash = find_unescaped(body, "#");
    std::string head;
    for (char c : trim_space(body.substr(0, hash)))
        head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool truth = head == "t" || head == "true";
    if (!truth && head != "f" && head != "false") return false;
    std::string right;
    if (hash != std::string_view::npos) {
        size_t second = find_unescaped(body, "#", hash + 1);
        if (second != std::string_view::npos) right = gift_clean(body.substr(second + 1), format);
    }
    item.choices = 2;
    item.text[kBankChoice1] = "True";
    item.text[kBankChoice2] = "False";
    item.answer = truth ? 1 : 2;
    item.text[kBankExplanation] = general.empty() ? right : general;
    return true;
}

void read_multiple_choice(BankImportItem &item, std::string_view body, const std::string &general, GiftFormat format) {
    if (find_unescaped_any(body, "=~") != 0) {
        item_set(item, kBankImportBad, "text before the first answer; begin every answer with = (right) or ~ (wrong)");
        return;
    }
    std::vector<GiftAnswer> answers = split_answers(body);
    int right = 0, wrong = 0;
    bool weighted = false, arrows = false;
    for (const GiftAnswer &a : answers) {
        (a.mark == '=' ? right : wrong)++;
        weighted = weighted || a.weighted;
        arrows = arrows || a.arrow;
    }
    if (wrong == 0) {
        item_set(item, kBankImportSkipped,
                 arrows ? "a matching question (->) cannot be held in a record"
                        : std::string("a short-answer question (only = answers)") + kNoChoices);
    } else if (weighted) {
        item_set(item, kBankImportSkipped,
                 "answer weights (%...%) make a multiple-response question; a record has "
                 "one right answer");
    } else if (right != 1) {
        item_set(item, kBankImportBad,
                 right == 0 ? "no right answer; mark the right choice with = instead of ~"
                            : std::to_string(right) + " right answers (=); a record has one: mark the others with ~");
    } else if (answers.size() > 4) {
        item_set(item, kBankImportSkipped, std::to_string(answers.size()) + " choices; a record holds at most four");
    } else {
        item.choices = static_cast<int>(answers.size());
        std::string right_feedback;
        for (size_t c = 0; c < answers.size(); c++) {
            item.text[kBankChoice1 + c] = gift_clean(answers[c].text, format);
            if (answers[c].mark == '=') {
                item.answer = static_cast<int>(c) + 1;
                right_feedback = gift_clean(answers[c].feedback, format);
            }
        }
        item.text[kBankExplanation] = general.empty() ? right_feedback : general;
    }
}

void read_answer_block(BankImportItem &item, std::string_view block, GiftFormat format) {
    std::string general;
    size_t feedback = find_unescaped(block, "####");
    if (feedback != std::string_view::npos) {
        general = gift_clean(block.substr(feedback + 4), format);
        block = block.substr(0, feedback);
    }
    std::string_view body = trim_space(block);
    if (body.empty())
        item_set(item, kBankImportSkipped, std::string("an essay question ({})") + kNoChoices);
    else if (body[0] == '#')
        item_set(item, kBankImportSkipped, std::string("a numerical question ({#...})") + kNoChoices);
    else if (!read_true_false(item, body, general, format))
        read_multiple_choice(item, body, general, format);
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
    GiftFormat format = kGiftMoodle;
    if (i == std::string_view::npos) i = s.size();
    for (const GiftFormatName &f : kGiftFormats)
        if (s.substr(i, f.name.size()) == f.name) {
            format = f.format;
            i += f.name.size();
            break;
        }
    size_t open = find_unescaped(s, "{", i);
    std::string text = gift_clean(s.substr(i, open == std::string_view::npos ? open : open - i), format);
    item.label = name.empty() ? bank_import_label(text) : name;
    item.text[kBankQuestion] = text;
    size_t close = open == std::string_view::npos ? open : find_unescaped(s, "}", open + 1);
    if (open == std::string_view::npos)
        item_set(item, kBankImportSkipped, "no answer block {...}: a description has nothing to grade");
    else if (close == std::string_view::npos)
        item_set(item, kBankImportBad, "the answer block { does not end; close it with }");
    else if (!trim_space(s.substr(close + 1)).empty())
        item_set(item, kBankImportSkipped, "text after the answers makes a missing-word question");
    else
        read_answer_block(item, s.substr(open + 1, close - open - 1), format);
    return item;
}

std::string gift_text(std::string_view cp437) {
    std::string out;
    for (char c : cp437) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (kGiftSpecial.find(c) != std::string_view::npos) out += '\\';
        cp437_append_utf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string category_name(int subject) {
    std::string name;
    for (char c : question_subject_name(subject)) name += c == '/' ? std::string("//") : std::string(1, c);
    return name;
}

} // namespace

std::vector<BankImportItem> bank_read_gift(std::string_view input) {
    constexpr std::string_view kCategory = "$CATEGORY:";
    std::vector<std::string_view> lines = bank_import_lines(input);
    std::vector<BankImportItem> items;
    int subject = 0, first = 0;
    std::string block;
    for (size_t n = 0; n <= lines.size(); n++) {
        std::string_view line = n < lines.size() ? trim_space(lines[n]) : std::string_view();
        if (line.substr(0, 2) == "//") continue; // a comment line, even inside a question
        if (line.empty()) {
            if (first) items.push_back(read_question(first, block, subject));
            first = 0;
            block.clear();
        } else if (!first && line.substr(0, kCategory.size()) == kCategory) {
            subject = category_subject(trim_space(line.substr(kCategory.size())));
        } else {
            if (!first) first = static_cast<int>(n) + 1;
            block += lines[n];
            block += '\n';
        }
    }
    return items;
}

std::string bank_write_gift(const std::vector<BankQuestion> &questions, std::vector<std::string> &notes) {
    std::string out = "// KOV 55 Study Guide questions, written by kovbank\n";
    int category = 0;
    for (const BankQuestion &q : questions) {
        if (!bank_export_fits(q, true, notes)) continue;
        if (q.subject != category) out += "\n$CATEGORY: " + category_name(q.subject) + "\n";
        category = q.subject;
        // Plain, so that a "<" or "&" in a text is not read back as HTML.
        out += "\n::record " + std::to_string(q.record) + "::[plain]" + gift_text(q.text[kBankQuestion]) + " {\n";
        for (int c = 0; c < bank_choices_shown(q); c++)
            out += std::string("\t") + (c + 1 == q.answer ? "=" : "~") +
                   gift_text(bank_choice_unlettered(q.text[kBankChoice1 + c], c)) + "\n";
        if (!q.text[kBankExplanation].empty()) out += "\t####" + gift_text(q.text[kBankExplanation]) + "\n";
        out += "}\n";
    }
    return out;
}
