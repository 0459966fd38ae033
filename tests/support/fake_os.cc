#include "tests/support/fake_os.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "textio/os.h"
#include "textio/os_posix.h"

namespace fake_os {

namespace {

FakeOs* current = nullptr;

// Per kind of call: how many calls have run, and whether the one planned to
// be interrupted has been.
struct Progress {
  int number = 0;
  bool interrupted = false;
};
Progress read_progress;
Progress write_progress;

// Decides the fate of the next call under `plan`: an errno to fail with, or
// 0 to let it run.  An interrupted call does not count: its retry is the
// same call.
int fault(const FaultPlan& plan, Progress& progress) {
  if (plan.interrupt_at == progress.number + 1 && !progress.interrupted) {
    progress.interrupted = true;
    return EINTR;
  }
  const int n = ++progress.number;
  if (plan.fail_at != 0 && (n == plan.fail_at || (plan.fail_after && n > plan.fail_at))) {
    return plan.error;
  }
  return 0;
}

// How many of `count` bytes the call numbered `number` may move.
std::size_t limit(const FaultPlan& plan, const Progress& progress, std::size_t count) {
  if (plan.stall_from != 0 && progress.number >= plan.stall_from) {
    return 0;
  }
  return plan.max_bytes == 0 ? count : std::min(count, plan.max_bytes);
}

ssize_t fake_read(int /*fd*/, void* buf, std::size_t count) {
  FakeOs& os = *current;
  ++os.read_calls;
  os.read_requests.push_back(count);
  if (const int e = fault(os.read_plan, read_progress)) {
    errno = e;
    return -1;
  }
  const std::size_t n =
      std::min(limit(os.read_plan, read_progress, count), os.input.size() - os.input_pos);
  std::memcpy(buf, os.input.data() + os.input_pos, n);
  os.input_pos += n;
  return static_cast<ssize_t>(n);
}

ssize_t fake_write(int fd, const void* buf, std::size_t count) {
  FakeOs& os = *current;
  ++os.write_calls;
  if (const int e = fault(os.write_plan, write_progress)) {
    errno = e;
    return -1;
  }
  const std::size_t n = limit(os.write_plan, write_progress, count);
  os.writes.push_back(Write{fd, std::string(static_cast<const char*>(buf), n)});
  return static_cast<ssize_t>(n);
}

int fake_fstat(int fd, struct stat* st) {
  FakeOs& os = *current;
  ++os.fstat_calls;
  std::memset(st, 0, sizeof *st);
  st->st_mode = os.devices.contains(fd) ? S_IFCHR : S_IFREG;
  return 0;
}

}  // namespace

FakeOs::FakeOs() {
  current = this;
  read_progress = Progress{};
  write_progress = Progress{};
  rtl::os_calls = rtl::OsCalls{fake_read, fake_write, fake_fstat};
}

FakeOs::~FakeOs() {
  rtl::os_calls = rtl::real_os_calls;
  current = nullptr;
}

void FakeOs::clear() {
  input.clear();
  input_pos = 0;
  devices.clear();
  read_plan = FaultPlan{};
  write_plan = FaultPlan{};
  read_calls = 0;
  write_calls = 0;
  fstat_calls = 0;
  read_requests.clear();
  writes.clear();
  read_progress = Progress{};
  write_progress = Progress{};
}

std::string FakeOs::written(int fd) const {
  std::string all;
  for (const Write& w : writes) {
    if (w.fd == fd) {
      all += w.bytes;
    }
  }
  return all;
}

}  // namespace fake_os
