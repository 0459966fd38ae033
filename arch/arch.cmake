# What differs by processor lives in arch/<processor>/, one folder for each,
# and nowhere else: what a processor's folder does not hold it takes from
# arch/generic/, the defaults that most processors share.  A folder holds
#
#   processor.cmake     its platforms' rows of facts (arch/platforms.cmake)
#   frame_words.h       where the frame walk finds a caller in a frame record
#   frame_record.h      the record of a routine, found from its frame address
#   fault_registers.h   the fault context's registers that the handler reads,
#                       from the signal's ucontext_t
#   unframed_return.h   where a routine's return address is before its record
#                       is made and after it is undone
#   outermost_call.S    the outermost call, whose frame links to nil
#   call_on_stack.S     a call on another stack (the report's own)
#   entry_hook.S        where the processor's options need one, the routine
#                       that every routine calls on entry
#   kernel_floor.S      the benchmarks' bare exit
#   frame_code.txt      how the disassembler writes the instructions that make
#                       and release a routine's record, leave it and call: the
#                       every-instruction check finds each routine's windows
#                       by them (tests/e2e/frame_code.h)
#   context_windows.h         where Windows runs on it: the exception
#   outermost_call_windows.S  context's registers, the outermost call and
#   walk_exit_windows.S       the exit of the report's guarded walk
#
# The folder is chosen here, once, by the platform's row: the preset's
# (SOMMA_PLATFORM; on Windows its Windows row, which names its folder), or
# else the row whose cross triple (GNU) the compiler names as its own
# (-dumpmachine), or the first row whose triple names the same processor
# (its part before the first hyphen: clang says x86_64-pc-linux-gnu).  So a
# folder's name is its own: a native build finds it as a cross build does,
# through its rows, whatever uname -m says (armv7l for arm/, ppc64le for
# the folder of ppc64el).  Every other file takes the folder from
# SOMMA_ARCH_DIR and the row's variables.
# Its headers are reached as "arch/<name>.h", through include directories
# that hold that folder, then arch/generic: the bottom layer, which includes
# and links nothing of the others.
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
if(WIN32)
  somma_windows_facts(${SOMMA_PLATFORM})
  somma_platform_of_folder(somma_platform ${SOMMA_PROCESSOR})
elseif(SOMMA_PLATFORM)
  set(somma_platform ${SOMMA_PLATFORM})
else()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE somma_machine
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  somma_platform_of_triple(somma_platform "${somma_machine}")
  if(NOT somma_platform)
    message(FATAL_ERROR "no row of arch/*/processor.cmake names the compiler's triple "
      "${somma_machine}")
  endif()
endif()
somma_platform_facts(${somma_platform})
set(SOMMA_ARCH_DIR ${CMAKE_CURRENT_LIST_DIR}/${SOMMA_PROCESSOR} CACHE INTERNAL
  "The processor's folder" FORCE)
# The frame record's options (-pg, -mbackchain, -marm) go where frame
# pointers do, to the program and the run-time library and what is compiled
# with them, and never to the C library or libbacktrace, which keep frames
# of their own and do not link -pg's entry hook.  What musl's ABI needs of
# the compiler (the row's MUSL_OPTIONS) goes with musl (cmake/musl.cmake).
target_compile_options(frame_pointers INTERFACE ${SOMMA_FRAME_OPTIONS})
# On Windows, the Windows row's options on the run-time library and the
# program alone, which throw no C++ exceptions: the tests' code unwinds as
# the compiler likes.
if(WIN32)
  target_compile_options(runtime_flags INTERFACE ${SOMMA_WINDOWS_PROCESSOR_OPTIONS})
endif()

# The outermost call, in the object format of the platform family, and on
# Windows the exit of the report's guarded walk.
if(WIN32)
  set(arch_sources outermost_call_windows.S walk_exit_windows.S)
else()
  set(arch_sources outermost_call.S call_on_stack.S)
  # The hook that the processor's options make every routine call, where
  # they do (its folder says why).
  if(EXISTS ${SOMMA_ARCH_DIR}/entry_hook.S)
    list(APPEND arch_sources entry_hook.S)
  endif()
endif()
list(TRANSFORM arch_sources PREPEND ${SOMMA_ARCH_DIR}/)
add_library(arch STATIC ${arch_sources})
target_link_libraries(arch PRIVATE runtime_flags)
somma_layer_headers(arch arch FOLDER ${SOMMA_ARCH_DIR})
somma_layer_headers(arch arch_generic AS arch FOLDER ${CMAKE_CURRENT_LIST_DIR}/generic)
