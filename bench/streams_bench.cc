// Micro-benchmarks of the text streams on memory: reading an integer and its
// line end, and writing a signed integer.  The streams, their transfers and
// the operating-system layer are the real ones; only the system calls go to
// the tests' in-memory fake, so no system call is timed.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/fake_os.h"
#include "textio/inoutres.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/textrec.h"
#include "textio/types.h"
#include "textio/write.h"

namespace {

using rtl::LONGINT;
using rtl::TEXTREC;

// A realistic mix of numbers: every length from 1 to 10 digits about
// equally often, a third of them negative, and the two extremes of the range.
std::vector<LONGINT> make_numbers(std::size_t count) {
  std::mt19937 random(20240601);  // NOLINT(cert-msc32-c,cert-msc51-cpp): same numbers every run
  std::uniform_int_distribution<int> digits(1, 10);
  std::uniform_int_distribution<int> sign(0, 2);
  std::vector<LONGINT> numbers;
  numbers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 1000 == 0) {
      numbers.push_back(i % 2000 == 0 ? INT32_MIN : INT32_MAX);
      continue;
    }
    const int n = digits(random);
    std::int64_t low = 1;
    for (int d = 1; d < n; ++d) {
      low *= 10;
    }
    const std::int64_t high = n == 10 ? INT32_MAX : low * 10 - 1;
    if (n == 1) {
      low = 0;
    }
    std::uniform_int_distribution<std::int64_t> value(low, high);
    std::int64_t v = value(random);
    if (sign(random) == 0) {
      v = -v;
    }
    numbers.push_back(static_cast<LONGINT>(v));
  }
  return numbers;
}

// The input text: one number per line, with the given line end.
std::string make_text(const std::vector<LONGINT>& numbers, const char* line_end) {
  std::string text;
  for (LONGINT n : numbers) {
    text += std::to_string(n);
    text += line_end;
  }
  return text;
}

constexpr std::size_t kNumbers = 1 << 16;

// Time per number and per byte, beside the rates that the library prints:
// inverted rates, shown in seconds with an SI prefix.
void report_time_per_item(benchmark::State& state, std::uint64_t bytes) {
  const auto time_per = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
  state.counters["time_per_number"] =
      benchmark::Counter(static_cast<double>(state.iterations()), time_per);
  state.counters["time_per_byte"] = benchmark::Counter(static_cast<double>(bytes), time_per);
}

// The fake that the reads and writes go to.  Static: it is large.
fake_os::FakeOs os;

void read_integers(benchmark::State& state, const char* line_end) {
  const std::vector<LONGINT> numbers = make_numbers(kNumbers);
  const std::string text = make_text(numbers, line_end);
  os.clear();
  if (!os.set_input(text)) {
    state.SkipWithError("the input does not fit the fake");
    return;
  }
  // At its end the input starts over, at a line boundary, so the stream
  // never runs dry.
  os.repeat_input = true;
  const fake_os::Installed installed{os};
  static TEXTREC input;
  rtl::OPENSTDIO(input, rtl::MODEINPUT, 0);
  rtl::INOUTRES = 0;
  std::size_t next = 0;
  for ([[maybe_unused]] auto _ : state) {
    LONGINT n;
    rtl::read_integer(input, n);
    rtl::read_line_end(input);
    benchmark::DoNotOptimize(n);
    // A predictable branch: every number read is checked against the one
    // written into the text, and a wrong one ends the benchmark.
    if (n != numbers[next]) {
      state.SkipWithError("read a wrong number");
      break;
    }
    if (++next == numbers.size()) {
      next = 0;
    }
  }
  if (rtl::INOUTRES != 0) {
    state.SkipWithError("INOUTRES was set");
    rtl::INOUTRES = 0;
  }
  const std::uint64_t consumed =
      os.bytes_read - static_cast<std::uint64_t>(input.BUFLIMIT - input.BUFINDEX);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(consumed));
  state.counters["bytes_per_number"] =
      static_cast<double>(text.size()) / static_cast<double>(numbers.size());
  report_time_per_item(state, consumed);
}

void BM_ReadIntegerLineEnd_LF(benchmark::State& state) { read_integers(state, "\n"); }
void BM_ReadIntegerLineEnd_CRLF(benchmark::State& state) { read_integers(state, "\r\n"); }
BENCHMARK(BM_ReadIntegerLineEnd_LF);
BENCHMARK(BM_ReadIntegerLineEnd_CRLF);

void BM_WriteSignedInteger(benchmark::State& state) {
  const std::vector<LONGINT> numbers = make_numbers(kNumbers);
  // The fake keeps the first bytes written and counts the rest.
  os.clear();
  const fake_os::Installed installed{os};
  static TEXTREC output;
  rtl::OPENSTDIO(output, rtl::MODEOUTPUT, 1);
  rtl::INOUTRES = 0;
  std::size_t next = 0;
  for ([[maybe_unused]] auto _ : state) {
    rtl::write_signed_integer(output, numbers[next], 0);
    if (++next == numbers.size()) {
      next = 0;
    }
  }
  benchmark::DoNotOptimize(output.BUFFER);
  if (rtl::INOUTRES != 0) {
    state.SkipWithError("INOUTRES was set");
    rtl::INOUTRES = 0;
  }
  state.SetItemsProcessed(state.iterations());
  const std::uint64_t bytes = os.bytes_written + static_cast<std::uint64_t>(output.BUFINDEX);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  report_time_per_item(state, bytes);
}
BENCHMARK(BM_WriteSignedInteger);

}  // namespace
