// The line table of the program file, read with libbacktrace: it reads the
// file's standard debug line table in-process.  On Linux it allocates with
// mmap, never with malloc, so the report can use it after the heap's
// release; the Windows build's libbacktrace has no mmap and takes the heap.
#include <backtrace.h>
#include <string.h>

#include "report/line_info.h"
#include "report/program_file.h"

namespace rtl {

namespace {

backtrace_state* state = nullptr;

struct Lookup {
  LineTableEntry* found;
  bool failed;
};

void copy_into(SHORTSTRING<255>& s, const char* text) {
  s.length = 0;
  if (text != nullptr) {
    const size_t n = strlen(text);
    append(s, Text{text, static_cast<uint8_t>(n > 255 ? 255 : n)});
  }
}

// Called once for each inlined level, innermost first, so the last call is
// the routine whose code holds the address.  The strings do not outlive the
// call and are copied.
int on_line(void* data, uintptr_t /*pc*/, const char* filename, int lineno, const char* function) {
  auto& lookup = *static_cast<Lookup*>(data);
  // A routine without a source file is libbacktrace falling back to the
  // symbol table of a file without debug information: that file has no
  // source-position table, and the symbol table is not one.
  if (function != nullptr && filename == nullptr) {
    lookup.failed = true;
    return 1;
  }
  copy_into(lookup.found->routine, function);
  copy_into(lookup.found->source, filename);
  lookup.found->line = static_cast<LONGINT>(static_cast<uint16_t>(lineno));
  return 0;
}

// Any error means that the table cannot be had: the file cannot be opened,
// or it carries no debug information (a stripped copy).
void on_error(void* data, const char* /*message*/, int /*errnum*/) {
  if (data != nullptr) {
    static_cast<Lookup*>(data)->failed = true;
  }
}

bool find(uintptr_t pc, LineTableEntry& found) {
  Lookup lookup{&found, false};
  if (state == nullptr) {
    state = backtrace_create_state(program_file_name(), 0, on_error, &lookup);
    if (state == nullptr) {
      return false;
    }
  }
  backtrace_pcinfo(state, pc, on_line, on_error, &lookup);
  if (lookup.failed) {
    found.routine.length = 0;
    found.source.length = 0;
    found.line = 0;
  }
  return !lookup.failed;
}

// libbacktrace closes the file itself once it has read it and cannot release
// its state; closing forgets the state, and a later lookup reads the file
// anew.
void close() { state = nullptr; }

constexpr LineTableCalls kLineTableCalls = {find, close};

}  // namespace

const LineTableCalls kProgramFileLineTable = kLineTableCalls;
constinit LineTableCalls line_table = kLineTableCalls;

}  // namespace rtl
