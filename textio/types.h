// The fixed-width integer types that every interface of the run-time
// library is written in.
#pragma once

#include <stdint.h>

namespace rtl {

using LONGINT = int32_t;    // 32-bit two's complement
using LONGWORD = uint32_t;  // 32-bit unsigned

}  // namespace rtl
