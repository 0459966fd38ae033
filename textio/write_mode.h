// The mode test that every write makes before it stores a byte.
#pragma once

#include "textio/inoutres.h"
#include "textio/textrec.h"

namespace rtl {

// True when the stream is open for output; otherwise records 105 (open for
// input) or 103 (any other mode) and returns false.
inline bool writable(const TEXTREC& f) {
  if (f.MODE == MODEOUTPUT) {
    return true;
  }
  INOUTRES = f.MODE == MODEINPUT ? 105 : 103;
  return false;
}

}  // namespace rtl
