// The Windows program under every exception, through the faulty copy
// (fault_settings.h): each kind the fault handler tells apart raised at a
// read, after the last line, once the handler is withdrawn, and a fault of
// every page of the program's data while it waits.  Each run ends through
// the exit sequence with the run-time error of its kind, what the program
// wrote written out before the report, or, at the bound of exit sequences,
// with the status in force and nothing more written: never with 0 for a
// run that failed, nor with a status of the system's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pe_symbols.h"
#include "program_file.h"
#include "report_check.h"
#include "run_program.h"

namespace e2e {
namespace {

struct RaisedCase {
  const char* what;
  const char* code;  // as the setting takes it, in hexadecimal
  bool noncontinuable;
  unsigned error;  // 216 for a memory fault, 217 for any other exception
};

// Every code that the handler takes for a memory fault, and some that it
// does not: the ones Wine raises for the signals sent from outside among
// them (SIGSEGV and SIGILL outside a read, SIGTRAP, SIGFPE, SIGABRT's,
// which cannot be resumed).
const RaisedCase kRaised[] = {
    {"access violation", "C0000005", false, 216},
    {"in-page error", "C0000006", false, 216},
    {"datatype misalignment", "80000002", false, 216},
    {"stack overflow", "C00000FD", false, 216},
    {"illegal instruction", "C000001D", false, 217},
    {"breakpoint", "80000003", false, 217},
    {"integer division by zero", "C0000094", false, 217},
    {"Wine's assertion, not to be resumed", "80000101", true, 217},
};

RunResult run_raising(const RaisedCase& c, int at, const std::string& input) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_RAISE_AT=" + std::to_string(at),
                 std::string("SOMMA_TEST_RAISE_CODE=") + c.code};
  if (c.noncontinuable) {
    options.env.emplace_back("SOMMA_TEST_RAISE_NONCONTINUABLE=1");
  }
  options.input = input;
  // One read takes the whole file: the second is the final wait's.
  options.in = Via::kFile;
  return run_program(options);
}

// An exception at the first read ends the run with the run-time error of
// its kind, reported at main's line of the read.
TEST(ExceptionAtARead, EndsTheRunWithTheErrorOfItsKindAtMainsLine) {
  for (const RaisedCase& c : kRaised) {
    SCOPED_TRACE(c.what);
    const RunResult r = run_raising(c, 1, "1\n");
    EXPECT_EQ(r.status, static_cast<int>(c.error));
    const std::string report = report_around_prompt(r.output);
    ASSERT_FALSE(report.empty());
    expect_exception_report(report, c.error, 10, SOMMA_FAULTY_PATH);
  }
}

// An exception in the final wait, after the last line: what main wrote, the
// prompt and the sum, is written out before the report, at the final
// wait's line.
TEST(ExceptionAfterTheLastLine, KeepsWhatMainWrote) {
  const std::string written = kPromptLine + result_line(55);
  for (const RaisedCase& c : kRaised) {
    SCOPED_TRACE(c.what);
    const RunResult r = run_raising(c, 2, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    EXPECT_EQ(r.status, static_cast<int>(c.error));
    ASSERT_EQ(r.output.substr(0, written.size()), written);
    expect_exception_report(std::string_view(r.output).substr(written.size()), c.error, 17,
                            SOMMA_FAULTY_PATH);
  }
}

// An exception once the exit sequence has withdrawn the handler, as one
// sent from outside may arrive in the run's last moments, changes nothing:
// the run ends with its own status and the output it wrote, and no
// debugger writes into it.
TEST(ExceptionAfterTheWithdrawal, EndsWithTheRunsOwnStatus) {
  for (const char* code : {"80000003", "C0000005", "C0000094", "80000101"}) {
    SCOPED_TRACE(code);
    RunOptions options;
    options.program = SOMMA_FAULTY_PATH;
    options.env = {std::string("SOMMA_TEST_RAISE_AT_EXIT=") + code};
    options.input = "1\n2\n";
    RunResult r = run_program(options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, kPromptLine + result_line(3));
    options.input = "abc\n";
    r = run_program(options);
    EXPECT_EQ(r.status, 106);
    ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
    expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 106, 10,
                       SOMMA_FAULTY_PATH);
  }
}

// Each exit sequence that an exception starts may meet another one: here
// every write of standard output (a device, so that each line leaves at
// its line end) moves its line, then faults.  Error 106 writes its report's
// first line and faults; each fault's exit sequence writes its own first
// line and faults again, up to the bound of four such sequences, after
// which the process ends with the status in force, 216.
TEST(ExceptionsWhileEnding, StartAtMostFourExitSequences) {
  RunOptions options;
  options.program = SOMMA_FAULTY_PATH;
  options.env = {"SOMMA_TEST_STDOUT_DEVICE=1", "SOMMA_TEST_WRITE_FAULT_ON_RETURN_AT=2",
                 "SOMMA_TEST_WRITE_FAULT_ON_RETURN_AFTER=1"};
  options.input = "abc\n";
  const RunResult r = run_program(options);
  EXPECT_EQ(r.status, 216);
  const std::string hex = "\\$[0-9A-F]{" + std::to_string(kAddressDigits) + "}\r\n";
  const std::regex shape(kPromptLine + "Runtime error 106 at " + hex + "(?:Runtime error 216 at " +
                         hex + "){4}");
  EXPECT_TRUE(std::regex_match(r.output, shape)) << testing::PrintToString(r.output);
}

// The library's own storage, which the fault handler and the walk's guard
// keep their state in and the handler resumes a thread on: each on pages
// that hold nothing else (report/own_pages_windows.h).
const char* const kOwnPages[] = {
    E2E_SYMBOL_PREFIX "_ZN3rtl12_GLOBAL__N_17handlerE",
    E2E_SYMBOL_PREFIX "_ZN3rtl12_GLOBAL__N_15guardE",
    E2E_SYMBOL_PREFIX "_ZN3rtl12_GLOBAL__N_19own_stackE",
};

constexpr std::uintptr_t kPage = 4096;

// The data symbols of the program's file: its data and zeroed data (d, b),
// its read-only data (r) and its import table (I), without the names of
// the sections that each object file brought (".bss", ".rdata$zzz"), which
// stand where the objects of that file begin.
std::vector<PeSymbol> data_symbols(const std::string& program) {
  std::vector<PeSymbol> symbols;
  for (PeSymbol& s : defined_symbols(program)) {
    if (std::string("bBdDrRI").find(s.type) != std::string::npos &&
        (s.name[0] != '.' || s.name.rfind(".refptr.", 0) == 0)) {
      symbols.push_back(std::move(s));
    }
  }
  return symbols;
}

// Each page of the program's data where a symbol of it begins, with
// whether the page may be written: every page that the program's data can
// lie on, apart from the library's own.  Each of the library's own objects
// must begin a page that no other symbol shares.
std::map<std::uintptr_t, bool> data_pages(const std::string& program) {
  const std::set<std::string> own(std::begin(kOwnPages), std::end(kOwnPages));
  const std::vector<PeSymbol> symbols = data_symbols(program);
  std::set<std::uintptr_t> own_pages;
  for (const PeSymbol& s : symbols) {
    if (own.contains(s.name)) {
      EXPECT_EQ(s.address % kPage, 0u) << s.name << " does not begin a page";
      own_pages.insert(s.address / kPage * kPage);
    }
  }
  EXPECT_EQ(own_pages.size(), own.size()) << "not every one of the library's own objects found";
  std::map<std::uintptr_t, bool> pages;
  for (const PeSymbol& s : symbols) {
    if (own.contains(s.name)) {
      continue;
    }
    const std::uintptr_t page = s.address / kPage * kPage;
    EXPECT_FALSE(own_pages.contains(page)) << s.name << " lies on a page of the library's own";
    pages[page] = pages[page] || s.type == 'b' || s.type == 'B' || s.type == 'd' || s.type == 'D';
  }
  return pages;
}

// What the run wrote, the page faulting under it: the whole normal output
// with status 0, where the run never touches the page, or status 216 with
// reports of run-time error 216 and nothing else (after the prompt, when
// that was written out), in full or as far as their own data lets them.
void expect_ended_by_the_fault(const RunResult& r) {
  const std::string normal = kPromptLine + result_line(55);
  if (r.status == 0) {
    EXPECT_EQ(r.output, normal);
    return;
  }
  EXPECT_EQ(r.status, 216);
  std::string rest = r.output;
  if (const std::size_t prompt = rest.find(kPromptLine); prompt != std::string::npos) {
    rest.erase(prompt, kPromptLine.size());
  }
  const std::string hex = "\\$[0-9A-F]{" + std::to_string(kAddressDigits) + "}";
  const std::regex report_line("Runtime error 216 at " + hex + "|  " + hex +
                               "(  main,  line [0-9]+ of main\\.cc)?|");
  std::istringstream lines(rest);
  std::string line;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty() || line.back() != '\r') << testing::PrintToString(r.output);
    line.pop_back();
    EXPECT_TRUE(std::regex_match(line, report_line))
        << testing::PrintToString(line) << " in " << testing::PrintToString(r.output);
  }
}

// Each page of the program's data made no-access, or read-only, while the
// program waits in its first read.
void sweep_data_pages(bool read_only) {
  const std::map<std::uintptr_t, bool> pages = data_pages(SOMMA_FAULTY_PATH);
  ASSERT_FALSE(pages.empty());
  for (const auto& [page, writable] : pages) {
    if (read_only && !writable) {
      continue;  // read-only already: the run does not notice
    }
    std::ostringstream hex;
    hex << std::hex << page;
    SCOPED_TRACE("page " + hex.str());
    RunOptions options;
    options.program = SOMMA_FAULTY_PATH;
    options.env = {"SOMMA_TEST_PROTECT_AT=1", "SOMMA_TEST_PROTECT_PAGE=" + hex.str()};
    if (read_only) {
      options.env.emplace_back("SOMMA_TEST_PROTECT_READ_ONLY=1");
    }
    options.input = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
    options.in = Via::kFile;
    expect_ended_by_the_fault(run_program(options));
  }
}

TEST(DataPageFault, NoAccessEndsTheRunWith216) { sweep_data_pages(false); }

TEST(DataPageFault, ReadOnlyEndsTheRunWith216) { sweep_data_pages(true); }

// The console control events, as wincon.h numbers them.
constexpr unsigned kCtrlC = 0;
constexpr unsigned kCtrlBreak = 1;
constexpr unsigned kConsoleClosed = 2;

struct ConsoleEventCase {
  unsigned event;
  int status;
  bool run_goes_on;
};

// A console control event handed over as a console does, on a thread of
// the program's own while it waits in a read: Ctrl-C and Ctrl-Break end
// the run with STATUS_CONTROL_C_EXIT (its low 8 bits under Wine) and
// nothing more written; the console closed is left to the next handler
// (Windows's own ends the process then), and the run goes on here.  Wine
// cannot send Ctrl-Break itself (windows_wine_test.cc).
TEST(ConsoleEvent, CtrlCAndCtrlBreakEndTheRunAsWindowsDoes) {
  const ConsoleEventCase cases[] = {
      {kCtrlC, 0xC000013A & 255, false},
      {kCtrlBreak, 0xC000013A & 255, false},
      {kConsoleClosed, 0, true},
  };
  for (const ConsoleEventCase& c : cases) {
    SCOPED_TRACE("event " + std::to_string(c.event));
    RunOptions options;
    options.program = SOMMA_FAULTY_PATH;
    // The prompt leaves at its line end, before the read.
    options.env = {"SOMMA_TEST_STDOUT_DEVICE=1", "SOMMA_TEST_CONSOLE_EVENT_AT=1",
                   "SOMMA_TEST_CONSOLE_EVENT=" + std::to_string(c.event)};
    options.input = "1\n2\n";
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.run_goes_on ? kPromptLine + result_line(3) : kPromptLine);
  }
}

}  // namespace
}  // namespace e2e
