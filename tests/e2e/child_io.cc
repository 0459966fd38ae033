/*
 * Wraps the raw POSIX calls with which a test drives a child process. The two descriptor helpers
 * retry calls that a signal interrupted and report any other failure as false. Waiting is done by
 * polling: reap asks waitpid, and takes_signal reads /proc, with short sleeps between tries until
 * a steady-clock deadline. Both record a test failure when that deadline passes, and reap also
 * kills the child so that none is left behind.
 */
#include "child_io.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // Zero counts as failure too, so a write that makes no progress cannot loop forever.
    if (n <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool read_some(int fd, std::string& into) {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    into.append(buf, static_cast<std::size_t>(n));
    return true;
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Exit status 106 gives 106, while death by SIGKILL (9) gives -9, so the two ranges never overlap.
int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  if (WIFSIGNALED(wait_status)) {
    return -WTERMSIG(wait_status);
  }
  return kNotStarted;
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Only ever sets timed_out to true, so the caller must initialise it.
int reap(pid_t pid, Clock::time_point deadline, bool& timed_out) {
  int wait_status = 0;
  for (;;) {
    const pid_t got = waitpid(pid, &wait_status, WNOHANG);
    if (got == pid) {
      return status_of(wait_status);
    }
    if (got < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return kNotStarted;
    }
    // Tested after waitpid, so a child that has already ended is reaped normally even when the
    // deadline is past.
    if (Clock::now() >= deadline) {
      timed_out = true;
      kill(pid, SIGKILL);
      // Blocks until the killed child is collected, so no zombie remains.
      waitpid(pid, &wait_status, 0);
      ADD_FAILURE() << "the program did not end in time and was killed";
      return status_of(wait_status);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) {
    // Points into the string's own buffer: changing or resizing the strings afterwards can leave
    // it dangling.
    pointers.push_back(s.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

bool sleeps_in_call(pid_t pid, long number, int fd) {
  // The call's number, then its arguments in hexadecimal, the descriptor
  // first.
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::ostringstream descriptor;
  descriptor << "0x" << std::hex << fd;
  long shown = -1;
  std::string first_argument;
  // Compared as text, so descriptor 10 must appear as 0xa. A process that is not blocked shows the
  // word "running", which fails to parse as a number and gives false.
  return in >> shown >> first_argument && shown == number && first_argument == descriptor.str();
}

bool takes_signal(pid_t pid, int signal) {
  // The kernel shows the process's state and the signals pending for its
  // threads and for the process as a whole, as masks in hexadecimal.
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  // Signal 1 is bit 0 of the mask, so SIGSEGV (11) is 0x400.
  const unsigned long long bit = 1ULL << (signal - 1);
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    std::ifstream in(path);
    std::string field;
    std::string value;
    unsigned long long pending = 0;
    bool ended = false;
    while (in >> field >> value) {
      if (field == "State:") {
        ended = value == "Z" || value == "X";
      } else if (field == "SigPnd:" || field == "ShdPnd:") {
        pending |= std::stoull(value, nullptr, 16);
      }
      std::getline(in, value);
    }
    // If the status file cannot be opened, as when the process is already reaped, pending stays 0
    // and this returns true.
    if (ended || (pending & bit) == 0) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  ADD_FAILURE() << "signal " << signal << " was still pending at the deadline";
  return false;
}

}  // namespace e2e
