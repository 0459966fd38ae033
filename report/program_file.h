// The program's own file, which the line lookup reads its table from.
#pragma once

namespace rtl {

// The file's name for libbacktrace, or nil where libbacktrace finds the
// program's file itself.  Static storage: libbacktrace keeps the pointer and
// opens the file only at its first lookup.
const char* program_file_name();

// Takes hold of the program's file at start-up, where a file that is deleted,
// renamed or replaced while the program runs would otherwise be lost to the
// lookup, or give it another file's table.
void hold_program_file();

}  // namespace rtl
