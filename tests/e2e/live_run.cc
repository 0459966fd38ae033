/*
 * Runs the program as a child whose standard streams the test holds, so that a test can wait until
 * it sleeps in a read or write, signal it there, give it more input and collect what it wrote. The
 * constructor forks and executes; the waits poll the child; finish ends the input, drains the
 * output and reaps. Both the waits and finish can be the one to reap, and reaped_ records it, so
 * that the process is waited for once and its pid is not used for a kill afterwards.
 */
#include "live_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_io.h"
#include "runner.h"

namespace e2e {

namespace {

constexpr char kFiller = 'F';

// Writes filler into the pipe until it holds no more, through a write end
// that is non-blocking only meanwhile (the flag belongs to the open file
// description, which the child will share).  Whole pages first, then single
// bytes for whatever room a page still has.
std::size_t fill(int write_end) {
  const int flags = fcntl(write_end, F_GETFL);
  fcntl(write_end, F_SETFL, flags | O_NONBLOCK);
  std::size_t filled = 0;
  const std::string page(4096, kFiller);
  // A write of at most PIPE_BUF bytes to a non-blocking pipe goes in whole or fails. In an empty
  // pipe of 65536 bytes, sixteen pages go in and the seventeenth gets EAGAIN; the single bytes
  // then use up any room smaller than a page.
  for (std::size_t chunk : {page.size(), std::size_t{1}}) {
    for (;;) {
      const ssize_t n = ::write(write_end, page.data(), chunk);
      if (n <= 0) {
        break;
      }
      filled += static_cast<std::size_t>(n);
    }
  }
  // errno is still that of the last failed write. Any other error would mean that the pipe may
  // have room left, and the program's write might not block.
  EXPECT_EQ(errno, EAGAIN) << "filling the output pipe: " << std::strerror(errno);
  fcntl(write_end, F_SETFL, flags);
  return filled;
}

}  // namespace

const char* name_of(Sender sender) {
  switch (sender) {
    case Sender::kKill:
      return "kill";
    case Sender::kSigqueue:
      return "sigqueue";
    case Sender::kTgkill:
      return "tgkill";
  }
  return "?";
}

LiveRun::LiveRun(const LiveOptions& options) : program_(options.program) {
  int in[2];
  int out[2] = {-1, -1};
  int err[2];
  // Close-on-exec keeps the test's ends out of the program: with a copy of in[1] it would hold its
  // own input open and never see its end. The copies that dup2 makes in the child do not carry the
  // flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
      (!options.output_to_file && pipe2(out, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return;
  }
  // No one reads yet and the pipe is blocking, so the input has to fit into an empty pipe, or this
  // write would wait forever.
  if (!write_all(in[1], options.input)) {
    ADD_FAILURE() << "cannot fill the input pipe";
  }
  // With a file, out[0] stays -1, which tells finish to leave the output out of its poll.
  if (options.output_to_file) {
    std::string templ = std::filesystem::temp_directory_path().string() + "/somma-live-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
      return;
    }
    dir_ = templ;
    output_path_ = dir_ + "/output";
    out[1] = ::open(output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out[1] < 0) {
      ADD_FAILURE() << "cannot create the output file";
      return;
    }
  } else if (options.fill_output_pipe) {
    filler_size_ = fill(out[1]);
  }

  std::vector<std::string> argv_strings = command_line(options.program, {});
  const bool emulated = argv_strings.front() != options.program;
  std::vector<std::string> env = options.env;
  // Under the emulator, a limit on the process would bind the emulator's own stack; this variable
  // sets the size of the stack it gives the program.
  if (options.stack_limit >= 0 && emulated) {
    env.push_back("QEMU_STACK_SIZE=" + std::to_string(options.stack_limit));
  }
  // All that the child needs is built before the fork, because allocating memory is not
  // async-signal-safe. The limits below may be converted from negative numbers, but are used only
  // where their flags are true.
  std::vector<std::string> env_strings = environment(env);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);
  const auto limit = static_cast<rlim_t>(options.file_size_limit);
  const bool limited = options.file_size_limit >= 0;
  const auto stack = static_cast<rlim_t>(options.stack_limit);
  const bool stack_limited = options.stack_limit >= 0 && !emulated;
  const bool faults_blocked = options.faults_blocked_at_start;
  const int closed = options.closed_handle;
  // A fault signal that reaches the child before its exec takes its default
  // action, not a handler of this test program's (the sanitizers install
  // one): blocked across the fork, it waits until the child has reset them.
  sigset_t faults;
  sigemptyset(&faults);
  sigaddset(&faults, SIGSEGV);
  sigaddset(&faults, SIGBUS);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &faults, &before);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.  The child starts
    // as from a shell: SIGPIPE at its default, no signal blocked (or the
    // faults, where the options ask).
    (void)signal(SIGPIPE, SIG_DFL);
    (void)signal(SIGSEGV, SIG_DFL);
    (void)signal(SIGBUS, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    // Replaces the whole mask inherited from the test program, and only after the handlers are
    // reset; exec keeps the mask.
    sigprocmask(SIG_SETMASK, faults_blocked ? &faults : &none, nullptr);
    // 126 marks a failed step of this setup and 127 a failed exec, as in a shell.
    if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0) {
      _exit(126);
    }
    // After the dup2 calls, which would open a standard handle again.
    if (closed >= 0) {
      ::close(closed);
    }
    if (limited) {
      const rlimit size = {limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &size) != 0) {
        _exit(126);
      }
    }
    if (stack_limited) {
      // Reads the limits first so that the hard one is kept; only the soft one changes.
      rlimit size = {};
      getrlimit(RLIMIT_STACK, &size);
      size.rlim_cur = stack;
      if (setrlimit(RLIMIT_STACK, &size) != 0) {
        _exit(126);
      }
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The test's copies of the child's ends are closed below. While it held the write ends, finish
  // would never see the output and the errors come to their end.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Stored before the check of the fork, so that the destructor closes them even when there is no
  // child.
  input_ = in[1];
  output_ = out[0];
  errors_ = err[0];
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return;
  }
  pid_ = pid;
  if (options.end_input) {
    ::close(input_);
    input_ = -1;
  }
}

LiveRun::~LiveRun() {
  // A reaped pid may already belong to another process, so it must not be killed. SIGKILL cannot
  // be caught, so the wait that follows ends.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    int ignored;
    waitpid(pid_, &ignored, 0);
  }
  for (int fd : {input_, output_, errors_}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool LiveRun::waits_in_read() { return waits_in(read_number_as_shown(program_), 0); }

bool LiveRun::waits_in_write() { return waits_in(write_number_as_shown(program_), 1); }

bool LiveRun::waits_in(long call_number, int fd) {
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    int wait_status = 0;
    // waitpid gives 0 while the program runs. If it has ended, its status is kept here for finish,
    // which can no longer wait for it.
    if (!reaped_ && waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      reaped_ = true;
      result_.status = status_of(wait_status);
    }
    if (reaped_) {
      ADD_FAILURE() << "the program ended with " << result_.status << " instead of waiting";
      return false;
    }
    if (sleeps_in_call(pid_, call_number, fd)) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ADD_FAILURE() << "the program did not come to wait in system call " << call_number << " on " << fd
                << " in time";
  return false;
}

// NOLINTNEXTLINE(readability-make-member-function-const): it acts on the program
bool LiveRun::send(int signal, Sender sender) {
  // True means only that the signal was sent, not that the program has acted on it. The first two
  // senders address the process; tgkill addresses one thread, here the main one, whose thread id
  // on Linux equals the pid.
  switch (sender) {
    case Sender::kKill:
      return kill(pid_, signal) == 0;
    case Sender::kSigqueue:
      return sigqueue(pid_, signal, sigval{.sival_int = 0}) == 0;
    case Sender::kTgkill:
      return syscall(SYS_tgkill, pid_, pid_, signal) == 0;
  }
  return false;
}

// NOLINTNEXTLINE(readability-make-member-function-const): the program reads what it is given
void LiveRun::give(const std::string& bytes) {
  EXPECT_TRUE(input_ >= 0 && write_all(input_, bytes)) << "cannot write the program's input";
}

bool LiveRun::has_taken(int signal) const { return takes_signal(pid_, signal); }

RunResult LiveRun::finish() {
  const auto deadline = Clock::now() + kDeadline;
  // A program that still reads now meets the end of its input instead of waiting for more.
  if (input_ >= 0) {
    ::close(input_);
    input_ = -1;
  }
  std::string drained;
  std::vector<pollfd> watched = {{errors_, POLLIN, 0}};
  if (output_ >= 0) {
    watched.push_back({output_, POLLIN, 0});
  }
  // Both pipes are drained together: if one were read to its end first, the program could block on
  // the other once that was full. The timeout is worked out anew each round, so interruptions do
  // not extend the deadline.
  while (!watched.empty()) {
    const int ready = poll(watched.data(), watched.size(), milliseconds_until(deadline));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;  // the deadline; reap below kills the program
    }
    for (auto it = watched.begin(); it != watched.end();) {
      // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the read is
      // what finds its end.
      if (it->revents != 0) {
        std::string& into = it->fd == errors_ ? result_.errors : drained;
        if (!read_some(it->fd, into)) {
          it = watched.erase(it);
          continue;
        }
      }
      ++it;
    }
  }
  if (!reaped_) {
    result_.status = reap(pid_, deadline, result_.timed_out);
    reaped_ = true;
  }
  if (!output_path_.empty()) {
    result_.output = read_file(output_path_);
  } else if (drained.substr(0, filler_size_) != std::string(filler_size_, kFiller)) {
    ADD_FAILURE() << "the output does not start with the filler";
  } else {
    // Only the program's own bytes: with 65536 bytes of filler and 65547 drained, the last 11.
    // Output shorter than the filler has failed the comparison above, so this substr cannot go out
    // of range.
    result_.output = drained.substr(filler_size_);
  }
  return result_;
}

}  // namespace e2e
