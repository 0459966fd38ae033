// Exit statuses that come from how the standard handles were opened:
// standard input a file read with O_DIRECT, a network connection that its
// peer reset, a descriptor closed or open for writing only, each ending
// with the report of the read that failed, on the line that reads the
// numbers; standard output a file that cannot be written.  Each is set up
// as a user's shell or another program leaves it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_io.h"
#include "report_check.h"
#include "run_program.h"
#include "runner.h"

namespace e2e {
namespace {

std::string error_text(int error_number) { return std::strerror(error_number); }

// The status on this target.  The Windows program, run under Wine, ends
// with Windows's own error number where Wine's differs from the POSIX one,
// as measured there.
constexpr int status_here([[maybe_unused]] int posix, [[maybe_unused]] int under_wine) {
#if defined(E2E_UNDER_WINE)
  return under_wine;
#else
  return posix;
#endif
}

// The prompt, then the report of the read in main that failed with
// `status`: its I/O check stands on line 10.
void expect_failed_read(const RunResult& r, int status) {
  EXPECT_EQ(r.status, status);
  EXPECT_EQ(r.errors, "");
  ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
  expect_main_report(std::string_view(r.output).substr(kPromptLine.size()),
                     static_cast<unsigned>(status), 10, SOMMA_PATH);
}

RunResult run_on(int input) {
  RunOptions options;
  options.in = Via::kGiven;
  options.in_fd = input;
  return run_program(options);
}

// The folders a test may write a file in: the temporary ones, and the
// working folder, which CTest puts in the build tree.
std::vector<std::string> writable_folders() {
  std::vector<std::string> folders;
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
    folders.emplace_back(tmp);
  }
  folders.insert(folders.end(), {"/tmp", "/var/tmp", "."});
  return folders;
}

// A file holding `contents`, opened for reading with O_DIRECT, on a file
// system that refuses what the program asks of it: a read of 256 bytes,
// less than a block, into memory that need not be aligned to one.  Ext4
// refuses it with EINVAL; tmpfs takes it (or, on older kernels, refuses the
// open), so the folders are tried in turn, each with the same read made
// here first.  `why_not` says what each folder did when none would do.
struct DirectInput {
  Fd fd;
  std::string why_not;
};

DirectInput open_direct(const std::string& contents) {
  DirectInput found;
  for (const std::string& folder : writable_folders()) {
    std::string path = folder + "/somma-direct-XXXXXX";
    Fd file(mkstemp(path.data()));
    if (file.get() < 0) {
      found.why_not += folder + ": cannot create a file (" + error_text(errno) + "); ";
      continue;
    }
    const bool written = write_all(file.get(), contents);
    file = Fd(::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC));
    const int open_error = errno;
    ::unlink(path.c_str());
    if (!written) {
      found.why_not += folder + ": cannot write the file; ";
      continue;
    }
    if (file.get() < 0) {
      found.why_not +=
          folder + ": refuses to open a file with O_DIRECT (" + error_text(open_error) + "); ";
      continue;
    }
    alignas(4096) static char memory[4096 + 512];
    const ssize_t got = pread(file.get(), memory + 1, 256, 0);
    if (got < 0 && errno == EINVAL) {
      found.fd = std::move(file);
      return found;
    }
    found.why_not += folder + (got >= 0 ? ": reads 256 bytes into unaligned memory; "
                                        : ": fails that read with " + error_text(errno) + "; ");
  }
  return found;
}

// EINVAL (22) maps to 22 + 131.  Under Wine the read fails with
// ERROR_INVALID_PARAMETER (87), which passes unchanged.
TEST(StdinOpenedWithODirect, EndsWith153) {
  const DirectInput input = open_direct("1\n2\n3\n");
  if (input.fd.get() < 0) {
    GTEST_SKIP() << "no folder here is on a file system that refuses the program's O_DIRECT "
                    "read: "
                 << input.why_not;
  }
  expect_failed_read(run_on(input.fd.get()), status_here(153, 87));
}

// The test's end of a TCP connection on the loopback interface, whose other
// end has sent `sent` and then reset the connection: closed with a linger
// time of zero, it sends RST instead of FIN.  The reset arrives before the
// program's read or while it waits; either way, once the bytes sent are
// read, the next read fails with ECONNRESET (104), which passes unchanged.
// Wine reads the reset connection as ERROR_PIPE_NOT_CONNECTED (233).
struct Connection {
  Fd fd;
  std::string why_not;
};

Connection reset_connection(const std::string& sent) {
  Connection c;
  Fd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  auto* any = reinterpret_cast<sockaddr*>(&address);
  if (listener.get() < 0 || bind(listener.get(), any, sizeof address) != 0 ||
      listen(listener.get(), 1) != 0 || getsockname(listener.get(), any, &length) != 0) {
    c.why_not = "no TCP on the loopback interface here: " + error_text(errno);
    return c;
  }
  Fd client(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (client.get() < 0 || connect(client.get(), any, sizeof address) != 0) {
    ADD_FAILURE() << "cannot connect to the test's own listener: " << error_text(errno);
    return c;
  }
  Fd peer(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
  const linger reset{.l_onoff = 1, .l_linger = 0};
  if (peer.get() < 0 || !write_all(peer.get(), sent) ||
      setsockopt(peer.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset) != 0) {
    ADD_FAILURE() << "cannot set up the peer: " << error_text(errno);
    return c;
  }
  c.fd = std::move(client);
  return c;
}

struct ResetCase {
  const char* name;
  std::string sent;  // by the peer before its reset
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class StdinConnectionReset : public testing::TestWithParam<ResetCase> {};

TEST_P(StdinConnectionReset, EndsWith104) {
  const Connection connection = reset_connection(GetParam().sent);
  if (connection.fd.get() < 0 && !connection.why_not.empty()) {
    GTEST_SKIP() << connection.why_not;
  }
  ASSERT_GE(connection.fd.get(), 0);
  expect_failed_read(run_on(connection.fd.get()), status_here(104, 233));
}

INSTANTIATE_TEST_SUITE_P(
    Peers, StdinConnectionReset,
    testing::Values(ResetCase{"BeforeAnyByte", ""},
                    // The two numbers are read; the read for the third fails.
                    ResetCase{"AfterTwoNumbers", "1\n2\n"},
                    // The number is read; the read for the rest of its line fails.
                    ResetCase{"WithinALine", "1 "}),
    [](const testing::TestParamInfo<ResetCase>& p) { return std::string(p.param.name); });

// Options that start the program from a shell, as a user does: `command`
// (the shell, or what starts it) runs `script` with "$0" naming `zero` and
// "$@" the program's command line, the runner's words first.
RunOptions from_shell(std::vector<std::string> command, const std::string& script,
                      const std::string& zero) {
  RunOptions options;
  options.program = command.front();
  options.use_runner = false;
  command.erase(command.begin());
  options.args = command;
  options.args.insert(options.args.end(), {"-c", script, zero});
  for (const std::string& word : command_line(SOMMA_PATH, {})) {
    options.args.push_back(word);
  }
  options.env = environment({"PATH=/usr/bin:/bin:/usr/sbin:/sbin"});
  return options;
}

// The program started with a redirection of its standard input by the
// shell's own `exec PROGRAM REDIRECTION`, the redirection naming the file
// `file`, which the shell creates.
RunResult run_from_shell(const std::string& redirection, const std::string& file) {
  return run_program(from_shell({"/bin/sh"}, "exec \"$@\" " + redirection, file));
}

struct RedirectionCase {
  const char* name;
  const char* redirection;  // $0 is the file's name
  // Under Wine a closed input is a disk file whose ReadFile fails with 1
  // (ERROR_INVALID_FUNCTION), and one open for writing only fails with
  // ERROR_INVALID_HANDLE (6).
  int under_wine;
};

void PrintTo(const RedirectionCase& c, std::ostream* os) { *os << c.redirection; }

class StdinNotReadable : public testing::TestWithParam<RedirectionCase> {};

// EBADF (9) passes unchanged, and the file open on the input is left as the
// shell made it: the program writes nothing there.
TEST_P(StdinNotReadable, EndsWith9) {
  std::string folder = writable_folders().front() + "/somma-shell-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr) << error_text(errno);
  const std::string file = folder + "/file";
  const RunResult r = run_from_shell(GetParam().redirection, file);
  std::ostringstream left;
  left << std::ifstream(file, std::ios::binary).rdbuf();
  ::unlink(file.c_str());
  ::rmdir(folder.c_str());
  expect_failed_read(r, status_here(9, GetParam().under_wine));
  EXPECT_EQ(left.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Shell, StdinNotReadable,
                         testing::Values(RedirectionCase{"Closed", "<&-", 1},
                                         RedirectionCase{"OpenForWritingOnly", "0>\"$0\"", 6},
                                         RedirectionCase{"OpenForAppendingOnly", "0>>\"$0\"", 6}),
                         [](const testing::TestParamInfo<RedirectionCase>& p) {
                           return std::string(p.param.name);
                         });

// 106 for a number that is not valid: among them a second sign, and a
// token longer than 255 bytes whatever its digits, also when its bytes come
// in two reads.  A token of 255 bytes is still a number.
struct TokenCase {
  const char* name;
  std::string input;
  int status;
  long long sum;  // when the status is 0
};

void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class Token : public testing::TestWithParam<TokenCase> {};

TEST_P(Token, EndsWith106UnlessItIsANumber) {
  const TokenCase& c = GetParam();
  for (const Via in : {Via::kPipe, Via::kFile}) {
    SCOPED_TRACE(std::string("stdin ") + name_of(in));
    RunOptions options;
    options.input = c.input;
    options.in = in;
    const RunResult r = run_program(options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errors, "");
    if (c.status == 0) {
      EXPECT_EQ(r.output, kPromptLine + result_line(c.sum));
      continue;
    }
    ASSERT_EQ(r.output.substr(0, kPromptLine.size()), kPromptLine);
    expect_main_report(std::string_view(r.output).substr(kPromptLine.size()), 106, 10, SOMMA_PATH);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, Token,
    testing::Values(
        TokenCase{"SecondSign", "1\n-+5\n", 106, 0}, TokenCase{"SecondMinus", "--5\n", 106, 0},
        TokenCase{"Of255Bytes", "1\n" + std::string(254, '0') + "7\n", 0, 8},
        TokenCase{"Of256Bytes", std::string(255, '0') + "7\n", 106, 0},
        // The first read holds 256 bytes: the token goes on in the second.
        TokenCase{"Of256BytesInTwoReads", "1\n" + std::string(255, '0') + "7\n", 106, 0},
        TokenCase{"Of300BytesInTwoReads", "1\n2\n" + std::string(300, '9') + "\n", 106, 0}),
    [](const testing::TestParamInfo<TokenCase>& p) { return std::string(p.param.name); });

const std::string kTenNumbers = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n\n";

// A file leaves its output at exit, where a failed write is not reported:
// the run that would have ended with 0 ends with 101, with nothing written,
// whatever the write failed with.

// Standard output a file open for reading only (`1<file`): EBADF.
TEST(StdoutFileNotWritable, EndsWith101AndLeavesTheFileAsItWas) {
  std::string folder = writable_folders().front() + "/somma-shell-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr) << error_text(errno);
  const std::string file = folder + "/file";
  std::ofstream(file, std::ios::binary) << "as it was\n";
  RunOptions options = from_shell({"/bin/sh"}, R"(exec "$@" 1<"$0")", file);
  options.input = kTenNumbers;
  const RunResult r = run_program(options);
  std::ostringstream left;
  left << std::ifstream(file, std::ios::binary).rdbuf();
  ::unlink(file.c_str());
  ::rmdir(folder.c_str());
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(left.str(), "as it was\n");
}

// Standard output a file on a full disk: ENOSPC.  The disk is a file system
// of one page (tmpfs, size=4k), mounted in a mount namespace of the run's
// own (unshare; in a user namespace too, so no privilege is needed where the
// kernel allows them) and filled before the program starts.  What the
// program left in its output file is written to the test's pipe after it.
TEST(StdoutFileOnAFullDisk, EndsWith101AndWritesNothing) {
  RunOptions probe;
  probe.program = "/usr/bin/unshare";
  probe.use_runner = false;
  probe.args = {"-rm", "true"};
  const RunResult can = run_program(probe);
  if (can.status != 0) {
    GTEST_SKIP() << "no mount namespace of its own for a run here: unshare -rm says "
                 << testing::PrintToString(can.errors);
  }
  std::string folder = writable_folders().front() + "/somma-disk-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr) << error_text(errno);
  RunOptions options = from_shell({"/usr/bin/unshare", "-rm", "/bin/sh"},
                                  "mount -t tmpfs -o size=4k tmpfs \"$0\" || exit 200\n"
                                  "head -c 4096 /dev/zero >\"$0/fill\"\n"
                                  "\"$@\" >\"$0/out\"\n"
                                  "status=$?\n"
                                  "cat \"$0/out\"\n"
                                  "exit $status",
                                  folder);
  options.input = kTenNumbers;
  const RunResult r = run_program(options);
  ::rmdir(folder.c_str());
  if (r.status == 200) {
    GTEST_SKIP() << "cannot mount a small file system in the run's namespace here: "
                 << testing::PrintToString(r.errors);
  }
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.output, "");
}

}  // namespace
}  // namespace e2e
