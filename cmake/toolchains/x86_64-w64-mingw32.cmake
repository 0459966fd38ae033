# 64-bit Windows (x86-64) with Debian's mingw-w64 cross compiler, run under
# Wine's 64-bit loader.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SOMMA_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
