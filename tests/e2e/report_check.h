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
inline constexpr int kAddressDigits = E2E_ADDRESS_DIGITS;
#else
inline constexpr int kAddressDigits = 2 * sizeof(void*);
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

}  // namespace e2e
