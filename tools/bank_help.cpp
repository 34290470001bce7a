// The help source compiled: its lines checked against what the help window can show and the
// index can hold, then the help text file with "@" lines between topics and the index of
// their offsets, in the forms the toolkit's help reader reads.
#include "bank_help.h"

#include <cstdio>
#include <cstring>

#include "help_stamp.h"
#include "visible.h"

const char kHelpTextFile[] = "kovhelp.txt";
const char kHelpIndexFile[] = "kovhelp.ndx";

namespace {

// The toolkit asks for its topic list under this key: a topic of that name would never show.
constexpr const char *kIndexKey = "TWHELPTEXTINDEX";
// Letters that follow a caret in a colour escape of the toolkit's text output; "^^" is a caret.
constexpr const char *kEscapes = "BFxbhnr^";

// A name in a message, its control characters escaped: the source may hold anything.
std::string quoted(const std::string &s) { return "\"" + text_visible(s) + "\""; }

struct Messages {
    const std::string &name;
    std::vector<std::string> &out;
    void add(size_t line, const std::string &msg) const {
        out.push_back(name + ":" + std::to_string(line) + ": " + msg);
    }
};

// Help shows its bytes as they are, in code page 437: plain printable ASCII reads the same
// in the source and on the screen. Returns the first byte that is not, or -1.
long first_unprintable(std::string_view s) {
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c > 0x7E) return static_cast<long>(i);
    }
    return -1;
}

void check_printable(std::string_view s, size_t line, const Messages &m) {
    long at = first_unprintable(s);
    if (at < 0) return;
    unsigned char c = static_cast<unsigned char>(s[static_cast<size_t>(at)]);
    char buf[96];
    if (c == '\t')
        std::snprintf(buf, sizeof buf, "a tab at column %ld; write blanks instead", at + 1);
    else
        std::snprintf(buf, sizeof buf, "byte 0x%02X at column %ld is not printable ASCII", c, at + 1);
    m.add(line, buf);
}

void check_text_line(std::string_view s, size_t line, const Messages &m) {
    check_printable(s, line, m);
    if (s.size() > kHelpMaxLine)
        m.add(line, "the line is " + std::to_string(s.size()) + " characters long; a help window shows " +
                        std::to_string(kHelpMaxLine));
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '^') continue;
        if (i + 1 < s.size() && std::strchr(kEscapes, s[i + 1])) {
            i++;
            continue;
        }
        m.add(line, "a caret at column " + std::to_string(i + 1) +
                        " starts a colour escape (^h, ^n, ...); write ^^ for a caret");
        break;
    }
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') b++;
    while (e > b && s[e - 1] == ' ') e--;
    return std::string(s.substr(b, e - b));
}

void check_name(const HelpTopic &t, const std::vector<HelpTopic> &before, const Messages &m) {
    const std::string &n = t.name;
    if (n.empty()) {
        m.add(t.line, "the line \"@\" names no topic");
        return;
    }
    if (n.size() > kHelpMaxName)
        m.add(t.line, "topic name " + quoted(n) + " is " + std::to_string(n.size()) +
                          " characters long; the help index holds " + std::to_string(kHelpMaxName));
    for (char c : n)
        if (c >= 'a' && c <= 'z') {
            m.add(t.line, "topic name " + quoted(n) + " has lower-case letters; help looks topics up in upper case");
            break;
        }
    if (n == kIndexKey) m.add(t.line, "topic name " + quoted(n) + " is the key of the topic list itself");
    for (const HelpTopic &b : before)
        if (b.name == n) {
            m.add(t.line, "topic " + quoted(n) + " is named again (first on line " + std::to_string(b.line) + ")");
            break;
        }
}

// A topic ends at the next one or at the end of the source: blank lines after its text are
// there to set topics apart in the source, not to be shown.
void end_topic(std::vector<HelpTopic> &topics, const Messages &m) {
    if (topics.empty()) return;
    HelpTopic &t = topics.back();
    while (!t.lines.empty() && trim(t.lines.back()).empty()) t.lines.pop_back();
    if (t.lines.empty() && !t.name.empty()) m.add(t.line, "topic " + quoted(t.name) + " has no text");
}

// Splits the source into its topics; every line is checked on the way.
std::vector<HelpTopic> read_topics(std::string_view source, const Messages &m) {
    std::vector<HelpTopic> topics;
    size_t line = 0;
    while (!source.empty()) {
        size_t end = source.find('\n');
        std::string_view s = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        line++;
        if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        if (!s.empty() && s[0] == '@') {
            end_topic(topics, m);
            HelpTopic t;
            t.name = trim(s.substr(1));
            t.line = line;
            check_printable(s, line, m);
            check_name(t, topics, m);
            if (topics.size() == kHelpMaxTopics)
                m.add(line, "more than " + std::to_string(kHelpMaxTopics) + " topics; the help index holds " +
                                std::to_string(kHelpMaxTopics));
            topics.push_back(std::move(t));
        } else if (!topics.empty()) {
            check_text_line(s, line, m);
            topics.back().lines.emplace_back(s);
        }
    }
    end_topic(topics, m);
    return topics;
}

} // namespace

HelpCompiled help_compile(std::string_view source, const std::string &name) {
    HelpCompiled c;
    Messages m{name, c.errors};
    c.topics = read_topics(source, m);
    if (c.topics.empty()) m.add(1, "no topics: a topic starts with a line \"@NAME\"");
    if (!c.errors.empty()) return c;

    // Each topic's text follows its "@" line and ends at the next one (or the end of the file).
    std::string records;
    for (HelpTopic &t : c.topics) {
        c.text += "@" + t.name + "\n";
        t.offset = c.text.size();
        for (const std::string &l : t.lines) c.text += l + "\n";
        records += t.name + '\0' + " " + std::to_string(t.offset) + "\n";
    }
    // The header names the text it indexes, so that an index beside another text is not used.
    c.index = help_stamp_header(c.text) + '\0' + " " + std::to_string(c.topics.size()) + "\n" + records;
    return c;
}
