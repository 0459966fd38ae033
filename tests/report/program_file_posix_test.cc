// The hold on the program's own file that start-up takes: a descriptor that
// only names the running file, above the standard handles whichever of them
// are closed, and closed again by any exec.  Each case runs in a child of its
// own, since the hold is taken once per process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "report/program_file.h"

namespace {

// What a child found wrong, one bit each.
enum Fault : unsigned {
  kNoName = 1U << 0,
  kNotADescriptorName = 1U << 1,
  kOnAStandardHandle = 1U << 2,
  kKeptAcrossExec = 1U << 3,
  kOpenForReadingOrWriting = 1U << 4,
  kAnotherFile = 1U << 5,
  kClosedHandleReopened = 1U << 6,
};

std::string describe(unsigned faults) {
  const struct {
    unsigned bit;
    const char* text;
  } texts[] = {
      {kNoName, "no name held"},
      {kNotADescriptorName, "the name is not /proc/self/fd/N"},
      {kOnAStandardHandle, "the descriptor is a standard handle"},
      {kKeptAcrossExec, "the descriptor is not close-on-exec"},
      {kOpenForReadingOrWriting, "the descriptor is not O_PATH"},
      {kAnotherFile, "the name leads to another file than the running one"},
      {kClosedHandleReopened, "a closed standard handle is open afterwards"},
  };
  std::string text;
  for (const auto& entry : texts) {
    if ((faults & entry.bit) != 0) {
      text += std::string(text.empty() ? "" : "; ") + entry.text;
    }
  }
  return text;
}

// Takes the hold with the standard handles of `closed` closed, and checks it.
unsigned hold_and_check(const int* closed, int count) {
  for (int i = 0; i < count; ++i) {
    close(closed[i]);
  }
  rtl::hold_program_file();
  unsigned faults = 0;
  for (int i = 0; i < count; ++i) {
    if (fcntl(closed[i], F_GETFD) >= 0) {
      faults |= kClosedHandleReopened;
    }
  }
  const char* name = rtl::program_file_name();
  if (name == nullptr) {
    return faults | kNoName;
  }
  const char prefix[] = "/proc/self/fd/";
  char* end = nullptr;
  const long fd = std::strncmp(name, prefix, sizeof prefix - 1) == 0
                      ? std::strtol(name + sizeof prefix - 1, &end, 10)
                      : -1;
  if (fd < 0 || end == nullptr || *end != '\0') {
    return faults | kNotADescriptorName;
  }
  if (fd <= STDERR_FILENO) {
    faults |= kOnAStandardHandle;
  }
  const int descriptor_flags = fcntl(static_cast<int>(fd), F_GETFD);
  if (descriptor_flags < 0 || (descriptor_flags & FD_CLOEXEC) == 0) {
    faults |= kKeptAcrossExec;
  }
  const int status_flags = fcntl(static_cast<int>(fd), F_GETFL);
  if (status_flags < 0 || (status_flags & O_PATH) == 0) {
    faults |= kOpenForReadingOrWriting;
  }
  // The running file as this process opens it itself (an emulator opens
  // the program it runs for this name, as the kernel does).
  struct stat held {};
  struct stat running {};
  const int own = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
  if (own < 0 || fstat(own, &running) != 0 || stat(name, &held) != 0 ||
      held.st_dev != running.st_dev || held.st_ino != running.st_ino) {
    faults |= kAnotherFile;
  }
  if (own >= 0) {
    close(own);
  }
  return faults;
}

struct Case {
  const char* name;
  int closed[3];
  int count;
};

// The case's name alone in the test's name.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ProgramFileHold : public testing::TestWithParam<Case> {};

TEST_P(ProgramFileHold, NamesTheRunningFileThroughADescriptorOfItsOwn) {
  const Case& c = GetParam();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    _exit(static_cast<int>(hold_and_check(c.closed, c.count)));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << describe(static_cast<unsigned>(WEXITSTATUS(status)));
}

INSTANTIATE_TEST_SUITE_P(
    StandardHandles, ProgramFileHold,
    testing::Values(Case{"AllOpen", {}, 0}, Case{"InputClosed", {STDIN_FILENO}, 1},
                    Case{"OutputAndErrorClosed", {STDOUT_FILENO, STDERR_FILENO}, 2},
                    Case{"AllClosed", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}, 3}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

}  // namespace
