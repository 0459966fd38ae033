#include "system/error_state.h"

#include <signal.h>

namespace rtl {

LONGINT operatingsystem_result = 0;
uint16_t ERRORCODE = 0;
void* ERRORADDR = nullptr;
void* ERRORBASE = nullptr;
bool error_at_instruction = false;

namespace {
// Written by the fault handler too, between any two instructions of the rest.
volatile sig_atomic_t ending = 0;
}  // namespace

bool exit_begun() { return ending != 0; }

void begin_exit() { ending = 1; }

}  // namespace rtl
