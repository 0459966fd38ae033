/*
 * Starts a program with its standard streams connected as a test asks, waits for it under one
 * deadline, and returns its status, its output and the input it left unread. The set-up collects
 * file actions that the child carries out before the program begins; the parent then drops its own
 * write ends, drains the pipes, reaps the child and only then looks at the files and the input.
 * Failures to set up or start are recorded as test failures and return the result as it stands.
 * tool() uses the same path to run helper programs such as nm and strip.
 */
#include "run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "child_io.h"
#include "runner.h"

namespace e2e {

namespace {

struct Pipe {
  Fd read;
  Fd write;
};

// O_CLOEXEC keeps the pipe's own descriptors out of the started program; the copies made by dup2
// lack the flag and survive. Otherwise the child would hold a write end of its own input and never
// see its end.
Pipe make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe2: " << std::strerror(errno);
    return {};
  }
  Fd r(fds[0]);
  Fd w(fds[1]);
  return {std::move(r), std::move(w)};
}

std::string read_rest(int fd) {
  std::string rest;
  while (read_some(fd, rest)) {
  }
  return rest;
}

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/somma-e2e-XXXXXX";
    // mkdtemp replaces the X's in place, so templ holds the real name afterwards. path_ is set
    // only on success, and the destructor removes nothing while it is empty.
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
  std::string file(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace

const char* name_of(Via via) {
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
    case Via::kGiven:
      return "given descriptor";
  }
  return "?";
}

RunResult run_program(const RunOptions& options) {
  RunResult result;
  // Taken once, before the set-up, so that draining the pipes and reaping the child share one time
  // limit.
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
      // Nothing reads the pipe until the child starts, so input beyond its capacity would block
      // this write for good.
      in_pipe = make_pipe();
      if (!write_all(in_pipe.write.get(), options.input)) {
        ADD_FAILURE() << "cannot fill the input pipe";
        return result;
      }
      if (options.nonblocking_input) {
        // The flag belongs to the open file description, which the child's descriptor 0 shares, so
        // setting it here makes the child's reads non-blocking too. With the write end still open,
        // an empty pipe gives the child EAGAIN instead of end of input.
        fcntl(in_pipe.read.get(), F_SETFL, fcntl(in_pipe.read.get(), F_GETFL) | O_NONBLOCK);
      } else {
        in_pipe.write.reset();
      }
      posix_spawn_file_actions_adddup2(&actions, in_pipe.read.get(), 0);
      break;
    case Via::kFile: {
      const std::string path = dir.file("input");
      // The unnamed stream is destroyed at the end of this statement, which flushes the input to
      // the file before it is opened for reading.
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
    case Via::kGiven:
      posix_spawn_file_actions_adddup2(&actions, options.in_fd, 0);
      break;
    case Via::kGonePipe:
      ADD_FAILURE() << "a pipe without reader is an output";
      return result;
  }

  // Standard output.
  Pipe out_pipe;
  Fd out_file;
  const std::string out_path = dir.file("output");
  switch (options.out) {
    case Via::kPipe:
    case Via::kGonePipe:
      out_pipe = make_pipe();
      if (options.out == Via::kGonePipe) {
        // Gone before the child starts, so even its first write finds no reader.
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
    case Via::kGiven:
      ADD_FAILURE() << "a descriptor of the test's is an input";
      return result;
  }

  Pipe err_pipe = make_pipe();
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
  // Without these flags posix_spawn ignores the two signal sets above.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv_strings =
      command_line(options.program, options.args, options.use_runner);
  std::vector<std::string> env_strings = environment(options.env, options.use_runner);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);

  pid_t pid = -1;
  // The file started is the first string of the command line, which need not be options.program.
  // posix_spawn takes it as a path and does not search PATH.
  const int spawn_error =
      posix_spawn(&pid, argv_strings[0].c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (spawn_error != 0) {
    ADD_FAILURE() << "cannot start " << options.program << ": " << std::strerror(spawn_error);
    return result;
  }
  // A pipe reports its end only when no write end is left open anywhere; with these kept, the loop
  // below would wait until the deadline even after the child had exited.
  out_pipe.write.reset();
  err_pipe.write.reset();

  // Drain standard output and error until the child's side closes.
  std::vector<pollfd> watched;
  if (out_pipe.read) {
    watched.push_back({out_pipe.read.get(), POLLIN, 0});
  }
  watched.push_back({err_pipe.read.get(), POLLIN, 0});
  while (!watched.empty() && !result.timed_out) {
    const int ready = poll(watched.data(), watched.size(), milliseconds_until(deadline));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      break;  // the deadline; Reap below kills the child
    }
    for (auto it = watched.begin(); it != watched.end();) {
      // Any event counts, not just POLLIN: a closed pipe may report POLLHUP alone, and the read is
      // what finds the end and drops the entry.
      if (it->revents != 0) {
        std::string& into = it->fd == err_pipe.read.get() ? result.errors : result.output;
        if (!read_some(it->fd, into)) {
          it = watched.erase(it);
          continue;
        }
      }
      ++it;
    }
  }
  result.status = reap(pid, deadline, result.timed_out);

  // Read after the reaping, when the child has finished writing.
  if (options.out == Via::kFile) {
    result.output = read_file(out_path);
  }
  if (options.in == Via::kPipe) {
    // With the write end kept open the read end is non-blocking, so this
    // stops at EAGAIN; otherwise at end of input.
    result.unread = read_rest(in_pipe.read.get());
  } else if (options.in == Via::kFile) {
    // The child's descriptor 0 was duplicated from in_file and shares its offset, so the offset
    // here shows how far the child read. For the input "abc\n", offset 4 leaves nothing unread and
    // offset 0 leaves all of it.
    const off_t offset = lseek(in_file.get(), 0, SEEK_CUR);
    if (offset >= 0 && static_cast<std::size_t>(offset) <= options.input.size()) {
      result.unread = options.input.substr(static_cast<std::size_t>(offset));
    } else {
      ADD_FAILURE() << "input offset " << offset << " outside the input";
    }
  }
  return result;
}

// Runs a helper directly, without the runner, and returns its standard output; a non-zero status
// is a test failure and gives an empty string. LC_ALL=C keeps the text the callers parse
// independent of the user's locale.
std::string tool(const std::string& path, const std::vector<std::string>& args) {
  RunOptions options;
  options.program = path;
  options.args = args;
  options.use_runner = false;
  const char* tool_path = std::getenv("PATH");
  options.env = {std::string("PATH=") + (tool_path != nullptr ? tool_path : "/usr/bin:/bin"),
                 "LC_ALL=C"};
  RunResult result = run_program(options);
  if (result.status != 0) {
    ADD_FAILURE() << path << " exited with " << result.status << ": " << result.errors;
    return {};
  }
  return result.output;
}

}  // namespace e2e
