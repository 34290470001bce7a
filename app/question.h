// The question record of the "kovdata" file, shared by the study guide and the kovbank tool.
// The file is a headerless array of these 3004-byte little-endian records, numbered from 0.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int QTEXTSIZE = 500;        // bytes per text, NUL included
constexpr int QTEXTMAX = 498;         // characters the editor writes at most
constexpr int QSUBJECTS = 16;
constexpr int QRECORDMAX = 999;       // highest record number the editor writes

#pragma pack(push, 1)
struct QuestionStructure {
    int16_t answer;          // 1 to 4: the correct choice
    int16_t subject_number;  // 1 to 16: the position in the subject list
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
constexpr const char *kSubjectNames[QSUBJECTS] = {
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
