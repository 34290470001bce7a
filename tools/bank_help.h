// The study guide's help, from its readable source to the toolkit's help text file and help
// index: the source's rules, the two files' bytes, and the limits of the reader they serve.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the toolkit's help reader holds: 100 topics in its index, names of 39 characters (and
// their terminator), help lines of 78 characters.
constexpr size_t kHelpMaxTopics = 100;
constexpr size_t kHelpMaxName = 39;
constexpr size_t kHelpMaxLine = 78;

// The files the study guide looks for beside its question file.
extern const char kHelpTextFile[];  // "kovhelp.txt"
extern const char kHelpIndexFile[]; // "kovhelp.ndx"

struct HelpTopic {
    std::string name;
    size_t line = 0;                // source line of the topic's name
    std::vector<std::string> lines; // its text, trailing blank lines dropped
    size_t offset = 0;              // where the text starts in the help text file
};

struct HelpCompiled {
    std::vector<HelpTopic> topics;   // in source order
    std::string text, index;         // the two files' bytes; empty when there are errors
    std::vector<std::string> errors; // "NAME:LINE: message", in line order
};

// The source: lines before the first topic are notes for its authors and are left out; a
// line beginning with "@" starts a topic and names it; the lines after it, up to the next
// topic, are its text. name is the file name the messages start with.
HelpCompiled help_compile(std::string_view source, const std::string &name);
