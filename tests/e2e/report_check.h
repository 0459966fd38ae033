// The texts the program writes, and checks of its run-time error report
// against the program file it came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace e2e {

inline const std::string kPromptLine = "Dammi 10 numeri interi:  \r\n";

inline std::string result_line(long long sum) {
  return "La somma dei 10 numeri e':  " + std::to_string(sum) + "\r\n";
}

// An address in the report: one hexadecimal digit per 4 bits of a pointer,
// the program's pointer, which a test build for another platform names.
#if defined(E2E_ADDRESS_DIGITS)
inline const int kAddressDigits = E2E_ADDRESS_DIGITS;
#else
inline const int kAddressDigits = 2 * sizeof(void*);
#endif

struct MainReport {
  bool matched = false;
  std::uintptr_t error_address = 0;   // in main, right after the call of the I/O check
  std::uintptr_t return_address = 0;  // main's return address, into the start-up code
};

// Expects `text` to be exactly the report of run-time error `number` found
// by one of main's I/O checks on source line `line`, each of its lines
// ended by `eol`, and its addresses to be where the program file says:
// the error address inside main, on that line, and the one backtrace line
// of the frame walk inside the start-up code that calls main.
MainReport expect_main_report(std::string_view text, unsigned number, int line,
                              const std::string& program, std::string_view eol = "\r\n");

// The same report from a program file without a line table: every backtrace
// line is plain, the address and nothing more.  Addresses are checked
// against `symbols`, a file with the same code that still has its symbols.
MainReport expect_plain_report(std::string_view text, unsigned number, const std::string& symbols,
                               std::string_view eol = "\r\n");

struct FaultReport {
  bool matched = false;
  std::uintptr_t fault_address = 0;  // where the fault was, or the signal arrived
  int routine_lines = 0;             // the lines between it and main's
};

// Expects `text` to be exactly the report of run-time error 216, a memory
// fault while main's step on source line `line` was running inside the
// routines that main called: the first line and the line for the fault
// address, then one plain line for each of those routines (at least one,
// at most 16), the line of main, checked against the program file to be
// the return address of a call on that line, and the start-up code's line.
// The fault address's line may name a routine of the C library, when that
// carries a line table of its own.
FaultReport expect_fault_report(std::string_view text, int line, const std::string& program);

// The same for run-time error `number`, which the Windows program gives an
// exception that is not a memory fault (217).
FaultReport expect_exception_report(std::string_view text, unsigned number, int line,
                                    const std::string& program);

// The report in the output of a run whose only other output is the
// prompt, still in its stream's buffer when the report begins.  The report
// stream's buffer holds 256 bytes, and a block leaves each time the next
// byte does not fit: the blocks of a long report that filled up reach the
// output while it is written, before the exit sequence writes out the
// prompt's stream; the rest follows the prompt.  Empty, and a test failure,
// when the prompt is not where that puts it.
std::string report_around_prompt(const std::string& output);

// The same for a run whose other output is `written`, all of it in its
// stream's buffer when the report begins.
std::string report_around(const std::string& output, const std::string& written);

// Expects `output` to be the prompt and the reports of the faulty copy
// `program` whose first line lookup raised run-time error 100 while the
// report of error 106 in main was being made: the first report's first
// line, then a whole report of error 100 at the failing lookup, with plain
// lines only, from the lookup's frame up to main's, checked against the
// program file.
void expect_second_report(const std::string& output, const std::string& program);

// Runs a copy of `program` named `file_name`, stripped of its line table
// and symbols, on a malformed number with its output to a file, and expects
// error 106 after the prompt with every backtrace line plain.  The code is
// the same as the original's, whose symbols locate its addresses.
void expect_stripped_copy_reports_plainly(const std::string& program, const std::string& file_name);

}  // namespace e2e
