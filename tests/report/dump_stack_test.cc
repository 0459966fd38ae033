// The frame walk, run over frame chains built in memory: each frame is laid
// out as the processor's frame record, with the caller's frame and the
// return address into the caller.
#include "report/dump_stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/backtrace_str.h"
#include "report/hexstr.h"
#include "tests/report/report_fixture.h"
#include "tests/support/fake_os.h"
#include "textio/inoutres.h"
#include "textio/standard_streams.h"
#include "textio/textrec.h"
#include "textio/write.h"

namespace report_test {
namespace {

using support::chain_lines;
using support::link_chain;

constexpr int kHandle = 7;

class DumpStackTest : public ::testing::Test {
 protected:
  // Opens the report's stream on a handle of its own, a character device or
  // not, and runs the walk into it.  Returns what reached the handle.
  std::string walk(void* frame, bool device = false) {
    os.clear();
    os.set_device(kHandle, device);
    rtl::OPENSTDIO(f, rtl::MODEOUTPUT, kHandle);
    fstats_during_walk = os.fstat_calls;
    rtl::DUMP_STACK(f, frame);
    fstats_during_walk = os.fstat_calls - fstats_during_walk;
    rtl::FLUSH(f);
    return os.written(kHandle);
  }

  ReportState state;
  fake_os::FakeOs os;
  fake_os::Installed installed{os};
  rtl::TEXTREC f{};
  int fstats_during_walk = 0;
};

// A chain of `frames` frames linked by link_chain, then changed; the walk
// starts at frame `start` (at nil when there are no frames) and writes the
// lines of `lines` frames from there.
struct ChainCase {
  const char* name;
  std::size_t frames;
  void (*change)(std::vector<Frame>& chain);
  std::size_t start;
  bool device;
  std::size_t lines;
};

void none(std::vector<Frame>& /*chain*/) {}

TEST_F(DumpStackTest, WalkEndsWhereTheChainStopsClimbingOrAtTheLimit) {
  const ChainCase cases[] = {
      {"nil start: nothing", 0, none, 0, false, 0},
      {"nil link: stops after its line", 1, none, 0, false, 1},
      {"nil return address: stops before writing, the frame after it unread", 4,
       [](std::vector<Frame>& c) { c[2].address() = nullptr; }, 0, false, 2},
      {"nil return address in the first frame: nothing", 4,
       [](std::vector<Frame>& c) { c[0].address() = nullptr; }, 0, false, 0},
      {"link that goes down: only the start's line", 3,
       [](std::vector<Frame>& c) {
         c[2].link() = c[1].frame();
         c[1].link() = c[0].frame();
         c[0].link() = nullptr;
       },
       2, false, 1},
      {"frame linked to itself: its line once", 2,
       [](std::vector<Frame>& c) { c[1].link() = c[1].frame(); }, 0, false, 2},
      {"climbing without end on a file or pipe: 257 lines", 400, none, 0, false, 257},
      {"climbing without end on a device: 9 lines", 400, none, 0, true, 9},
      {"shorter than the limit on a file: whole", 9, none, 0, false, 9},
      {"shorter than the limit on a device: whole", 9, none, 0, true, 9},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Frame> chain(c.frames);
    link_chain(chain.data(), chain.size(), nullptr);
    c.change(chain);
    void* const start = chain.empty() ? nullptr : chain[c.start].frame();
    EXPECT_EQ(walk(start, c.device), chain_lines(c.start, c.lines));
    EXPECT_EQ(fstats_during_walk, 1) << "the device test is made once per walk";
    EXPECT_EQ(rtl::INOUTRES, 0);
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
  EXPECT_EQ(walk(frames[0].frame()), "at 400000\r\nat 400010\r\n");
}

}  // namespace
}  // namespace report_test
