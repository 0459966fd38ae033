// The source-position lookup: which routine, source file and line hold a
// code address, read from the debug line table in the program's own file.
// Only the program's routine is compiled with that table, so every address
// outside it is found with an empty routine and source.
#pragma once

#include <stdint.h>

#include "textio/shortstring.h"
#include "textio/types.h"

namespace rtl {

// Empties the outputs, then looks the address up.  False when the table of
// the program file cannot be found or opened.  The line is the one whose
// code holds the byte before the address, since the addresses looked up are
// return addresses: a call that ends a line returns to the next line's code.
bool GETLINEINFO(const void* address, SHORTSTRING<255>& routine, SHORTSTRING<255>& source,
                 LONGINT& line);

// What a line table answers for one program counter: the names as the table
// holds them (a routine may be given by its linkage name).
struct LineTableEntry {
  SHORTSTRING<255> routine;
  SHORTSTRING<255> source;
  LONGINT line;
};

// The reader of the table, swappable so that tests can make it fail.
struct LineTableCalls {
  // False when the table cannot be found or opened.
  bool (*find)(uintptr_t pc, LineTableEntry& found);
  // Forgets what an earlier find opened; a later find opens it again.
  void (*close)();
};

extern LineTableCalls line_table;
extern const LineTableCalls kProgramFileLineTable;

// The finalisation step of the lookup.
void close_line_info();

// The routine's plain declared name out of a C++ linkage name; any other name
// unchanged.
Text plain_routine_name(Text name);

// A path without its directories.
Text base_name(Text path);

}  // namespace rtl
