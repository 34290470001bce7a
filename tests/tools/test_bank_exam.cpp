// Tests of written exams: which questions an exam asks and in what order, the answer key against
// the records, each printed form (layout, escaping, line feeds, letters), and the exam command.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "bank.h"
#include "kovbank_run.h"

namespace {

using namespace kovbank_run;

// The text list follows the slot order: question, choices 1 to 4, explanation. Choices carry their
// letters as a record may store them, and the fourth is left empty, so an answer passed here
// should stay within 1 to 3 to name a choice that has text.
BankQuestion question(int record, int subject, int answer, const std::string &text) {
    BankQuestion q;
    q.record = record;
    q.subject = subject;
    q.answer = answer;
    q.text = {text, "A. one", "B. two", "C. three", "", "Why " + text};
    return q;
}

// CCAS in records 1 to 6, FUEL in 10 to 12, AFCS in 20 and 21; besides them, CCAS questions the
// exam must leave out: records 0 and 377, which the navigation never shows, and an answer of 0.
std::vector<BankQuestion> exam_bank() {
    std::vector<BankQuestion> qs = {question(0, 1, 1, "Zero")};
    // The answers cycle through the three filled choices: r % 3 + 1 gives 2, 3, 1, 2, 3, 1 for
    // records 1 to 6.
    for (int r = 1; r <= 6; r++) qs.push_back(question(r, 1, r % 3 + 1, "CCAS " + std::to_string(r)));
    qs.push_back(question(7, 1, 0, "No answer"));
    for (int r = 10; r <= 12; r++) qs.push_back(question(r, 3, 2, "FUEL " + std::to_string(r)));
    qs.push_back(question(20, 16, 1, "AFCS 20"));
    qs.push_back(question(21, 16, 1, "AFCS 21"));
    qs.push_back(question(377, 1, 1, "Beyond"));
    return qs;
}

// Keeps the order of the exam, which the seed test compares. Tests that care just about which
// questions were chosen pass the result through sorted() first.
std::vector<int> records_of(const BankExam &exam) {
    std::vector<int> out;
    for (const BankQuestion &q : exam.questions) out.push_back(q.record);
    return out;
}

// Takes a copy, so the caller's list keeps its exam order and can still be compared unsorted
// afterwards.
std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(BankExamCompose, OnlyTheChosenSubjectsUpToTheCount) {
    // Subject 1 is given twice and must count once, and a count of 0 sets no limit. Six CCAS and
    // three FUEL questions remain, so available is 9: records 0, 377 and 7 are not part of it but
    // are reported in their own lists.
    BankExam all = bank_exam_compose(exam_bank(), {1, 3, 1}, 0, 42);
    EXPECT_EQ(all.subjects, (std::vector<int>{1, 3}));
    EXPECT_EQ(all.seed, 42u);
    EXPECT_EQ(sorted(records_of(all)), (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 11, 12}));
    EXPECT_EQ(all.available, 9u);
    EXPECT_EQ(all.unshown, (std::vector<int>{0, 377}));
    EXPECT_EQ(all.bad_answer, std::vector<int>{7});

    BankExam some = bank_exam_compose(exam_bank(), {3}, 2, 42);
    EXPECT_EQ(some.questions.size(), 2u);
    for (const BankQuestion &q : some.questions) EXPECT_EQ(q.subject, 3);
    // The number available is taken before the cut to the count: FUEL has 3 questions although
    // this exam asks 2.
    EXPECT_EQ(some.available, 3u);
    EXPECT_TRUE(some.unshown.empty()); // those of other subjects are not counted

    // A count above what the subject holds is no failure: asking for 5 of AFCS gives its 2. A
    // subject without questions gives an empty exam, and it is the command that turns this into an
    // error.
    EXPECT_EQ(bank_exam_compose(exam_bank(), {16}, 5, 42).questions.size(), 2u);
    EXPECT_TRUE(bank_exam_compose(exam_bank(), {2}, 0, 42).questions.empty());
}

// The literal order at the end pins the shuffle itself. The C++ standard does not fix what
// std::shuffle or the standard distributions draw from a generator, so a change of algorithm or of
// the order in which questions enter the shuffle shows up here, even when two runs of one build
// still agree.
TEST(BankExamCompose, TheSeedFixesTheOrder) {
    std::vector<int> one = records_of(bank_exam_compose(exam_bank(), {1, 3}, 0, 1));
    EXPECT_EQ(records_of(bank_exam_compose(exam_bank(), {1, 3}, 0, 1)), one);
    std::vector<int> two = records_of(bank_exam_compose(exam_bank(), {1, 3}, 0, 2));
    // Different seeds could in principle give the same order; these two do not. The sorted
    // comparison that follows shows that the seed changes the order and not the choice of
    // questions when there is no count.
    EXPECT_NE(two, one);
    EXPECT_EQ(sorted(two), sorted(one));
    // A seed printed on an exam must print the same exam with any later build on any machine.
    EXPECT_EQ(one, (std::vector<int>{3, 5, 4, 1, 10, 12, 2, 11, 6}));
}

std::vector<BankQuestion> sample_questions() {
    // The check below is an EXPECT because googletest's ASSERT macros return without a value and
    // so cannot stand in a function that returns one. After a read error the tests go on with
    // whatever rows were clean.
    BankCsvResult sample = bank_read_csv(slurp(KOVBANK_SAMPLE), "questions.csv");
    EXPECT_EQ(sample.errors, std::vector<std::string>{});
    return sample.questions;
}

// Each numbered question of the exam is its record's, and the key gives that record's letter
// and explanation.
TEST(BankExamWrite, TheKeyIsTheRecordsAnswers) {
    // Every subject number from 1 to QSUBJECTS, with a count of 0 below, so the whole sample is
    // asked apart from records the exam leaves out.
    std::vector<int> subjects(QSUBJECTS);
    for (int s = 0; s < QSUBJECTS; s++) subjects[s] = s + 1;
    BankExam exam = bank_exam_compose(sample_questions(), subjects, 0, 5);
    std::string text = bank_exam_write(exam, kBankExamText, false);
    // A form feed divides the paper from the key. There must be exactly one, or the split below
    // would put part of one into the other.
    size_t page = text.find('\f');
    ASSERT_NE(page, std::string::npos);
    ASSERT_EQ(text.find('\f', page + 1), std::string::npos);
    std::string paper = text.substr(0, page), key = text.substr(page + 1);
    // The lines that start with a number: each question's first line, and each answer.
    const auto numbered = [](const std::string &part) {
        // The blanks in front allow for padded numbers, and the group captures what follows the
        // number and its blank. A wrapped line that happened to begin like "12. " would match too;
        // the size checks below would then fail before any index is used.
        const std::regex line(" *[0-9]+\\. (.*)");
        std::vector<std::string> out;
        std::istringstream in(part);
        std::smatch m;
        for (std::string l; std::getline(in, l);)
            if (std::regex_match(l, m, line)) out.push_back(m[1]);
        return out;
    };
    std::vector<std::string> asked = numbered(paper), answers = numbered(key);
    ASSERT_EQ(asked.size(), exam.questions.size());
    ASSERT_EQ(answers.size(), exam.questions.size());
    for (size_t i = 0; i < exam.questions.size(); i++) {
        const BankQuestion &q = exam.questions[i];
        // A long question wraps, so asked[i] holds just its first printed line and is compared as
        // a prefix of the stored text.
        EXPECT_EQ(q.text[kBankQuestion].compare(0, asked[i].size(), asked[i]), 0) << i;
        // Answer 1 becomes 'A' and 4 becomes 'D'. The key prints the letter, two blanks and the
        // explanation, hence the 3 added to the length below. Thirty bytes are compared because
        // the line may wrap later. Should the cut fall inside a UTF-8 character, both sides are
        // cut at the same byte.
        std::string letter(1, static_cast<char>('A' + q.answer - 1));
        std::string first_words = bank_text_to_utf8(q.text[kBankExplanation]).substr(0, 30);
        EXPECT_EQ(answers[i].substr(0, 3 + first_words.size()), letter + "  " + first_words) << i;
    }
}

// Built by hand instead of composed, so the layout tests depend on neither the shuffle nor the
// bank. Between them the two questions cover line feeds, a missing letter, an empty choice, a long
// text and an empty explanation.
BankExam small_exam() {
    BankExam exam;
    exam.subjects = {1, 3};
    exam.seed = 9;
    BankQuestion first = question(1, 1, 2, "First line\nsecond line");
    first.text[kBankChoice2] = "two";     // a choice stored without its letter gets one
    first.text[kBankChoice3] = "";        // an empty choice is not shown
    first.text[kBankChoice4] = "D. four"; // and the letters stay those of the record
    first.text[kBankExplanation] = "Because.\nAnd more.";
    std::string words;
    // Words of equal width make the wrap easy to count. With "2. " in front, eighteen words take 3
    // + 18 * 3 + 17 = 74 columns and a nineteenth would need 78, so the expected text breaks after
    // w18.
    for (int w = 1; w <= 25; w++) words += (w > 1 ? " w" : "w") + std::string(w < 10 ? "0" : "") + std::to_string(w);
    BankQuestion second = question(2, 3, 1, words);
    second.text[kBankExplanation] = "";
    exam.questions = {first, second};
    return exam;
}

TEST(BankExamWrite, TextLayout) {
    // The whole output is compared, so blank lines and indents count as well. Question 1 goes from
    // B to D because letters belong to the slots, and the key's "2. A" has no trailing blanks
    // after it when the explanation is empty.
    EXPECT_EQ(bank_exam_write(small_exam(), kBankExamText, false),
              "KOV 55 Study Guide: written exam\n"
              "\n"
              "Subjects:  CCAS, FUEL\n"
              "Questions: 2\n"
              "Seed:      9\n"
              "\n"
              "Name: ________________________________    Date: ________________\n"
              "\n"
              "1. First line\n"
              "   second line\n"
              "   A. one\n"
              "   B. two\n"
              "   D. four\n"
              "\n"
              "2. w01 w02 w03 w04 w05 w06 w07 w08 w09 w10 w11 w12 w13 w14 w15 w16 w17 w18\n"
              "   w19 w20 w21 w22 w23 w24 w25\n"
              "   A. one\n"
              "   B. two\n"
              "   C. three\n"
              "\fKOV 55 Study Guide: answer key\n"
              "\n"
              "Subjects:  CCAS, FUEL\n"
              "Questions: 2\n"
              "Seed:      9\n"
              "\n"
              "1. B  Because.\n"
              "      And more.\n"
              "\n"
              "2. A\n");
    // With the key alone there is no page before it, so the form feed must go along with the
    // questions.
    std::string key = bank_exam_write(small_exam(), kBankExamText, true);
    EXPECT_EQ(key.substr(0, 31), "KOV 55 Study Guide: answer key\n");
    EXPECT_EQ(key.find('\f'), std::string::npos);
    EXPECT_EQ(key.find("w01"), std::string::npos);
}

TEST(BankExamWrite, Markdown) {
    BankExam exam = small_exam();
    // The first line ends in a backslash on purpose. It must come out as two, followed by a third
    // that makes the hard line break; unescaped, it would merge with the break. The parentheses
    // stay plain, since escaping the brackets is enough to stop the link.
    exam.questions[1].text[kBankQuestion] = "Use *b* _i_ `c` <b> #1 | x & y [l](u) \\\n- item\n2. two";
    std::string md = bank_exam_write(exam, kBankExamMarkdown, false);
    EXPECT_NE(md.find("**1.** First line\\\nsecond line\n\nA. one\\\nB. two\\\nD. four\n\n"), std::string::npos) << md;
    EXPECT_NE(
        md.find(
            "**2.** Use \\*b\\* \\_i\\_ \\`c\\` \\<b\\> \\#1 \\| x \\& y \\[l\\](u) \\\\\\\n\\- item\\\n2\\. two\n"),
        std::string::npos)
        << md;
    size_t page = md.find("<div style=\"break-before: page; page-break-before: always\"></div>");
    ASSERT_NE(page, std::string::npos);
    EXPECT_LT(md.find("D. four"), page);
    EXPECT_NE(md.find("# KOV 55 Study Guide: answer key", page), std::string::npos);
    EXPECT_NE(md.find("**1.** B: Because.\\\nAnd more.\n\n**2.** A\n", page), std::string::npos) << md;
}

// A line of a text is a line of Markdown: a list, rule or heading marker at its start, with or
// without blanks in front, shows as the characters typed.
TEST(BankExamWrite, MarkdownLineStartsStayText) {
    const struct {
        const char *line, *shown;
    } cases[] = {
        {"- item", "\\- item"},
        {"  - item", "  \\- item"},
        {" + item", " \\+ item"},
        {"   1. one", "   1\\. one"},
        {" 12) twelve", " 12\\) twelve"},
        {"  ---", "  \\---"},
        {" ===", " \\==="},
        {"  ***", "  \\*\\*\\*"},
        {"  # head", "  \\# head"},
        {"  plain 1. -", "  plain 1. -"},
        {"   ", "   "},
    };
    // The line under test goes second in the question, after a hard break, which is where a marker
    // could start a block of its own. The blank line in the expected text proves that nothing was
    // added after it.
    for (const auto &c : cases) {
        BankExam exam = small_exam();
        exam.questions[1].text[kBankQuestion] = std::string("Q\n") + c.line;
        std::string md = bank_exam_write(exam, kBankExamMarkdown, false);
        EXPECT_NE(md.find(std::string("**2.** Q\\\n") + c.shown + "\n\n"), std::string::npos) << c.line << "\n" << md;
    }
}

TEST(BankExamWrite, HtmlEscapesEveryTextAndStandsAlone) {
    BankExam exam = small_exam();
    exam.questions[1].text[kBankQuestion] = "Is <script>alert(1)</script> & \"quoted\" 'too'?";
    exam.questions[1].text[kBankChoice1] = "A. x < y";
    // Holds a line feed beside characters to escape: the feed must become a real <br> while the
    // typed <i> becomes text, so the break may not pass through the escaping.
    exam.questions[0].text[kBankExplanation] = "R&D\n<i>";
    std::string html = bank_exam_write(exam, kBankExamHtml, false);
    EXPECT_NE(html.find("<li><p>Is &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;quoted&quot; &#39;too&#39;?</p>"),
              std::string::npos)
        << html;
    // The stored "A. " is taken off the choice and printed in the letter's span, so the letter is
    // not shown twice.
    EXPECT_NE(html.find("<span class=\"letter\">A.</span>x &lt; y</li>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"letter\">B</span>R&amp;D<br>&lt;i&gt;</li>"), std::string::npos);
    EXPECT_NE(html.find("<li><p>First line<br>second line</p>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("A. A."), std::string::npos);
    // One file: nothing to fetch.
    for (const char *fetch : {"http", "src=", "href", "url(", "@import", "<link"})
        EXPECT_EQ(html.find(fetch), std::string::npos) << fetch;
    // The key starts a printed page only after the questions.
    size_t print = html.find("@media print");
    ASSERT_NE(print, std::string::npos);
    EXPECT_NE(html.find("section.key.after { break-before: page; page-break-before: always; }", print),
              std::string::npos);
    // The "after" class carries the page break. The key on its own goes without it, as checked
    // below, and so does not ask for a break before its first page.
    EXPECT_NE(html.find("<section class=\"key after\">"), std::string::npos);
    std::string key = bank_exam_write(exam, kBankExamHtml, true);
    EXPECT_NE(key.find("<section class=\"key\">"), std::string::npos);
    EXPECT_EQ(key.find("class=\"questions\""), std::string::npos);
}

class KovbankExam : public KovbankRun {
protected:
    void SetUp() override {
        // The base set-up comes first because the bank is written into dir_, which belongs to the
        // base class.
        KovbankRun::SetUp();
        spit(dir_ / "kovdata", bank_image(exam_bank(), true));
    }
};

TEST_F(KovbankExam, PrintsItsSeedAndTheSameExamAgain) {
    // No seed is given, so the command picks one. The test reads it from the printed exam and must
    // get identical output when it passes it back.
    Result r = kovbank("exam kovdata --subjects ccas,3");
    ASSERT_EQ(r.rc, 0) << r.err;
    // Record 7's answer is a problem of the file as well.
    const std::string problems = "kovbank: kovdata has problems; kovbank check lists them\n";
    EXPECT_EQ(r.err, problems + "kovbank: left out 2 records the navigation never shows (0, 377)\n"
                                "kovbank: left out 1 record with an answer outside 1 to 4 (7)\n");
    // The match holds iterators into r.out, so r must stay alive and unchanged for as long as seed
    // is used.
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(r.out, seed, std::regex("\nSeed: +([0-9]+)\n")));
    EXPECT_NE(r.out.find("\nQuestions: 9\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nSubjects:  CCAS, FUEL\n"), std::string::npos);
    EXPECT_EQ(kovbank("exam kovdata --subjects ccas,3 --seed " + seed[1].str()).out, r.out);
    for (const char *left_out : {"Zero", "No answer", "Beyond", "AFCS"})
        EXPECT_EQ(r.out.find(left_out), std::string::npos);

    // Subjects by name or number, in one list or several, each once.
    Result again = kovbank("exam kovdata --subjects 1 --subjects ' Fuel ,1,' --seed " + seed[1].str());
    EXPECT_EQ(again.out, r.out);
    Result html = kovbank("exam kovdata --subjects afcs --count 1 --seed 3 --format html");
    EXPECT_EQ(html.rc, 0);
    EXPECT_EQ(html.out.substr(0, 15), "<!DOCTYPE html>");
    // Too large a count still succeeds with a note on standard error. No left-out records are
    // reported here, as those in the bank all belong to CCAS.
    Result few = kovbank("exam kovdata --subjects 16 --count 50 --key-only --format markdown");
    EXPECT_EQ(few.rc, 0);
    EXPECT_EQ(few.err, problems + "kovbank: the subjects have 2 questions; the exam asks all of them\n");
    EXPECT_EQ(few.out.substr(0, 32), "# KOV 55 Study Guide: answer key");
}

// Left-out records are listed as far as the other reports go: the first hundred, then a count.
TEST_F(KovbankExam, LeftOutRecordsAreCappedAtAHundred) {
    // One question that can be shown is needed, since an exam without questions is refused. The
    // loop adds 377 to 876, which is 500 records: 377 to 476 are listed and 400 remain for the
    // count.
    std::vector<BankQuestion> qs = {question(1, 2, 1, "Shown")};
    for (int r = 377; r < 877; r++) qs.push_back(question(r, 2, 1, "Beyond"));
    spit(dir_ / "many", bank_image(qs, true));
    Result r = kovbank("exam many --subjects 2 --seed 1");
    ASSERT_EQ(r.rc, 0) << r.err;
    std::string first;
    for (int n = 377; n < 477; n++) first += (n > 377 ? ", " : "") + std::to_string(n);
    EXPECT_EQ(r.err, "kovbank: left out 500 records the navigation never shows (" + first + " and 400 more)\n");
}

TEST_F(KovbankExam, Refusals) {
    const struct {
        const char *args;
        int rc;
        // Empty where the wording is not pinned; the loop then asks just that some message was
        // printed.
        std::string err;
    } cases[] = {
        {"exam kovdata --subjects 1,bogus", 1,
         "kovbank: unknown subject \"bogus\": give a number 1 to 16 or a name as the main page lists it (CCAS, "
         "ELECTRICAL, FUEL, POWER PLANT/PROPELLER, FIRE, PNEUMATIC, AIR CONDITIONING, PRESSURIZATION, VENTILATION, "
         "ICE/RAIN, HYDRAULIC, LANDING GEAR, FLIGHT CONTROLS, FLIGHT INSTRUMENTS, NAVIGATION, AFCS)\n"},
        {"exam kovdata --subjects 0", 1, ""},
        {"exam kovdata --subjects electrical,10", 1,
         "kovbank: kovdata has problems; kovbank check lists them\n"
         "kovbank: kovdata has no question in ELECTRICAL, ICE/RAIN\n"},
        {"exam kovdata --subjects ' '", 1, "kovbank: --subjects names no subject\n"},
        {"exam kovdata --subjects ,", 2, ""},
        {"exam kovdata --subjects 1 --count 0", 1,
         "kovbank: --count \"0\" is not a number of questions: give a whole number 1 or more\n"},
        {"exam kovdata --subjects 1 --count abc", 1,
         "kovbank: --count \"abc\" is not a number of questions: give a whole number 1 or more\n"},
        {"exam kovdata --subjects 1 --count -3", 1,
         "kovbank: --count \"-3\" is not a number of questions: give a whole number 1 or more\n"},
        {"exam kovdata --subjects 1 --count 2x", 1,
         "kovbank: --count \"2x\" is not a number of questions: give a whole number 1 or more\n"},
        {"exam nope --subjects 1", 1, "kovbank: cannot read nope: No such file or directory\n"},
        {"exam kovdata", 2, ""},
        {"exam --subjects 1", 2, ""},
        {"exam kovdata --subjects 1 --format pdf", 2, ""},
        {"exam kovdata --subjects 1 --seed x", 2, ""},
    };
    for (const auto &c : cases) {
        Result r = kovbank(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        // A refused exam leaves standard output empty, so output sent to a file holds no partial
        // exam and the message is found on standard error.
        EXPECT_EQ(r.out, "") << c.args;
        if (c.err.empty()) {
            EXPECT_NE(r.err, "") << c.args;
        } else {
            EXPECT_EQ(r.err, c.err) << c.args;
        }
    }
}

} // namespace
