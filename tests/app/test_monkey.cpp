// A long run of random keys and mouse events through the whole study guide, with fixed
// seeds: nothing may crash, read out of bounds or leak, or leave the bank with a fault.
#include "apptest.h"

#include "bank.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Everything a user might press, Esc left out so that the run is not ended on the main page
// by its first Esc (the harness quits the program at the end).
const uint16_t kKeys[] = {
    PC_KEY_TAB,
    PC_KEY_TAB,
    PC_KEY_TAB,
    PC_KEY_SHTAB,
    PC_KEY_ENTER,
    PC_KEY_ENTER,
    PC_KEY_SPACE,
    PC_KEY_UP,
    PC_KEY_DOWN,
    PC_KEY_LEFT,
    PC_KEY_RIGHT,
    PC_KEY_HOME,
    PC_KEY_END,
    PC_KEY_PGUP,
    PC_KEY_PGDN,
    PC_KEY_INS,
    PC_KEY_DEL,
    PC_KEY_BKSP,
    PC_KEY_CTRLENTER,
    PC_KEY_ALTC,
    PC_KEY_ALTR,
    PC_KEY_ALTD,
    PC_KEY_F2,
    PC_KEY_F3,
    PC_KEY_F8,
    PC_KEY_F10,
    PC_KEY_F1,
    PC_KEY_CTRLDOWN,
    PC_KEY_CTRLPGUP,
    PC_KEY_ALTPGDN,
    '1',
    '2',
    '7',
    '9',
    '0',
    '-',
    '.',
    'a',
    'Q',
    ' ',
    'z',
    PC_KEY_UNSTORABLE, // a typed character no record can hold
};

struct Monkey {
    std::mt19937 rng;
    int left;
    bool editor; // back to the editor page whenever the run is on the main page
};

Monkey *monkey = nullptr;

// Plays one burst of events each time the program waits; when the events are spent it asks
// every running loop, innermost first, to end.
void play(void *) {
    Monkey &m = *monkey;
    if (m.left <= 0) {
        twPostMsg(TWM_QUIT, nullptr, 0, 0, 0);
        hlWake();
        return;
    }
    int burst = 1 + static_cast<int>(m.rng() % 8);
    if (m.editor && wcurrent && wcurrent->id == ID_MAINPAGE) click(1, 55); // " Edit Data "
    for (int i = 0; i < burst && m.left > 0; i++, m.left--) {
        unsigned pick = static_cast<unsigned>(m.rng() % 11);
        int row = static_cast<int>(m.rng() % 25), col = static_cast<int>(m.rng() % 80);
        uint32_t t = hlTicks() + 1 + static_cast<uint32_t>(m.rng() % 10);
        if (pick < 7) {
            hlPushKey(kKeys[m.rng() % (sizeof kKeys / sizeof kKeys[0])], t);
        } else if (pick < 9) {
            hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, row, col, t);
            hlPushMouse(PC_MOU_LRELEASE, 0, row, col, t + 1);
        } else if (pick < 10) {
            hlPushMouse(PC_MOU_LPRESS, PC_MOU_LEFT, row, col, t);
            hlPushMouse(PC_MOU_MOVED, PC_MOU_LEFT, row + 1, col + 2, t + 1);
            hlPushMouse(PC_MOU_LRELEASE, 0, row + 1, col + 2, t + 2);
        } else {
            hlPushMouse(PC_MOU_WHEEL, pcMouWheelState(static_cast<int>(m.rng() % 7) - 3, 0), row, col, t);
        }
    }
}

// One seed's run: a click may well land on " Quit  ", and the program is then started
// again, as a user would, until the input is spent.
void run_monkey(unsigned seed, int events, bool editor = false) {
    Monkey m{std::mt19937(seed), events, editor};
    monkey = &m;
    for (int runs = 0; m.left > 0 && runs < 100; runs++) {
        hlReset();
        hlSetIdleHook(play, nullptr);
        EXPECT_EQ(0, kovMain()) << "seed " << seed;
    }
    hlSetIdleHook(nullptr, nullptr);
    monkey = nullptr;
    EXPECT_LE(m.left, 0) << "seed " << seed;
    // Whatever the editor page saved, kovbank check finds nothing wrong with the bank.
    std::ifstream in(KOVDATA, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bank_decode(bytes.str()).problems, std::vector<std::string>{}) << "seed " << seed;
}

const std::vector<AppQuestion> kBank = {sampleQuestion(1, 1, 2), sampleQuestion(2, 1, 3), sampleQuestion(4, 2, 1),
                                        sampleQuestion(9, 1, 4)};

class MonkeyTest : public AppTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(MonkeyTest, RandomInputNeitherCrashesNorLeaks) {
    writeBank(kBank);
    run_monkey(GetParam(), 5000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Range(1u, 9u));

// The same over the editor page: the random keys save, clear and leave at will.
TEST_P(MonkeyTest, RandomInputOnTheEditorPageKeepsTheBankSound) {
    writeBank(kBank);
    run_monkey(GetParam(), 5000, true);
}

// The long run behind make soak: KOV_SOAK_SEEDS seeds (from 1000 on) of 5000 events each.
TEST_F(AppTest, SoakManySeeds) {
    const char *n = std::getenv("KOV_SOAK_SEEDS");
    if (!n) GTEST_SKIP() << "set KOV_SOAK_SEEDS (make soak) for the long run";
    writeBank(kBank);
    unsigned seeds = static_cast<unsigned>(std::strtoul(n, nullptr, 10));
    for (unsigned s = 1000; s < 1000 + seeds && !HasFailure(); s++) run_monkey(s, 5000, s % 2 == 1);
}

} // namespace
