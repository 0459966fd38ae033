/*
 * Starts an .exe as wine's argument, in an environment that takes only HOME from the test's own.
 */
#include "wine_run.h"

#include <cstdlib>

namespace e2e {

std::vector<std::string> wine_env(const std::vector<std::string>& extra) {
  const char* home = std::getenv("HOME");
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                  std::string("HOME=") + (home != nullptr ? home : "/tmp"),
                                  "WINEPREFIX=" WINEPREFIX_PATH, "WINEDEBUG=-all"};
  // A name repeated in extra replaces nothing: both entries stay, the extra one later.
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

RunOptions under_wine(const std::string& exe) {
  RunOptions options;
  options.program = WINE_PATH;
  options.args = {exe};
  options.env = wine_env();
  return options;
}

}  // namespace e2e
