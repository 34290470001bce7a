// Tests of the terminal input decoder: key sequences of the common terminals to BIOS words,
// resumable byte-by-byte decoding, the Esc delay, mouse reports and hostile input.
#include "termkeys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Decoded {
    std::vector<TKEVENT> events;
    size_t left = 0; // bytes still pending after the last step
};

// Feeds bytes in chunks of `chunk` (0: all at once), decoding after each, and flushes at
// the end when asked (the Esc delay ran out).
Decoded run(const std::string &bytes, bool flush = false, size_t chunk = 0, bool utf8 = true) {
    TKDECODER d;
    tkInit(&d, utf8);
    Decoded out;
    size_t step = chunk ? chunk : bytes.size();
    auto drain = [&](bool fl) {
        TKEVENT ev;
        int r;
        int guard = 0;
        while ((r = tkNext(&d, &ev, fl)) != TK_MORE) {
            if (r == TK_DONE) out.events.push_back(ev);
            EXPECT_LT(++guard, 100000) << "decoder does not drain";
            if (guard >= 100000) return;
        }
    };
    for (size_t i = 0; i < bytes.size(); i += step) {
        std::string part = bytes.substr(i, step);
        size_t fed = 0;
        while (fed < part.size()) {
            fed += tkFeed(&d, reinterpret_cast<const uint8_t *>(part.data()) + fed, part.size() - fed);
            drain(false);
        }
    }
    if (flush) drain(true);
    out.left = tkPending(&d);
    return out;
}

std::vector<uint16_t> keys(const Decoded &d) {
    std::vector<uint16_t> k;
    for (const TKEVENT &e : d.events)
        if (e.kind == TK_KEY) k.push_back(e.key);
    return k;
}

struct KeyCase {
    const char *name;
    std::string bytes;
    uint16_t word;
};

const KeyCase kKeys[] = {
    // Cursor and editing keys: CSI (normal cursor mode), SS3 (application mode), VT220.
    {"Up CSI", "\033[A", 0x4800},
    {"Up SS3", "\033OA", 0x4800},
    {"Down CSI", "\033[B", 0x5000},
    {"Down SS3", "\033OB", 0x5000},
    {"Right CSI", "\033[C", 0x4D00},
    {"Right SS3", "\033OC", 0x4D00},
    {"Left CSI", "\033[D", 0x4B00},
    {"Left SS3", "\033OD", 0x4B00},
    {"Home CSI H", "\033[H", 0x4700},
    {"Home SS3", "\033OH", 0x4700},
    {"Home VT220 1~", "\033[1~", 0x4700},
    {"Home rxvt 7~", "\033[7~", 0x4700},
    {"End CSI F", "\033[F", 0x4F00},
    {"End SS3", "\033OF", 0x4F00},
    {"End VT220 4~", "\033[4~", 0x4F00},
    {"End rxvt 8~", "\033[8~", 0x4F00},
    {"PgUp", "\033[5~", 0x4900},
    {"PgDn", "\033[6~", 0x5100},
    {"Ins", "\033[2~", 0x5200},
    {"Del", "\033[3~", 0x5300},
    // Function keys: SS3 P..S (xterm, VT220 PF1-4), CSI 11~.. (rxvt), Linux console [[A..E.
    {"F1 SS3", "\033OP", 0x3B00},
    {"F2 SS3", "\033OQ", 0x3C00},
    {"F3 SS3", "\033OR", 0x3D00},
    {"F4 SS3", "\033OS", 0x3E00},
    {"F1 rxvt", "\033[11~", 0x3B00},
    {"F2 rxvt", "\033[12~", 0x3C00},
    {"F3 rxvt", "\033[13~", 0x3D00},
    {"F4 rxvt", "\033[14~", 0x3E00},
    {"F5", "\033[15~", 0x3F00},
    {"F6", "\033[17~", 0x4000},
    {"F7", "\033[18~", 0x4100},
    {"F8", "\033[19~", 0x4200},
    {"F9", "\033[20~", 0x4300},
    {"F10", "\033[21~", 0x4400},
    {"F11", "\033[23~", 0x8500},
    {"F12", "\033[24~", 0x8600},
    {"F1 linux", "\033[[A", 0x3B00},
    {"F2 linux", "\033[[B", 0x3C00},
    {"F3 linux", "\033[[C", 0x3D00},
    {"F4 linux", "\033[[D", 0x3E00},
    {"F5 linux", "\033[[E", 0x3F00},
    // Modifier forms (xterm CSI 1;m X, CSI n;m ~, rxvt ^ and $, old SS3 m X).
    {"Ctrl+Left", "\033[1;5D", 0x7300},
    {"Ctrl+Right", "\033[1;5C", 0x7400},
    {"Ctrl+Home", "\033[1;5H", 0x7700},
    {"Ctrl+End", "\033[1;5F", 0x7500},
    {"Ctrl+PgUp", "\033[5;5~", 0x8400},
    {"Ctrl+PgDn", "\033[6;5~", 0x7600},
    {"Ctrl+PgUp rxvt", "\033[5^", 0x8400},
    {"Ctrl+Left rxvt", "\033Od", 0x7300},
    {"Ctrl+Right rxvt", "\033Oc", 0x7400},
    {"Ctrl+Left SS3 mod", "\033O5D", 0x7300},
    {"Shift+Up", "\033[1;2A", 0x4800},
    {"Shift+Up rxvt", "\033[a", 0x4800},
    {"Shift+Ins rxvt", "\033[2$", 0x5200},
    {"Shift+F1", "\033[1;2P", 0x5400},
    {"Ctrl+F1", "\033[1;5P", 0x5E00},
    {"Alt+F1", "\033[1;3P", 0x6800},
    {"Shift+F5", "\033[15;2~", 0x5800},
    {"Alt+Up", "\033[1;3A", 0x9800},
    // The scroll keys of the study guide's main page, as xterm, tmux and rxvt send them.
    {"Ctrl+Up", "\033[1;5A", 0x8D00},
    {"Ctrl+Down", "\033[1;5B", 0x9100},
    {"Ctrl+Up rxvt", "\033Oa", 0x8D00},
    {"Ctrl+Down rxvt", "\033Ob", 0x9100},
    {"Ctrl+PgDn rxvt", "\033[6^", 0x7600},
    {"Alt+Down", "\033[1;3B", 0xA000},
    {"Alt+PgUp", "\033[5;3~", 0x9900},
    {"Alt+PgDn", "\033[6;3~", 0xA100},
    {"Shift+Tab", "\033[Z", 0x0F00},
    // Single bytes.
    {"Enter", "\r", 0x1C0D},
    {"Ctrl+J", "\n", 0x1C0A},
    {"Tab", "\t", 0x0F09},
    {"Backspace DEL", "\x7F", 0x0E08},
    {"Backspace BS", "\x08", 0x0E08},
    {"letter a", "a", 0x1E61},
    {"letter Q", "Q", 0x1051},
    {"digit 7", "7", 0x0837},
    {"space", " ", 0x3920},
    {"Ctrl+S", "\x13", 0x1F13},
    {"Ctrl+Q", "\x11", 0x1011},
    {"Ctrl+A", "\x01", 0x1E01},
    // Alt+letters and digits: ESC prefix, BIOS Alt scan codes with ASCII 0.
    {"Alt+Q", "\033q", 0x1000},
    {"Alt+C", "\033c", 0x2E00},
    {"Alt+R", "\033r", 0x1300},
    {"Alt+D", "\033d", 0x2000},
    {"Alt+Z", "\033z", 0x2C00},
    {"Alt+M", "\033m", 0x3200},
    {"Alt+shift C", "\033C", 0x2E00},
    {"Alt+1", "\0331", 0x7800},
    {"Alt+9", "\0339", 0x8000},
    {"Alt+0", "\0330", 0x8100},
    // Ctrl+Enter under modifyOtherKeys and CSI u; other CSI u keys.
    {"Ctrl+Enter modifyOtherKeys", "\033[27;5;13~", 0x1C0A},
    {"Ctrl+Enter CSI u", "\033[13;5u", 0x1C0A},
    {"Enter CSI u", "\033[13u", 0x1C0D},
    {"Shift+Tab CSI u", "\033[9;2u", 0x0F00},
    {"Ctrl+S CSI u", "\033[115;5u", 0x1F13},
    {"Alt+C CSI u", "\033[99;3u", 0x2E00},
    // UTF-8 characters become their code page 437 byte (scan 0).
    {"e acute", "\xC3\xA9", 0x0082},
    {"box double corner", "\xE2\x95\x94", 0x00C9},
    {"pound", "\xC2\xA3", 0x009C},
    {"house", "\xE2\x8C\x82", 0x007F},
    // Keypad in application mode.
    {"keypad Enter", "\033OM", 0x1C0D},
    {"keypad 8", "\033Ox", 0x4838},
    {"keypad minus", "\033Om", 0x4A2D},
};

TEST(TermKeys, SequencesGiveBiosWords) {
    for (const KeyCase &c : kKeys) {
        Decoded d = run(c.bytes);
        ASSERT_EQ(d.events.size(), 1u) << c.name;
        EXPECT_EQ(d.events[0].kind, TK_KEY) << c.name;
        EXPECT_EQ(d.events[0].key, c.word) << c.name << " got 0x" << std::hex << d.events[0].key;
        EXPECT_EQ(d.left, 0u) << c.name;
    }
}

TEST(TermKeys, ByteByByteGivesTheSameKeys) {
    std::string all;
    std::vector<uint16_t> expect;
    for (const KeyCase &c : kKeys) {
        all += c.bytes;
        expect.push_back(c.word);
    }
    EXPECT_EQ(keys(run(all)), expect);
    EXPECT_EQ(keys(run(all, false, 1)), expect);
    EXPECT_EQ(keys(run(all, false, 3)), expect);
}

TEST(TermKeys, LoneEscNeedsMoreThenFlushGivesEsc) {
    TKDECODER d;
    tkInit(&d, true);
    const uint8_t esc = 0x1B;
    tkFeed(&d, &esc, 1);
    TKEVENT ev;
    EXPECT_EQ(tkNext(&d, &ev, false), TK_MORE);
    EXPECT_EQ(tkPending(&d), 1u);
    EXPECT_EQ(tkNext(&d, &ev, true), TK_DONE);
    EXPECT_EQ(ev.kind, TK_KEY);
    EXPECT_EQ(ev.key, 0x011B);
    EXPECT_EQ(tkPending(&d), 0u);
    EXPECT_EQ(tkNext(&d, &ev, true), TK_MORE);
}

TEST(TermKeys, EscDelayCases) {
    struct Case {
        const char *name;
        std::string bytes;
        bool flush;
        std::vector<uint16_t> words;
        size_t left;
    } cases[] = {
        {"lone ESC waits", "\033", false, {}, 1},
        {"ESC ESC: first is Esc, second waits", "\033\033", false, {0x011B}, 1},
        {"ESC ESC flushed", "\033\033", true, {0x011B, 0x011B}, 0},
        {"ESC [ flushed is Alt+[", "\033[", true, {0x1A00}, 0},
        {"ESC O flushed is Alt+O", "\033O", true, {0x1800}, 0},
        {"Esc then a sequence", "\033\033[A", false, {0x011B, 0x4800}, 0},
        {"truncated CSI dropped at flush", "\033[1;5", true, {}, 0},
        {"truncated CSI waits", "\033[1;5", false, {}, 5},
        {"truncated UTF-8 waits", "\xC3", false, {}, 1},
        {"truncated UTF-8 dropped at flush", "\xE2\x95", true, {}, 0},
        {"ESC then UTF-8: Esc and the character", "\033\xC3\xA9", false, {0x011B, 0x0082}, 0},
        {"ESC then ! (no Alt code): Esc and !", "\033!", false, {0x011B, 0x0221}, 0},
    };
    for (const Case &c : cases) {
        Decoded d = run(c.bytes, c.flush);
        EXPECT_EQ(keys(d), c.words) << c.name;
        EXPECT_EQ(d.left, c.left) << c.name;
    }
}

struct MouseCase {
    const char *name;
    std::string bytes;
    uint16_t cond, buttons;
    int row, col;
};

TEST(TermKeys, MouseReportsTrackButtons) {
    // One session of reports fed in order: the decoder keeps the button state between them.
    constexpr uint16_t L = PC_MOU_LEFT, R = PC_MOU_RIGHT, M = PC_MOU_MIDDLE;
    const uint16_t up = pcMouWheelState(-1, 0), down = pcMouWheelState(1, 0);
    const MouseCase seq[] = {
        {"SGR left press", "\033[<0;11;6M", PC_MOU_LPRESS, L, 5, 10},
        {"SGR drag", "\033[<32;12;6M", PC_MOU_MOVED, L, 5, 11},
        {"SGR wheel up during the drag", "\033[<64;12;6M", PC_MOU_WHEEL, pcMouWheelState(-1, L), 5, 11},
        {"SGR right press while left held", "\033[<2;12;6M", PC_MOU_RPRESS, L | R, 5, 11},
        {"SGR left release", "\033[<0;12;6m", PC_MOU_LRELEASE, R, 5, 11},
        {"SGR right release", "\033[<2;12;6m", PC_MOU_RRELEASE, 0, 5, 11},
        {"SGR middle press", "\033[<1;1;1M", PC_MOU_MPRESS, M, 0, 0},
        {"SGR middle release", "\033[<1;1;1m", PC_MOU_MRELEASE, 0, 0, 0},
        {"SGR modifiers ignored", "\033[<16;3;4M", PC_MOU_LPRESS, L, 3, 2},
        {"SGR release", "\033[<16;3;4m", PC_MOU_LRELEASE, 0, 3, 2},
        {"SGR wheel up", "\033[<64;5;9M", PC_MOU_WHEEL, up, 8, 4},
        {"SGR wheel down", "\033[<65;6;9M", PC_MOU_WHEEL, down, 8, 5},
        {"SGR wheel down with Ctrl", "\033[<81;6;9M", PC_MOU_WHEEL, down, 8, 5},
        {"X10 left press", std::string("\033[M") + char(32 + 0) + char(33 + 4) + char(33 + 2), PC_MOU_LPRESS, L, 2, 4},
        {"X10 drag", std::string("\033[M") + char(32 + 32) + char(33 + 5) + char(33 + 2), PC_MOU_MOVED, L, 2, 5},
        {"X10 release", std::string("\033[M") + char(32 + 3) + char(33 + 5) + char(33 + 2), PC_MOU_LRELEASE, 0, 2, 5},
        {"X10 wheel up", std::string("\033[M") + char(32 + 64) + char(33 + 7) + char(33 + 1), PC_MOU_WHEEL, up, 1, 7},
        {"X10 wheel down", std::string("\033[M") + char(32 + 65) + char(33 + 0) + char(33 + 0), PC_MOU_WHEEL, down, 0,
         0},
        {"SGR far corner", "\033[<0;255;200M", PC_MOU_LPRESS, L, 199, 254},
    };
    std::string all;
    for (const MouseCase &c : seq) all += c.bytes;
    for (size_t chunk : {size_t(0), size_t(1)}) {
        Decoded d = run(all, false, chunk);
        ASSERT_EQ(d.events.size(), std::size(seq)) << "chunk " << chunk;
        for (size_t i = 0; i < std::size(seq); i++) {
            const TKEVENT &e = d.events[i];
            EXPECT_EQ(e.kind, TK_MOUSE) << seq[i].name;
            EXPECT_EQ(e.cond, seq[i].cond) << seq[i].name;
            EXPECT_EQ(e.buttons, seq[i].buttons) << seq[i].name;
            EXPECT_EQ(e.row, seq[i].row) << seq[i].name;
            EXPECT_EQ(e.col, seq[i].col) << seq[i].name;
        }
    }
}

TEST(TermKeys, IgnoredReportsAndUnknownSequencesMakeNoEvent) {
    const char *cases[] = {
        "\033[<66;5;5M",  // wheel left
        "\033[<67;5;5M",  // wheel right
        "\033[<64;5;5m",  // a wheel release, which no notch has
        "\033[<128;5;5M", // button 8
        "\033[I",         // focus in
        "\033[O",         // focus out
        "\033[200~",      // bracketed paste start
        "\033[99~",       // unknown number
        "\033[?1;2c",     // device attributes answer
        "\033[1;2;3;4;5;6;7;8;9q",
        "\033[<0;5M",   // SGR with too few fields
        "\033Oz",       // unknown SS3 final
        "\033[ q",      // intermediates name no key
        "\xFF",         // never valid UTF-8
        "\x80",         // stray continuation byte
        "\xC0\xAF",     // overlong
        "\xED\xA0\x80", // surrogate
    };
    for (const char *c : cases) {
        Decoded d = run(c, true);
        EXPECT_TRUE(d.events.empty()) << "input " << testing::PrintToString(std::string(c));
        EXPECT_EQ(d.left, 0u);
    }
    // What follows an ignored sequence still decodes.
    EXPECT_EQ(keys(run("\033[<66;5;5Mx\033[Iy")), (std::vector<uint16_t>{0x2D78, 0x1579}));
}

// The terminal's answers about its private modes are reports, never keys (a "$y" left over
// would type a y), whole or split into single bytes.
TEST(TermKeys, ModeReportsAreReportsNotKeys) {
    const struct {
        const char *bytes;
        int mode, state;
    } cases[] = {
        {"\033[?2026;2$yx", 2026, 2},
        {"\033[?2026;1$yx", 2026, 1},
        {"\033[?2026;0$yx", 2026, 0},
        {"\033[?25;4$yx", 25, 4},
    };
    for (const auto &c : cases)
        for (size_t chunk : {size_t{0}, size_t{1}}) {
            Decoded d = run(c.bytes, false, chunk);
            ASSERT_EQ(d.events.size(), 2u) << c.bytes;
            EXPECT_EQ(d.events[0].kind, TK_MODE);
            EXPECT_EQ(d.events[0].row, c.mode);
            EXPECT_EQ(d.events[0].col, c.state);
            EXPECT_EQ(keys(d), std::vector<uint16_t>{0x2D78}) << c.bytes;
        }
    // A report of the wrong shape is dropped whole; rxvt's Shift+Insert keeps its '$' final.
    EXPECT_EQ(keys(run("\033[?2026$yx")), std::vector<uint16_t>{0x2D78});
    EXPECT_EQ(keys(run("\033[2$")).size(), 1u);
}

// What a typed character becomes: its code page 437 byte; the plain ASCII of a typographic
// mark (one key each, three for the ellipsis, four for the trade mark sign); the unstorable key for anything else, so that
// nothing typed vanishes without a sign. Plain UTF-8 and xterm's CSI u form alike.
TEST(TermKeys, TypedCharactersBecomeWhatARecordHolds) {
    const uint16_t apos = 0x2827, quote = 0x2822, dash = 0x0C2D, dot = 0x342E, blank = 0x3920;
    const struct {
        const char *name;
        std::string bytes;
        std::vector<uint16_t> words;
    } cases[] = {
        {"left single quote", "\xE2\x80\x98", {apos}},
        {"right single quote", "\xE2\x80\x99", {apos}},
        {"low single quote", "\xE2\x80\x9A", {apos}},
        {"left double quote", "\xE2\x80\x9C", {quote}},
        {"right double quote", "\xE2\x80\x9D", {quote}},
        {"low double quote", "\xE2\x80\x9E", {quote}},
        {"en dash", "\xE2\x80\x93", {dash}},
        {"em dash", "\xE2\x80\x94", {dash}},
        {"ellipsis", "\xE2\x80\xA6", {dot, dot, dot}},
        {"trade mark sign, the longest", "\xE2\x84\xA2", {0x0A28, 0x1454, 0x324D, 0x0B29}},
        {"no-break space", "\xC2\xA0", {blank}},
        {"narrow no-break space", "\xE2\x80\xAF", {blank}},
        {"e acute", "\xC3\xA9", {0x0082}},
        {"u umlaut", "\xC3\xBC", {0x0081}},
        {"euro sign", "\xE2\x82\xAC", {PC_KEY_UNSTORABLE}},
        {"CJK character", "\xE4\xB8\xAD", {PC_KEY_UNSTORABLE}},
        {"emoji", "\xF0\x9F\x98\x80", {PC_KEY_UNSTORABLE}},
        {"multiplication sign, no typography", "\xC3\x97", {PC_KEY_UNSTORABLE}},
        {"ellipsis CSI u", "\033[8230u", {dot, dot, dot}},
        {"euro CSI u", "\033[8364u", {PC_KEY_UNSTORABLE}},
        {"e acute CSI u", "\033[233u", {0x0082}},
        {"ellipsis modifyOtherKeys", "\033[27;1;8230~", {dot, dot, dot}},
    };
    for (const auto &c : cases) {
        for (size_t chunk : {0u, 1u}) {
            Decoded d = run(c.bytes, false, chunk);
            ASSERT_EQ(d.events.size(), 1u) << c.name;
            std::vector<uint16_t> got{d.events[0].key};
            for (uint8_t i = 0; i < d.events[0].nmore; i++) got.push_back(d.events[0].more[i]);
            EXPECT_EQ(got, c.words) << c.name;
            EXPECT_EQ(d.left, 0u) << c.name;
        }
    }
    // A key after a plain form is a key of its own: nothing of the ellipsis is left over.
    Decoded d = run("\xE2\x80\xA6x");
    ASSERT_EQ(d.events.size(), 2u);
    EXPECT_EQ(d.events[1].key, 0x2D78);
    EXPECT_EQ(d.events[1].nmore, 0);
}

TEST(TermKeys, BrokenSequencesGiveBackTheirTail) {
    // A control byte inside a CSI ends it: the broken part is dropped, the byte decodes.
    EXPECT_EQ(keys(run("\033[1\r")), std::vector<uint16_t>{0x1C0D});
    // A new ESC inside a CSI starts a new sequence.
    EXPECT_EQ(keys(run("\033[1;\033[B")), std::vector<uint16_t>{0x5000});
}

// A terminal multiplexer that holds a lone Esc (GNU screen with mouse tracking on) sends it
// together with the next key: a key that has no Alt form of its own must come out as Esc
// and then that key, never as one Alt key that nothing knows.
TEST(TermKeys, EscThenAKeyWithoutAltMeaningIsEscAndTheKey) {
    constexpr uint16_t E = 0x011B;
    const struct {
        const char *name;
        std::string bytes;
        std::vector<uint16_t> words;
    } cases[] = {
        {"Tab", "\033\t", {E, 0x0F09}},
        {"Enter", "\033\r", {E, 0x1C0D}},
        {"Ctrl+J", "\033\n", {E, 0x1C0A}},
        {"Backspace DEL", "\033\x7F", {E, 0x0E08}},
        {"Backspace BS", "\033\x08", {E, 0x0E08}},
        {"Space", "\033 ", {E, 0x3920}},
        {"Esc", "\033\033\t", {E, E, 0x0F09}},
        {"Up CSI", "\033\033[A", {E, 0x4800}},
        {"Up SS3", "\033\033OA", {E, 0x4800}},
        {"Ctrl+Left", "\033\033[1;5D", {E, 0x7300}},
        {"F1", "\033\033OP", {E, 0x3B00}},
        {"F5", "\033\033[15~", {E, 0x3F00}},
        {"Shift+Tab", "\033\033[Z", {E, 0x0F00}},
        // Letters and digits keep their Alt keys.
        {"Alt+C", "\033c", {0x2E00}},
        {"Alt+1", "\0331", {0x7800}},
    };
    for (const auto &c : cases)
        for (size_t chunk : {size_t(0), size_t(1)}) EXPECT_EQ(keys(run(c.bytes, false, chunk)), c.words) << c.name;
}

// Control sequences past the longest key and strings of any length are consumed up to their
// end however they were split into reads, and only what follows them is typed.
TEST(TermKeys, LongSequencesAndStringsAreConsumedWhole) {
    const std::string big(5000, 'Q');
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"CSI of 200 parameter bytes", "\033[" + std::string(200, '1') + "~"},
        {"CSI one byte past the longest", "\033[" + std::string(46, '0') + "A"},
        {"CSI with long intermediates", "\033[1" + std::string(100, ' ') + "q"},
        {"OSC colour reply, ST", "\033]11;rgb:ffff/ffff/ffff\033\\"},
        {"OSC title, BEL", "\033]0;a title\x07"},
        {"OSC clipboard, longer than the buffer", "\033]52;c;" + big + "\x07"},
        {"OSC with UTF-8 and controls", "\033]2;\xC3\xA9t\xC3\xA9\r\t\033\\"},
        {"DCS status report", "\033P1$r0m\033\\"},
        {"DCS longer than the buffer", "\033P" + big + "\033\\"},
        {"APC", "\033_Gi=1;OK\033\\"},
        {"PM", "\033^private message\033\\"},
        {"SOS", "\033Xstart of string\033\\"},
        {"empty OSC", "\033]\033\\"},
        {"string cancelled by CAN", "\033]11;rgb:0/0/0\x18"},
        {"string cancelled by SUB", "\033Pjunk\x1A"},
    };
    for (const auto &c : cases)
        for (size_t chunk : {size_t(0), size_t(1), size_t(7)}) {
            Decoded d = run(c.bytes + "a", false, chunk);
            EXPECT_EQ(keys(d), std::vector<uint16_t>{0x1E61}) << c.name << ", chunk " << chunk;
            EXPECT_EQ(d.left, 0u) << c.name << ", chunk " << chunk;
        }
    // One byte shorter, the sequence is a key.
    EXPECT_EQ(keys(run("\033[" + std::string(45, '0') + "A")), std::vector<uint16_t>{0x4800});
    // An ESC inside a string that does not make ST ends it and begins a sequence of its own.
    EXPECT_EQ(keys(run("\033]11;rgb:0/0/0\033[A", false, 1)), std::vector<uint16_t>{0x4800});
    EXPECT_EQ(keys(run("\033Pdata\033\t")), (std::vector<uint16_t>{0x011B, 0x0F09}));
}

TEST(TermKeys, StringOpenersAloneAreTheirKeys) {
    const struct {
        const char *name;
        std::string bytes;
        std::vector<uint16_t> words;
    } cases[] = {
        {"Alt+]", "\033]", {0x1B00}},
        {"Alt+P", "\033P", {0x1900}},
        {"Alt+X", "\033X", {0x2D00}},
        {"Esc and ^", "\033^", {0x011B, 0x075E}},
        {"Esc and _", "\033_", {0x011B, 0x0C5F}},
    };
    for (const auto &c : cases) {
        Decoded waiting = run(c.bytes);
        EXPECT_TRUE(waiting.events.empty()) << c.name << ": decided before the Esc delay";
        EXPECT_EQ(waiting.left, 2u) << c.name;
        EXPECT_EQ(keys(run(c.bytes, true)), c.words) << c.name;
    }
}

// The Esc delay ends a sequence being discarded: it was cut short, and keys typed after the
// pause are keys again.
TEST(TermKeys, EscDelayEndsADiscardedSequence) {
    const std::string cut[] = {"\033]11;rgb:ffff/ff", "\033[" + std::string(60, '1'), "\033P" + std::string(600, 'x'),
                               "\033]0;title\033"};
    for (const std::string &start : cut) {
        TKDECODER d;
        tkInit(&d, true);
        TKEVENT ev;
        size_t at = 0;
        while (at < start.size()) {
            at += tkFeed(&d, reinterpret_cast<const uint8_t *>(start.data()) + at, start.size() - at);
            while (tkNext(&d, &ev, false) != TK_MORE) EXPECT_NE(ev.kind, TK_KEY);
        }
        EXPECT_GT(tkPending(&d), 0u) << "the cut sequence must wait out the Esc delay";
        while (tkNext(&d, &ev, true) != TK_MORE) EXPECT_NE(ev.kind, TK_KEY);
        EXPECT_EQ(tkPending(&d), 0u);
        const uint8_t typed[] = {'~', 'a'};
        tkFeed(&d, typed, 2);
        std::vector<uint16_t> got;
        while (tkNext(&d, &ev, false) != TK_MORE)
            if (ev.kind == TK_KEY) got.push_back(ev.key);
        EXPECT_EQ(got, (std::vector<uint16_t>{0x297E, 0x1E61})) << testing::PrintToString(start);
    }
}

// However long a string, the decoder holds no more than a byte or two of it: fed one byte at
// a time, the buffer never fills and nothing waits beyond the ESC that may begin ST.
TEST(TermKeys, DiscardedStringsHoldNoMemory) {
    TKDECODER d;
    tkInit(&d, true);
    std::string s = "\033]52;c;";
    for (int i = 0; i < 100000; i++) s += static_cast<char>('A' + i % 26);
    s += "\033\\";
    TKEVENT ev;
    size_t most = 0;
    for (char c : s) {
        uint8_t b = static_cast<uint8_t>(c);
        ASSERT_EQ(tkFeed(&d, &b, 1), 1u);
        while (tkNext(&d, &ev, false) != TK_MORE) ASSERT_NE(ev.kind, TK_KEY);
        most = std::max(most, tkPending(&d));
    }
    EXPECT_LE(most, 3u);
    EXPECT_EQ(tkPending(&d), 0u);
}

TEST(TermKeys, Latin1TerminalCharacters) {
    Decoded d = run("\xE9\xA3", false, 0, false);
    EXPECT_EQ(keys(d), (std::vector<uint16_t>{0x0082, 0x009C}));
}

TEST(TermKeys, HugeNumbersAndRandomBytesNeverBreakTheDecoder) {
    EXPECT_EQ(keys(run("\033[99999999999999999999;5~")), std::vector<uint16_t>{});
    Decoded far = run("\033[<0;99999999;99999999M");
    ASSERT_EQ(far.events.size(), 1u);
    EXPECT_EQ(far.events[0].row, 65534);
    std::mt19937 rng(55);
    std::string pool = "\033[O;<M~u0123456789AZamq\x7F\r\xC3\xA9\xE2\x95";
    for (int round = 0; round < 200; round++) {
        std::string s;
        int n = static_cast<int>(rng() % 64);
        for (int i = 0; i < n; i++) s += pool[rng() % pool.size()];
        Decoded d = run(s, true, 1 + rng() % 5);
        EXPECT_EQ(d.left, 0u);
    }
}

TEST(TermKeys, FeedTakesOnlyTheRoomLeft) {
    TKDECODER d;
    tkInit(&d, true);
    std::string junk(TK_BUFSIZE + 10, 'x');
    EXPECT_EQ(tkFeed(&d, reinterpret_cast<const uint8_t *>(junk.data()), junk.size()), TK_BUFSIZE);
    EXPECT_EQ(tkSpace(&d), 0u);
    TKEVENT ev;
    EXPECT_EQ(tkNext(&d, &ev, false), TK_DONE);
    EXPECT_EQ(tkSpace(&d), 1u);
}

} // namespace
