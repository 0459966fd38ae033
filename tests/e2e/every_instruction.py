# Runs inside gdb (gdb-multiarch -batch -x): starts the program under test
# once for each run that a plan asks for, stops it where the plan says, and
# writes what it saw.  The plan and the judgement are the end-to-end test's
# (every_instruction_test.cc); this only drives the debugger.
#
# The program runs natively under gdb, or under the plan's emulator
# (qemu-user), whose gdb stub gdb connects to over a socket of the run's
# own.  A signal is sent from outside, as a user's kill is (tgkill to the
# process's one thread, SI_TKILL): gdb's own "signal" command under the
# emulator hands the program the siginfo of the breakpoint's trap instead,
# which the program rightly takes for a fault of its own code.
#
# The plan, one item a line:
#   program PATH          the program file that runs
#   runner WORD           the emulator and its options, one word a line
#   input PATH            standard input (a file, or a directory)
#   output DIR            where run N writes N.out, N.err
#   results PATH          what the runs showed, one line each
#   read NAME ADDRESS SIZE  a variable, read at every stop (unsigned)
#   mark NAME ADDRESS     an address whose first execution the runs note
#   site ADDRESS          a call site of main: the last one executed is noted
#   entry ADDRESS         discovery: a routine's first instruction; one run
#                         notes each one's first execution, and where an
#                         I/O error came pending, until the program ends
#   census ADDRESS        one run notes where the run is at the first
#                         execution of each such address: the marks seen,
#                         main's call under way and the variables
#   stop N ADDRESS first|pending   a run that sends the signal at ADDRESS,
#                         the first time it runs (or the first time while
#                         the variable "inoutres" is not 0)
#   trace ADDRESS COUNT LIMIT   a run that stops at the COUNT-th execution
#                         of ADDRESS, then steps one instruction at a time
#                         and notes each one, with where the run is, while
#                         "inoutres" is not 0
import ctypes
import os
import resource
import signal
import subprocess
import tempfile
import threading
import time

import gdb

# A run takes a fraction of a second; one that hangs is killed after this.
RUN_SECONDS = 20
START_TRIES = 3
libc = ctypes.CDLL(None, use_errno=True)


def end_children():
    """Kills every process that gdb has started."""
    task = "/proc/%d/task" % os.getpid()
    for thread in os.listdir(task):
        with open(os.path.join(task, thread, "children")) as children:
            for child in children.read().split():
                try:
                    os.kill(int(child), signal.SIGKILL)
                except OSError:
                    pass


class Plan:
    def __init__(self, path):
        self.runner = []
        self.reads = []
        self.marks = []
        self.sites = []
        self.entries = []
        self.stops = []
        self.census = []
        self.traces = []
        with open(path) as plan:
            for line in plan:
                words = line.split()
                if not words:
                    continue
                key, rest = words[0], words[1:]
                if key in ("program", "input", "output", "results"):
                    setattr(self, key, " ".join(rest))
                elif key == "runner":
                    self.runner.append(rest[0])
                elif key == "read":
                    self.reads.append((rest[0], int(rest[1], 16), int(rest[2])))
                elif key == "mark":
                    self.marks.append((rest[0], int(rest[1], 16)))
                elif key == "site":
                    self.sites.append(int(rest[0], 16))
                elif key == "entry":
                    self.entries.append(int(rest[0], 16))
                elif key == "census":
                    self.census.append(int(rest[0], 16))
                elif key == "stop":
                    self.stops.append((int(rest[0]), int(rest[1], 16), rest[2]))
                elif key == "trace":
                    self.traces.append((int(rest[0], 16), int(rest[1]), int(rest[2])))


TYPES = {1: "unsigned char", 2: "unsigned short", 4: "unsigned int", 8: "unsigned long long"}


class Run:
    """One start of the program, stopped at the start."""

    def __init__(self, plan, name):
        self.plan = plan
        self.out = os.path.join(plan.output, name + ".out")
        self.err = os.path.join(plan.output, name + ".err")
        self.emulator = None
        self.status = None
        self.timer = None
        self.killed = False
        print("run %s" % name, flush=True)
        gdb.execute("delete", to_string=True)
        if plan.runner:
            self.socket = tempfile.mktemp(prefix="gdb-", dir=plan.output)
            stdin = os.open(plan.input, os.O_RDONLY)
            with open(self.out, "wb") as out, open(self.err, "wb") as err:
                self.emulator = subprocess.Popen(
                    [plan.runner[0], "-g", self.socket] + plan.runner[1:] + [plan.program],
                    stdin=stdin, stdout=out, stderr=err, env={}, close_fds=True)
            os.close(stdin)
            # The emulator binds its socket a moment before it listens.
            deadline = time.monotonic() + 10
            while True:
                try:
                    gdb.execute("target remote " + self.socket, to_string=True)
                    break
                except gdb.error:
                    if time.monotonic() > deadline or self.emulator.poll() is not None:
                        raise
                    time.sleep(0.002)
            self.pid = self.emulator.pid
        else:
            self.pid = self.start_natively()
        # A run that hangs is killed: its result then says so.
        self.timer = threading.Timer(RUN_SECONDS, self.kill)
        self.timer.start()

    def start_natively(self):
        # Now and then, on a busy machine, gdb waits for ever for the shell
        # that starts the program to stop (the shell stopped, gdb asleep in
        # sigsuspend): such a start is ended and made again.
        for _ in range(START_TRIES):
            timer = threading.Timer(RUN_SECONDS, end_children)
            timer.start()
            try:
                gdb.execute("starti < '%s' > '%s' 2> '%s'" % (
                    self.plan.input, self.out, self.err), to_string=True)
            except gdb.error:
                pass
            timer.cancel()
            pid = gdb.selected_inferior().pid
            if pid != 0:
                return pid
            print("start ended after %d s, made again" % RUN_SECONDS, flush=True)
        raise gdb.GdbError("the program did not start in %d tries" % START_TRIES)

    def kill(self):
        self.killed = True
        print("run killed after %d s" % RUN_SECONDS, flush=True)
        try:
            os.kill(self.pid, signal.SIGKILL)
        except OSError:
            pass

    def alive(self):
        return self.status is None

    def pc(self):
        return int(gdb.parse_and_eval("$pc"))

    def read(self, address, size):
        return int(gdb.parse_and_eval("*(%s *) %d" % (TYPES[size], address)))

    def values(self):
        return " ".join("%s %d" % (name, self.read(address, size))
                        for name, address, size in self.plan.reads)

    def value(self, wanted):
        for name, address, size in self.plan.reads:
            if name == wanted:
                return self.read(address, size)
        return 0

    def go(self, command="continue"):
        """Resumes; False once the program has ended."""
        try:
            gdb.execute(command, to_string=True)
        except gdb.error:
            pass  # the emulator closed the connection as the program ended
        if gdb.selected_inferior().pid == 0 or not gdb.selected_thread():
            self.finish()
            return False
        return True

    def finish(self):
        if self.status is not None:
            return
        if self.emulator is not None:
            try:
                gdb.execute("disconnect", to_string=True)
            except gdb.error:
                pass
            code = self.emulator.wait()
            self.status = code if code >= 0 else "signal %d" % -code
        else:
            exit_code = gdb.convenience_variable("_exitcode")
            exit_signal = gdb.convenience_variable("_exitsignal")
            self.status = ("signal %d" % int(exit_signal) if exit_signal is not None
                           else int(exit_code) if exit_code is not None else "lost")
        self.timer.cancel()

    def send_fault(self):
        # To the thread that runs the program: under the emulator another of
        # its threads would take a signal sent to the process and die of it.
        libc.tgkill(self.pid, self.pid, signal.SIGSEGV)

    def to_end(self):
        gdb.execute("delete", to_string=True)
        while self.go():
            pass


# Under the emulator every breakpoint is the stub's own, which stops at its
# address exactly.  gdb takes a software breakpoint's stop for one past it
# where its processor's breakpoint instruction lets the program run on
# (IBM Z's two bytes), and where another breakpoint lies that far before,
# moves the program back to that one; a hardware breakpoint is never moved.
# Natively the processor has few hardware breakpoints, and gdb's own
# software ones are right.
BREAK = "break"


def breaks(addresses):
    """One breakpoint at each address."""
    for address in sorted(set(addresses)):
        gdb.execute("%s *%d" % (BREAK, address), to_string=True)


class Moments:
    """Where a run is: whether main has been entered and the handler
    installed, and the last of main's call sites it executed."""

    def __init__(self, plan):
        self.marks = dict((a, n) for n, a in plan.marks)
        self.sites = set(plan.sites)
        self.seen = set()
        self.site = 0

    def addresses(self):
        return list(self.marks) + list(self.sites)

    def note(self, pc):
        if pc in self.marks:
            self.seen.add(self.marks[pc])
        if pc in self.sites:
            self.site = pc

    def text(self, run):
        return "main %d handler %d site %d %s" % (
            "main" in self.seen, "handler" in self.seen, self.site, run.values())


def run_stops(plan, results):
    # Each run carries the one breakpoint of its stop: the moment the stop
    # comes at is the census's or the trace's, the program being the same
    # at every start.
    for number, address, when in plan.stops:
        run = Run(plan, str(number))
        breaks([address])
        reached = False
        while run.go():
            if run.pc() == address and (when == "first" or run.value("inoutres") != 0):
                reached = True
                run.send_fault()
                run.to_end()
                break
        if not reached:
            run.to_end()
        results.write("stop %d reached %d status %s killed %d\n" % (
            number, reached, str(run.status).replace(" ", "_"), run.killed))
        results.flush()


def run_census(plan, results):
    # One run that notes the moment at the first execution of each address
    # a stop will be made at.
    run = Run(plan, "census")
    moments = Moments(plan)
    waiting = set(plan.census)
    breaks(moments.addresses() + list(waiting))
    while run.go():
        pc = run.pc()
        moments.note(pc)
        if pc in waiting:
            waiting.discard(pc)
            results.write("census %d %s\n" % (pc, moments.text(run)))
            if pc not in moments.marks and pc not in moments.sites:
                gdb.execute("clear *%d" % pc, to_string=True)
    run.to_end()


def run_discovery(plan, results):
    run = Run(plan, "discovery")
    moments = Moments(plan)
    breaks(plan.entries + list(moments.marks))
    counts = {}
    last = None
    pending_found = False
    while run.go():
        pc = run.pc()
        moments.note(pc)
        if pc not in plan.entries:
            continue
        counts[pc] = counts.get(pc, 0) + 1
        if run.value("ending") != 0:
            break
        if not pending_found and run.value("inoutres") != 0 and last is not None:
            results.write("pending %d %d\n" % last)
            pending_found = True
        last = (pc, counts[pc])
        if counts[pc] == 1:
            results.write("first %d %s\n" % (pc, moments.text(run)))
    run.to_end()
    results.write("status %s\n" % str(run.status).replace(" ", "_"))


def run_traces(plan, results):
    for address, count, limit in plan.traces:
        run = Run(plan, "trace")
        moments = Moments(plan)
        breaks([address] + moments.addresses())
        hits = 0
        while hits < count and run.go():
            moments.note(run.pc())
            hits += run.pc() == address
        gdb.execute("delete", to_string=True)
        pending = False
        for _ in range(limit):
            if not run.alive() or not run.go("stepi"):
                break
            pc = run.pc()
            moments.note(pc)
            if run.value("inoutres") != 0:
                pending = True
                results.write("pc %d %s\n" % (pc, moments.text(run)))
            elif pending or run.value("ending") != 0:
                break
        if run.alive():
            run.to_end()


def main():
    # A run that the signal kills leaves no core file behind, the
    # emulator's nor the kernel's.
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    plan = Plan(PLAN)  # noqa: F821 (given with -ex "python PLAN='...'")
    gdb.execute("set pagination off")
    gdb.execute("set confirm off")
    gdb.execute("set startup-with-shell on")
    # The stops are addresses of the program's own code: the symbols of
    # the shared libraries that the sanitizer build loads (read anew at
    # every start, half of such a run's time) tell the check nothing.
    gdb.execute("set auto-solib-add off")
    # Breakpoints stay in the code while the program is stopped: taken out
    # and put back at every stop, hundreds of them cost the emulator's stub
    # a round trip each.
    gdb.execute("set breakpoint always-inserted on")
    gdb.execute("handle SIGSEGV nostop noprint pass")
    gdb.execute("handle SIGBUS nostop noprint pass")
    gdb.execute("file " + plan.program, to_string=True)
    global BREAK
    if plan.runner:
        BREAK = "hbreak"
    with open(plan.results, "w") as results:
        if plan.entries:
            run_discovery(plan, results)
        if plan.census:
            run_census(plan, results)
        run_traces(plan, results)
        run_stops(plan, results)
        results.write("done\n")


main()
