// Runs a built program as a child process, the way its users start it: with
// its standard input and output on pipes, regular files, devices, closed
// descriptors or a pseudo-terminal.  Every wait has a deadline, so a program
// that hangs fails its test instead of stopping the suite.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Where a standard handle of the child comes from or goes to.
enum class Via {
  kPipe,      // a pipe that the test fills before the start, or drains
  kFile,      // a regular file in a temporary directory
  kPath,      // a path that the child opens itself (a directory, /dev/full)
  kClosed,    // the descriptor is closed in the child before exec
  kGonePipe,  // output only: a pipe whose read end is closed before the start
};

const char* Name(Via via);

struct RunOptions {
  std::string program = SOMMA_PATH;
  std::vector<std::string> args;
  std::string input;
  Via in = Via::kPipe;
  Via out = Via::kPipe;
  std::string in_path;   // for Via::kPath
  std::string out_path;  // for Via::kPath
  // O_NONBLOCK on the input pipe's open file description, whose write end
  // the test then keeps open until the program has ended: a read that finds
  // the pipe empty fails with EAGAIN instead of seeing end of input.
  bool nonblocking_input = false;
  // The child's whole environment, as NAME=value (and what the runner
  // needs, when there is one).
  std::vector<std::string> env;
  // False for a program of the build machine (a tool), which needs no runner.
  bool use_runner = true;
};

// A status that no exit can give: the child could not be started.
constexpr int kNotStarted = -1000;

struct RunResult {
  // The exit status, or minus the signal number that ended the child.
  int status = kNotStarted;
  std::string output;  // what reached standard output (pipe or file)
  std::string errors;  // what reached standard error
  // The input that the child left unread: the rest of the pipe, or of the
  // file from the offset of the open file description that the child shared.
  std::string unread;
  bool timed_out = false;
};

RunResult RunProgram(const RunOptions& options);

// Runs a tool (nm, strip, addr2line) with the arguments; its standard
// output, or an empty string and a test failure when it does not exit 0.
std::string Tool(const std::string& path, const std::vector<std::string>& args);

// What a terminal in its usual output mode (ONLCR) shows for the bytes a
// program writes: each LF becomes CR LF.
std::string OnScreen(std::string_view written);

// The program on a pseudo-terminal of its own, as its controlling terminal
// and all three standard handles.  The terminal keeps its usual modes
// (canonical input, CR typed for Enter read as LF, LF shown as CR LF), with
// echo off, so that the screen shows exactly what the program writes.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& env = {},
                    const std::string& program = SOMMA_PATH);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return pid_ > 0; }

  // Types the keys at the terminal; Enter is "\r".
  void Type(std::string_view keys);

  // Everything the screen has shown, after waiting until it holds at least
  // `size` bytes, the program's side has closed, or the deadline passed.
  const std::string& ScreenOnceItHolds(std::size_t size);

  // True once the program sleeps in a read of its standard input; false if
  // it ends, or has not got there by the deadline.
  bool WaitsForInput();

  // True once the program's side has switched the terminal out of canonical
  // input, as a console that edits lines itself does (Wine's) before it
  // reads; keys typed earlier would reach it already cooked.  False if it
  // ends, or has not done so by the deadline.
  bool LeavesCanonicalInput();

  // Reads the screen until the program's side closes, then reaps the
  // program: its exit status as in RunResult.
  int Finish();

  const std::string& screen() const { return screen_; }

 private:
  bool Reaped(bool block);

  std::string program_;
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = kNotStarted;
  bool closed_ = false;
  std::string screen_;
};

}  // namespace e2e
