// The question record of the "kovdata" file, shared by the study guide and the kovbank tool:
// its 3004-byte layout, the record range the navigation visits, and the sixteen subjects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int QTEXTSIZE = 500; // bytes per text, NUL included
constexpr int QTEXTMAX = 498;  // characters the editor writes at most
constexpr int QSUBJECTS = 16;
constexpr int QRECORDMAX = 999; // highest record number the editor writes
// The highest record the navigation shows (records 1 to 376); the main page counts a subject's
// questions in the records below it (0 to 375). A padded file holds records 0 to 376.
constexpr int QLASTSHOWN = 376;
constexpr int QPADRECORDS = QLASTSHOWN + 1;

#pragma pack(push, 1)
struct QuestionStructure {
    int16_t answer;         // 1 to 4: the correct choice
    int16_t subject_number; // 1 to 16: the position in the subject list
    char Question_text[QTEXTSIZE];
    char Explanation[QTEXTSIZE];
    char Choice1[QTEXTSIZE];
    char Choice2[QTEXTSIZE];
    char Choice3[QTEXTSIZE];
    char Choice4[QTEXTSIZE];
};
#pragma pack(pop)

constexpr size_t QRECSIZE = 3004;
static_assert(sizeof(QuestionStructure) == QRECSIZE, "kovdata records are 3004 bytes");
static_assert(offsetof(QuestionStructure, answer) == 0);
static_assert(offsetof(QuestionStructure, subject_number) == 2);
static_assert(offsetof(QuestionStructure, Question_text) == 4);
static_assert(offsetof(QuestionStructure, Explanation) == 504);
static_assert(offsetof(QuestionStructure, Choice1) == 1004);
static_assert(offsetof(QuestionStructure, Choice2) == 1504);
static_assert(offsetof(QuestionStructure, Choice3) == 2004);
static_assert(offsetof(QuestionStructure, Choice4) == 2504);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are stored little-endian as in memory");

// The subject names as the main page's list shows them, index 0 = subject 1.
inline constexpr const char *kSubjectNames[QSUBJECTS] = {
    " CCAS ",
    " ELECTRICAL ",
    " FUEL ",
    " POWER PLANT/PROPELLER ",
    " FIRE ",
    " PNEUMATIC ",
    " AIR CONDITIONING ",
    " PRESSURIZATION ",
    " VENTILATION ",
    " ICE/RAIN",
    " HYDRAULIC ",
    " LANDING GEAR ",
    " FLIGHT CONTROLS ",
    " FLIGHT INSTRUMENTS ",
    " NAVIGATION ",
    " AFCS ",
};

// The name of subject 1 to 16 without the blanks the list pads it with ("ICE/RAIN").
std::string_view question_subject_name(int subject);
// The subject a user names: its number 1 to 16, or its name as the list shows it without the
// blanks around it, in any case ("fuel", " Ice/Rain "). 0 when it names none.
int question_subject_parse(std::string_view text);

// Why a file is plainly not a question file, or "" when it may be one: text where the records
// start with binary numbers (a CSV given by mistake), or a size that is not a whole number of
// records. start holds the file's first bytes, its first record's worth or the whole of a
// shorter file; size is the file's length.
std::string question_file_problem(std::string_view start, uint64_t size);
