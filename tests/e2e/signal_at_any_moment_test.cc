// A memory-fault signal sent from outside at any moment of the program's
// start and first steps: wherever it lands (a routine without a frame, a C
// library routine whose frame register holds something else, the entry or
// the return of a routine), the report's walk reaches main and names the
// return address into main right below the start-up code's line, and each
// run ends with one report on standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "child_io.h"
#include "disassembly.h"
#include "live_run.h"
#include "not_shown.h"
#include "program_file.h"
#include "report_check.h"
#include "run_program.h"
#include "runner.h"

namespace e2e {
namespace {

constexpr char kEntryRoutine[] = E2E_SYMBOL_PREFIX "_ZN12_GLOBAL__N_15enterEv";

struct Walked {
  bool matched = false;
  std::vector<std::uintptr_t> lines;  // the fault address's line, then the walk's
};

// The report, with the prompt taken out where main had written it: on a
// pipe the prompt waits in OUTPUT's buffer and leaves at exit, after the
// blocks of the report that have filled STDOUT's buffer.
Walked walk_in(const std::string& written) {
  Walked w;
  const std::string output =
      written.find(kPromptLine) == std::string::npos ? written : report_around_prompt(written);
  const std::size_t start = output.find("Runtime error 216 at $");
  if (start == std::string::npos) {
    return w;
  }
  const std::string report = output.substr(start);
  const std::string hex = "([0-9A-F]{" + std::to_string(kAddressDigits) + "})";
  const std::regex shape("Runtime error 216 at \\$" + hex + "\r\n((?:  \\$" + hex +
                         "[^\r\n]*\r\n)+)\r\n");
  std::smatch m;
  if (!std::regex_match(report, m, shape)) {
    return w;
  }
  const std::regex line("  \\$" + hex);
  const std::string lines = m[2].str();
  for (auto it = std::sregex_iterator(lines.begin(), lines.end(), line);
       it != std::sregex_iterator(); ++it) {
    w.lines.push_back(std::stoull((*it)[1].str(), nullptr, 16));
  }
  w.matched = true;
  return w;
}

TEST(SignalAtAnyMoment, EndsWithOneReportWhoseWalkReachesMain) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  E2E_SKIP_WHERE_NOT_SHOWN(kSanitizersRunOnFramesOfTheirOwn);
  const int runs = 200;
  // The signals spread over the start (the test's fork and exec, then the
  // program's own) and the first read: half as long again as the slowest
  // of three runs takes to come to its first read.
  Clock::duration start = {};
  for (int i = 0; i < 3; ++i) {
    const auto before = Clock::now();
    LiveRun run(LiveOptions{});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waits_in_read());
    start = std::max(start, Clock::now() - before);
  }
  const auto spread_us = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(start * 3 / 2).count());
  const CodeRange main_code = symbol(SOMMA_PATH, kProgramMain);
  const CodeRange start_up = symbol(SOMMA_PATH, kOutermostCall);
  // The process entry's routine that runs before main as an outermost
  // frame of its own; it keeps no symbol in the shipped file.
  const CodeRange entry = symbol(file_with_symbols(SOMMA_PATH), kEntryRoutine);
  // A fixed seed: the same moments on every run, so that a failure repeats.
  std::mt19937 random(20);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  int reports = 0;
  for (int i = 0; i < runs; ++i) {
    const int delay = std::uniform_int_distribution<int>(0, spread_us)(random);
    SCOPED_TRACE("signal " + std::to_string(delay) + " us after the start");
    LiveRun run(LiveOptions{});
    ASSERT_TRUE(run.started());
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ASSERT_TRUE(run.send(SIGSEGV, Sender::kKill));
    const RunResult r = run.finish();
    if (r.status == -SIGSEGV) {
      // Before the process entry has installed the fault handler (before
      // the program file has even been started, when the signal beats the
      // exec) the signal's own action ends it, with nothing written.
      EXPECT_EQ(r.output, "");
      continue;
    }
    ASSERT_EQ(r.status, 216) << testing::PrintToString(r.output);
    EXPECT_EQ(r.errors, "");
    const Walked w = walk_in(r.output);
    ASSERT_TRUE(w.matched) << testing::PrintToString(r.output);
    ++reports;
    EXPECT_EQ(r.output.find("Runtime error"), r.output.rfind("Runtime error"));
    // Found in the process entry, before it has called main or inside the
    // routines it calls first, the signal has no main on its chain: the
    // walk names none of main's code.
    if (std::any_of(w.lines.begin(), w.lines.end(),
                    [&](std::uintptr_t a) { return entry.holds(a) || entry.holds(a - 1); })) {
      EXPECT_TRUE(std::none_of(w.lines.begin(), w.lines.end(), [&](std::uintptr_t a) {
        return main_code.holds(a - 1);
      })) << testing::PrintToString(r.output);
      continue;
    }
    // Otherwise the walk ends at the start-up code's line, right below
    // main's, unless the signal found main itself, whose address is then
    // the first line.
    ASSERT_GE(w.lines.size(), 2u) << testing::PrintToString(r.output);
    EXPECT_TRUE(start_up.holds(w.lines.back())) << testing::PrintToString(r.output);
    const std::uintptr_t below = w.lines[w.lines.size() - 2];
    const bool in_main =
        main_code.holds(below - 1) || (w.lines.size() == 2 && main_code.holds(w.lines.front()));
    EXPECT_TRUE(in_main) << testing::PrintToString(r.output);
  }
  // Many signals land after the handler is in place.
  EXPECT_GT(reports, runs / 4);
}

}  // namespace
}  // namespace e2e
