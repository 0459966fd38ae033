// The start-up initialisation, the program's first action.
#pragma once

namespace rtl {

// Opens the standard streams, clears INOUTRES and makes backtrace lines carry
// source positions from now on.
void start_up();

}  // namespace rtl
