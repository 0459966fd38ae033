# The runner of an end-to-end test program, as the C++ initialisers that
# runner.cc reads: WORDS are put before the program's own command line (an
# emulator and its options; none when the machine runs the program itself),
# and each ENVIRONMENT entry is NAME=value, a setting the runner always gets,
# or NAME, a variable of the test's environment handed on as it is.
function(somma_e2e_runner target)
  cmake_parse_arguments(PARSE_ARGV 1 runner "" "" "WORDS;ENVIRONMENT")
  set(words "")
  foreach(word IN LISTS runner_WORDS)
    string(APPEND words "\"${word}\",")
  endforeach()
  set(environment "")
  foreach(entry IN LISTS runner_ENVIRONMENT)
    string(APPEND environment "\"${entry}\",")
  endforeach()
  target_compile_definitions(${target} PRIVATE
    "SOMMA_RUNNER_WORDS=${words}"
    "SOMMA_RUNNER_ENVIRONMENT=${environment}")
endfunction()
