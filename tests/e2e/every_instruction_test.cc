// A memory-fault signal sent from outside at each instruction where a
// routine on the program's road has no frame record of its own: from its
// first instruction until the record is made, and from where it is
// released through its return, with one instruction of its body; at each
// instruction of main and of the routines of its start-up, which open the
// streams; and at each instruction that runs while an I/O error waits for
// its check.  The
// program is stopped there under the debugger (natively, or through the
// emulator's gdb stub) and the signal sent as a user's kill sends it.  The
// road and the windows come from the program file itself: the routines
// that a run enters, and their code as the target's disassembler shows it,
// read by the processor's forms (frame_code.h).
//
// Every run must end as the moment asks: before the fault handler is in
// place, killed by the signal with nothing written, or with the report a
// handler in place writes; before main is entered, one report whose lines
// are all plain; while main runs, status 216, what main wrote once and in
// order, and one report whose walk names main's line exactly once, at the
// call of main's that is under way (at the instruction itself when the
// signal found main), every other line a return address of a call, the
// start-up code's line last; once the program is ending, the run exactly as
// it ends without the signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "disassembly.h"
#include "frame_code.h"
#include "gdb_runs.h"
#include "not_shown.h"
#include "program_file.h"
#include "report_check.h"
#include "run_program.h"
#include "runner.h"

namespace e2e {
namespace {

// The variables the runs read at each stop: whether the program has begun
// to end, and the I/O result that waits for its check.
constexpr char kEnding[] = "_ZN3rtl12_GLOBAL__N_16endingE";
constexpr char kInOutRes[] = "_ZN3rtl8INOUTRESE";
constexpr char kInstallFaultHandler[] = "_ZN3rtl21install_fault_handlerEPKv";
// The backtrace-line maker in force, and the one that names source lines,
// which the start-up puts in force as its last step.
constexpr char kBacktraceFunction[] = "_ZN3rtl16BACKTRACESTRFUNCE";
constexpr char kSourceLines[] = "_ZN3rtl16STABBACKTRACESTREPKv";
// The routine that opens a standard stream.
constexpr char kOpenStream[] = "_ZN3rtl9OPENSTDIOERNS_7TEXTRECEii";

// The longest stretch of single steps while an I/O error is pending.
constexpr int kLongestPending = 4000;

struct Input {
  const char* name;
  std::string bytes;  // standard input's bytes, in a file
  const char* path;   // or a path that standard input is opened from
  int status;         // how the run ends without a signal
};

const std::vector<Input>& inputs() {
  static const std::vector<Input> all = {
      {"ten numbers", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n", nullptr, 0},
      // The error waits from the conversion's failure to main's check.
      {"a malformed number", "abc\n", nullptr, 106},
      // The error waits from the failed read to main's check.
      {"a directory", "", "/", 152},
  };
  return all;
}

// The program file as the runs need it: its routines, by address.
class ProgramCode {
 public:
  explicit ProgramCode(const std::string& file) : routines_(routines_in(file)) {
    std::sort(routines_.begin(), routines_.end(),
              [](const Routine& a, const Routine& b) { return a.start < b.start; });
  }
  // The routine whose code holds the address; nil for none.
  const Routine* holding(std::uintptr_t address) const {
    auto after = std::upper_bound(routines_.begin(), routines_.end(), address,
                                  [](std::uintptr_t a, const Routine& r) { return a < r.start; });
    if (after == routines_.begin()) {
      return nullptr;
    }
    const Routine& r = *(after - 1);
    return r.holds(address) ? &r : nullptr;
  }
  const Routine* named(const std::string& name) const {
    for (const Routine& r : routines_) {
      if (r.name == name) {
        return &r;
      }
    }
    return nullptr;
  }
  const std::vector<Routine>& all() const { return routines_; }

 private:
  std::vector<Routine> routines_;
};

// A report's lines: the error's address, then each backtrace line's.
struct ReportLine {
  std::uintptr_t address = 0;
  std::string rest;  // what follows the address
};

struct Report {
  bool matched = false;
  unsigned number = 0;
  std::uintptr_t address = 0;
  std::vector<ReportLine> lines;
};

Report parse_report(const std::string& text) {
  const std::string hex = "([0-9A-F]{" + std::to_string(kAddressDigits) + "})";
  const std::regex shape("Runtime error (\\d+) at \\$" + hex + "\r\n((?:  \\$" + hex +
                         "[^\r\n]*\r\n)+)\r\n");
  Report report;
  std::smatch m;
  if (!std::regex_match(text, m, shape)) {
    return report;
  }
  report.number = static_cast<unsigned>(std::stoul(m[1].str()));
  report.address = std::stoull(m[2].str(), nullptr, 16);
  const std::regex line("  \\$" + hex + "([^\r\n]*)\r\n");
  const std::string lines = m[3].str();
  for (auto it = std::sregex_iterator(lines.begin(), lines.end(), line);
       it != std::sregex_iterator(); ++it) {
    report.lines.push_back({std::stoull((*it)[1].str(), nullptr, 16), (*it)[2].str()});
  }
  report.matched = true;
  return report;
}

// The report in `output` when the rest of it is a prefix of what the
// undisturbed run wrote, each byte once, in order, as the streams leave:
// the report's full blocks first, then main's bytes, then the report's last
// block.  Unmatched when no prefix fits.
Report report_after_main(const std::string& output, const std::string& undisturbed) {
  for (std::size_t written = std::min(output.size(), undisturbed.size()) + 1; written-- > 0;) {
    const std::string main_bytes = undisturbed.substr(0, written);
    const std::size_t report_size = output.size() - written;
    if (report_size == 0) {
      continue;
    }
    const std::size_t before = (report_size - 1) / 256 * 256;
    if (output.compare(before, written, main_bytes) != 0) {
      continue;
    }
    Report report = parse_report(output.substr(0, before) + output.substr(before + written));
    if (report.matched) {
      return report;
    }
  }
  return {};
}

std::string hex_of(std::uintptr_t address) {
  std::ostringstream text;
  text << std::hex << address;
  return text.str();
}

// What the test knows of the program and of one input's runs.
struct Judge {
  const ProgramCode& code;
  const FrameCode& forms;
  std::string program;  // the file with the symbols
  CodeRange main;
  CodeRange start_up;
  std::uintptr_t source_lines = 0;  // the line maker that names lines
  // main's call sites, each with its return address.
  std::map<std::uintptr_t, std::uintptr_t> site_returns;
  RunResult undisturbed;
};

// What the report says of the code at an address of main: the line of the
// routine that holds it, main's, where code inlined into main is the
// outermost of the levels the line table gives (addr2line's last).
std::string line_text(const Judge& j, std::uintptr_t address) {
  std::ostringstream hex;
  hex << "0x" << std::hex << address;
  std::istringstream levels(tool(ADDR2LINE_PATH, {"-i", "-e", j.program, hex.str()}));
  std::string position;
  for (std::string level; std::getline(levels, level);) {
    position = level.substr(0, level.find(' '));
  }
  const std::size_t colon = position.rfind(':');
  return "  main,  line " + position.substr(colon + 1) + " of main.cc";
}

// Every line after the fault address's is the return address of a call.
void expect_true_callers(const Judge& j, const Report& report) {
  for (std::size_t k = 1; k < report.lines.size(); ++k) {
    const std::uintptr_t a = report.lines[k].address;
    const Routine* r = j.code.holding(a - 1);
    EXPECT_TRUE(r != nullptr && follows_a_call(*r, a, j.forms))
        << "line " << k + 1 << " of the walk, $" << hex_of(a) << ", is no return address of a call"
        << (r != nullptr ? " in " + r->name : "");
  }
}

// The lines that name main.
std::vector<std::size_t> main_lines(const Report& report) {
  std::vector<std::size_t> found;
  for (std::size_t k = 0; k < report.lines.size(); ++k) {
    if (report.lines[k].rest.find("main") != std::string::npos) {
      found.push_back(k);
    }
  }
  return found;
}

// An emulator runs the program.
bool emulated() { return command_line(SOMMA_PATH, {}).front() != SOMMA_PATH; }

void judge_stop(const Judge& j, std::uintptr_t at, const Moment& m, const StopResult& r) {
  ASSERT_FALSE(r.killed) << "the run did not end in time";
  if (!m.handler_ready && r.status == -SIGSEGV) {
    // Killed before the handler was in place (where the emulator says so
    // on standard error, as the kernel would have a shell say it).
    EXPECT_EQ(r.output, "") << "killed before the handler was in place, yet wrote";
    EXPECT_TRUE(r.errors.empty() || emulated()) << r.errors;
    return;
  }
  EXPECT_EQ(r.errors, "");
  if (m.values.at("ending") != 0) {
    // Ending already: the signal changes nothing.
    EXPECT_EQ(r.status, j.undisturbed.status);
    EXPECT_EQ(r.output, j.undisturbed.output);
    return;
  }
  ASSERT_EQ(r.status, 216) << testing::PrintToString(r.output);
  const Report report =
      m.main_entered ? report_after_main(r.output, j.undisturbed.output) : parse_report(r.output);
  ASSERT_TRUE(report.matched) << "not one report after what main wrote: "
                              << testing::PrintToString(r.output);
  EXPECT_EQ(report.number, 216u);
  EXPECT_EQ(report.address, at) << "the report is not of the instruction the signal found";
  ASSERT_FALSE(report.lines.empty());
  EXPECT_EQ(report.lines[0].address, at);
  expect_true_callers(j, report);
  // Until the start-up has put the line maker in force, every line is plain.
  const bool lines_named = m.values.at("lookup") == j.source_lines;
  const std::vector<std::size_t> named = main_lines(report);
  if (!m.main_entered || !lines_named) {
    EXPECT_TRUE(named.empty()) << "main named before it was entered or the lookup was set up: "
                               << testing::PrintToString(r.output);
  }
  if (!m.main_entered) {
    // Once the handler is in place, the walk reaches the entry's own
    // record, whose return address lies in the outermost call.
    if (m.handler_ready) {
      ASSERT_GE(report.lines.size(), 2u) << testing::PrintToString(r.output);
      EXPECT_TRUE(j.start_up.holds(report.lines.back().address))
          << "the walk does not end in the start-up code: " << testing::PrintToString(r.output);
    }
    return;
  }
  // main is on the stack: the walk reaches it and ends at the start-up
  // code, the line of main's right before.
  ASSERT_GE(report.lines.size(), 2u);
  EXPECT_TRUE(j.start_up.holds(report.lines.back().address))
      << "the walk does not end in the start-up code: " << testing::PrintToString(r.output);
  std::size_t k = report.lines.size() - 2;
  std::uintptr_t in_main = 0;
  if (j.main.holds(at)) {
    // Found in main: the fault address's own line.
    EXPECT_EQ(k, 0u) << "lines between main's fault address and the start-up code: "
                     << testing::PrintToString(r.output);
    k = 0;
    in_main = at;
  } else {
    // Found below main: main's line is that of its call under way.
    const auto site = j.site_returns.find(m.site);
    ASSERT_NE(site, j.site_returns.end()) << "no call of main's under way at $" << hex_of(at);
    EXPECT_EQ(report.lines[k].address, site->second)
        << "the walk does not reach main's call under way: " << testing::PrintToString(r.output);
    in_main = site->second - 1;
  }
  if (lines_named) {
    ASSERT_EQ(named.size(), 1u) << "main is not named once: " << testing::PrintToString(r.output);
    EXPECT_EQ(named[0], k);
    EXPECT_EQ(report.lines[k].rest, line_text(j, in_main)) << testing::PrintToString(r.output);
  }
}

// The debuggers side by side: as many as CTest gives the test processors
// (tests/e2e/every_instruction.cmake), fewer on a smaller machine.
int debuggers() {
  constexpr unsigned kProcessors = 4;
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, kProcessors));
}

TEST(SignalAtEveryInstruction, OfTheWindowsEndsEachRunAsItsMomentAsks) {
  E2E_SKIP_WHERE_NOT_SHOWN(kWineHasNoSignalsFromOutside);
  const FrameCode forms = frame_code();
  ASSERT_TRUE(forms.read);
  const std::string file = file_with_symbols(SOMMA_PATH);
  const ProgramCode code(file);
  const Routine* main_routine = code.named(kProgramMain);
  ASSERT_NE(main_routine, nullptr);
  Judge j{code,
          forms,
          file,
          symbol(file, kProgramMain),
          symbol(file, kOutermostCall),
          symbol(file, kSourceLines).start,
          {},
          {}};
  // main's calls, each returning to the next instruction, or to the byte
  // after main's code.
  for (std::size_t k = 0; k < main_routine->code.size(); ++k) {
    const Instruction& i = main_routine->code[k];
    if (std::regex_search(i.text, forms.calls)) {
      j.site_returns[i.address] = k + 1 < main_routine->code.size()
                                      ? main_routine->code[k + 1].address
                                      : j.main.start + j.main.size;
    }
  }
  ASSERT_FALSE(j.site_returns.empty());
  // The handler is in place once the process entry's call of its
  // installation has returned.
  std::uintptr_t handler_ready = 0;
  for (const Routine& r : code.all()) {
    for (std::size_t k = 0; k + 1 < r.code.size(); ++k) {
      if (r.code[k].target == kInstallFaultHandler &&
          std::regex_search(r.code[k].text, forms.calls)) {
        handler_ready = r.code[k + 1].address;
      }
    }
  }
  ASSERT_NE(handler_ready, 0u) << "no routine calls " << kInstallFaultHandler;

  GdbSetup setup;
  const CodeRange ending = symbol(file, kEnding);
  const CodeRange inoutres = symbol(file, kInOutRes);
  const CodeRange lookup = symbol(file, kBacktraceFunction);
  setup.reads = {{"ending", ending.start, ending.size},
                 {"inoutres", inoutres.start, inoutres.size},
                 {"lookup", lookup.start, lookup.size}};
  setup.marks = {{"main", main_routine->start}, {"handler", handler_ready}};
  if (main_routine->local_entry != main_routine->start) {
    setup.marks.emplace_back("main", main_routine->local_entry);
  }
  for (const auto& [at, unused] : j.site_returns) {
    setup.sites.push_back(at);
  }
  std::vector<std::uintptr_t> entries;
  for (const Routine& r : code.all()) {
    entries.push_back(r.start);
    if (r.local_entry != r.start) {
      entries.push_back(r.local_entry);
    }
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("somma-every-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::set<std::uintptr_t> on_a_road;
  int all_stops = 0;
  for (const Input& input : inputs()) {
    SCOPED_TRACE(std::string("standard input: ") + input.name);
    setup.input = input.path != nullptr ? input.path : (dir / "input").string();
    if (input.path == nullptr) {
      std::ofstream(setup.input, std::ios::binary) << input.bytes;
    }
    RunOptions plain;
    plain.input = input.bytes;
    plain.in = input.path != nullptr ? Via::kPath : Via::kFile;
    plain.in_path = input.path != nullptr ? input.path : "";
    plain.out = Via::kFile;
    j.undisturbed = run_program(plain);
    ASSERT_EQ(j.undisturbed.status, input.status);

    const auto discovering = std::chrono::steady_clock::now();
    const Discovery road = discover(setup, entries);
    const std::chrono::duration<double> discovered = std::chrono::steady_clock::now() - discovering;
    ASSERT_EQ(road.status, input.status);
    ASSERT_FALSE(road.entries.empty());
    // The windows of each routine on the road that no earlier input's road
    // has, then each instruction while an error is pending.
    std::vector<std::uintptr_t> planned;
    std::set<std::uintptr_t> planned_once;
    for (const FirstEntry& e : road.entries) {
      const Routine* r = code.holding(e.address);
      ASSERT_NE(r, nullptr) << hex_of(e.address);
      // A routine that an earlier input's road has: its windows were that
      // input's stops, and what this input does otherwise there, with an
      // error pending, its pending stops.
      if (!on_a_road.insert(r->start).second) {
        continue;
      }
      // main at every instruction, each to name its own line; and every
      // instruction of the routine that opens a stream, whose record is
      // half made in between, and a report is written through such records.
      std::vector<std::uintptr_t> windows;
      if (r == main_routine || r->name == kOpenStream) {
        for (const Instruction& i : r->code) {
          windows.push_back(i.address);
        }
      } else {
        windows = unframed_instructions(*r, forms);
      }
      for (std::uintptr_t a : windows) {
        if (planned_once.insert(a).second) {
          planned.push_back(a);
        }
      }
    }
    // Those that run: a path that this input does not take has none, but
    // every routine's first instruction on the road runs.
    const std::map<std::uintptr_t, Moment> first_runs = census(setup, planned);
    std::vector<Stop> stops;
    std::vector<Moment> moments;
    for (std::uintptr_t a : planned) {
      if (const auto found = first_runs.find(a); found != first_runs.end()) {
        stops.push_back({a, When::kFirst});
        moments.push_back(found->second);
      }
    }
    for (const FirstEntry& e : road.entries) {
      EXPECT_TRUE(!planned_once.contains(e.address) || first_runs.contains(e.address))
          << "the census saw no first run of $" << hex_of(e.address);
    }
    EXPECT_EQ(road.pending_after != 0, input.status != 0);
    std::set<std::uintptr_t> pending;
    if (road.pending_after != 0) {
      for (const auto& [a, moment] :
           pending_trace(setup, road.pending_after, road.pending_count, kLongestPending)) {
        if (pending.insert(a).second) {
          stops.push_back({a, When::kPending});
          moments.push_back(moment);
          EXPECT_NE(moment.values.at("inoutres"), 0u);
        }
      }
      EXPECT_FALSE(pending.empty());
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<StopResult> results = run_stops(setup, stops, debuggers());
    ASSERT_EQ(results.size(), stops.size());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    all_stops += static_cast<int>(stops.size());
    std::cout << "standard input " << input.name << ": " << road.entries.size()
              << " routines entered (" << discovered.count() << " s), " << planned.size()
              << " instructions of their windows, " << stops.size() << " stops (" << pending.size()
              << " while an error is pending), " << took.count() << " s with " << debuggers()
              << " debuggers\n";
    for (std::size_t i = 0; i < stops.size(); ++i) {
      const Routine* r = code.holding(stops[i].address);
      SCOPED_TRACE("the signal at $" + hex_of(stops[i].address) + " in " +
                   (r != nullptr ? r->name : "?") +
                   (stops[i].when == When::kPending ? ", an I/O error pending" : ""));
      EXPECT_TRUE(results[i].reached || results[i].killed)
          << "the stop's run did not come where the census's did";
      judge_stop(j, stops[i].address, moments[i], results[i]);
    }
  }
  std::filesystem::remove_all(dir);
  RecordProperty("stops", all_stops);
}

}  // namespace
}  // namespace e2e
