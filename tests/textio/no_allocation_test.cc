// The streams never touch the heap: whole runs of the program's stream work
// are made while every allocation of the process is counted.
//
// The counting replaces malloc and its relatives for the whole process (the
// executable's definitions take precedence over the C library's, also for
// the C library's own internal calls), handing each call on to the C
// library's allocator, and it replaces the global operator new and delete.
// Counting is switched on only around the code under test, so the test
// framework's own allocations do not count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "textio/inoutres.h"
#include "textio/os.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/write.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

bool counting = false;
int heap_calls = 0;  // malloc, calloc, realloc and the aligned forms
int new_calls = 0;   // every form of operator new

void note_heap_call() {
  if (counting) {
    ++heap_calls;
  }
}

void* counted_new(std::size_t size) {
  if (counting) {
    ++new_calls;
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* counted_aligned_new(std::size_t size, std::align_val_t alignment) {
  if (counting) {
    ++new_calls;
  }
  if (void* p = __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size)) {
    note_heap_call();
    return p;
  }
  throw std::bad_alloc();
}

}  // namespace

extern "C" void* malloc(std::size_t size) noexcept {
  note_heap_call();
  return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
  note_heap_call();
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size) noexcept {
  note_heap_call();
  return __libc_realloc(p, size);
}

extern "C" void free(void* p) noexcept { __libc_free(p); }

extern "C" void* memalign(std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  note_heap_call();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return ENOMEM;
  }
  *out = p;
  return 0;
}

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) {
    ++new_calls;
  }
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return counted_aligned_new(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return counted_aligned_new(size, alignment);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

struct Counts {
  int heap;
  int news;
};

// Runs `work` with counting on and returns what it allocated.
template <typename Work>
Counts count_allocations(Work work) {
  heap_calls = 0;
  new_calls = 0;
  counting = true;
  work();
  counting = false;
  return Counts{heap_calls, new_calls};
}

// Calls through volatile pointers, so that the compiler cannot see a pair of
// allocation and release and drop both.
void* (*volatile malloc_fn)(std::size_t) = std::malloc;
void* (*volatile calloc_fn)(std::size_t, std::size_t) = std::calloc;
void* (*volatile realloc_fn)(void*, std::size_t) = std::realloc;
char* (*volatile strdup_fn)(const char*) = ::strdup;
void* volatile sink = nullptr;

TEST(AllocationCounterTest, SeesEveryKindOfAllocation) {
  void* p = nullptr;
  EXPECT_EQ(count_allocations([&] { p = malloc_fn(16); }).heap, 1);
  EXPECT_EQ(count_allocations([&] { p = realloc_fn(p, 4000); }).heap, 1);
  std::free(p);
  EXPECT_EQ(count_allocations([&] { sink = calloc_fn(4, 4); }).heap, 1);
  std::free(sink);
  // strdup allocates inside the C library: its internal call is counted too.
  EXPECT_EQ(count_allocations([&] { sink = strdup_fn("text"); }).heap, 1);
  std::free(sink);

  const Counts one_new = count_allocations([] { sink = new int(5); });
  EXPECT_EQ(one_new.news, 1);
  EXPECT_EQ(one_new.heap, 1);
  delete static_cast<int*>(sink);
  EXPECT_EQ(count_allocations([] { sink = new char[100]; }).news, 1);
  delete[] static_cast<char*>(sink);
  struct alignas(64) Wide {
    char bytes[64];
  };
  EXPECT_EQ(count_allocations([] { sink = new Wide; }).news, 1);
  delete static_cast<Wide*>(sink);
  EXPECT_EQ(count_allocations([] {
              std::string s(100, 'x');
              sink = s.data();
            }).news,
            1);
  const Counts none = count_allocations([] { sink = nullptr; });
  EXPECT_EQ(none.heap + none.news, 0);
}

// An operating-system layer that itself allocates nothing: fixed input, a
// fixed output area, and a fault plan of one failing call per kind.
struct QuietOs {
  const char* input;
  std::size_t input_size;
  std::size_t input_pos;
  std::size_t max_read;  // bytes per read; 0 for no limit
  bool stdout_is_device;
  int fail_read_at;  // 0 for none
  int read_error;
  int fail_write_at;  // 0 for none
  int reads;
  int writes;
  char output[2048];
  std::size_t output_size;
};
QuietOs quiet;

ssize_t quiet_read(int /*fd*/, void* buf, std::size_t count) {
  if (++quiet.reads == quiet.fail_read_at) {
    errno = quiet.read_error;
    return -1;
  }
  std::size_t n = quiet.input_size - quiet.input_pos;
  if (n > count) {
    n = count;
  }
  if (quiet.max_read != 0 && n > quiet.max_read) {
    n = quiet.max_read;
  }
  std::memcpy(buf, quiet.input + quiet.input_pos, n);
  quiet.input_pos += n;
  return static_cast<ssize_t>(n);
}

ssize_t quiet_write(int fd, const void* buf, std::size_t count) {
  if (++quiet.writes == quiet.fail_write_at) {
    errno = EIO;
    return -1;
  }
  if (fd == 1 && quiet.output_size + count <= sizeof quiet.output) {
    std::memcpy(quiet.output + quiet.output_size, buf, count);
    quiet.output_size += count;
  }
  return static_cast<ssize_t>(count);
}

int quiet_fstat(int fd, struct stat* st) {
  std::memset(st, 0, sizeof *st);
  st->st_mode = (quiet.stdout_is_device && fd == 1) ? S_IFCHR : S_IFREG;
  return 0;
}

class QuietOsGuard {
 public:
  QuietOsGuard() { rtl::os_calls = rtl::OsCalls{quiet_read, quiet_write, quiet_fstat}; }
  ~QuietOsGuard() { rtl::os_calls = rtl::real_os_calls; }
  QuietOsGuard(const QuietOsGuard&) = delete;
  QuietOsGuard& operator=(const QuietOsGuard&) = delete;
};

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
  QuietOsGuard guard;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    quiet = QuietOs{};
    quiet.input = run.input.data();
    quiet.input_size = run.input.size();
    quiet.max_read = run.max_read;
    quiet.stdout_is_device = run.device;
    quiet.fail_read_at = run.fail_read_at;
    quiet.read_error = EISDIR;
    quiet.fail_write_at = run.fail_write_at;
    RunResult result{};
    const Counts counts = count_allocations([&] { run_program(result); });
    EXPECT_EQ(counts.heap, 0);
    EXPECT_EQ(counts.news, 0);
    // The run did its work.
    EXPECT_EQ(result.sum, run.sum);
    EXPECT_EQ(codes_of(result), run.codes);
    EXPECT_GT(quiet.reads, 0);
    EXPECT_GT(quiet.writes, 0);
  }
  // The ordinary runs wrote both lines and the report's line.
  quiet = QuietOs{};
  quiet.input = ordinary.data();
  quiet.input_size = ordinary.size();
  RunResult result{};
  run_program(result);
  EXPECT_EQ(std::string(quiet.output, quiet.output_size),
            "Dammi 10 numeri interi:  \r\nLa somma dei 10 numeri e':  55\r\n"
            "Runtime error 106\r\n");
}

}  // namespace
