// Runs the Windows program under Wine, as the e2e harness runs a program:
// wine is the program, the .exe its argument, and the environment carries
// the Windows build's wine prefix, so that no run makes a prefix of its own.
#pragma once

#include <string>
#include <vector>

#include "run_program.h"

namespace e2e {

// The environment of a wine run, with `extra` entries (NAME=value).
std::vector<std::string> wine_env(const std::vector<std::string>& extra = {});

// Options that run `exe` under wine with wine_env().
RunOptions under_wine(const std::string& exe = SOMMA_PATH);

}  // namespace e2e
