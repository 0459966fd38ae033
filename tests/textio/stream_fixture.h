// Shared set-up of the text-stream tests: the streams, INOUTRES and ERRNO
// are process-wide, so every test starts from freshly opened standard
// streams over an in-memory operating-system layer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/support/fake_os.h"
#include "tests/support/text.h"
#include "textio/inoutres.h"
#include "textio/shortstring.h"
#include "textio/standard_streams.h"
#include "textio/textrec.h"

namespace textio_test {

class StreamTest : public ::testing::Test {
 protected:
  StreamTest() { reset(); }

  void TearDown() override {
    EXPECT_EQ(os.calls_lost + os.output_lost, 0U) << "the fake's log or output overflowed";
  }

  // Opens the five streams again, e.g. after marking handles as devices.
  static void reset() {
    rtl::SYSINITSTDIO();
    rtl::INOUTRES = 0;
    rtl::ERRNO = 0;
  }

  fake_os::FakeOs os;
  fake_os::Installed installed{os};
};

// The bytes waiting in an output stream's buffer.
inline std::string waiting(const rtl::TEXTREC& f) {
  return {reinterpret_cast<const char*>(f.BUFFER), static_cast<std::size_t>(f.BUFINDEX)};
}

// Field by field, since the record's padding bytes carry no meaning.
inline bool same_record(const rtl::TEXTREC& a, const rtl::TEXTREC& b) {
  return a.HANDLE == b.HANDLE && a.MODE == b.MODE && a.BUFCAPACITY == b.BUFCAPACITY &&
         a.BUFINDEX == b.BUFINDEX && a.BUFLIMIT == b.BUFLIMIT && a.TRANSFEROP == b.TRANSFEROP &&
         a.LINEFLUSHOP == b.LINEFLUSHOP && a.LINEBREAK.length == b.LINEBREAK.length &&
         std::string(a.LINEBREAK.chars, a.LINEBREAK.length) ==
             std::string(b.LINEBREAK.chars, b.LINEBREAK.length) &&
         std::equal(a.BUFFER, a.BUFFER + rtl::TEXTRECBUFSIZE, b.BUFFER);
}

}  // namespace textio_test
