#include "system/error_state.h"

namespace rtl {

LONGINT operatingsystem_result = 0;
uint16_t ERRORCODE = 0;
void* ERRORADDR = nullptr;
void* ERRORBASE = nullptr;

}  // namespace rtl
