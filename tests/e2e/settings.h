// What the end-to-end tests need to know of the target, read when they run:
// the programs under test, the target's binutils, the runner that starts
// its programs here, the width of its report's addresses, and the debugger
// that stops the program at an instruction with what it needs.  The file that
// the environment variable SOMMA_E2E_SETTINGS names holds them, one
// NAME=value a line (a name given on several lines has each value, in
// order), so one test program of this machine serves every target's build.
//
// The Linux test program is compiled with this header included first and
// SOMMA_E2E_SETTINGS_AT_RUN_TIME defined: the names that the cases use
// (SOMMA_PATH, NM_PATH, ...) then read the settings.  A build that gives
// them as definitions of its own (the Windows program's) does not.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The value of the setting `name`, or "" when the file gives none (or no
// file is named, as when the test program only lists its tests).
const char* setting(const char* name);

// Every value of the setting `name`, in the file's order.
const std::vector<std::string>& setting_values(const char* name);

// The same values as C strings.
const std::vector<const char*>& setting_texts(const char* name);

// The value of the setting `name` as a number, 0 when it gives none.
int setting_number(const char* name);

}  // namespace e2e

#if defined(SOMMA_E2E_SETTINGS_AT_RUN_TIME)
#define SOMMA_PATH (::e2e::setting("SOMMA_E2E_PROGRAM"))
#define SOMMA_FAULTY_PATH (::e2e::setting("SOMMA_E2E_FAULTY_PROGRAM"))
#define NM_PATH (::e2e::setting("SOMMA_E2E_NM"))
#define STRIP_PATH (::e2e::setting("SOMMA_E2E_STRIP"))
#define OBJDUMP_PATH (::e2e::setting("SOMMA_E2E_OBJDUMP"))
#define ADDR2LINE_PATH (::e2e::setting("SOMMA_E2E_ADDR2LINE"))
#define E2E_ADDRESS_DIGITS (::e2e::setting_number("SOMMA_E2E_ADDRESS_DIGITS"))
#define SOMMA_RUNNER_WORDS (::e2e::setting_values("SOMMA_E2E_RUNNER"))
#define SOMMA_RUNNER_ENVIRONMENT (::e2e::setting_texts("SOMMA_E2E_RUNNER_ENV"))
#define GDB_PATH (::e2e::setting("SOMMA_E2E_GDB"))
#define GDB_DRIVER_PATH (::e2e::setting("SOMMA_E2E_GDB_DRIVER"))
#define FRAME_CODE_PATH (::e2e::setting("SOMMA_E2E_FRAME_CODE"))
#endif
