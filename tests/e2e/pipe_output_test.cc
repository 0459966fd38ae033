// Output to a pipe leaves at exit, not line by line: a program reading the
// pipe sees nothing, not even the prompt, while the program waits for its
// input, and then everything at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "child_io.h"
#include "report_check.h"
#include "run_program.h"
#include "runner.h"

namespace e2e {
namespace {

// Bytes that wait in a pipe, seen through its read end.
int waiting_in(int read_end) {
  int bytes = -1;
  return ioctl(read_end, FIONREAD, &bytes) == 0 ? bytes : -1;
}

TEST(OutputToAPipe, LeavesAtExitWhileThePromptWaitsInItsBuffer) {
  int in[2];
  int out[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0) << std::strerror(errno);
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0) << std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> argv_strings = command_line(SOMMA_PATH, {});
  std::vector<std::string> env_strings = environment({});
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ASSERT_EQ(spawned, 0) << std::strerror(spawned);

  // The first number, then the pipe stays open.  Once the program has read
  // it, it has written the prompt line, which comes before its first read.
  EXPECT_TRUE(write_all(in[1], "1\n"));
  const auto deadline = Clock::now() + kDeadline;
  while (waiting_in(in[0]) > 0 && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_EQ(waiting_in(in[0]), 0) << "the program did not read its input in time";
  pollfd watched{out[0], POLLIN, 0};
  EXPECT_EQ(poll(&watched, 1, 0), 0) << "output reached the pipe before the program ended";

  EXPECT_TRUE(write_all(in[1], "2\n3\n"));
  ::close(in[1]);
  ::close(in[0]);
  std::string output;
  while (poll(&watched, 1, milliseconds_until(deadline)) > 0 && read_some(out[0], output)) {
  }
  ::close(out[0]);
  bool timed_out = false;
  EXPECT_EQ(reap(pid, deadline, timed_out), 0);
  EXPECT_EQ(output, kPromptLine + result_line(6));
}

}  // namespace
}  // namespace e2e
