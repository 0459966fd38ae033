/*
 * Builds one FaultSettings from the SOMMA_TEST_ environment variables. The small readers at the
 * top turn a variable into a number, a count or a flag; plan_from_env goes through a table of
 * field names to fill a FaultPlan, once for reads and once for writes, and the remaining settings
 * are read one by one. A variable that is not set leaves its setting at the default, so an empty
 * environment asks for no change beyond the default error number.
 */
#include "fault_settings.h"

#include <stdlib.h>
#include <string.h>

#include "textio/textrec.h"

namespace {

using fake_os::FaultPlan;

// The number that the environment variable `name` holds; false when it is not set.
bool number_from_env(const char* name, long& number) {
  const char* value = getenv(name);
  if (value == nullptr) {
    return false;
  }
  // Text with no leading digits gives 0 and still counts as set, so the caller's default is
  // replaced by 0.
  number = strtol(value, nullptr, 10);
  return true;
}

// The same in hexadecimal, 0 when it is not set: addresses and exception
// codes, which fill all 32 bits.
unsigned long long hex_from_env(const char* name) {
  const char* value = getenv(name);
  // Base 16 takes the digits with or without 0x. The unsigned type matters: C0000005 does not fit
  // a signed 32-bit long, where strtol would clamp it to 7FFFFFFF.
  return value == nullptr ? 0 : strtoull(value, nullptr, 16);
}

int count_from_env(const char* name) {
  long number = 0;
  return number_from_env(name, number) ? static_cast<int>(number) : 0;
}

struct PlanField {
  const char* name;
  // A plain function pointer, so the lambdas in the table must capture nothing.
  void (*set)(FaultPlan& plan, long number);
};

const PlanField kPlanFields[] = {
    {"FAIL_AT", [](FaultPlan& p, long n) { p.fail_at = static_cast<int>(n); }},
    {"FAIL_AFTER", [](FaultPlan& p, long n) { p.fail_after = n != 0; }},
    {"ERROR", [](FaultPlan& p, long n) { p.error = static_cast<int>(n); }},
    {"MAX_BYTES", [](FaultPlan& p, long n) { p.max_bytes = static_cast<size_t>(n); }},
    {"SHORT_AT", [](FaultPlan& p, long n) { p.short_at = static_cast<int>(n); }},
    {"INTERRUPT_AT", [](FaultPlan& p, long n) { p.interrupt_at = static_cast<int>(n); }},
    {"STALL_FROM", [](FaultPlan& p, long n) { p.stall_from = static_cast<int>(n); }},
    {"FAULT_AT", [](FaultPlan& p, long n) { p.fault_at = static_cast<int>(n); }},
    {"FAULT_AFTER", [](FaultPlan& p, long n) { p.fault_after = n != 0; }},
    {"FAULT_ON_RETURN_AT",
     [](FaultPlan& p, long n) { p.fault_on_return_at = static_cast<int>(n); }},
    {"FAULT_ON_RETURN_AFTER", [](FaultPlan& p, long n) { p.fault_on_return_after = n != 0; }},
    {"HOLD_AT", [](FaultPlan& p, long n) { p.hold_at = static_cast<int>(n); }},
    {"HOLD_AFTER", [](FaultPlan& p, long n) { p.hold_after = static_cast<size_t>(n); }},
};

// The plan of the calls of one kind, from SOMMA_TEST_<kind>_<field>.
FaultPlan plan_from_env(const char* kind, int error) {
  FaultPlan plan;
  // Set before the loop, so that an ERROR variable, when there is one, overrides it.
  plan.error = error;
  for (const PlanField& field : kPlanFields) {
    char name[64] = "SOMMA_TEST_";
    // strncat's bound leaves out the terminator, hence the 1: after the 11 characters of the
    // prefix, 64 - 11 - 1 = 52 more fit.
    strncat(name, kind, sizeof name - strlen(name) - 1);
    strncat(name, "_", sizeof name - strlen(name) - 1);
    strncat(name, field.name, sizeof name - strlen(name) - 1);
    long number = 0;
    if (number_from_env(name, number)) {
      field.set(plan, number);
    }
  }
  return plan;
}

// Set to 0 means the same as not set.
bool flag_from_env(const char* name) {
  long number = 0;
  return number_from_env(name, number) && number != 0;
}

}  // namespace

FaultSettings fault_settings_from_env(int error) {
  FaultSettings settings;
  settings.reads = plan_from_env("READ", error);
  settings.writes = plan_from_env("WRITE", error);
  settings.fail_line_table = flag_from_env("SOMMA_TEST_FAIL_LINE_TABLE");
  settings.stdout_device = flag_from_env("SOMMA_TEST_STDOUT_DEVICE");
  settings.faults_ignored = flag_from_env("SOMMA_TEST_FAULTS_IGNORED");
  long buffer = 0;
  // A size outside the range is ignored, and output_buffer stays 0.
  if (number_from_env("SOMMA_TEST_OUTPUT_BUFFER", buffer) && buffer > 0 &&
      buffer <= rtl::TEXTRECBUFSIZE) {
    settings.output_buffer = static_cast<rtl::LONGINT>(buffer);
  }
  settings.raise_at = count_from_env("SOMMA_TEST_RAISE_AT");
  settings.raise_code = static_cast<uint32_t>(hex_from_env("SOMMA_TEST_RAISE_CODE"));
  settings.raise_noncontinuable = flag_from_env("SOMMA_TEST_RAISE_NONCONTINUABLE");
  settings.protect_at = count_from_env("SOMMA_TEST_PROTECT_AT");
  settings.protect_page = static_cast<uintptr_t>(hex_from_env("SOMMA_TEST_PROTECT_PAGE"));
  settings.protect_read_only = flag_from_env("SOMMA_TEST_PROTECT_READ_ONLY");
  settings.console_event_at = count_from_env("SOMMA_TEST_CONSOLE_EVENT_AT");
  settings.console_event = static_cast<uint32_t>(count_from_env("SOMMA_TEST_CONSOLE_EVENT"));
  settings.raise_at_exit = static_cast<uint32_t>(hex_from_env("SOMMA_TEST_RAISE_AT_EXIT"));
  return settings;
}
