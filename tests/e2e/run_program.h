// Runs a built program as a child process, the way its users start it: with
// its standard input and output on pipes, regular files, devices, closed
// descriptors (terminal.h puts it on a pseudo-terminal).  Every wait has a
// deadline, so a program that hangs fails its test instead of stopping the
// suite.
#pragma once

#include <string>
#include <vector>

#include "child_io.h"

namespace e2e {

// Where a standard handle of the child comes from or goes to.
enum class Via {
  kPipe,      // a pipe that the test fills before the start, or drains
  kFile,      // a regular file in a temporary directory
  kPath,      // a path that the child opens itself (a directory, /dev/full)
  kClosed,    // the descriptor is closed in the child before exec
  kGonePipe,  // output only: a pipe whose read end is closed before the start
  kGiven,     // input only: a descriptor that the test opened (a socket, a
              // file opened with flags of its own), handed on as it is
};

const char* name_of(Via via);

struct RunOptions {
  std::string program = SOMMA_PATH;
  std::vector<std::string> args;
  std::string input;
  Via in = Via::kPipe;
  Via out = Via::kPipe;
  std::string in_path;   // for Via::kPath
  std::string out_path;  // for Via::kPath
  int in_fd = -1;        // for Via::kGiven; the test keeps and closes it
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

RunResult run_program(const RunOptions& options);

// Runs a tool (nm, strip, addr2line) with the arguments; its standard
// output, or an empty string and a test failure when it does not exit 0.
std::string tool(const std::string& path, const std::vector<std::string>& args);

}  // namespace e2e
