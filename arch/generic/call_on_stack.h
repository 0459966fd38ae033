// A call on another stack, which each processor's call_on_stack.S defines.
#pragma once

extern "C" {

// Calls routine(argument) with the stack pointer at `stack_top` (aligned as
// the processor's calls need), then returns on the caller's stack.  Its own
// frame record stays on the caller's stack and the routine's frame links to
// it, so a walk climbs from the one stack to the other.
void rtl_call_on_stack(void (*routine)(void*), void* argument, void* stack_top);
}
