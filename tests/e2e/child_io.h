// What both drivers of a child program share: whole writes and partial
// reads of a descriptor, a descriptor closed when it goes, the deadline
// every wait has, reaping with that deadline, and argument vectors for exec.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine, short enough that a hung program fails
// its test well before CTest's own timeout.
constexpr auto kDeadline = std::chrono::seconds(10);

// A status that no exit can give: the child could not be started.
constexpr int kNotStarted = -1000;

// Writes every byte, continuing short writes; false when a write fails.
bool write_all(int fd, std::string_view bytes);

// Appends what can be read now; false at end of input (or EAGAIN on a
// non-blocking descriptor, or EIO on a pty master whose slave has closed).
bool read_some(int fd, std::string& into);

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string& path);

// A wait status as RunResult gives it: the exit status, or minus the signal.
int status_of(int wait_status);

int milliseconds_until(Clock::time_point deadline);

// True when the process sleeps in system call `number` on descriptor `fd`,
// as the kernel shows it in /proc/PID/syscall (under an emulator, the
// machine's own call that the emulator makes for the program).
bool sleeps_in_call(pid_t pid, long number, int fd);

// True once the process holds the signal pending no longer: it has taken
// it (or has ended, and takes none).  False, and a test failure, when that
// has not happened by the deadline.
bool takes_signal(pid_t pid, int signal);

// Reaps the child, killing it when the deadline passes first.
int reap(pid_t pid, Clock::time_point deadline, bool& timed_out);

// The strings as a null-terminated vector for exec; the strings must outlive it.
std::vector<char*> pointers(std::vector<std::string>& strings);

// A descriptor of the test's own, closed when it goes.
class Fd {
 public:
  Fd() = default;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Takes the descriptor and moves it to 3 or above, close-on-exec, so that
  // it can never be mistaken for a standard handle (the test itself may run
  // with 0, 1 or 2 closed) and never leaks into a child.
  explicit Fd(int fd) {
    if (fd >= 0) {
      fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
      ::close(fd);
    }
  }
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace e2e
