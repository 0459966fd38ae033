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

// The child's environment: `env`, and, when there is a runner, the
// variables of this process's environment that the runner needs (a Wine
// prefix, say), as they are.
std::vector<std::string> environment(const std::vector<std::string>& env, bool use_runner = true);

// The system-call number that /proc/PID/syscall shows while the process
// started for `program` sleeps in a read: an emulator reads for the program
// with the machine's own read; a program the machine runs itself, with its
// processor's.
long read_number_as_shown(const std::string& program);

}  // namespace e2e
