// The Windows program when the world changes under it while it waits under
// Wine: its file replaced or truncated, a signal from outside.  Each run is of a copy of the
// program in a folder of the test's own, so that the test can change the file and find the process
// by it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_io.h"
#include "report_check.h"
#include "run_program.h"
#include "runner.h"
#include "terminal.h"
#include "wine_console.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own with a copy of the program in it.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::string& program = SOMMA_PATH) {
    dir_ = fs::temp_directory_path() / ("somma-windows-copy-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "somma.exe").string();
    fs::copy_file(program, path_, fs::copy_options::overwrite_existing);
  }
  ~ProgramCopy() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  const std::string& path() const { return path_; }
  fs::path dir() const { return dir_; }

 private:
  fs::path dir_;
  std::string path_;
};

// The name that Wine's 64-bit loader shows for a program: its Windows path
// on the drive Z: that stands for the root.
std::string windows_name(const std::string& program) {
  std::string name = "Z:" + program;
  for (char& c : name) {
    c = c == '/' ? '\\' : c;
  }
  return name;
}

// The processes whose command line starts with `program`: under Wine the
// Windows program's own process shows its file's name as its first word,
// the Unix one (32-bit) or the Windows one (64-bit).
std::vector<pid_t> processes_of(const std::string& program) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string first;
    if (std::getline(cmdline, first, '\0') &&
        (first == program || first == windows_name(program))) {
      found.push_back(std::stoi(name));
    }
  }
  return found;
}

// The program's copy at a terminal, at its first read: the prompt shown and
// the console reading.
void start_waiting(Terminal& t) {
  ASSERT_TRUE(t.started());
  ASSERT_EQ(shown_once_it_holds(t, kPromptShown.size()), kPromptShown);
  ASSERT_TRUE(t.leaves_canonical_input());
}

// The source lines that the screen's report names.
std::set<int> lines_named(const std::string& screen) {
  std::set<int> lines;
  const std::regex named("line ([0-9]+) of main\\.cc");
  for (std::sregex_iterator it(screen.begin(), screen.end(), named), end; it != end; ++it) {
    lines.insert(std::stoi((*it)[1].str()));
  }
  return lines;
}

// The file renamed and a later build (its lines two below) put in its place,
// as an updater does on Windows: the report reads no line table but the
// running program's, so it names line 10 or none, never the later build's
// 12.  The same build put in its place is the running program, and names 10.
TEST(WindowsProgramReplaced, ReportNamesTheRunningCodesLineOrNone) {
  const struct {
    const char* put_in_place;
    std::set<int> allowed;
  } cases[] = {{SOMMA_LATER_PATH, {}}, {SOMMA_PATH, {10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.put_in_place);
    ProgramCopy copy;
    Terminal t({}, copy.path());
    start_waiting(t);
    fs::rename(copy.path(), copy.dir() / "somma-old.exe");
    fs::copy_file(c.put_in_place, copy.path());
    t.type("abc\r");
    EXPECT_EQ(t.finish(), 106);
    const std::string screen = plain(t.screen());
    EXPECT_NE(screen.find("Runtime error 106 at $"), std::string::npos) << screen;
    EXPECT_EQ(lines_named(screen), c.allowed) << screen;
  }
}

// The faulty copy (or the probe) on pipes, the copy with its standard
// output called a device so that the prompt leaves at its line end, before
// the first read: the test sees the prompt once the program is about to
// wait.
class PipedRun {
 public:
  explicit PipedRun(const std::string& program, const std::vector<std::string>& args = {}) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe2";
      return;
    }
    std::vector<std::string> argv_strings = command_line(program, args);
    std::vector<std::string> env_strings = environment({"SOMMA_TEST_STDOUT_DEVICE=1"});
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<char*> envp = pointers(env_strings);
    pid_ = fork();
    if (pid_ == 0) {
      if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0) {
        _exit(126);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~PipedRun() {
    if (pid_ > 0 && status_ == kNotStarted) {
      kill(pid_, SIGKILL);
      bool ignored = false;
      reap(pid_, Clock::now() + kDeadline, ignored);
    }
    ::close(input_);
    ::close(output_);
  }
  PipedRun(const PipedRun&) = delete;
  PipedRun& operator=(const PipedRun&) = delete;

  // True once the output holds `text`; false at its end or the deadline.
  bool shows(const std::string& text) {
    const auto deadline = Clock::now() + kDeadline;
    while (output_seen_.find(text) == std::string::npos) {
      pollfd p = {output_, POLLIN, 0};
      if (poll(&p, 1, milliseconds_until(deadline)) <= 0 || !read_some(output_, output_seen_)) {
        return false;
      }
    }
    return true;
  }

  void type(std::string_view keys) const { EXPECT_TRUE(write_all(input_, keys)); }

  // The end of the input.
  void close_input() {
    ::close(input_);
    input_ = -1;
  }

  // The process the runner started: what a shell's $! names.
  pid_t pid() const { return pid_; }

  // Waits until the process the runner started has ended, killing it at the
  // deadline (a failure), without reading its output to the end: its status
  // as RunResult gives it.
  int wait_for_exit() {
    if (status_ == kNotStarted) {
      bool timed_out = false;
      status_ = reap(pid_, Clock::now() + kDeadline, timed_out);
      EXPECT_FALSE(timed_out) << "still running at the deadline";
    }
    return status_;
  }

  // Reads the output to its end and reaps the program, killing it at the
  // deadline (a failure): its status as RunResult gives it.
  int finish() {
    const auto deadline = Clock::now() + kDeadline;
    for (;;) {
      pollfd p = {output_, POLLIN, 0};
      if (poll(&p, 1, milliseconds_until(deadline)) <= 0 || !read_some(output_, output_seen_)) {
        break;
      }
    }
    if (status_ == kNotStarted) {
      bool timed_out = false;
      status_ = reap(pid_, deadline, timed_out);
      EXPECT_FALSE(timed_out) << "still running at the deadline";
    }
    return status_;
  }

  const std::string& output() const { return output_seen_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int status_ = kNotStarted;
  std::string output_seen_;
};

// The file truncated in place while the program waits (Linux lets a mapped
// file shrink, and Wine maps part of the image from it, the import table's
// page among them): the exit sequence faults wherever it reads the lost
// pages, and the run still ends before the deadline, with a non-zero
// status.
TEST(WindowsProgramTruncated, RunEndsWithANonZeroStatus) {
  ProgramCopy copy(SOMMA_FAULTY_PATH);
  PipedRun run(copy.path());
  ASSERT_TRUE(run.shows("Dammi 10 numeri interi:  \r\n"));
  fs::resize_file(copy.path(), 0);
  run.type("abc\n");
  EXPECT_GT(run.finish(), 0) << run.output();
}

// An exception from outside ends the run through the exit sequence, with
// its report after what was written (`written`): its walk names the callers
// up to main, or no line at all beyond the exception's address where that
// lies in Wine's code, whose frame register is no frame of the program's.
void expect_report_from_outside(const std::string& output, const std::string& written, int status) {
  const std::string hex = "\\$[0-9A-F]{" + std::to_string(E2E_ADDRESS_DIGITS) + "}";
  const std::regex report("Runtime error " + std::to_string(status) + " at (" + hex +
                          ")\r\n  \\1\r\n(?:(?:  " + hex + "\r\n)*  " + hex +
                          "  main,  line [0-9]+ of main\\.cc\r\n  " + hex + "\r\n)?\r\n");
  ASSERT_EQ(output.substr(0, written.size()), written) << testing::PrintToString(output);
  EXPECT_TRUE(std::regex_match(output.substr(written.size()), report))
      << testing::PrintToString(output);
}

struct SignalCase {
  int signal;
  std::set<int> statuses;
};

// A signal sent to the waiting program, which Wine turns into an exception
// or into a failed read: each run ends at once, with the status that
// README.txt gives.  Wine makes SIGABRT, SIGFPE and SIGTRAP exceptions,
// which end the run with 217 and nothing more written.  SIGSEGV and SIGILL
// fail the pending read with 0xC000001D, which the error table maps as the
// Windows error 29, to 160; sent just before the read they are exceptions:
// a memory fault (216) and another exception (217).
TEST(WindowsSignalFromOutside, EndsTheRunWithItsStatus) {
  const SignalCase cases[] = {
      {SIGABRT, {217}},     {SIGFPE, {217}},       {SIGTRAP, {217}},
      {SIGILL, {160, 217}}, {SIGSEGV, {160, 216}},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    ProgramCopy copy;
    Terminal t({}, copy.path());
    start_waiting(t);
    const std::vector<pid_t> pids = processes_of(copy.path());
    ASSERT_EQ(pids.size(), 1u);
    ASSERT_EQ(kill(pids.front(), c.signal), 0);
    const int status = t.finish();
    EXPECT_EQ(c.statuses.count(status), 1u) << status << "\n" << plain(t.screen());
    if (status == 216 || status == 217) {
      const std::string screen =
          std::regex_replace(plain(t.screen()), std::regex("\r\r\n"), "\r\n");
      expect_report_from_outside(screen, "Dammi 10 numeri interi:\r\n", status);
    }
  }
}

struct ShellSignalCase {
  int signal;
  int status;         // of the process the shell started; kGoesOn: it goes on
  const char* shown;  // what the output shows next; nil for nothing
};

// The run is not ended by the signal: the program reads on to the end of
// its input.
constexpr int kGoesOn = -1000;

// The first word of the process's command line.
std::string command_of(pid_t pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
  std::string first;
  std::getline(cmdline, first, '\0');
  return first;
}

// The process that a shell starts for `wine program.exe`, whose pid $!
// gives, is under Wine's 32-bit loader the program itself, and a signal
// sent there does what it does to the program.  Under the 64-bit loader it
// is Wine's 32-bit start.exe, which starts the 64-bit program as a process
// of its own and waits for it: SIGINT does nothing (the run goes on to its
// end), SIGABRT has Wine's debugger write start.exe's registers into the
// program's output and end it with 0, SIGSEGV ends it with 3; measured the
// same in 15 runs of 15 each, for the program and the probe alike.  The
// probe, a program of kernel32 alone, ends the same way there: it is
// Wine's doing.
TEST(WindowsSignalToTheShellsProcess, ReachesTheProgramUnderThe32BitLoaderOnly) {
  struct Program {
    std::string path;
    std::vector<std::string> args;
    std::string first_line;
    std::string typed;  // typed after the signal, then the input ends
    std::string end;    // the output's last line then
  };
  const Program program{SOMMA_FAULTY_PATH, {}, kPromptLine, "7\n", result_line(7)};
#if defined(E2E_UNDER_WINE64)
  const std::string shells_process = "start.exe";
  const ShellSignalCase cases[] = {
      {SIGINT, kGoesOn, nullptr},
      {SIGABRT, 0, "Register dump:"},
      {SIGSEGV, 3, nullptr},
  };
  const std::vector<Program> programs = {
      program, {SOMMA_PROBE_PATH, {"wait"}, "probe: waits\r\n", "7\n", "probe: read 2\r\n"}};
#else
  const std::string shells_process = SOMMA_FAULTY_PATH;
  const ShellSignalCase cases[] = {
      {SIGINT, 0xC000013A & 255, nullptr},
      {SIGABRT, 217, "Runtime error 217 at $"},
      {SIGSEGV, 160, "Runtime error 160 at $"},
  };
  const std::vector<Program> programs = {program};
#endif
  for (const Program& p : programs) {
    for (const ShellSignalCase& c : cases) {
      SCOPED_TRACE(p.path + " " + strsignal(c.signal));
      PipedRun run(p.path, p.args);
      ASSERT_TRUE(run.shows(p.first_line));
      EXPECT_EQ(command_of(run.pid()), shells_process);
      ASSERT_EQ(kill(run.pid(), c.signal), 0);
      if (c.status == kGoesOn) {
        // Longer than a Ctrl-C takes to end the program where it reaches it
        // (under 0.3 s in 50 runs of 50).
        std::this_thread::sleep_for(std::chrono::seconds(1));
        run.type(p.typed);
        run.close_input();
        EXPECT_EQ(run.finish(), 0);
        EXPECT_EQ(run.output(), p.first_line + p.end);
        continue;
      }
      EXPECT_EQ(run.wait_for_exit(), c.status) << run.output();
      if (c.shown != nullptr) {
        EXPECT_TRUE(run.shows(c.shown)) << run.output();
      }
      // Where the program's own process is another one, it reads on, and
      // ends at the end of its input.
      run.close_input();
      run.finish();
      if (c.status == 217) {
        expect_report_from_outside(run.output(), p.first_line, c.status);
      }
    }
  }
}

}  // namespace
}  // namespace e2e
