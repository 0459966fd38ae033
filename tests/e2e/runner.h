// How a test starts the program under test: through the build's runner
// command, the words put before the program's own command line (nothing
// when the machine runs the target's programs itself; an emulator such as
// qemu-aarch64 with its options otherwise).
#pragma once

#include <string>
#include <vector>

namespace e2e {

// The runner's words, then the program and its arguments; argv[0] is the
// file to execute.  `use_runner` is false for the machine's own tools.
std::vector<std::string> command_line(const std::string& program,
                                      const std::vector<std::string>& args, bool use_runner = true);

// The child's environment: `env`, and, when there is a runner, what the
// runner needs: the build's settings for it (NAME=value, such as the Wine
// prefix a run must use), and the variables of this process's environment
// that the build names (NAME), as they are.  A variable that `env` sets
// itself keeps the value `env` gives it.
std::vector<std::string> environment(const std::vector<std::string>& env, bool use_runner = true);

// The system-call number that /proc/PID/syscall shows while the process
// started for `program` sleeps in a read of its standard input: an emulator
// reads for the program with the machine's own read; a program the machine
// runs itself, with its processor's.  A Windows program under Wine has no
// such read: its console is another process, and both sleep in reads of
// their pipes to the Wine server, so this is -1 and a test failure for a Windows program file (its
// terminal tests wait for the console to leave canonical input instead).
long read_number_as_shown(const std::string& program);

// The same for a write (of its standard output, blocked on a full pipe).
long write_number_as_shown(const std::string& program);

}  // namespace e2e
