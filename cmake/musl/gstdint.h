// backtrace.h asks for this header when it does not see the system C library.
#include <stdint.h>
