// The program on a pseudo-terminal of its own, and what a terminal shows
// for the bytes a program writes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run_program.h"

namespace e2e {

// What a terminal in its usual output mode (ONLCR) shows for the bytes a
// program writes: each LF becomes CR LF.
std::string on_screen(std::string_view written);

// The program on a pseudo-terminal of its own, as its controlling terminal
// and all three standard handles.  The terminal keeps its usual modes
// (canonical input, CR typed for Enter read as LF, LF shown as CR LF), with
// echo off, so that the screen shows exactly what the program writes.  The
// program starts with SIGHUP at its default, or ignored (as after
// trap '' HUP in the shell that starts it), with the arguments `args`.
class Terminal {
 public:
  explicit Terminal(const std::vector<std::string>& env = {},
                    const std::string& program = SOMMA_PATH, bool hangup_ignored = false,
                    const std::vector<std::string>& args = {});
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return pid_ > 0; }

  // Types the keys at the terminal; Enter is "\r".
  void type(std::string_view keys);

  // Everything the screen has shown, after waiting until it holds at least
  // `size` bytes, the program's side has closed, or the deadline passed.
  const std::string& screen_once_it_holds(std::size_t size);

  // True once the program sleeps in a read of its standard input; false if
  // it ends, or has not got there by the deadline.
  bool waits_for_input();

  // True once the program sleeps in a write of its standard output (one
  // that the terminal holds); false if it ends, or has not got there by the
  // deadline.
  bool waits_in_write();

  // Sends the program the signal, as kill(1) does, and waits until it has
  // taken it; false when the system refuses it or it is not taken in time.
  bool send(int signal);

  // Types the keys while the program waits in a read, and waits until that
  // read has returned (the program has taken what the keys sent) and the
  // program waits in a read again.  False if it ends instead, or does not
  // get there by the deadline.
  bool type_into_waiting_read(std::string_view keys);

  // True once the program's side has switched the terminal out of canonical
  // input, as a console that edits lines itself does (Wine's) before it
  // reads; keys typed earlier would reach it already cooked.  False if it
  // ends, or has not done so by the deadline.
  bool leaves_canonical_input();

  // Starts the terminal's output again after the program's side stopped it
  // itself (tcflow's TCOOFF), which Ctrl-Q does not undo.
  void restart_output();

  // Takes the suspend key (Ctrl-Z) away from the terminal, as
  // `stty susp undef` does, so that a Ctrl-Z typed reaches the program's
  // side as a byte instead of stopping it.
  void without_suspend_key();
  // Everything the screen has shown so far, without waiting.
  const std::string& screen_now();

  // Reads the screen until the program's side closes, then reaps the
  // program: its exit status as in RunResult.
  int finish();

  // Hangs the terminal up, as closing its window does (the last descriptor
  // of its master side closes), then reaps the program: its exit status.
  int hang_up();

  const std::string& screen() const { return screen_; }

 private:
  bool reaped(bool block);
  bool waits_in(long call_number, int fd, const char* what);
  long reads_done() const;

  std::string program_;
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = kNotStarted;
  bool closed_ = false;
  std::string screen_;
};

}  // namespace e2e
