// The modules of the process as the line lookup sees them, in a program
// linked statically against musl.
//
// libbacktrace reads the program file first, then asks dl_iterate_phdr for
// the other modules and reads each one that has a name as a shared library.
// The system C library gives a static program's own entry an empty name,
// which libbacktrace skips; musl names it "/proc/self/exe", which would make
// libbacktrace read the program file a second time, and its debug
// information twice over (a third of the instructions of a run that ends
// with the report).  The program is linked with --wrap=dl_iterate_phdr
// (cmake/musl.cmake): every caller gets the modules that musl reports, the
// program's own entry with the empty name.
#include <link.h>
#include <stddef.h>
#include <sys/auxv.h>

namespace {

using PhdrCallback = int (*)(dl_phdr_info* info, size_t size, void* data);

struct Caller {
  PhdrCallback callback;
  void* data;
};

int forward(dl_phdr_info* info, size_t size, void* data) {
  const auto& caller = *static_cast<const Caller*>(data);
  // The program's own entry: its program headers are the ones the kernel
  // handed to the process.
  if (reinterpret_cast<unsigned long>(info->dlpi_phdr) == getauxval(AT_PHDR)) {
    dl_phdr_info program = *info;
    program.dlpi_name = "";
    return caller.callback(&program, size, caller.data);
  }
  return caller.callback(info, size, caller.data);
}

}  // namespace

extern "C" {

// Both names are the linker's, which gives them the leading underscores.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
int __real_dl_iterate_phdr(PhdrCallback callback, void* data);

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
int __wrap_dl_iterate_phdr(PhdrCallback callback, void* data) {
  Caller caller{callback, data};
  return __real_dl_iterate_phdr(forward, &caller);
}
}
