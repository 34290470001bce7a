// Test support for the text editor: an editor in a framed window, its lines read back as
// "text|mark" strings, lines built directly from such strings, and key scripts.
#pragma once

#include "twtest.h"

#include <cstring>
#include <string>
#include <vector>

// Marks as letters: H paragraph end, S wrapped, E end of text, 0 none.
inline char tedMarkLetter(uint8_t end) {
    switch (end) {
        case TWTED_HARDEND: return 'H';
        case TWTED_SOFTEND: return 'S';
        case TWTED_EOT: return 'E';
        case 0: return '0';
        default: return '?';
    }
}

inline uint8_t tedMarkByte(char letter) {
    switch (letter) {
        case 'H': return TWTED_HARDEND;
        case 'S': return TWTED_SOFTEND;
        case 'E': return TWTED_EOT;
        default: return 0;
    }
}

inline std::vector<std::string> tedLines(const TWTED *ted) {
    std::vector<std::string> out;
    for (LLINK *l = ted->lines.head; l; l = l->next) {
        const TWTEDLINE *line = reinterpret_cast<const TWTEDLINE *>(l);
        out.push_back(std::string(line->text, static_cast<size_t>(line->len)) + "|" + tedMarkLetter(line->end));
    }
    return out;
}

// Every byte of every line past its length must stay 0; the list must be in step with the
// cursor (row names the current node) and nchars must count characters plus paragraph ends.
inline std::string tedCheckInvariants(const TWTED *ted) {
    int n = 0, idx = 0, currow = -1;
    for (LLINK *l = ted->lines.head; l; l = l->next, idx++) {
        const TWTEDLINE *line = reinterpret_cast<const TWTEDLINE *>(l);
        if (line->len < 0 || line->len > ted->cols) return "line " + std::to_string(idx) + " too long";
        for (int i = line->len; i <= ted->cols; i++)
            if (line->text[i] != 0) return "line " + std::to_string(idx) + " has bytes past its length";
        n += line->len + (line->end == TWTED_HARDEND ? 1 : 0);
        if (l == ted->lines.curr) currow = idx;
    }
    if (ted->lines.head && currow != ted->row)
        return "row " + std::to_string(ted->row) + " but current line " + std::to_string(currow);
    if (n != ted->nchars) return "nchars " + std::to_string(ted->nchars) + " but counted " + std::to_string(n);
    return "";
}

// Replaces the editor's lines with "text|mark" strings and puts the cursor at (row, col).
inline void tedSetLines(TWOBJ *obj, const std::vector<std::string> &lines, int row = 0, int col = 0) {
    TWTED *ted = twTedFromObj(obj);
    twTedZap(obj);
    for (const std::string &s : lines) {
        size_t bar = s.rfind('|');
        TWTEDLINE *line = twTedAddLine(obj);
        ASSERT_NE(line, nullptr);
        std::string text = s.substr(0, bar);
        ASSERT_LE(text.size(), static_cast<size_t>(ted->cols));
        std::memcpy(line->text, text.data(), text.size());
        line->len = static_cast<int8_t>(text.size());
        line->end = tedMarkByte(bar == std::string::npos ? '0' : s[bar + 1]);
        ted->nchars = static_cast<int16_t>(ted->nchars + line->len + (line->end == TWTED_HARDEND ? 1 : 0));
    }
    LLSetCurNode(&ted->lines, ted->lines.head);
    for (int i = 0; i < row; i++) LLMoveCurr(&ted->lines, 1);
    ted->row = static_cast<uint16_t>(row);
    ted->col = static_cast<uint16_t>(col);
}

// A key script: characters are typed; {name} stands for a bound key.
inline std::vector<int> tedKeyCodes(const std::string &script) {
    struct Named {
        const char *name;
        int16_t code;
    };
    const Named named[] = {
        {"del", twkey.twdelete},  {"bs", twkey.bksp},       {"ret", twkey.retkey},
        {"home", twkey.home},     {"end", twkey.end},       {"up", twkey.menuup},
        {"down", twkey.menudown}, {"left", twkey.menuleft}, {"right", twkey.menuright},
        {"dl", twkey.delline},    {"ins", twkey.insert},    {"clr", twkey.clear},
        {"rst", twkey.restore},   {"marks", twkey.tedraw},  {"tab", 9},
    };
    std::vector<int> keys;
    for (size_t i = 0; i < script.size(); i++) {
        if (script[i] == '{') {
            size_t close = script.find('}', i);
            std::string name = script.substr(i + 1, close - i - 1);
            int code = -1;
            for (const Named &n : named)
                if (name == n.name) code = n.code;
            EXPECT_NE(code, -1) << "unknown key " << name;
            keys.push_back(code);
            i = close;
        } else {
            keys.push_back(static_cast<unsigned char>(script[i]));
        }
    }
    return keys;
}

inline void tedKeys(TWOBJ *obj, const std::string &script) {
    for (int k : tedKeyCodes(script)) twSendMsg(TWM_KEY, obj, twKeyParam(k), 0, 0);
}

// A framed window whose buffer cell (0, 0) is screen cell (3, 6), and editors in it; the
// fixture's end proves that closing the window freed every editor's lines.
class TedTest : public TwTest {
protected:
    void SetUp() override {
        TwTest::SetUp();
        win = twWinOpenX(2, 5, 16, 70, " Editor ", 0, 0, 0, twBorderFromID(1), nullptr);
        ASSERT_NE(win, nullptr);
    }
    TWOBJ *editor(int width, int rows, char *buf, int size, TWBORDER *border = nullptr, int row = 1, int col = 2) {
        TWOBJ *obj = twTextEdX(win, row, col, width, rows, buf, size, 0, nullptr, nullptr, nullptr, nullptr, border);
        EXPECT_NE(obj, nullptr);
        return obj;
    }
    // An editor over a scratch buffer holding text.
    TWOBJ *textEditor(int width, int rows, const char *text, int size = 200) {
        std::strncpy(scratch, text, sizeof scratch - 1);
        return editor(width, rows, scratch, size);
    }

    TWWIN *win = nullptr;
    char scratch[512] = {};
};
