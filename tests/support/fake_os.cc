/*
 * Keeps the books of a simulated operating system. Input is handed out from one array through a
 * moving position, while calls and written bytes go into fixed arrays that count what overflows.
 * The queries at the end rebuild a handle's output from the log and the shared output array, which
 * relies on each call's written_before marking where its bytes began.
 */
#include "tests/support/fake_os.h"

#include <algorithm>
#include <cstring>

namespace fake_os {

void FakeOs::record(const Call& call) {
  if (log_size < kMaxCalls) {
    log[log_size++] = call;
  } else {
    ++calls_lost;
  }
}

void FakeOs::keep_written(const void* bytes, std::size_t count) {
  // output_size never passes the capacity, so the subtraction cannot wrap.
  const std::size_t kept = std::min(count, kOutputCapacity - output_size);
  std::memcpy(output + output_size, bytes, kept);
  output_size += kept;
  output_lost += count - kept;
  bytes_written += count;
}

std::size_t FakeOs::deliver(void* buf, std::size_t at_most) {
  // Wraps only once the input is used up, so a read across the end falls short: 10 bytes read 8 at
  // a time arrive as 8, 2, then 8.
  if (repeat_input && input_pos == input_size) {
    input_pos = 0;
  }
  const std::size_t n = std::min(at_most, input_size - input_pos);
  std::memcpy(buf, input_bytes + input_pos, n);
  input_pos += n;
  bytes_read += n;
  return n;
}

bool FakeOs::set_input(std::string_view bytes) {
  input_size = std::min(bytes.size(), kInputCapacity);
  std::memcpy(input_bytes, bytes.data(), input_size);
  input_pos = 0;
  return input_size == bytes.size();
}

bool FakeOs::is_device(int fd) const { return fd >= 0 && fd < kMaxHandles && device[fd]; }

void FakeOs::set_device(int fd, bool is_device) {
  if (fd >= 0 && fd < kMaxHandles) {
    device[fd] = is_device;
  }
}

void FakeOs::clear() {
  // The input, log and output arrays keep their old contents; zeroed sizes put them out of reach.
  input_size = 0;
  input_pos = 0;
  repeat_input = false;
  during_write = nullptr;
  std::fill(std::begin(device), std::end(device), false);
  read_plan = write_plan = device_plan = FaultPlan{};
  reads = writes = device_tests = PlanProgress{};
  read_calls = write_calls = fstat_calls = 0;
  bytes_read = bytes_written = 0;
  log_size = calls_lost = 0;
  output_size = output_lost = 0;
#if defined(_WIN32)
  windows = WindowsCalls{};
#endif
}

std::string FakeOs::written(int fd) const {
  std::string all;
  for (const std::string& bytes : writes_to(fd)) {
    all += bytes;
  }
  return all;
}

std::vector<std::string> FakeOs::writes_to(int fd) const {
  std::vector<std::string> each;
  for (std::size_t i = 0; i < log_size; ++i) {
    const Call& c = log[i];
    if (c.kind == Kind::kWrite && c.fd == fd && c.error == 0) {
      // Offsets count lost bytes too, so both ends are clamped: 10 bytes written at 65530 give
      // back 6, and a later write gives an empty string.
      const std::size_t end = std::min(c.written_before + c.moved, output_size);
      const std::size_t start = std::min(c.written_before, end);
      each.emplace_back(output + start, end - start);
    }
  }
  return each;
}

std::vector<std::size_t> FakeOs::read_requests() const {
  std::vector<std::size_t> asked;
  for (std::size_t i = 0; i < log_size; ++i) {
    if (log[i].kind == Kind::kRead) {
      asked.push_back(log[i].asked);
    }
  }
  return asked;
}

}  // namespace fake_os
