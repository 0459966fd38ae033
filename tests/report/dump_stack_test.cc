// The frame walk, run over frame chains built in memory: each frame is two
// words, the caller's frame and then the return address into the caller.
#include "report/dump_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/backtrace_str.h"
#include "report/hexstr.h"
#include "report/walk_guard.h"
#include "system/error.h"
#include "system/fault_handler.h"
#include "tests/report/report_fixture.h"
#include "tests/support/fake_os.h"
#include "tests/support/unreadable_page.h"
#include "textio/inoutres.h"
#include "textio/textrec.h"
#include "textio/write.h"

namespace report_test {
namespace {

// Laid out as the frame-pointer record is: two words.
struct Frame {
  void* link;
  void* address;
};

constexpr int kHandle = 7;

// The return address stored in frame i of a chain: distinct, never nil.
std::uintptr_t return_address(std::size_t i) { return 0x400000 + 0x10 * i; }

// Links frames[0] -> frames[1] -> ... ; the last frame's link is `last_link`.
void link_chain(Frame* frames, std::size_t n, void* last_link) {
  for (std::size_t i = 0; i < n; ++i) {
    frames[i].link = i + 1 < n ? static_cast<void*>(&frames[i + 1]) : last_link;
    frames[i].address = code_address(return_address(i));
  }
}

// The plain lines of the first n frames of a chain linked by link_chain.
std::string lines_of_first(std::size_t n) {
  std::string all;
  for (std::size_t i = 0; i < n; ++i) {
    all += plain_line(return_address(i)) + "\r\n";
  }
  return all;
}

class DumpStackTest : public ::testing::Test {
 protected:
  // Opens the report's stream on a handle of its own, a character device or
  // not, and runs the walk into it.  Returns what reached the handle.
  std::string walk(void* frame, bool device = false) {
    os.writes.clear();
    if (device) {
      os.devices.insert(kHandle);
    } else {
      os.devices.erase(kHandle);
    }
    rtl::OPENSTDIO(f, rtl::MODEOUTPUT, kHandle);
    fstats_during_walk = os.fstat_calls;
    rtl::DUMP_STACK(f, frame);
    fstats_during_walk = os.fstat_calls - fstats_during_walk;
    rtl::FLUSH(f);
    return os.written(kHandle);
  }

  ReportState state;
  fake_os::FakeOs os;
  rtl::TEXTREC f{};
  int fstats_during_walk = 0;
};

TEST_F(DumpStackTest, NilStartWritesNothing) {
  EXPECT_EQ(walk(nullptr), "");
  EXPECT_EQ(rtl::INOUTRES, 0);
}

TEST_F(DumpStackTest, NilLinkStopsAfterItsLine) {
  Frame frames[1];
  link_chain(frames, 1, nullptr);
  EXPECT_EQ(walk(frames), lines_of_first(1));
}

TEST_F(DumpStackTest, NilReturnAddressStopsBeforeWriting) {
  Frame frames[4];
  link_chain(frames, 4, nullptr);
  frames[2].address = nullptr;  // frames[3] is still linked, but never reached
  EXPECT_EQ(walk(frames), lines_of_first(2));

  frames[0].address = nullptr;
  EXPECT_EQ(walk(frames), "") << "the first frame already stops the walk";
}

TEST_F(DumpStackTest, NonClimbingChainEndsWalk) {
  // Frames laid out from high to low: [2] is the start, its link goes down
  // to [1], which would go on to [0].  Only the start's line is written.
  Frame frames[3];
  frames[2] = Frame{&frames[1], code_address(0x402000)};
  frames[1] = Frame{&frames[0], code_address(0x401000)};
  frames[0] = Frame{nullptr, code_address(0x400000)};
  EXPECT_EQ(walk(&frames[2]), plain_line(0x402000) + "\r\n");
}

TEST_F(DumpStackTest, FrameLinkedToItselfEndsWalkAfterOneLine) {
  Frame frames[2];
  link_chain(frames, 2, nullptr);
  frames[1].link = &frames[1];
  EXPECT_EQ(walk(frames), lines_of_first(2));
}

TEST_F(DumpStackTest, ClimbingChainEndsAfter257LinesOnFileOrPipe) {
  std::vector<Frame> frames(400);
  link_chain(frames.data(), frames.size(), nullptr);
  EXPECT_EQ(walk(frames.data(), /*device=*/false), lines_of_first(257));
  EXPECT_EQ(fstats_during_walk, 1);
}

TEST_F(DumpStackTest, ClimbingChainEndsAfterNineLinesOnDevice) {
  std::vector<Frame> frames(400);
  link_chain(frames.data(), frames.size(), nullptr);
  EXPECT_EQ(walk(frames.data(), /*device=*/true), lines_of_first(9));
  EXPECT_EQ(fstats_during_walk, 1) << "the device test is made once per walk";
}

TEST_F(DumpStackTest, ChainShorterThanTheLimitIsWrittenWhole) {
  for (const bool device : {false, true}) {
    Frame frames[9];
    link_chain(frames, 9, nullptr);
    EXPECT_EQ(walk(frames, device), lines_of_first(9)) << "device " << device;
  }
}

TEST_F(DumpStackTest, LinesComeFromTheMakerInForce) {
  rtl::BACKTRACESTRFUNC = [](const void* address) {
    rtl::SHORTSTRING<255> s;
    rtl::append(s, rtl::literal("at "));
    rtl::append(s, rtl::HEXSTR(reinterpret_cast<std::uintptr_t>(address), 6));
    return s;
  };
  Frame frames[2];
  link_chain(frames, 2, nullptr);
  EXPECT_EQ(walk(frames), "at 400000\r\nat 400010\r\n");
}

// A run-time error recorded while the walk runs (as from inside a lookup)
// ends the walk instead of the program.
TEST_F(DumpStackTest, RunTimeErrorInsideWalkEndsIt) {
  static int lines_made;
  lines_made = 0;
  rtl::BACKTRACESTRFUNC = [](const void* address) {
    if (++lines_made == 3) {
      rtl::HANDLEERRORADDRFRAME(106, code_address(0x1234), nullptr);
    }
    return rtl::SYSBACKTRACESTR(address);
  };
  Frame frames[6];
  link_chain(frames, 6, nullptr);
  EXPECT_EQ(walk(frames), lines_of_first(2));
  EXPECT_FALSE(rtl::walk_guarded());
  EXPECT_EQ(lines_made, 3);
}

// Installs the process's fault handler for one test.
class FaultHandler {
 public:
  FaultHandler() { rtl::install_fault_handler(); }
  ~FaultHandler() { rtl::withdraw_fault_handler(); }
  FaultHandler(const FaultHandler&) = delete;
  FaultHandler& operator=(const FaultHandler&) = delete;
};

TEST_F(DumpStackTest, FrameInUnmappedMemoryEndsWalkThroughTheGuard) {
  // The chain climbs from the first page into the second, which cannot be
  // read, so the walk reads a frame that faults.
  const unreadable_page::Pages pages = unreadable_page::take();
  ASSERT_NE(pages.readable, nullptr);
  auto* frames = static_cast<Frame*>(pages.readable);
  link_chain(frames, 3, pages.unreadable);

  FaultHandler handler;
  // Twice: the guard must be usable again after a fault has ended a walk.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(walk(frames), lines_of_first(3)) << "round " << round;
    EXPECT_FALSE(rtl::walk_guarded());
  }
  unreadable_page::give_back(pages);
}

}  // namespace
}  // namespace report_test
