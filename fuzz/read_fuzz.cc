// Fuzzes the whole reading path as the program drives it -- ten times read
// integer and read line end, then one more read line end -- over arbitrary
// bytes served by a stand-in for the operating system's read call.
//
// The input is split into a short header and the text.  The header says how
// the text is cut into the pieces that successive reads deliver, so the
// fuzzer explores every way a line or a token can straddle refills.  What the
// program sees must not depend on that: each input is run twice, once with
// the fuzzed cuts and once with whole reads of up to 256 bytes, and the values
// read, the I/O results and the number of bytes consumed must be the same.
//
// Header: byte 0, low three bits: the number k of piece sizes that follow
// (0 means one byte per read); byte 1: the filler written over the part of
// the buffer that a read leaves unfilled, so that a look at a byte past the
// valid ones shows up as a difference between the runs; then k bytes, each a
// piece size minus one, used in turn.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textio/inoutres.h"
#include "textio/os.h"
#include "textio/os_posix.h"
#include "textio/read.h"
#include "textio/standard_streams.h"
#include "textio/textrec.h"
#include "textio/types.h"

namespace {

constexpr int kNumbers = 10;
constexpr int kOperations = 2 * kNumbers + 1;
constexpr std::size_t kMaxPieces = 7;

// What one run over the text delivers to the reading path.
struct Source {
  const std::uint8_t* text = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;  // bytes delivered so far
  std::size_t pieces[kMaxPieces] = {};
  std::size_t piece_count = 0;  // 0: one byte per read
  std::size_t next_piece = 0;
  std::uint8_t filler = 0;
  std::size_t reads = 0;
};

Source* source = nullptr;

// What one run produced, compared between the two runs.
struct Outcome {
  rtl::LONGINT values[kNumbers] = {};
  int operations_done = 0;
  int failed_operation = -1;  // index of the operation that left INOUTRES set
  std::uint16_t inoutres = 0;
  std::size_t consumed = 0;
};

const std::uint8_t* fuzz_input = nullptr;
std::size_t fuzz_input_size = 0;

[[noreturn]] void fail(const char* what) {
  (void)std::fprintf(stderr, "read_fuzz: %s\ninput (%zu bytes):", what, fuzz_input_size);
  for (std::size_t i = 0; i < fuzz_input_size; ++i) {
    (void)std::fprintf(stderr, " %02x", fuzz_input[i]);
  }
  (void)std::fprintf(stderr, "\n");
  std::abort();
}

// The read call's stand-in is this target's own, not the tests' fake
// (tests/support/fake_os.h): it cuts the text into a cycle of piece sizes
// that the fuzzer chooses, where the fake knows one limit for every call; it
// fills the rest of each buffer, so that a look past the bytes read shows;
// and it checks each refill's arguments as the call comes, which is part of
// what this target tests.  The fuzzing build, with clang and libFuzzer, has
// no test support to link either.
ssize_t serve_read(int fd, void* buf, std::size_t count) {
  if (fd != STDIN_FILENO) {
    fail("read from a handle other than standard input");
  }
  if (buf != rtl::INPUT.BUFFER || count != static_cast<std::size_t>(rtl::INPUT.BUFCAPACITY)) {
    fail("a refill that is not one read of the whole buffer");
  }
  if (rtl::INPUT.BUFINDEX < rtl::INPUT.BUFLIMIT) {
    fail("a refill while unread bytes remain");
  }
  // Bounds the work after the end of the text: each of the 21 operations may
  // ask at most a few times, so more reads than bytes plus that means a loop.
  if (++source->reads > source->size + std::size_t{4} * kOperations) {
    fail("reads without end");
  }

  std::size_t n = source->size - source->offset;
  std::size_t piece = 1;
  if (source->piece_count != 0) {
    piece = source->pieces[source->next_piece];
    source->next_piece = (source->next_piece + 1) % source->piece_count;
  }
  if (n > piece) {
    n = piece;
  }
  if (n > count) {
    n = count;
  }
  auto* bytes = static_cast<std::uint8_t*>(buf);
  std::memcpy(bytes, source->text + source->offset, n);
  std::memset(bytes + n, source->filler, count - n);
  source->offset += n;
  return static_cast<ssize_t>(n);
}

ssize_t refuse_write(int /*fd*/, const void* /*buf*/, std::size_t /*count*/) {
  fail("reading wrote to an output handle");
}

int refuse_fstat(int /*fd*/, struct stat* /*st*/) {
  errno = EBADF;
  return -1;
}

// Puts the real operating-system calls back however the run ends.
struct OsCallsSwap {
  OsCallsSwap() { rtl::os_calls = rtl::OsCalls{serve_read, refuse_write, refuse_fstat}; }
  ~OsCallsSwap() { rtl::os_calls = rtl::kRealOsCalls; }
  OsCallsSwap(const OsCallsSwap&) = delete;
  OsCallsSwap& operator=(const OsCallsSwap&) = delete;
};

void check_stream_state() {
  const rtl::TEXTREC& f = rtl::INPUT;
  if (f.MODE != rtl::MODEINPUT || f.BUFCAPACITY != rtl::TEXTRECBUFSIZE) {
    fail("the stream record's mode or capacity changed");
  }
  if (f.BUFLIMIT < 0 || f.BUFLIMIT > f.BUFCAPACITY || f.BUFINDEX < 0 || f.BUFINDEX > f.BUFLIMIT) {
    fail("BUFINDEX or BUFLIMIT out of range");
  }
}

bool at_ctrl_z() {
  const rtl::TEXTREC& f = rtl::INPUT;
  return f.BUFINDEX < f.BUFLIMIT && f.BUFFER[f.BUFINDEX] == 26;
}

Outcome run(Source& s) {
  Outcome out;
  source = &s;
  rtl::INOUTRES = 0;
  rtl::ERRNO = 0;
  rtl::OPENSTDIO(rtl::INPUT, rtl::MODEINPUT, STDIN_FILENO);
  check_stream_state();

  // Once a Ctrl-Z stands next, it is the end of input for good: nothing is
  // consumed and the operating system is not asked again.
  bool ended_by_ctrl_z = false;
  std::size_t reads_at_ctrl_z = 0;
  rtl::LONGINT index_at_ctrl_z = 0;

  for (int op = 0; op < kOperations; ++op) {
    rtl::LONGINT value = 0x5a5a5a5a;
    const bool is_read_integer = op < 2 * kNumbers && op % 2 == 0;
    if (is_read_integer) {
      rtl::read_integer(rtl::INPUT, value);
      out.values[op / 2] = value;
    } else {
      rtl::read_line_end(rtl::INPUT);
    }
    out.operations_done = op + 1;
    check_stream_state();

    if (ended_by_ctrl_z) {
      if (s.reads != reads_at_ctrl_z || rtl::INPUT.BUFINDEX != index_at_ctrl_z) {
        fail("input was read or consumed past a Ctrl-Z");
      }
      if (is_read_integer && value != 0) {
        fail("a number read after a Ctrl-Z");
      }
    } else if (at_ctrl_z()) {
      ended_by_ctrl_z = true;
      reads_at_ctrl_z = s.reads;
      index_at_ctrl_z = rtl::INPUT.BUFINDEX;
    }

    if (rtl::INOUTRES != 0) {
      // These reads never fail, so the only result possible is an invalid
      // number, and only read integer sets it.
      if (rtl::INOUTRES != 106 || !is_read_integer) {
        fail("an I/O result other than 106");
      }
      if (value != 0) {
        fail("an invalid number stored a value other than 0");
      }
      out.inoutres = rtl::INOUTRES;
      out.failed_operation = op;
      rtl::INOUTRES = 0;
      break;
    }
  }

  const auto unread = static_cast<std::size_t>(rtl::INPUT.BUFLIMIT - rtl::INPUT.BUFINDEX);
  if (unread > s.offset) {
    fail("more bytes unread than were delivered");
  }
  out.consumed = s.offset - unread;
  source = nullptr;
  return out;
}

void describe(const char* name, const Outcome& o) {
  (void)std::fprintf(stderr, "%s: %d operations, failed at %d with %u, consumed %zu, values:", name,
                     o.operations_done, o.failed_operation, o.inoutres, o.consumed);
  for (int value : o.values) {
    (void)std::fprintf(stderr, " %d", value);
  }
  (void)std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  fuzz_input = data;
  fuzz_input_size = size;

  Source cut;
  cut.piece_count = data[0] & 7;
  cut.filler = data[1];
  std::size_t header = 2 + cut.piece_count;
  if (size < header) {
    return 0;
  }
  for (std::size_t i = 0; i < cut.piece_count; ++i) {
    cut.pieces[i] = std::size_t{data[2 + i]} + 1;
  }
  cut.text = data + header;
  cut.size = size - header;

  Source whole;
  whole.text = cut.text;
  whole.size = cut.size;
  whole.pieces[0] = 256;
  whole.piece_count = 1;
  whole.filler = static_cast<std::uint8_t>(~cut.filler);

  const OsCallsSwap swap;
  const Outcome a = run(cut);
  const Outcome b = run(whole);

  bool same = a.operations_done == b.operations_done && a.failed_operation == b.failed_operation &&
              a.inoutres == b.inoutres && a.consumed == b.consumed;
  for (int i = 0; i < kNumbers; ++i) {
    same = same && a.values[i] == b.values[i];
  }
  if (!same) {
    describe("cut reads  ", a);
    describe("whole reads", b);
    fail("the outcome depends on how the input is cut into reads");
  }
  return 0;
}
