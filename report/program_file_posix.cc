#include "report/program_file.h"

namespace rtl {

// libbacktrace reads /proc/self/exe on Linux.
const char* program_file_name() { return nullptr; }

}  // namespace rtl
