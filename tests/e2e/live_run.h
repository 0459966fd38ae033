// The program as a child process that the test acts on while it runs: its
// standard input a pipe that the test keeps open (so the program waits for
// more), its standard output a pipe or a regular file.  The test can see
// when the program sleeps in a read or a write, send it signals, and then
// collect its output and exit status.  Every wait has a deadline.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "run_program.h"

namespace e2e {

struct LiveOptions {
  std::string program = SOMMA_PATH;
  std::vector<std::string> env;
  // In the input pipe before the start.  The pipe's write end stays open
  // until finish(), unless `end_input` closes it at the start.
  std::string input;
  bool end_input = false;
  // Standard output a regular file instead of a pipe.
  bool output_to_file = false;
  // The output pipe filled up before the start, so that the program's
  // first write waits until finish() drains it.
  bool fill_output_pipe = false;
  // RLIMIT_FSIZE in the child, in bytes; negative for none.
  long long file_size_limit = -1;
  // A standard output or error closed in the program from its start
  // (1 or 2); -1 for none.
  int closed_handle = -1;
  // SIGSEGV and SIGBUS blocked in the program from its start, as a parent
  // that blocks them may start it; otherwise no signal is.
  bool faults_blocked_at_start = false;
  // The program's stack, in bytes; negative for the usual.  RLIMIT_STACK in
  // the child, or the emulator's stack size for the program when one runs
  // it (the limit would bound the emulator's own stack instead).
  long long stack_limit = -1;
};

// How a signal is sent: each gives the signal its own si_code.
enum class Sender {
  kKill,      // kill(2), to the process: SI_USER
  kSigqueue,  // sigqueue(3), to the process: SI_QUEUE
  kTgkill,    // tgkill(2), to its main thread: SI_TKILL
};

const char* name_of(Sender sender);

class LiveRun {
 public:
  explicit LiveRun(const LiveOptions& options);
  ~LiveRun();
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;

  bool started() const { return pid_ > 0; }

  // The process that runs the program (the emulator's, where one runs it).
  pid_t pid() const { return pid_; }

  // True once the program sleeps in a read of its standard input, or in a
  // write of its standard output; false if it ends, or has not got there
  // by the deadline.
  bool waits_in_read();
  bool waits_in_write();

  // Puts the bytes into the input pipe, as typing a line does.
  void give(const std::string& bytes);

  // Sends the signal; false when the system refuses it.  A program that has
  // ended but is not yet reaped still takes signals (and ignores them).
  bool send(int signal, Sender sender);

  // True once the process holds the signal pending no longer: it has taken
  // it (or has ended, and takes none).  False, and a test failure, when
  // that has not happened by the deadline.
  bool has_taken(int signal) const;

  // How many bytes the test put into the output pipe to fill it.
  std::size_t filler_size() const { return filler_size_; }

  // Drains the output, closes the input and reaps the program.  The output
  // holds what the program wrote, without the filler.
  RunResult finish();

 private:
  bool waits_in(long call_number, int fd);

  std::string program_;
  pid_t pid_ = -1;
  int input_ = -1;   // the write end of the input pipe
  int output_ = -1;  // the read end of the output pipe
  int errors_ = -1;  // the read end of the error pipe
  std::string output_path_;
  std::string dir_;
  std::size_t filler_size_ = 0;
  bool reaped_ = false;
  RunResult result_;
};

}  // namespace e2e
