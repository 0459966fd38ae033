// The POSIX calls of the fake: read, write and fstat, as os_posix.h's
// table holds them.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tests/support/fake_os.h"

namespace fake_os {

namespace {

// The table's functions have no parameter for the fake, so they find it here; null until an
// Installed sets it.
FakeOs* current = nullptr;

// The errno a call fails with, or 0 when it is to move bytes.
int error_of(const Fate& fate) {
  switch (fate.outcome) {
    case Outcome::kMove:
      return 0;
    case Outcome::kInterrupt:
      return EINTR;
    case Outcome::kFail:
      break;
  }
  return fate.error;
}

// Draws the fate before touching the input, so a failed or interrupted read leaves the position
// alone and a retry gets the same bytes.
ssize_t fake_read(int fd, void* buf, std::size_t count) {
  FakeOs& os = *current;
  ++os.read_calls;
  const Fate fate = next_fate(os.read_plan, os.reads, count);
  Call call{Kind::kRead, fd, count, 0, error_of(fate), os.output_size + os.output_lost};
  if (call.error != 0) {
    os.record(call);
    errno = call.error;
    return -1;
  }
  call.moved = os.deliver(buf, fate.bytes);
  os.record(call);
  return static_cast<ssize_t>(call.moved);
}

ssize_t fake_write(int fd, const void* buf, std::size_t count) {
  FakeOs& os = *current;
  ++os.write_calls;
  if (os.during_write != nullptr) {
    os.during_write();
  }
  const Fate fate = next_fate(os.write_plan, os.writes, count);
  // Built before keep_written moves the totals, so the offset marks where this call's bytes start;
  // lost bytes count towards it.
  Call call{Kind::kWrite, fd, count, 0, error_of(fate), os.output_size + os.output_lost};
  if (call.error != 0) {
    os.record(call);
    errno = call.error;
    return -1;
  }
  call.moved = fate.bytes;
  os.keep_written(buf, call.moved);
  os.record(call);
  return static_cast<ssize_t>(call.moved);
}

int fake_fstat(int fd, struct stat* st) {
  FakeOs& os = *current;
  ++os.fstat_calls;
  // With a count of 0 the plan's size limits have nothing to cut, so only a failure or an
  // interruption changes the answer.
  const Fate fate = next_fate(os.device_plan, os.device_tests, 0);
  const Call call{Kind::kDeviceTest, fd, 0, 0, error_of(fate), os.output_size + os.output_lost};
  os.record(call);
  if (call.error != 0) {
    errno = call.error;
    return -1;
  }
  std::memset(st, 0, sizeof *st);
  st->st_mode = os.is_device(fd) ? S_IFCHR : S_IFREG;
  return 0;
}

}  // namespace

// Both old values are saved before the body overwrites them, so installs can nest, provided they
// end in reverse order.
Installed::Installed(FakeOs& os) : previous_(current), previous_calls_(rtl::os_calls) {
  current = &os;
  rtl::os_calls = rtl::OsCalls{fake_read, fake_write, fake_fstat};
}

Installed::~Installed() {
  rtl::os_calls = previous_calls_;
  current = previous_;
}

}  // namespace fake_os
