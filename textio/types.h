// The fixed-width integer types that every interface of the run-time
// library is written in.
#pragma once

#include <cstdint>

namespace rtl {

using LONGINT = std::int32_t;    // 32-bit two's complement
using LONGWORD = std::uint32_t;  // 32-bit unsigned

}  // namespace rtl
