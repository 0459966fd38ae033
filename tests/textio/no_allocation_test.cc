// The streams never touch the heap: whole runs of the program's stream work
// are made while every allocation of the process is counted.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "tests/support/allocation_counter.h"
#include "tests/support/fake_os.h"
#include "textio/inoutres.h"
#include "textio/os.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

namespace {

// Calls through volatile pointers, so that the compiler cannot see a pair of
// allocation and release and drop both.
void* (*volatile malloc_fn)(std::size_t) = std::malloc;
void* (*volatile calloc_fn)(std::size_t, std::size_t) = std::calloc;
void* (*volatile realloc_fn)(void*, std::size_t) = std::realloc;
#if !defined(_WIN32)
char* (*volatile strdup_fn)(const char*) = ::strdup;
#endif
void* volatile sink = nullptr;

TEST(AllocationCounterTest, SeesEveryKindOfAllocation) {
  void* p = nullptr;
  EXPECT_EQ(allocation_counter::count([&] { p = malloc_fn(16); }).heap, 1);
  EXPECT_EQ(allocation_counter::count([&] { p = realloc_fn(p, 4000); }).heap, 1);
  std::free(p);
  EXPECT_EQ(allocation_counter::count([&] { sink = calloc_fn(4, 4); }).heap, 1);
  std::free(sink);
#if !defined(_WIN32)
  // strdup allocates inside the C library: its internal call is counted too.
  // Not on Windows, where msvcrt.dll's calls inside itself never pass
  // through the program's malloc; the streams call nothing of msvcrt.dll
  // but memcpy and memset, which allocate nothing.
  EXPECT_EQ(allocation_counter::count([&] { sink = strdup_fn("text"); }).heap, 1);
  std::free(sink);
#endif

  const allocation_counter::Counts one_new = allocation_counter::count([] { sink = new int(5); });
  EXPECT_EQ(one_new.news, 1);
  EXPECT_EQ(one_new.heap, 1);
  delete static_cast<int*>(sink);
  EXPECT_EQ(allocation_counter::count([] { sink = new char[100]; }).news, 1);
  delete[] static_cast<char*>(sink);
  struct alignas(64) Wide {
    char bytes[64];
  };
  EXPECT_EQ(allocation_counter::count([] { sink = new Wide; }).news, 1);
  delete static_cast<Wide*>(sink);
  EXPECT_EQ(allocation_counter::count([] {
              std::string s(100, 'x');
              sink = s.data();
            }).news,
            1);
  const allocation_counter::Counts none = allocation_counter::count([] { sink = nullptr; });
  EXPECT_EQ(none.heap + none.news, 0);
}

// The fake allocates nothing itself, so every allocation counted below would
// be the streams'.  Static: it is large, and lives as long as the test.
fake_os::FakeOs os;

// What the run saw: the sum and every non-zero I/O result, taken and
// cleared after each operation as the program's I/O check does (which would
// then end the process).
struct RunResult {
  rtl::LONGINT sum;
  int codes[40];
  int code_count;
};

void take_result(RunResult& r) {
  if (rtl::INOUTRES != 0 && r.code_count < 40) {
    r.codes[r.code_count++] = rtl::INOUTRES;
  }
  rtl::INOUTRES = 0;
}

// The stream work of one run of the program, from start-up to the exit
// sequence's write-out.
void run_program(RunResult& r) {
  r.sum = 0;
  r.code_count = 0;
  rtl::SYSINITSTDIO();
  rtl::INOUTRES = 0;
  rtl::write_string(rtl::OUTPUT, rtl::literal("Dammi 10 numeri interi:  "), 0);
  take_result(r);
  rtl::write_line_end(rtl::OUTPUT);
  take_result(r);
  for (int i = 0; i < 10; ++i) {
    rtl::LONGINT n = 0;
    rtl::read_integer(rtl::INPUT, n);
    take_result(r);
    rtl::read_line_end(rtl::INPUT);
    take_result(r);
    r.sum = static_cast<rtl::LONGINT>(static_cast<rtl::LONGWORD>(r.sum) +
                                      static_cast<rtl::LONGWORD>(n));
  }
  rtl::write_string(rtl::OUTPUT, rtl::literal("La somma dei 10 numeri e':  "), 0);
  take_result(r);
  rtl::write_signed_integer(rtl::OUTPUT, r.sum, 0);
  take_result(r);
  rtl::write_line_end(rtl::OUTPUT);
  take_result(r);
  rtl::read_line_end(rtl::INPUT);
  take_result(r);
  // The report's stream and number writer, as an error would use them.
  rtl::write_string(rtl::STDOUT, rtl::literal("Runtime error "), 0);
  rtl::write_unsigned_integer(rtl::STDOUT, 106, 0);
  rtl::write_line_end(rtl::STDOUT);
  take_result(r);
  for (rtl::TEXTREC* f : {&rtl::OUTPUT, &rtl::ERROUTPUT, &rtl::STDOUT, &rtl::STDERR}) {
    rtl::FLUSH(*f);
    take_result(r);
  }
}

std::string codes_of(const RunResult& r) {
  std::string s;
  for (int i = 0; i < r.code_count; ++i) {
    s += std::to_string(r.codes[i]) + " ";
  }
  return s;
}

TEST(NoAllocationTest, WholeRunsOfTheStreamsAllocateNothing) {
  const std::string ordinary = "1\r\n  2\r\n\r\n3 x\r\n\t4\r\n5\r6\n7\r\n$8\r\n%1001\r\n10\r\n\r\n";
  const std::string long_token = std::string(300, '1');
  const std::string troubled =
      "1\r\n" + long_token + "\r\n\x80\r\n" + std::string(254, '0') + "7\r\n-0x10\r\n\r\n9\x1a";
  const struct {
    const char* name;
    const std::string& input;
    std::size_t max_read;
    bool device;
    int fail_read_at;
    int fail_write_at;
    rtl::LONGINT sum;
    std::string codes;
  } runs[] = {
      {"file output", ordinary, 0, false, 0, 0, 55, ""},
      {"console output, short reads", ordinary, 3, true, 0, 0, 55, ""},
      {"bad numbers, Ctrl-Z, failed write", troubled, 7, true, 0, 2, 1, "106 106 101 "},
      {"failed read", ordinary, 4, false, 3, 0, 45, "152 "},
  };
  const fake_os::Installed installed{os};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    os.clear();
    os.set_input(run.input);
    os.read_plan = {.fail_at = run.fail_read_at, .error = EISDIR, .max_bytes = run.max_read};
    os.write_plan = {.fail_at = run.fail_write_at, .error = EIO};
    os.set_device(1, run.device);
    RunResult result{};
    const allocation_counter::Counts counts =
        allocation_counter::count([&] { run_program(result); });
    EXPECT_EQ(counts.heap, 0);
    EXPECT_EQ(counts.news, 0);
    // The run did its work.
    EXPECT_EQ(result.sum, run.sum);
    EXPECT_EQ(codes_of(result), run.codes);
    EXPECT_GT(os.read_calls, 0);
    EXPECT_GT(os.write_calls, 0);
  }
  // The ordinary runs wrote both lines and the report's line.
  os.clear();
  os.set_input(ordinary);
  RunResult result{};
  run_program(result);
  EXPECT_EQ(os.written(1),
            "Dammi 10 numeri interi:  \r\nLa somma dei 10 numeri e':  55\r\n"
            "Runtime error 106\r\n");
}

}  // namespace
