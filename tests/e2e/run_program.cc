#include "run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "runner.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine, short enough that a hung program fails
// its test well before CTest's own timeout.
constexpr auto kDeadline = std::chrono::seconds(10);

class Fd {
 public:
  Fd() = default;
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

struct Pipe {
  Fd read;
  Fd write;
};

Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return {};
  }
  Fd r(fds[0]);
  Fd w(fds[1]);
  return {std::move(r), std::move(w)};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Appends what can be read now; false at end of input (or EAGAIN on a
// non-blocking descriptor, or EIO on a pty master whose slave has closed).
bool ReadSome(int fd, std::string& into) {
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

std::string ReadRest(int fd) {
  std::string rest;
  while (ReadSome(fd, rest)) {
  }
  return rest;
}

int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  if (WIFSIGNALED(wait_status)) {
    return -WTERMSIG(wait_status);
  }
  return kNotStarted;
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Reaps the child, killing it when the deadline passes first.
int Reap(pid_t pid, Clock::time_point deadline, bool& timed_out) {
  int wait_status = 0;
  for (;;) {
    const pid_t got = waitpid(pid, &wait_status, WNOHANG);
    if (got == pid) {
      return StatusOf(wait_status);
    }
    if (got < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return kNotStarted;
    }
    if (Clock::now() >= deadline) {
      timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &wait_status, 0);
      ADD_FAILURE() << "the program did not end in time and was killed";
      return StatusOf(wait_status);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/somma-e2e-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
      return;
    }
    path_ = templ;
  }
  ~TempDir() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) {
    pointers.push_back(s.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

const char* Name(Via via) {
  switch (via) {
    case Via::kPipe:
      return "pipe";
    case Via::kFile:
      return "file";
    case Via::kPath:
      return "path";
    case Via::kClosed:
      return "closed";
    case Via::kGonePipe:
      return "pipe without reader";
  }
  return "?";
}

RunResult RunProgram(const RunOptions& options) {
  RunResult result;
  const auto deadline = Clock::now() + kDeadline;
  TempDir dir;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  struct ActionsGuard {
    posix_spawn_file_actions_t* a;
    ~ActionsGuard() { posix_spawn_file_actions_destroy(a); }
  } actions_guard{&actions};

  // Standard input.
  Pipe in_pipe;
  Fd in_file;
  switch (options.in) {
    case Via::kPipe:
      // All input goes in before the start, so it must fit the pipe.
      EXPECT_LT(options.input.size(), 65536u) << "input larger than a pipe holds";
      in_pipe = MakePipe();
      if (!WriteAll(in_pipe.write.get(), options.input)) {
        ADD_FAILURE() << "cannot fill the input pipe";
        return result;
      }
      if (options.nonblocking_input) {
        fcntl(in_pipe.read.get(), F_SETFL, fcntl(in_pipe.read.get(), F_GETFL) | O_NONBLOCK);
      } else {
        in_pipe.write.reset();
      }
      posix_spawn_file_actions_adddup2(&actions, in_pipe.read.get(), 0);
      break;
    case Via::kFile: {
      const std::string path = dir.File("input");
      std::ofstream(path, std::ios::binary) << options.input;
      in_file = Fd(::open(path.c_str(), O_RDONLY));
      if (!in_file) {
        ADD_FAILURE() << "cannot open the input file";
        return result;
      }
      posix_spawn_file_actions_adddup2(&actions, in_file.get(), 0);
      break;
    }
    case Via::kPath:
      posix_spawn_file_actions_addopen(&actions, 0, options.in_path.c_str(), O_RDONLY, 0);
      break;
    case Via::kClosed:
      posix_spawn_file_actions_addclose(&actions, 0);
      break;
    case Via::kGonePipe:
      ADD_FAILURE() << "a pipe without reader is an output";
      return result;
  }

  // Standard output.
  Pipe out_pipe;
  Fd out_file;
  const std::string out_path = dir.File("output");
  switch (options.out) {
    case Via::kPipe:
    case Via::kGonePipe:
      out_pipe = MakePipe();
      if (options.out == Via::kGonePipe) {
        out_pipe.read.reset();
      }
      posix_spawn_file_actions_adddup2(&actions, out_pipe.write.get(), 1);
      break;
    case Via::kFile:
      out_file = Fd(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
      if (!out_file) {
        ADD_FAILURE() << "cannot create the output file";
        return result;
      }
      posix_spawn_file_actions_adddup2(&actions, out_file.get(), 1);
      break;
    case Via::kPath:
      posix_spawn_file_actions_addopen(&actions, 1, options.out_path.c_str(), O_WRONLY, 0);
      break;
    case Via::kClosed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
  }

  Pipe err_pipe = MakePipe();
  posix_spawn_file_actions_adddup2(&actions, err_pipe.write.get(), 2);

  // The child starts as from a shell: SIGPIPE at its default and no signal
  // blocked, whatever the test process has set, so that the program's own
  // handling of a gone reader is what the test sees.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv_strings =
      CommandLine(options.program, options.args, options.use_runner);
  std::vector<std::string> env_strings = Environment(options.env, options.use_runner);
  std::vector<char*> argv = Pointers(argv_strings);
  std::vector<char*> envp = Pointers(env_strings);

  pid_t pid = -1;
  const int spawn_error =
      posix_spawn(&pid, argv_strings[0].c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (spawn_error != 0) {
    ADD_FAILURE() << "cannot start " << options.program << ": " << std::strerror(spawn_error);
    return result;
  }
  out_pipe.write.reset();
  err_pipe.write.reset();

  // Drain standard output and error until the child's side closes.
  std::vector<pollfd> watched;
  if (out_pipe.read) {
    watched.push_back({out_pipe.read.get(), POLLIN, 0});
  }
  watched.push_back({err_pipe.read.get(), POLLIN, 0});
  while (!watched.empty() && !result.timed_out) {
    const int ready = poll(watched.data(), watched.size(), MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;  // the deadline; Reap below kills the child
    }
    for (auto it = watched.begin(); it != watched.end();) {
      if (it->revents != 0) {
        std::string& into = it->fd == err_pipe.read.get() ? result.errors : result.output;
        if (!ReadSome(it->fd, into)) {
          it = watched.erase(it);
          continue;
        }
      }
      ++it;
    }
  }
  result.status = Reap(pid, deadline, result.timed_out);

  if (options.out == Via::kFile) {
    result.output = ReadFile(out_path);
  }
  if (options.in == Via::kPipe) {
    // With the write end kept open the read end is non-blocking, so this
    // stops at EAGAIN; otherwise at end of input.
    result.unread = ReadRest(in_pipe.read.get());
  } else if (options.in == Via::kFile) {
    const off_t offset = lseek(in_file.get(), 0, SEEK_CUR);
    if (offset >= 0 && static_cast<std::size_t>(offset) <= options.input.size()) {
      result.unread = options.input.substr(static_cast<std::size_t>(offset));
    } else {
      ADD_FAILURE() << "input offset " << offset << " outside the input";
    }
  }
  return result;
}

std::string Tool(const std::string& path, const std::vector<std::string>& args) {
  RunOptions options;
  options.program = path;
  options.args = args;
  options.use_runner = false;
  const char* tool_path = std::getenv("PATH");
  options.env = {std::string("PATH=") + (tool_path != nullptr ? tool_path : "/usr/bin:/bin"),
                 "LC_ALL=C"};
  RunResult result = RunProgram(options);
  if (result.status != 0) {
    ADD_FAILURE() << path << " exited with " << result.status << ": " << result.errors;
    return {};
  }
  return result.output;
}

std::string OnScreen(std::string_view written) {
  std::string shown;
  for (char c : written) {
    if (c == '\n') {
      shown += '\r';
    }
    shown += c;
  }
  return shown;
}

Terminal::Terminal(const std::vector<std::string>& env, const std::string& program)
    : program_(program) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  termios modes;
  tcgetattr(slave, &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  tcsetattr(slave, TCSANOW, &modes);

  std::vector<std::string> argv_strings = CommandLine(program, {});
  std::vector<std::string> env_strings = Environment(env);
  std::vector<char*> argv = Pointers(argv_strings);
  std::vector<char*> envp = Pointers(env_strings);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    (void)signal(SIGPIPE, SIG_DFL);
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
void Terminal::Type(std::string_view keys) {
  EXPECT_TRUE(WriteAll(master_, keys)) << "cannot type at the terminal";
}

const std::string& Terminal::ScreenOnceItHolds(std::size_t size) {
  const auto deadline = Clock::now() + kDeadline;
  while (!closed_ && screen_.size() < size) {
    pollfd watched{master_, POLLIN, 0};
    const int ready = poll(&watched, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      ADD_FAILURE() << "the screen did not show what was awaited in time: "
                    << testing::PrintToString(screen_);
      break;
    }
    if (!ReadSome(master_, screen_)) {
      closed_ = true;  // EIO: every slave descriptor has closed
    }
  }
  return screen_;
}

bool Terminal::Reaped(bool block) {
  if (status_ != kNotStarted) {
    return true;
  }
  int wait_status = 0;
  const pid_t got = waitpid(pid_, &wait_status, block ? 0 : WNOHANG);
  if (got == pid_) {
    status_ = StatusOf(wait_status);
    return true;
  }
  return false;
}

bool Terminal::WaitsForInput() {
  // The kernel shows the system call a sleeping process is in: its number,
  // then its arguments; a read of descriptor 0 is "<read's number> 0x0 ...",
  // with the number of the processor the process runs as (an emulator's
  // own, under one).
  const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
  const long read_number = ReadNumberAsShown(program_);
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    if (Reaped(false)) {
      return false;
    }
    std::ifstream in(path);
    long number = -1;
    std::string first_argument;
    if (in >> number >> first_argument && number == read_number && first_argument == "0x0") {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ADD_FAILURE() << "the program did not come to read its input in time";
  return false;
}

bool Terminal::LeavesCanonicalInput() {
  const auto deadline = Clock::now() + kDeadline;
  while (Clock::now() < deadline) {
    if (Reaped(false)) {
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

int Terminal::Finish() {
  ScreenOnceItHolds(static_cast<std::size_t>(-1));
  bool timed_out = false;
  if (status_ == kNotStarted) {
    status_ = Reap(pid_, Clock::now() + kDeadline, timed_out);
  }
  return status_;
}

}  // namespace e2e
