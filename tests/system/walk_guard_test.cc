// The system's side of the frame walk's guard: a run-time error recorded
// while the walk runs, and a memory fault taken by the process's fault
// handler while the walk reads a frame, both end the walk instead of the
// program.
#include "report/walk_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "report/backtrace_str.h"
#include "report/dump_stack.h"
#include "system/error.h"
#include "system/fault_handler.h"
#include "tests/report/report_fixture.h"
#include "tests/support/fake_os.h"
#include "tests/support/frame.h"
#include "tests/support/unreadable_page.h"
#include "textio/standard_streams.h"
#include "textio/textrec.h"
#include "textio/write.h"

namespace {

using support::chain_lines;
using support::code_address;
using support::Frame;
using support::link_chain;

constexpr int kHandle = 7;

class WalkGuardTest : public ::testing::Test {
 protected:
  // Runs the walk into a stream of its own; what reached its handle.
  std::string walk(void* frame) {
    os.clear();
    rtl::OPENSTDIO(f, rtl::MODEOUTPUT, kHandle);
    rtl::DUMP_STACK(f, frame);
    rtl::FLUSH(f);
    return os.written(kHandle);
  }

  report_test::ReportState state;
  fake_os::FakeOs os;
  fake_os::Installed installed{os};
  rtl::TEXTREC f{};
};

TEST_F(WalkGuardTest, RunTimeErrorInsideWalkEndsIt) {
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
  EXPECT_EQ(walk(frames[0].frame()), chain_lines(0, 2));
  EXPECT_FALSE(rtl::walk_guarded());
  EXPECT_EQ(lines_made, 3);
}

// Installs the process's fault handler for one test.
class FaultHandler {
 public:
  FaultHandler() { rtl::install_fault_handler(nullptr); }
  ~FaultHandler() { rtl::withdraw_fault_handler(); }
  FaultHandler(const FaultHandler&) = delete;
  FaultHandler& operator=(const FaultHandler&) = delete;
};

TEST_F(WalkGuardTest, FrameInUnmappedMemoryEndsWalkThroughTheGuard) {
  // The chain climbs from the first page into the second, which cannot be
  // read, so the walk reads a frame that faults.
  const unreadable_page::Pages pages = unreadable_page::take();
  ASSERT_NE(pages.readable, nullptr);
  auto* frames = static_cast<Frame*>(pages.readable);
  link_chain(frames, 3, support::frame_at(pages.unreadable));

  FaultHandler handler;
  // Twice: the guard must be usable again after a fault has ended a walk.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(walk(frames[0].frame()), chain_lines(0, 3)) << "round " << round;
    EXPECT_FALSE(rtl::walk_guarded());
  }
  unreadable_page::give_back(pages);
}

}  // namespace
