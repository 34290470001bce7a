// Tests of the GIFT reader and writer: each accepted form, each skipped question type with its
// note, each fault with its message, categories, formats, escapes, and what the writer escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank.h"
#include "bank_round_trip.h"

namespace {

// Feeds GIFT text through bank_read_gift and then bank_import_plan, and compares the stored
// questions and messages with what table rows expect. A GiftForm row is an input that must yield
// one question; a GiftNotTaken row is one that must yield a single message while the question
// after it is still read. The same GiftForm rows are reused for the round trip through the writer,
// so a row added here is tested in both directions. The tests below the tables cover what spans
// several questions or starts from stored records: categories, line numbers and the text
// bank_write_gift produces.
struct GiftForm {
    const char *name;
    std::string input;
    // Expected as stored, in code page 437 bytes, whereas the input is UTF-8 or entities: &nbsp;
    // becomes byte 0xFF and &pound; becomes 0x9C.
    std::string question;
    // One to four entries in the order of the input; the test adds the letters and expects the
    // slots beyond the list to be empty.
    std::vector<std::string> choices; // without their letters
    // Counted from 1, so 2 names the second choice. For true/false, T is 1 and F is 2, because
    // True is stored as the first choice.
    int answer;
    std::string explanation;
    // Compared as a whole list, so an empty one asserts that the import says nothing at all.
    std::vector<std::string> notes; // the plan's messages
    // Left empty, the label is not checked. It is the name between the :: marks or, without a
    // name, the question's text, with _____ in place of a missing word's answers.
    std::string label;              // when the test names one
};

// Builds a fresh table on each call; the suite and the round trip test both call it. A row must
// produce exactly one question from an input read on its own, since both users count on that.
std::vector<GiftForm> gift_forms() {
    // 5 + 490 + 5 = 500 characters, two more than an explanation holds. Dropping the last word
    // leaves 495 with its blank, and replacing that blank would not be enough to show the cut: the
    // expected text keeps "word " and the 490 letters and adds "...", 498 in all.
    const std::string long_feedback = "word " + std::string(490, 'w') + " tail";
    return {
        {"MultipleChoice", "Q? {=right ~wrong}", "Q?", {"right", "wrong"}, 1, "", {}, "Q?"},
        {"FourChoicesOverLines",
         "Which one?\n{\n  ~one\n  ~two\n  =three\n  ~four\n}\n",
         "Which one?",
         {"one", "two", "three", "four"},
         3,
         "",
         {},
         "Which one?"},
        {"NameIsDropped", "::Q1 name:: Q? {~a =b}", "Q?", {"a", "b"}, 2, "", {}, "Q1 name"},
        {"True", "Sky is blue. {T}", "Sky is blue.", {"True", "False"}, 1, "", {}, "Sky is blue."},
        {"TrueSpelledOut", "Sky is blue. {TRUE}", "Sky is blue.", {"True", "False"}, 1, "", {}, ""},
        {"False", "Grass is red. {F}", "Grass is red.", {"True", "False"}, 2, "", {}, ""},
        {"FalseSpelledOutInLowerCase", "Grass is red. { false }", "Grass is red.", {"True", "False"}, 2, "", {}, ""},
        {"Escapes",
         "Set \\{x\\} \\= 1\\: \\~ok\\# {=a \\= b ~c\\~d ####x\\ny}",
         "Set {x} = 1: ~ok#",
         {"a = b", "c~d"},
         1,
         "x\ny",
         {},
         "Set {x} = 1: ~ok#"},
        {"BackslashThatEscapesNothing", "C:\\\\temp and C:\\x {=a ~b}", "C:\\temp and C:\\x", {"a", "b"}, 1, "", {}, ""},
        {"TextOverLinesJoinedWithABlank", "First line\n   second line {=a ~b}", "First line second line", {"a", "b"}, 1,
         "", {}, ""},
        {"CommentLinesInside", "// about it\nQ?\n// not this\n{=a ~b}", "Q?", {"a", "b"}, 1, "", {}, ""},
        {"PlainKeepsTags", "[plain]Is <b> & <i> a tag? {=yes ~no}", "Is <b> & <i> a tag?", {"yes", "no"}, 1, "", {}, ""},
        {"MarkdownKeptAsWritten", "::n::[markdown]Is *this*  **bold**? {=yes ~no}", "Is *this*  **bold**?",
         {"yes", "no"}, 1, "", {}, "n"},

        // HTML, the default format, as a browser shows it.
        {"HtmlTagsAndEntities",
         "[html]<p>Is <b>2 &lt; 3</b> &amp;&amp; 4&nbsp;&gt;&#32;3&#x3F;</p> {=<i>yes</i> ~no&\\#33;}",
         "Is 2 < 3 && 4\xFF> 3?", // a non-breaking blank, in code page 437
         {"yes", "no!"},
         1,
         "",
         {},
         ""},
        {"MoodleFormatIsHtml", "[moodle]Line one<br>line <em>two</em> {=a ~b}", "Line one\nline two", {"a", "b"}, 1,
         "", {}, ""},
        {"ParagraphsAreLines", "<p>Q</p><p>again</p> {=a&deg; ~b}", "Q\nagain", {"a\xF8", "b"}, 1, "", {}, ""},
        // A platform's export: the page's source with its line feeds escaped, blanks in HTML.
        {"HtmlSourceLineFeedsAreBlanks", "::e::[html]<p>One</p>\\n<p>Two<br>\\nthree</p>{=a\\nb ~c}",
         "One\nTwo\nthree", {"a b", "c"}, 1, "", {}, "e"},
        {"BreaksAtTheEdgesTrimmed", "<p><br>Q<br></p> {=<p>right<br></p> ~<div><p>wrong</p></div>}", "Q",
         {"right", "wrong"}, 1, "", {}, ""},
        {"CommentsScriptsAndStylesDropped",
         "Q<!-- a <b>note</b> -->?<script>if (a<b) x();</script><STYLE>p\\{color:red\\}</STYLE> {=a<!--x--> ~b}",
         "Q?",
         {"a", "b"},
         1,
         "",
         {},
         ""},
        {"NamedEntitiesBeyondLatin1", "&frac12;&Auml;&sup2;&alpha;&le;&Sigma; {=&pound; ~&\\#x3C0;}",
         "\xAB\x8E\xFD\xE0\xF3\xE4", {"\x9C", "\xE3"}, 1, "", {}, ""},
        {"UnknownEntityStays", "AT&T &bogus; &#xD800; {=a ~b}", "AT&T &bogus; &#xD800;", {"a", "b"}, 1, "", {}, ""},

        // A marker on a choice or a feedback is that part's format; without one, the question's.
        {"MarkerOnEachPart",
         "[plain]<b>Q</b> {=[html]<b>a</b>&amp; ~[markdown]*b* ~c&amp; ####[html]<p>General</p> feedback}",
         "<b>Q</b>",
         {"a&", "*b*", "c&amp;"},
         1,
         "General\nfeedback",
         {},
         ""},

        // Missing word: the blank stands where the answers were.
        {"MissingWord", "Grant is {~buried =entombed ~living} in Grant's tomb.", "Grant is _____ in Grant's tomb.",
         {"buried", "entombed", "living"}, 2, "", {}, "Grant is _____ in Grant's tomb."},
        {"MissingWordAtTheEnd", "::mw::The sun rises in the {=east ~west}.", "The sun rises in the _____.",
         {"east", "west"}, 1, "", {}, "mw"},

        // Partial credit on the wrong answers: the = answer is right, the weights go with a note.
        {"PartialCredit", "Q? {=a ~%50%b ~%-25%c}", "Q?", {"a", "b", "c"}, 1, "",
         {"in.gift:1: \"Q?\": note: partial credit (%...%) is dropped: the = answer is the one right answer"}, ""},

        // Feedback: general first, then the right answer's, then the wrong ones', a line each.
        {"GeneralFeedbackThenTheOthers", "Q? {=a#right one ~b#wrong one ####because}", "Q?", {"a", "b"}, 1,
         "because\nright one\nwrong one", {}, ""},
        {"RightAnswersFeedbackFirst", "Q? {~b#no =a#yes, a ~c}", "Q?", {"b", "a", "c"}, 2, "yes, a\nno", {}, ""},
        {"WrongAnswersFeedbackAlone", "Q? {=a ~b#not b ~c#not c}", "Q?", {"a", "b", "c"}, 1, "not b\nnot c", {}, ""},
        // True/false: the first feedback is what a wrong answer gets, the second the right one's.
        {"TrueFalseBothFeedbacks", "Q. {F#Not so.#Right, it is false.}", "Q.", {"True", "False"}, 2,
         "Right, it is false.\nNot so.", {}, ""},
        {"TrueFalseOneFeedback", "Grant is buried there. {FALSE#No one is buried there.}", "Grant is buried there.",
         {"True", "False"}, 2, "No one is buried there.", {}, ""},
        {"TrueFalseGeneralFeedback", "Q. {T#no#yes####always}", "Q.", {"True", "False"}, 1, "always\nyes\nno", {}, ""},
        {"FeedbackThatDoesNotFitIsNamed", "Q? {=a#" + std::string(300, 'r') + " ~b#" + std::string(300, 'w') + "}", "Q?",
         {"a", "b"}, 1, std::string(300, 'r'),
         {"in.gift:1: \"Q?\": note: the feedback of choice B is left out: the explanation holds 498 characters"}, ""},
        {"LongFeedbackCutAtAWord", "Q? {=a ~b ####" + long_feedback + "}", "Q?", {"a", "b"}, 1,
         "word " + std::string(490, 'w') + "...",
         {"in.gift:1: \"Q?\": note: the general feedback is cut to 498 characters, as much as an explanation holds"},
         ""},
    };
}

// GoogleTest finds this through the parameter's namespace and prints the row's name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const GiftForm &f, std::ostream *os) { *os << f.name; }

// Holds no state of its own; it only ties the table's rows to the test body.
class GiftAccepts : public testing::TestWithParam<GiftForm> {};

TEST_P(GiftAccepts, ReadsTheQuestion) {
    const GiftForm &f = GetParam();
    // The 1 is the subject for questions that no category line places, which keeps a missing
    // subject from turning a row into a fault. The last argument is the file name that the
    // messages begin with.
    BankImportPlan plan = bank_import_plan(bank_read_gift(f.input), 1, "in.gift");
    EXPECT_EQ(plan.messages, f.notes);
    // Must stop the test here, because the next line takes element 0.
    ASSERT_EQ(plan.questions.size(), 1u);
    const BankQuestion &q = plan.questions[0];
    EXPECT_EQ(q.text[kBankQuestion], f.question);
    // All four slots are checked, not just the listed ones, so a choice left over in an unused
    // slot fails. Adding c to kBankChoice1 relies on the four choices lying next to each other in
    // text. For a row with two choices, slots 0 and 1 expect "A. " and "B. " before the text, and
    // slots 2 and 3 expect "".
    for (size_t c = 0; c < 4; c++)
        EXPECT_EQ(q.text[kBankChoice1 + c], c < f.choices.size() ? bank_choice_prefix(static_cast<int>(c)) + f.choices[c] : "")
            << c;
    EXPECT_EQ(q.answer, f.answer);
    EXPECT_EQ(q.text[kBankExplanation], f.explanation);
    if (!f.label.empty()) {
        // The label belongs to the item the reader returns, not to the stored question, so the
        // input is read once more to get at it.
        EXPECT_EQ(bank_read_gift(f.input)[0].label, f.label);
    }
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, GiftAccepts, testing::ValuesIn(gift_forms()),
                         [](const testing::TestParamInfo<GiftForm> &i) { return std::string(i.param.name); });

// Every question the table reads is written back by dump --gift and imports the same again.
TEST(GiftRoundTrip, EveryImportedFormComesBackTheSame) {
    std::vector<BankQuestion> all;
    // Inputs are read one at a time: joined together, a category or an unfinished block in one
    // could change how the next is read.
    for (const GiftForm &f : gift_forms())
        for (const BankQuestion &q : bank_import_plan(bank_read_gift(f.input), 1, "in.gift").questions) all.push_back(q);
    // Guards the round trip against passing on a shortened list when a row stops importing.
    ASSERT_EQ(all.size(), gift_forms().size());
    expect_gift_round_trip(all, "the GIFT forms");
}

// An input that gives no question. A skipped one is valid GIFT of a kind a record cannot hold; a
// fault is something the author of the file has to correct. The plan counts the two apart.
struct GiftNotTaken {
    const char *name;
    std::string input; // on line 1; a good question follows
    // The one message expected, compared whole, with the file, the line and the quoted label in
    // front.
    std::string message;
    bool skipped; // a note; otherwise a fault
};

// The limit counts the stored form: in TooLong, 499 letters and the three characters of "A. " make
// 502, over the 498 that fit. No right answer is a fault, as marking one mends it, but two right
// answers are a skip, as a record has room for one.
std::vector<GiftNotTaken> gift_not_taken() {
    return {
        {"Essay", "::E:: Write about it. {}",
         "in.gift:1: \"E\": skipped: an essay question ({}) has no choices to grade", true},
        {"EssayWithFeedback", "Write. {####see the manual}",
         "in.gift:1: \"Write.\": skipped: an essay question ({}) has no choices to grade", true},
        {"Matching", "Match. {=a -> 1 =b -> 2 =c -> 3}",
         "in.gift:1: \"Match.\": skipped: a matching question (->) cannot be held in a record", true},
        {"ShortAnswer", "Two plus two? {=four =4}",
         "in.gift:1: \"Two plus two?\": skipped: a short-answer question (only = answers) has no choices to grade",
         true},
        {"ShortAnswerWithoutMark", "Two plus two? {four}",
         "in.gift:1: \"Two plus two?\": skipped: a short-answer question (an answer without = or ~) has no choices "
         "to grade",
         true},
        {"Numerical", "Pi? {#3.14:0.01}",
         "in.gift:1: \"Pi?\": skipped: a numerical question ({#...}) has no choices to grade", true},
        {"MultipleResponse", "Which? {~%50%a ~%50%b ~%-100%c}",
         "in.gift:1: \"Which?\": skipped: a multiple-response question (answer weights %...% and no = answer); a "
         "record has one right answer",
         true},
        {"FiveChoices", "Q? {=1 ~2 ~3 ~4 ~5}", "in.gift:1: \"Q?\": skipped: 5 choices; a record holds at most four",
         true},
        {"MissingWordShortAnswer", "The {=sun} rises in the east.",
         "in.gift:1: \"The\": skipped: a short-answer question (only = answers) has no choices to grade", true},
        {"MissingWordNumerical", "It is {#2} miles.",
         "in.gift:1: \"It is\": skipped: a numerical question ({#...}) has no choices to grade", true},
        {"MissingWordTrueFalse", "It is {T} so.",
         "in.gift:1: \"It is\": skipped: text after the answer block makes a missing-word question, which needs ~ "
         "choices",
         true},
        {"Description", "::Intro:: The next questions are about fuel.",
         "in.gift:1: \"Intro\": skipped: no answer block {...}: a description has nothing to grade", true},
        {"NoRightAnswer", "Q? {~a ~b}", "in.gift:1: \"Q?\": no right answer; mark the right choice with = instead of ~",
         false},
        {"TwoRightAnswers", "Q? {=a =b ~c}",
         "in.gift:1: \"Q?\": skipped: a multiple-response question (2 right answers, =); a record has one right answer",
         true},
        {"TextBeforeTheAnswers", "Q? {a =b ~c}",
         "in.gift:1: \"Q?\": text before the first answer; begin every answer with = (right) or ~ (wrong)", false},
        {"BlockNotClosed", "Q? {=a ~b", "in.gift:1: \"Q?\": the answer block { does not end; close it with }", false},
        {"NameNotClosed", "::Name Q? {=a ~b}",
         "in.gift:1: \"::Name Q? {=a ~b}\": the question's name after :: does not end with ::", false},
        {"TooLong", "Q? {=" + std::string(499, 'y') + " ~b}",
         "in.gift:1: \"Q?\": choice1 is 502 characters; at most 498 fit (counting its letter \"A. \")", false},
        {"NotInCodePage", "Q? {=\xE4\xB8\xAD ~b}",
         "in.gift:1: \"Q?\": choice1 has a character code page 437 cannot show: U+4E2D", false},
        {"FeedbackNotInCodePage", "Q? {=a#\xE4\xB8\xAD ~b}",
         "in.gift:1: \"Q?\": explanation has a character code page 437 cannot show: U+4E2D (in the feedback of "
         "choice A)",
         false},
    };
}

void PrintTo(const GiftNotTaken &f, std::ostream *os) { *os << f.name; }

class GiftDoesNotImport : public testing::TestWithParam<GiftNotTaken> {};

TEST_P(GiftDoesNotImport, SaysWhyAndReadsOn) {
    const GiftNotTaken &f = GetParam();
    BankImportPlan plan = bank_import_plan(bank_read_gift(f.input + "\n\n// next\nNext? {=yes ~no}\n"), 1, "in.gift");
    EXPECT_EQ(plan.messages, std::vector<std::string>{f.message});
    // Exactly one of the two counters goes to 1, so a skip reported as a fault fails here even if
    // its message is right.
    EXPECT_EQ(plan.skipped, f.skipped ? 1 : 0);
    EXPECT_EQ(plan.bad, f.skipped ? 0 : 1);
    ASSERT_EQ(plan.questions.size(), 1u);
    // The line is that of the question's own text, not of the comment above it.
    EXPECT_EQ(plan.lines, std::vector<int>{4});
    // The plan adds the letter; the input has only "yes".
    EXPECT_EQ(plan.questions[0].text[kBankChoice1], "A. yes");
}

INSTANTIATE_TEST_SUITE_P(Table, GiftDoesNotImport, testing::ValuesIn(gift_not_taken()),
                         [](const testing::TestParamInfo<GiftNotTaken> &i) { return std::string(i.param.name); });

TEST(GiftRead, CategoriesNameTheSubjectOfTheQuestionsAfterThem) {
    // The last part of the path names the subject, whatever comes before it. The rows cover a
    // plain name (3), a name in lower case with its own slash left single (10), the same kind of
    // slash doubled as GIFT escapes it (4), a number (16) and a name that matches no subject (0).
    const std::string gift = "$CATEGORY: $course$/top/FUEL\n\n"
                             "Q1? {=a ~b}\n\n"
                             "$CATEGORY: ice/rain\n"
                             "Q2? {=a ~b}\n\n"
                             "$CATEGORY: Imported/POWER PLANT//PROPELLER\n\n"
                             "Q3? {=a ~b}\n\n"
                             "$CATEGORY: 16\n\n"
                             "Q4? {=a ~b}\n\n"
                             "$CATEGORY: $course$/top/Default for pilots\n\n"
                             "Q5? {=a ~b}\r\n";
    std::vector<BankImportItem> items = bank_read_gift(gift);
    std::vector<int> subjects, lines;
    // Both lists are filled from the same items in one pass, so equal positions in them speak of
    // the same question.
    for (const BankImportItem &i : items) subjects.push_back(i.subject), lines.push_back(i.line);
    // The outer parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ(subjects, (std::vector<int>{3, 10, 4, 16, 0}));
    EXPECT_EQ(lines, (std::vector<int>{3, 6, 10, 14, 18}));

    // A category that names no subject leaves the question to --subject, and without it, a fault.
    BankImportPlan with = bank_import_plan(items, 7, "in.gift");
    // Q5 had subject 0 and takes the 7 given here; Q1 keeps the 3 of its category, so the argument
    // fills gaps and does not override.
    EXPECT_EQ(with.questions.back().subject, 7);
    EXPECT_EQ(with.questions.front().subject, 3);
    // 0 stands for no subject given, so Q5 has none from either source and is the one question of
    // five that drops out.
    BankImportPlan without = bank_import_plan(items, 0, "in.gift");
    EXPECT_EQ(without.questions.size(), 4u);
    EXPECT_EQ(without.messages, std::vector<std::string>{
                                    "in.gift:18: \"Q5?\": no subject: give --subject S, or in GIFT a $CATEGORY: line "
                                    "naming a subject before the question"});
}

TEST(GiftRead, ByteOrderMarkAndCrLf) {
    // The byte order mark must not hide the // of the first line, and a line holding only CR LF
    // must count as blank, or the two questions would run together.
    std::vector<BankImportItem> items =
        bank_read_gift("\xEF\xBB\xBF// c\r\n::n::Q?\r\n{\r\n=a\r\n~b\r\n}\r\n\r\nR? {T}");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].line, 2);
    EXPECT_EQ(items[0].label, "n");
    // Items carry the choice as written; the letter "B. " comes later, from the plan.
    EXPECT_EQ(items[0].text[kBankChoice2], "b");
    EXPECT_EQ(items[1].line, 8);
    EXPECT_EQ(items[1].answer, 1);
}

// A label is quoted as the text showed it; a hostile one cannot reach the terminal raw.
TEST(GiftRead, LabelsAreShownWithControlsEscaped) {
    // The name holds a real escape byte. The message must show it as the four characters \x1b,
    // while the label's printable characters stay as they are.
    BankImportPlan plan = bank_import_plan(bank_read_gift("::\x1b[2Jname:: Q? {}"), 1, "in.gift");
    EXPECT_EQ(plan.messages, std::vector<std::string>{"in.gift:1: \"\\x1b[2Jname\": skipped: an essay question ({}) "
                                                      "has no choices to grade"});
}

TEST(GiftWrite, CategoriesChoicesAndFeedback) {
    // The texts stand in the order question, four choices, explanation. Records 1 and 2 share a
    // subject, record 5 changes it, and record 6 has one outside 1 to 16.
    std::vector<BankQuestion> qs = {
        BankQuestion{.record = 1, .subject = 4, .answer = 2, .text = {"Q one?", "A. a", "B. b", "C. c", "", "why"}},
        BankQuestion{.record = 2, .subject = 4, .answer = 1, .text = {"Q two?", "A. a", "B. b", "", "", ""}},
        BankQuestion{.record = 5, .subject = 10, .answer = 1, .text = {"Q three?", "A. x", "B. y", "C. z", "D. w", ""}},
        BankQuestion{.record = 6, .subject = 17, .answer = 1, .text = {"Bad subject", "A. x", "B. y", "", "", ""}},
    };
    std::vector<std::string> notes;
    // One category line serves both questions of subject 4, and the slash within a subject's name
    // is doubled so that it does not split the path. The letters are dropped, the choice that
    // answer names gets =, and empty choices and an empty explanation write no line.
    EXPECT_EQ(bank_write_gift(qs, notes), "// KOV 55 Study Guide questions, written by kovbank\n"
                                          "\n$CATEGORY: POWER PLANT//PROPELLER\n"
                                          "\n::record 1::[plain]Q one? {\n\t~a\n\t=b\n\t~c\n\t####why\n}\n"
                                          "\n::record 2::[plain]Q two? {\n\t=a\n\t~b\n}\n"
                                          "\n$CATEGORY: ICE//RAIN\n"
                                          "\n::record 5::[plain]Q three? {\n\t=x\n\t~y\n\t~z\n\t~w\n}\n");
    // Record 6 leaves neither a category nor a question in the output; the note is its only trace.
    EXPECT_EQ(notes, std::vector<std::string>{"record 6: left out: subject 17 is out of range 1 to 16"});
}

// Every special character, HTML and code page 437 letters come back as they were.
TEST(GiftWrite, EscapesEverythingItsReaderTreatsSpecially) {
    // The final \\n is a backslash and the letter n, not a line feed, and must come back as those
    // two characters. The bytes 0x82 and 0xE9 are code page 437 letters, so the text also has to
    // survive the change to UTF-8 and back.
    const std::string specials = "a\\b ~c =d #e {f} g:h :: // <b>&amp; \x82t\xE9 -> %50% [html] \\n";
    BankQuestion q = BankQuestion{
        .record = 1,
        .subject = 1,
        .answer = 3,
        .text = {specials, "A. " + specials, "B. x", "C. " + specials, "D. " + specials, specials + " ####"}};
    std::vector<std::string> notes;
    std::string gift = bank_write_gift({q}, notes);
    EXPECT_EQ(notes, std::vector<std::string>{});
    // With 0 as the subject, the import depends on the $CATEGORY line the writer put in; a missing
    // or misread one would show up as a message.
    BankImportPlan plan = bank_import_plan(bank_read_gift(gift), 0, "again.gift");
    ASSERT_EQ(plan.messages, std::vector<std::string>{});
    ASSERT_EQ(plan.questions.size(), 1u);
    EXPECT_EQ(plan.questions[0].subject, 1);
    EXPECT_EQ(plan.questions[0].answer, 3);
    // Compares all six texts at once, including the letters that the writer dropped and the plan
    // put back.
    EXPECT_EQ(plan.questions[0].text, q.text);
}

// A part that begins as a weight or a format marker would be read as one: it is marked plain.
// Two choices "True" and "False" are GIFT's true/false; any other pair stays multiple choice.
// Choices import would store otherwise (without their letter, or a letter alone) are noted.
TEST(GiftWrite, PartsAReaderWouldTakeOtherwise) {
    // One stored question with the exact block it must be written as. The rows have their own text
    // checks because a round trip alone would accept any form the reader understands.
    struct Case {
        const char *name;
        BankQuestion q;
        std::string block; // what is written from the question's text on
        // Defaults to none, so a row names notes only where the import would change the question.
        // That also decides which rows take part in the round trip below.
        std::vector<std::string> notes = {};
    };
    // T and F read back as the choices True and False in that order and spelling, so a pair that
    // is swapped, in lower case or followed by a third choice has to stay multiple choice. In
    // Blanks, "B.   " loses "B. " and leaves two blanks after the ~.
    const Case cases[] = {
        {"Weights", {.record = 1, .subject = 1, .answer = 1, .text = {"Q", "A. %50%x", "B. %-3.5%y", "", "", "%1%"}},
         "[plain]Q {\n\t=[plain]%50%x\n\t~[plain]%-3.5%y\n\t####[plain]%1%\n}\n"},
        {"Markers",
         {.record = 1, .subject = 1, .answer = 2, .text = {"[html]<b>Q</b>", "A. [html]<b>a</b>", "B. [word]", "", "",
                                                            "[markdown]*e*"}},
         "[plain][html]<b>Q</b> {\n\t~[plain][html]<b>a</b>\n\t=[plain][word]\n\t####[plain][markdown]*e*\n}\n"},
        {"True", {.record = 1, .subject = 1, .answer = 1, .text = {"Q", "A. True", "B. False", "", "", "why"}},
         "[plain]Q {\n\tT\n\t####why\n}\n"},
        {"False", {.record = 1, .subject = 1, .answer = 2, .text = {"Q", "A. True", "B. False", "", "", ""}},
         "[plain]Q {\n\tF\n}\n"},
        {"OtherCase", {.record = 1, .subject = 1, .answer = 2, .text = {"Q", "A. true", "B. false", "", "", ""}},
         "[plain]Q {\n\t~true\n\t=false\n}\n"},
        {"ThreeChoices",
         {.record = 1, .subject = 1, .answer = 1, .text = {"Q", "A. True", "B. False", "C. Both", "", ""}},
         "[plain]Q {\n\t=True\n\t~False\n\t~Both\n}\n"},
        {"Swapped", {.record = 1, .subject = 1, .answer = 1, .text = {"Q", "A. False", "B. True", "", "", ""}},
         "[plain]Q {\n\t=False\n\t~True\n}\n"},
        // What import stores otherwise is named.
        {"Unlettered", {.record = 1, .subject = 1, .answer = 1, .text = {"Q", "a", "B. ", "C. c", "", ""}},
         "[plain]Q {\n\t=a\n\t~\n\t~c\n}\n",
         {"record 1: choice1 does not begin with its letter \"A. \", which import gives it",
          "record 1: choice2 is its letter alone, which import reads as an empty choice"}},
        // GIFT trims its texts: blanks at an end are named, and a choice of blanks alone (read
        // back as an empty one) too.
        {"Blanks", {.record = 1, .subject = 1, .answer = 1, .text = {" Q", "A. a ", "B.   ", "", "", "e "}},
         "[plain] Q {\n\t=a \n\t~  \n\t####e \n}\n",
         {"record 1: the blanks at the ends of question are dropped, as GIFT trims its texts",
          "record 1: the blanks at the ends of choice1 are dropped, as GIFT trims its texts",
          "record 1: the blanks at the ends of choice2 are dropped, as GIFT trims its texts",
          "record 1: the blanks at the ends of explanation are dropped, as GIFT trims its texts"}},
    };
    std::vector<BankQuestion> all;
    for (const Case &c : cases) {
        std::vector<std::string> notes;
        // One question per call, so the comment and category lines before it are the same for the
        // rows, which all have subject 1, and can be passed over.
        const std::string gift = bank_write_gift({c.q}, notes);
        const std::string head = "::record 1::";
        size_t at = gift.find(head);
        // Stops before the offset is used, since adding to npos would wrap round to a small number
        // and compare the wrong part.
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << gift;
        EXPECT_EQ(gift.substr(at + head.size()), c.block) << c.name;
        EXPECT_EQ(notes, c.notes) << c.name;
        // A question with a note comes back different by design, for example " Q" as "Q", so only
        // the rows without one can be held to an exact round trip.
        if (c.notes.empty()) all.push_back(c.q);
    }
    expect_gift_round_trip(all, "parts that look like weights or markers, and true/false");
}

// A stored line feed, the editor's line break, is written as GIFT's \n and read back as one.
TEST(GiftWrite, LineFeedsAsEscapes) {
    // These are real line feeds in a question, a choice and an explanation.
    BankQuestion q =
        BankQuestion{.record = 1, .subject = 1, .answer = 1, .text = {"two\nlines", "A. a\nb", "B. c", "", "", "x\ny"}};
    std::vector<std::string> notes;
    std::string gift = bank_write_gift({q}, notes);
    // The stored breaks appear as a backslash and n, while the real line feeds and tabs here are
    // only the layout of the block. A break written raw would be read as text running over lines
    // and come back as a blank.
    EXPECT_NE(gift.find("[plain]two\\nlines {\n\t=a\\nb\n\t~c\n\t####x\\ny\n}"), std::string::npos) << gift;
    BankImportPlan plan = bank_import_plan(bank_read_gift(gift), 0, "again.gift");
    ASSERT_EQ(plan.messages, std::vector<std::string>{});
    EXPECT_EQ(plan.questions[0].text, q.text);
    // HTML's line break is one as well.
    plan = bank_import_plan(bank_read_gift("[html]one<br/>two {=a<BR>b ~c}"), 1, "in.gift");
    ASSERT_EQ(plan.messages, std::vector<std::string>{});
    // The tag counts in either case and with or without the closing slash.
    EXPECT_EQ(plan.questions[0].text[kBankQuestion], "one\ntwo");
    // The choice has no marker of its own and takes [html] from the question, so its <BR> is a
    // break too.
    EXPECT_EQ(plan.questions[0].text[kBankChoice1], "A. a\nb");
}

} // namespace
