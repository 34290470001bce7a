// Tests of kovbank import and of dump's Aiken and GIFT forms as a user runs them: what is
// reported, where questions land, files left alone on every fault, and the sample bank's round trips.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "bank.h"
#include "kovbank_run.h"

namespace {

using namespace kovbank_run;

// The column line as a dump writes it. kBankCsvHeader has no line end, and the rows are appended
// directly to this.
const std::string kHeader = std::string(kBankCsvHeader) + "\n";

// Fixture for import: sources go in as Aiken or GIFT, and the results are read back through
// kovbank's own dumps, so no test has to decode a question file. The two helpers serve the round
// trips, which compare questions without regard to the records they landed in.
class KovbankImport : public KovbankRun {
protected:
    void SetUp() override {
        KovbankRun::SetUp();
        for (const char *f : {"good.csv", "fuel.aiken", "mixed.gift", "faulty.aiken"}) copy_fixture(f);
    }

    // Every question of a file as its JSON dump has it, less the record number.
    std::multiset<std::string> questions_of(const std::string &kovdata, bool with_explanation = true) {
        Result r = kovbank("dump --json " + kovdata);
        // An EXPECT, because the fatal ASSERT macros can be used only in functions that return
        // void; through_gift has the same limit. If the dump fails, the parse below meets whatever
        // was printed.
        EXPECT_EQ(r.rc, 0) << r.err;
        std::multiset<std::string> out;
        // The loop copies each object because keys are erased from it. The record number goes
        // since import chooses its own, and the multiset ignores order but still counts a question
        // that occurs twice.
        for (nlohmann::json q : nlohmann::json::parse(r.out)) {
            q.erase("record");
            if (!with_explanation) q.erase("explanation");
            out.insert(q.dump());
        }
        return out;
    }

    // A bank dumped as GIFT and that dump imported into the new bank "back": the import's run.
    Result through_gift(const std::string &kovdata) {
        Result dump = kovbank("dump --gift " + kovdata);
        EXPECT_EQ(dump.rc, 0) << dump.err;
        // The dump passes through a file in dir_ named after the bank, so it is still there for
        // the import to read and to name in its messages.
        spit(dir_ / (kovdata + ".gift"), dump.out);
        return kovbank("import --from gift " + kovdata + ".gift back");
    }
};

// A new bank is filled from record 1, since the navigation does not show record 0. The subject may
// be given by name: fuel is stored as 3.
TEST_F(KovbankImport, AikenIntoANewFile) {
    Result r = kovbank("import --from aiken --subject fuel fuel.aiken kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "kovdata: 2 questions imported into records 1, 2; 0 skipped\n");
    // Two questions still make a full-length file, padded as build does it.
    EXPECT_EQ(fs::file_size(dir_ / "kovdata"), kBankPadRecords * QRECSIZE);
    // The choices keep the letters of the Aiken source, "A. " and so on, as part of their text.
    // Aiken has no explanation, so the last column is empty.
    EXPECT_EQ(kovbank("dump kovdata").out,
              kHeader +
                  "1,3,1,Which pump feeds the engine when the tank pressure drops?,A. The standby pump,B. The jet "
                  "pump,C. The APU pump,,\n"
                  "2,3,1,What does the crossfeed valve do?,A. Joins the left and right fuel systems,B. Dumps fuel "
                  "overboard,,,\n");
    EXPECT_EQ(kovbank("check kovdata").rc, 0);
}

// Import adds to a bank that exists, going round the records in use. No --subject is given: the
// subjects 11 and 12 found below come from the GIFT file.
TEST_F(KovbankImport, GiftFillsTheFreeRecordsAndNotesWhatItSkips) {
    ASSERT_EQ(kovbank("build good.csv kovdata").rc, 0); // records 1, 2 and 5 in use
    const std::string built = slurp(dir_ / "kovdata");
    // With 1, 2 and 5 taken, three questions go to 3, 4 and 6. The essay question takes no record
    // and leaves no gap.
    Result r = kovbank("import --from gift mixed.gift kovdata");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "kovbank: mixed.gift:11: \"H2\": skipped: an essay question ({}) has no choices to grade\n");
    EXPECT_EQ(r.out,
              "kovdata: 3 questions imported into records 3, 4, 6; 1 skipped; the previous file is kept as kovdata~\n");
    EXPECT_TRUE(slurp(dir_ / "kovdata~") == built);
    std::string csv = kovbank("dump kovdata").out;
    // The text runs on into the start of record 5, showing that the old question there still
    // follows directly after the two new ones.
    EXPECT_NE(csv.find("\n3,11,1,What powers the standby hydraulic pump?,A. An electric motor,B. The left engine,C. A "
                       "wind turbine,,\"The standby pump is electric, so it runs with both engines stopped.\"\n"
                       "4,11,1,The priority valve protects the brakes.,A. True,B. False,,,\n"
                       "5,16,3,"),
              std::string::npos)
        << csv;
    // The right answer's feedback first, then the wrong answer's on a line of its own.
    EXPECT_NE(csv.find("\n6,12,1,Is the gear down and locked when the lights are green?,A. True,B. False,,,\"Yes: three "
                       "greens.\nNo, green means locked.\"\n"),
              std::string::npos)
        << csv;

    // Standard input is read as well, and named so in messages.
    r = kovbank("import --from gift - kovdata", "mixed.gift");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, "kovbank: <stdin>:11: \"H2\": skipped: an essay question ({}) has no choices to grade\n");
    // The same questions go in a second time, so import does not look for duplicates. Three
    // records in a row are reported as a range, while the two or the scattered ones above are
    // listed singly.
    EXPECT_EQ(r.out, "kovdata: 3 questions imported into records 7 to 9; 1 skipped; the previous file is kept as "
                     "kovdata~\n");
}

// One bad question among three stops the import unless --skip-bad is given. The two good ones must
// not get in on their own, since the author would then import them again after repairing the file.
TEST_F(KovbankImport, AFaultWritesNothingAndSkipBadImportsTheOthers) {
    ASSERT_EQ(kovbank("build good.csv kovdata").rc, 0);
    const std::string before = slurp(dir_ / "kovdata");
    // Shared by both runs, as the message is the same whether the fault ends the import or only
    // passes over the question. It names the line where the question starts and, in brackets, the
    // line of its ANSWER.
    const std::string fault =
        "kovbank: faulty.aiken:6: \"Q two?\": 1 choice before ANSWER: (line 8); give two to four, A. to D.\n";
    Result r = kovbank("import --from aiken --subject 2 faulty.aiken kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, fault + "kovbank: 1 question has a fault; kovdata not written (--skip-bad imports the others)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(slurp(dir_ / "kovdata") == before);
    // No kovdata~ either: the backup is made only when a new file takes the old one's place.
    EXPECT_EQ(entries(), (std::set<std::string>{"faulty.aiken", "fuel.aiken", "good.csv", "kovdata", "mixed.gift"}));

    r = kovbank("import --skip-bad --from aiken --subject 2 faulty.aiken kovdata");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, fault);
    // The skipped count includes the faulty questions, and the second number says how many of them
    // those are.
    EXPECT_EQ(r.out, "kovdata: 2 questions imported into records 3, 4; 1 skipped, 1 of them with faults; the previous "
                     "file is kept as kovdata~\n");
    EXPECT_NE(kovbank("dump kovdata").out.find("\n3,2,1,Q one?,A. a,B. b,,,\n4,2,2,Q three?,A. a,B. b,,,\n"),
              std::string::npos);
}

// A type a record cannot hold is a note, with or without --skip-bad; when --skip-bad passes over
// every question for its faults, nothing was imported and the run fails.
TEST_F(KovbankImport, SkipsAreNotFaultsAndNothingImportedIsAFailure) {
    spit(dir_ / "five.aiken", "Q?\nA. 1\nB. 2\nC. 3\nD. 4\nE. 5\nANSWER: A\n\nNext?\nA. yes\nB. no\nANSWER: B\n");
    // Both runs use the same kovdata, so the question lands in record 1 the first time and in
    // record 2 the second.
    for (const char *skip : {"", "--skip-bad "}) {
        Result r = kovbank(std::string("import ") + skip + "--from aiken --subject 1 five.aiken kovdata");
        EXPECT_EQ(r.rc, 0) << skip << r.err;
        EXPECT_EQ(r.err, "kovbank: five.aiken:1: \"Q?\": skipped: more than four choices (E. (line 6)); a record holds "
                         "four, A. to D.\n");
        // The first 44 characters reach to the "; " after the record number. What follows differs
        // between the runs, since only the second has a previous file to keep.
        EXPECT_EQ(r.out.substr(0, 44), "kovdata: 1 question imported into record " + std::string(*skip ? "2" : "1") + "; ");
    }
    // The first question has no right answer, which is a fault, and the second is an essay, which
    // is only a note. That gives 2 skipped and 1 of them with faults.
    spit(dir_ / "bad.gift", "Q? {~a ~b}\n\nEssay? {}\n");
    Result r = kovbank("import --skip-bad --from gift --subject 1 bad.gift new");
    // Exit code 1 in spite of --skip-bad, as a faulty question was passed over and none was left
    // to import.
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: bad.gift:1: \"Q?\": no right answer; mark the right choice with = instead of ~\n"
                     "kovbank: bad.gift:3: \"Essay?\": skipped: an essay question ({}) has no choices to grade\n");
    EXPECT_EQ(r.out, "new: 0 questions imported; 2 skipped, 1 of them with faults\n");
    EXPECT_EQ(entries().count("new"), 0u);
}

// A file saved as UTF-16 is named as such, and lines ending with CR alone read as build reads them.
TEST_F(KovbankImport, Utf16AndCarriageReturnLineEnds) {
    const std::string gift = "::a:: One? {=a ~b}\n\n::b:: Two? {~a =b}\n";
    std::string utf16le = "\xFF\xFE", bare;
    // The text is ASCII, so following each character with a NUL gives its UTF-16 little-endian
    // form. One copy starts with the byte order mark FF FE; the other lacks it and has to be
    // recognized by its NULs.
    for (char c : gift) utf16le += std::string{c, '\0'}, bare += std::string{c, '\0'};
    spit(dir_ / "le.gift", utf16le);
    spit(dir_ / "bare.aiken", bare);
    // The second file holds GIFT text but is read as Aiken. It still gets the UTF-16 message, so
    // the encoding is judged before the format.
    for (const auto &[args, name] : {std::pair<std::string, std::string>{"--from gift --subject 1", "le.gift"},
                                     {"--from aiken --subject 1", "bare.aiken"}}) {
        Result r = kovbank("import " + args + " " + name + " kovdata");
        EXPECT_EQ(r.rc, 1) << name;
        EXPECT_EQ(r.err, "kovbank: " + name + ":1: the file is UTF-16: save it as UTF-8\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(entries().count("kovdata"), 0u);

    std::string cr_gift = gift, cr_aiken = "One?\nA. a\nB. b\nANSWER: A\n\nTwo?\nA. a\nB. b\nANSWER: B\n";
    std::replace(cr_gift.begin(), cr_gift.end(), '\n', '\r');
    std::replace(cr_aiken.begin(), cr_aiken.end(), '\n', '\r');
    spit(dir_ / "cr.gift", cr_gift);
    spit(dir_ / "cr.aiken", cr_aiken);
    for (const char *args : {"--from gift --subject 1 cr.gift", "--from aiken --subject 1 cr.aiken"}) {
        // args[7] is the first letter of the format after "--from ", g or a, so the runs write
        // gdata and adata, and both start at record 1.
        Result r = kovbank(std::string("import ") + args + " " + args[7] + "data");
        EXPECT_EQ(r.rc, 0) << args << r.err;
        EXPECT_EQ(r.err, "") << args;
        EXPECT_EQ(r.out, std::string(1, args[7]) + "data: 2 questions imported into records 1, 2; 0 skipped\n") << args;
    }
    EXPECT_NE(kovbank("dump gdata").out.find("\n2,1,2,Two?,A. a,B. b,,,\n"), std::string::npos);
}

// Never past record 376, even with --skip-bad: a bank that cannot take all is not written.
TEST_F(KovbankImport, AFullBankIsRefusedWhole) {
    std::string csv = kHeader;
    // Records 1 to 375 are filled and 376 stays free. The padding leaves record 0 empty as well,
    // but import must not count it as room.
    for (int r = 1; r < kBankLastShown; r++) csv += std::to_string(r) + ",1,1,Q" + std::to_string(r) + ",a,b,,,\n";
    spit(dir_ / "full.csv", csv);
    ASSERT_EQ(kovbank("build full.csv kovdata").rc, 0);
    const std::string before = slurp(dir_ / "kovdata");
    // --skip-bad makes no difference: a question without a free record is not a faulty one, and
    // passing over it would lose it quietly.
    for (const char *skip : {"", "--skip-bad "}) {
        Result r = kovbank(std::string("import ") + skip + "--from aiken --subject 1 fuel.aiken kovdata");
        EXPECT_EQ(r.rc, 1) << skip;
        EXPECT_EQ(r.err,
                  "kovbank: fuel.aiken:7: no free record left in records 1 to 376 of kovdata for this question: 1 of 2 "
                  "questions do not fit; import fewer, or into another file\n"
                  "kovbank: kovdata not written\n");
        EXPECT_TRUE(slurp(dir_ / "kovdata") == before);
    }
    // With a third question two are left over. The message still names the first that does not fit
    // and counts those after it.
    spit(dir_ / "three.aiken", slurp(dir_ / "fuel.aiken") + "\nQ?\nA. a\nB. b\nANSWER: A\n");
    EXPECT_EQ(kovbank("import --from aiken --subject 1 three.aiken kovdata").err,
              "kovbank: three.aiken:7: no free record left in records 1 to 376 of kovdata for this question and the 1 "
              "after it: "
              "2 of 3 questions do not fit; import fewer, or into another file\n"
              "kovbank: kovdata not written\n");
}

// As build does, import lays each question out where it lands; --strict refuses what the page loses.
TEST_F(KovbankImport, LayoutWarningsAndStrict) {
    std::string words;
    // Ninety words make 4 + 89 * 5 = 449 characters, which fits in a text of 500 bytes but takes
    // many rows on the page.
    for (int w = 0; w < 90; w++) words += w ? " word" : "word";
    spit(dir_ / "tall.gift",
         "Fine? {=a ~b}\n\n" + words + "? {=" + words + " ~" + words + " ~" + words + " ~" + words + "}\n");
    const std::string warnings =
        "kovbank: tall.gift:3: warning: record 2: choice 3 starts on row 35 of 30: not shown\n"
        "kovbank: tall.gift:3: warning: record 2: choice 4 starts on row 45 of 30: not shown\n";
    Result r = kovbank("import --strict --from gift --subject 1 tall.gift kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, warnings + "kovbank: 2 warnings (--strict); kovdata not written\n");
    EXPECT_EQ(entries().count("kovdata"), 0u);
    // The strict run wrote nothing, so the same questions land in records 1 and 2 again, now with
    // the warnings only printed.
    r = kovbank("import --from gift --subject 1 tall.gift kovdata");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.err, warnings);
    EXPECT_EQ(r.out, "kovdata: 2 questions imported into records 1, 2; 0 skipped\n");
}

// As build's, the report shows the first hundred messages and counts the rest.
TEST_F(KovbankImport, ReportsAreCapped) {
    std::string gift;
    for (int q = 1; q <= 150; q++) gift += "Essay " + std::to_string(q) + "? {}\n\n";
    spit(dir_ / "many.gift", gift);
    Result r = kovbank("import --from gift --subject 1 many.gift kovdata");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, "kovdata: 0 questions imported; 150 skipped\n");
    // A hundred messages and the line counting the other 50. Unlike build's error report there is
    // no closing total here; the summary on standard output gives it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 101);
    EXPECT_EQ(r.err.substr(r.err.rfind("kovbank: many.gift:")),
              "kovbank: many.gift:199: \"Essay 100?\": skipped: an essay question ({}) has no choices to grade\n"
              "kovbank: 50 more messages not shown\n");
    EXPECT_EQ(entries().count("kovdata"), 0u); // nothing to add, nothing written
}

// Refusals with exit code 1 come with exact messages, and bad usage with exit code 2 only has to
// say something. In neither group may a kovdata appear.
TEST_F(KovbankImport, RefusalsBeforeReading) {
    // Two records and five bytes, 2 * 3004 + 5 = 6013. Adding to such a file would mean guessing
    // what the cut record held, so import refuses it.
    spit(dir_ / "short", std::string(2 * QRECSIZE + 5, '\0'));
    const struct {
        const char *args;
        int rc;
        std::string err;
    } cases[] = {
        {"import --from aiken fuel.aiken kovdata", 1,
         "kovbank: Aiken files name no subject: give --subject S (a number 1 to 16 or a subject name)\n"},
        {"import --from gift --subject 17 mixed.gift kovdata", 1,
         "kovbank: unknown subject \"17\": give a number 1 to 16 or a name as the main page lists it (CCAS, "
         "ELECTRICAL, FUEL, POWER PLANT/PROPELLER, FIRE, PNEUMATIC, AIR CONDITIONING, PRESSURIZATION, VENTILATION, "
         "ICE/RAIN, HYDRAULIC, LANDING GEAR, FLIGHT CONTROLS, FLIGHT INSTRUMENTS, NAVIGATION, AFCS)\n"},
        {"import --from gift nope.gift kovdata", 1, "kovbank: cannot read nope.gift: No such file or directory\n"},
        {"import --from gift mixed.gift short", 1,
         "kovbank: short: size 6013 bytes is not a multiple of 3004: its last record is cut short; repair it (kovbank "
         "check) before importing\n"},
    };
    for (const auto &c : cases) {
        Result r = kovbank(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    // In turn: a format import does not read, standard output as the bank, no --from, no bank, and
    // two pairs of dump forms that exclude each other.
    for (const char *args :
         {"import --from csv good.csv kovdata", "import --from gift mixed.gift -", "import mixed.gift kovdata",
          "import --from gift mixed.gift", "dump --aiken --gift short", "dump --csv --aiken short"}) {
        Result r = kovbank(args);
        EXPECT_EQ(r.rc, 2) << args;
        EXPECT_NE(r.err, "") << args;
    }
    EXPECT_EQ(entries().count("kovdata"), 0u);
}

// The bank goes out as GIFT and comes back into a new file. The questions may move to other
// records, as they are packed from 1 on, but subjects, answers, texts and explanations must be the
// same.
TEST_F(KovbankImport, SampleBankRoundTripsThroughGift) {
    // KOVBANK_SAMPLE is a string literal joined to those around it; the single quotes keep a path
    // with spaces in one piece.
    ASSERT_EQ(kovbank("build '" KOVBANK_SAMPLE "' sample").rc, 0);
    Result r = through_gift("sample");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::multiset<std::string> sample = questions_of("sample");
    EXPECT_EQ(r.out, "back: " + std::to_string(sample.size()) + " questions imported into records 1 to " +
                         std::to_string(sample.size()) + "; 0 skipped\n");
    // Since a multiset is compared, a question that was lost, doubled or changed makes the test
    // fail, while one that only moved does not.
    EXPECT_EQ(questions_of("back"), sample);
}

// What import made of the platform's files comes back the same through dump --gift.
TEST_F(KovbankImport, ImportedFilesRoundTripThroughGift) {
    ASSERT_EQ(kovbank("import --from gift mixed.gift imported").rc, 0);
    // The second import adds its two questions to the three already there, so the bank mixes both
    // sources.
    ASSERT_EQ(kovbank("import --from aiken --subject 2 fuel.aiken imported").rc, 0);
    Result r = through_gift("imported");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(questions_of("back"), questions_of("imported"));
    // Two empty sets would also be equal, so the number is checked as well: 3 + 2 = 5.
    EXPECT_EQ(questions_of("back").size(), 5u);
}

// Aiken carries no subject, so the bank is dumped one subject at a time and the same number is
// given again on import. The bank "back" grows with each pass.
TEST_F(KovbankImport, SampleBankRoundTripsThroughAikenSubjectBySubject) {
    ASSERT_EQ(kovbank("build '" KOVBANK_SAMPLE "' sample").rc, 0);
    for (int s = 1; s <= QSUBJECTS; s++) {
        Result dump = kovbank("dump --aiken --subject " + std::to_string(s) + " sample");
        ASSERT_EQ(dump.rc, 0) << dump.err;
        spit(dir_ / "subject.aiken", dump.out);
        Result r = kovbank("import --from aiken --subject " + std::to_string(s) + " subject.aiken back");
        ASSERT_EQ(r.rc, 0) << r.err;
    }
    // Aiken has no place for an explanation, so it is left out of both sides here; the loop below
    // checks that it came back empty.
    EXPECT_EQ(questions_of("back", false), questions_of("sample", false));
    // The text is searched without a space after the colon because questions_of writes the objects
    // with nlohmann's compact dump, not in kovbank's own layout.
    for (const std::string &q : questions_of("back")) EXPECT_NE(q.find("\"explanation\":\"\""), std::string::npos);
}

// The three questions are alike except for one value each: record 1 is sound, record 2 has another
// subject and record 3 an answer that is out of range.
TEST_F(KovbankImport, DumpChoosesASubjectAndSaysWhatItLeavesOut) {
    BankQuestion q;
    q.subject = 1;
    q.answer = 1;
    q.text = {"Q?", "A. a", "B. b", "", "", ""};
    std::vector<BankQuestion> qs(3, q);
    qs[0].record = 1;
    qs[1].record = 2, qs[1].subject = 2;
    qs[2].record = 3, qs[2].answer = 0;
    // The image is made directly from the structures, so the answer 0 gets into the file without
    // passing through kovbank build.
    spit(dir_ / "kovdata", bank_image(qs, true));

    // The dump writes the questions that GIFT can express and still fails, since one is missing.
    // Record 3 is reported twice: once as a problem of the file and once as left out of this
    // output.
    Result r = kovbank("dump --gift kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, "kovbank: kovdata: record 3: answer 0 is out of range 1 to 4\n"
                     "kovbank: kovdata: record 3: left out: answer 0 is out of range 1 to 4\n");
    EXPECT_NE(r.out.find("::record 2::"), std::string::npos);
    EXPECT_EQ(r.out.find("::record 3::"), std::string::npos);

    r = kovbank("dump --aiken --subject electrical kovdata");
    EXPECT_EQ(r.out, "Q?\nA. a\nB. b\nANSWER: A\n"); // no blank line after the last question
    // The CSV form keeps record 3 with its answer 0, so the author can repair the value there.
    // Record 2 is missing only because it belongs to another subject.
    r = kovbank("dump --csv --subject 1 kovdata");
    EXPECT_EQ(r.out, kHeader + "1,1,1,Q?,A. a,B. b,,,\n3,1,0,Q?,A. a,B. b,,,\n");
    r = kovbank("dump --subject nothing kovdata");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "");
    // The first 35 characters end with the colon after the quoted name. The list of subjects that
    // follows is compared in full in RefusalsBeforeReading.
    EXPECT_EQ(r.err.substr(0, 35), "kovbank: unknown subject \"nothing\":");
}

// A phrase with a line break in it also fixes how the help text wraps, so rewording near it may
// need a change here.
TEST_F(KovbankImport, HelpNamesTheFormats) {
    const std::pair<const char *, const char *> cases[] = {
        {"import --help", "a choice holds 495 characters of its own"},
        {"import --help", "Skipped with a note are essay, matching,\nshort answer, numerical"},
        {"dump --help", "GIFT has a $CATEGORY: with the subject's name"},
    };
    for (const auto &[args, text] : cases) {
        Result r = kovbank(args);
        EXPECT_EQ(r.rc, 0) << args;
        EXPECT_NE(r.out.find(text), std::string::npos) << args << "\n" << r.out;
    }
}

} // namespace
