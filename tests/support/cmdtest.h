// Test support for runs of the programs' command lines as a user makes them from a shell: the
// command's exit status and what it wrote to standard output and error, read back from files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

struct CmdResult {
    int rc; // the exit status, -1 when the command did not exit
    std::string out, err;
};

// A whole file's bytes; empty when it cannot be read.
inline std::string cmdSlurp(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A new, empty directory of the test's own, /tmp/STEM- and six random characters; empty when none
// can be made.
inline std::filesystem::path cmdScratchDir(const std::string &stem) {
    std::string tmpl = "/tmp/" + stem + "-" + std::string(6, 'X'); // mkdtemp's template
    return mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::path();
}

// Runs cmd through the shell with standard output sent to out and standard error to err; the
// output is read back unless read_out is false (out may be a device such as /dev/full).
inline CmdResult cmdRun(const std::string &cmd, const std::filesystem::path &out, const std::filesystem::path &err,
                        bool read_out = true) {
    std::string line = cmd + " >'" + out.string() + "' 2>'" + err.string() + "'";
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_out ? cmdSlurp(out) : "", cmdSlurp(err)};
}
