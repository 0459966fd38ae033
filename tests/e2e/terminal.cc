/*
 * Runs a program on the slave side of a pseudo-terminal while the test plays the user on the
 * master side. The constructor forks and executes it. After that, typed keys go in through the
 * master, and what the program writes is gathered from it into one growing screen text. To act at
 * a known moment, the waiting methods poll the process until it sleeps in a given call, changes
 * the terminal's modes or ends. Its exit status is collected once and kept, and that record tells
 * the other methods and the destructor whether the process may still be waited for.
 */
#include "terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "child_io.h"
#include "runner.h"

namespace e2e {

// The terminal's output processing puts a carriage return before each newline, so "a\nb" (3 bytes)
// arrives at the master as "a\r\nb" (4 bytes). Sizes awaited on the screen must count the
// converted text.
std::string on_screen(std::string_view written) {
  std::string shown;
  for (char c : written) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

Terminal::Terminal(const std::vector<std::string>& env, const std::string& program,
                   bool hangup_ignored, const std::vector<std::string>& args)
    : program_(program) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  // The program must not inherit the master: with a copy of it open there, closing the test's own
  // would not hang up the terminal.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  termios modes;
  tcgetattr(slave, &modes);
  // With echo on, typed keys would come back on the master, mixed with the program's output.
  // ECHONL is cleared too, as it echoes newlines even without ECHO.
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  tcsetattr(slave, TCSANOW, &modes);

  // Built before the fork because allocating memory in the child is not async-signal-safe. The
  // pointer arrays refer to these strings, which must stay unchanged until execve.
  std::vector<std::string> argv_strings = command_line(program, args);
  std::vector<std::string> env_strings = environment(env);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    (void)signal(SIGPIPE, SIG_DFL);
    (void)signal(SIGHUP, hangup_ignored ? SIG_IGN : SIG_DFL);
    // A signal mask survives both fork and exec, so signals blocked in the test would stay blocked
    // in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (login_tty(slave) != 0) {
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ::close(slave);
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    ::close(master);
    return;
  }
  pid_ = pid;
  master_ = master;
}

Terminal::~Terminal() {
  // Once reaped, a pid may belong to another process, so it is killed only while no status has
  // been collected.
  if (pid_ > 0 && status_ == kNotStarted) {
    kill(pid_, SIGKILL);
    int ignored;
    waitpid(pid_, &ignored, 0);
  }
  if (master_ >= 0) {
    ::close(master_);
  }
}

// NOLINTNEXTLINE(readability-make-member-function-const): typing changes what the terminal shows
void Terminal::type(std::string_view keys) {
  EXPECT_TRUE(write_all(master_, keys)) << "cannot type at the terminal";
}

// The result may be longer than `size`, since a read takes what is there, or shorter if the
// terminal closed or the time ran out.
const std::string& Terminal::screen_once_it_holds(std::size_t size) {
  const auto deadline = Clock::now() + kDeadline;
  while (!closed_ && screen_.size() < size) {
    pollfd watched{master_, POLLIN, 0};
    const int ready = poll(&watched, 1, milliseconds_until(deadline));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      ADD_FAILURE() << "the screen did not show what was awaited in time: "
                    << testing::PrintToString(screen_);
      break;
    }
    if (!read_some(master_, screen_)) {
      // This end is seen only because the constructor closed the test's own slave descriptor after
      // the fork.
      closed_ = true;  // EIO: every slave descriptor has closed
    }
  }
  return screen_;
}

// A child can be waited for only once, so its status is kept and later calls answer from it.
bool Terminal::reaped(bool block) {
  if (status_ != kNotStarted) {
    return true;
  }
  int wait_status = 0;
  const pid_t got = waitpid(pid_, &wait_status, block ? 0 : WNOHANG);
  if (got == pid_) {
    status_ = status_of(wait_status);
    return true;
  }
  return false;
}

bool Terminal::waits_for_input() {
  return waits_in(read_number_as_shown(program_), 0, "read its input");
}

bool Terminal::waits_in_write() {
  return waits_in(write_number_as_shown(program_), 1, "wait in a write of its output");
}

// An end of the program gives false without a test failure; only running out of time adds one.
bool Terminal::waits_in(long call_number, int fd, const char* what) {
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    if (reaped(false)) {
      return false;
    }
    if (sleeps_in_call(pid_, call_number, fd)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ADD_FAILURE() << "the program did not come to " << what << " in time";
  return false;
}

// NOLINTNEXTLINE(readability-make-member-function-const): the signal changes the program
bool Terminal::send(int signal) {
  return pid_ > 0 && kill(pid_, signal) == 0 && takes_signal(pid_, signal);
}

long Terminal::reads_done() const {
  // The kernel counts the read calls a process has finished.
  std::ifstream in("/proc/" + std::to_string(pid_) + "/io");
  std::string field;
  long count = -1;
  // The file holds pairs of a name and a number: from "rchar: 90 wchar: 40 syscr: 7" the loop
  // stops with 7 in `count`.
  while (in >> field >> count && field != "syscr:") {
  }
  return field == "syscr:" ? count : -1;
}

bool Terminal::type_into_waiting_read(std::string_view keys) {
  if (!waits_for_input()) {
    return false;
  }
  // Taken while the program sleeps in its read and before the keys are sent. Taken later, it could
  // already include the read they complete, and the loop would wait for one more.
  const long before = reads_done();
  type(keys);
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    if (reaped(false)) {
      return false;
    }
    if (reads_done() > before) {
      return waits_for_input();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ADD_FAILURE() << "the read did not return in time after " << testing::PrintToString(keys);
  return false;
}

bool Terminal::leaves_canonical_input() {
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    if (reaped(false)) {
      return false;
    }
    // The master shows the modes that the program's side has set.
    termios modes;
    if (tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ADD_FAILURE() << "the program did not leave canonical input in time";
  return false;
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes the terminal's flow
void Terminal::restart_output() {
  // Only the program's side can undo what it did: through the slave, opened
  // by its name without becoming the test's controlling terminal.
  const char* const name = ptsname(master_);
  const int slave = name == nullptr ? -1 : ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0) << "cannot open the terminal's slave side: " << std::strerror(errno);
  EXPECT_EQ(tcflow(slave, TCOON), 0) << std::strerror(errno);
  ::close(slave);
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes the terminal's modes
void Terminal::without_suspend_key() {
  termios modes;
  EXPECT_EQ(tcgetattr(master_, &modes), 0) << std::strerror(errno);
  // With the key disabled, its byte reaches the program as ordinary input instead of raising
  // SIGTSTP.
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  EXPECT_EQ(tcsetattr(master_, TCSANOW, &modes), 0) << std::strerror(errno);
}

const std::string& Terminal::screen_now() {
  pollfd watched{master_, POLLIN, 0};
  // A zero timeout takes only what has already arrived.
  while (!closed_ && poll(&watched, 1, 0) > 0) {
    if (!read_some(master_, screen_)) {
      closed_ = true;
    }
  }
  return screen_;
}

int Terminal::hang_up() {
  ::close(master_);
  // Keeps the destructor from closing the same descriptor number again, which may by then be
  // another file's.
  master_ = -1;
  closed_ = true;
  bool timed_out = false;
  if (status_ == kNotStarted) {
    status_ = reap(pid_, Clock::now() + kDeadline, timed_out);
  }
  return status_;
}

int Terminal::finish() {
  // The largest size is never reached, so this reads until the terminal closes or time runs out.
  // Reading comes before reaping because a program blocked on a full terminal buffer could not
  // exit.
  screen_once_it_holds(static_cast<std::size_t>(-1));
  bool timed_out = false;
  if (status_ == kNotStarted) {
    status_ = reap(pid_, Clock::now() + kDeadline, timed_out);
  }
  return status_;
}

}  // namespace e2e
