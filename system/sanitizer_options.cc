// In the sanitizer build alone: AddressSanitizer leaves SIGSEGV and SIGBUS
// to the program, whose fault handler takes them as in the shipped
// program; before that handler is in place, such a signal takes its
// default action there too, instead of AddressSanitizer's report and
// status 1.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0"; }
