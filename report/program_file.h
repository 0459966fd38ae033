// The program's own file, which the line lookup reads its table from.
#pragma once

namespace rtl {

// The file's name for libbacktrace, or nil where libbacktrace finds the
// program's file itself.  Static storage: libbacktrace keeps the pointer and
// opens the file only at its first lookup.
const char* program_file_name();

}  // namespace rtl
