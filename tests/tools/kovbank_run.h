// Running the kovbank program as a user does, for the command-line tests: a fresh work directory
// with fixtures copied in, the exit code and both output streams of each run, and file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cmdtest.h"

namespace kovbank_run {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path &p) { return cmdSlurp(p); }

inline void spit(const fs::path &p, const std::string &s) { std::ofstream(p, std::ios::binary) << s; }

using Result = CmdResult;

class KovbankRun : public testing::Test {
protected:
    void SetUp() override {
        root_ = cmdScratchDir("kovbank_run");
        ASSERT_FALSE(root_.empty());
        dir_ = root_ / "work";
        fs::create_directory(dir_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void copy_fixture(const std::string &name) { fs::copy(fs::path(KOVBANK_FIXTURES) / name, dir_); }

    // Runs kovbank in the work directory; standard input from the named file there.
    Result kovbank(const std::string &args, const std::string &input = "/dev/null") {
        return cmdRun("cd '" + dir_.string() + "' && '" KOVBANK_PATH "' " + args + " <" + input, root_ / "out",
                      root_ / "err");
    }
    // The same with standard output sent to a device such as /dev/full, which is not read back.
    Result kovbank_out_to(const std::string &device, const std::string &args) {
        return cmdRun("cd '" + dir_.string() + "' && '" KOVBANK_PATH "' " + args + " </dev/null", device, root_ / "err",
                      false);
    }

    std::set<std::string> entries() {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }

    fs::path root_, dir_;
};

} // namespace kovbank_run
