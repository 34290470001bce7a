// Test support: the headless fixture with its allocation check, and the golden-screen
// rendering and comparison.
#include "twtest.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

char legend_letter(int n) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    return n < static_cast<int>(sizeof(letters) - 1) ? letters[n] : '?';
}

std::string golden_path(const std::string &name) {
    return std::string(KOV_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

} // namespace

std::string twtScreen(const std::string &title) {
    int rows = twcrt ? twcrt->rows : 25, cols = twcrt ? twcrt->cols : 80;
    std::ostringstream out;
    out << "# " << cols << "x" << rows << " " << title << "\n";
    for (int r = 0; r < rows; r++) out << hlRowText(r) << "\n";
    std::map<uint8_t, char> letter;
    std::vector<uint8_t> order;
    std::string attrs;
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            uint8_t a = hlAttr(r, c);
            auto it = letter.find(a);
            if (it == letter.end()) {
                it = letter.emplace(a, legend_letter(static_cast<int>(order.size()))).first;
                order.push_back(a);
            }
            attrs += it->second;
        }
        attrs += "\n";
    }
    out << "# attributes (legend:";
    char hex[8];
    for (uint8_t a : order) {
        std::snprintf(hex, sizeof hex, "%02X", a);
        out << " " << letter[a] << "=" << hex;
    }
    out << ")\n" << attrs;
    return out.str();
}

void twtExpectGolden(const std::string &name, const std::string &title) {
    std::string actual = twtScreen(title);
    std::string path = golden_path(name);
    const char *update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden file " << path << " (run with UPDATE_GOLDEN=1 to write it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(expected.str(), actual) << "screen differs from " << path;
}

void TwTest::SetUp() {
    unsetenv("TW_VID_SYS");
    unsetenv("NO_COLOR"); // a developer's own NO_COLOR would make every screen monochrome
    hlReset(config());
    pcUse(hlServices());
    startTw = twalocnt;
    startLL = llalocnt;
    twStart(0);
    running = true;
}

void TwTest::end() {
    if (!running) return;
    twEnd();
    running = false;
}

void TwTest::TearDown() {
    end();
    EXPECT_EQ(startTw, twalocnt) << "toolkit blocks not freed";
    EXPECT_EQ(startLL, llalocnt) << "list blocks not freed";
}
