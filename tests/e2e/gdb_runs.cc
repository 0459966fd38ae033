/*
 * Turns stops or addresses into plan files, lets debuggers run the program as the plans say, and
 * reads their results files back into the structs that the tests judge. Each public function takes
 * the same path: a PlanDir for the files, common_lines plus lines of its own, write_plan,
 * run_plans, then a parse of the results line by line. The PlanDir has to outlive that parse,
 * since its destructor deletes the results. Plans and results are words separated by spaces, so
 * their order and spelling are a contract with the driver script.
 */
#include "gdb_runs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "child_io.h"
#include "runner.h"

// The debugger and its driver, which the settings name; none where the
// end-to-end tests do not run the program under a debugger.
#if !defined(GDB_PATH)
#define GDB_PATH ""
#endif
#if !defined(GDB_DRIVER_PATH)
#define GDB_DRIVER_PATH ""
#endif

namespace e2e {

namespace {

// A whole plan of a few hundred runs takes seconds; this is for a machine
// that many builds share.
constexpr auto kPlanDeadline = std::chrono::minutes(10);

// The end of a debugger's messages that a failure shows.
constexpr std::size_t kLogShown = 4000;

// The plan carries addresses in hexadecimal with 0x in front. The results are read back with plain
// stream extraction and std::stoull, so the numbers in them have to be decimal.
std::string hex(std::uintptr_t address) {
  std::ostringstream text;
  text << "0x" << std::hex << address;
  return text.str();
}

// A folder of the plan's files, removed with everything in it.
class PlanDir {
 public:
  // An unset and an empty TMPDIR both mean /tmp. mkdtemp writes the folder's name over the X's in
  // place; path_ is set only once the folder exists, so after a failure the destructor has nothing
  // to remove.
  PlanDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/somma-gdb-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) {
      ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
      return;
    }
    path_ = templ;
  }
  ~PlanDir() {
    // The overload that takes an error code reports a failed removal there instead of throwing out
    // of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy's destructor would delete the folder while the first owner still uses it.
  PlanDir(const PlanDir&) = delete;
  PlanDir& operator=(const PlanDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The lines that every plan of the setup starts with.
std::string common_lines(const GdbSetup& setup, const std::string& dir, const std::string& name) {
  std::ostringstream plan;
  const std::vector<std::string> words = command_line(SOMMA_PATH, {});
  plan << "program " << SOMMA_PATH << "\n";
  // Leaves out the last word, which stands for the program and has its own line above: an emulator
  // and the program give one runner line, the program alone none. Written as i + 1 < size, the
  // test also holds for an empty list, where size - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    plan << "runner " << words[i] << "\n";
  }
  plan << "input " << setup.input << "\n";
  plan << "output " << dir << "\n";
  plan << "results " << dir << "/" << name << ".results\n";
  for (const Variable& v : setup.reads) {
    plan << "read " << v.name << " " << hex(v.address) << " " << v.size << "\n";
  }
  // The mark's name comes back as the name of a pair in the results, where moment_of looks for
  // "main" and "handler".
  for (const auto& [mark, address] : setup.marks) {
    plan << "mark " << mark << " " << hex(address) << "\n";
  }
  for (std::uintptr_t site : setup.sites) {
    plan << "site " << hex(site) << "\n";
  }
  return plan.str();
}

// Starts a debugger on the plan file `name`.plan of `dir`; its pid, or -1.
pid_t start_debugger(const std::string& dir, const std::string& name) {
  const std::string plan = dir + "/" + name + ".plan";
  const std::string log = dir + "/" + name + ".log";
  // -nx keeps gdb from reading init files, which could change how it behaves. -ex stands before -x
  // because gdb carries them out in order, and PLAN must be set when the driver script starts.
  std::vector<std::string> args = {GDB_PATH, "-nx",          "-q",
                                   "-batch", "-ex",          "python PLAN = '" + plan + "'",
                                   "-x",     GDB_DRIVER_PATH};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Comes after descriptor 1 is opened on the log: the other way round, descriptor 2 would become
  // a copy of the test program's own standard output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv = pointers(args);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so the message is made from that and not from
  // errno.
  if (error != 0) {
    ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(error);
    return -1;
  }
  return pid;
}

// Runs the plans side by side; false, and a test failure that shows the
// debugger's log, when one does not finish its plan.
bool run_plans(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<pid_t> pids;
  pids.reserve(names.size());
  // All debuggers are started before the first is waited for; that is what makes them run side by
  // side.
  for (const std::string& name : names) {
    pids.push_back(start_debugger(dir, name));
  }
  // One deadline for the whole set: a debugger waited for later gets only what is left of it.
  const auto deadline = Clock::now() + kPlanDeadline;
  bool all = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // This one has already added its test failure. The loop goes on, so that the others are still
    // reaped before the caller removes their folder.
    if (pids[i] < 0) {
      all = false;
      continue;
    }
    bool timed_out = false;
    const int status = reap(pids[i], deadline, timed_out);
    const std::string results = read_file(dir + "/" + names[i] + ".results");
    // Exit status 0 is not enough: the results must also end with the line "done", five characters
    // with its newline, so a file cut short counts as a failure. The size test keeps size() - 5
    // from wrapping around on a shorter file.
    if (status != 0 || results.size() < 5 || results.substr(results.size() - 5) != "done\n") {
      const std::string log = read_file(dir + "/" + names[i] + ".log");
      ADD_FAILURE() << GDB_PATH << " ended with " << status << " before its plan was done; "
                    << "the end of what it wrote:\n"
                    << log.substr(log.size() > kLogShown ? log.size() - kLogShown : 0);
      all = false;
    }
  }
  return all;
}

// The words of a results line after its first, as NAME VALUE pairs.
std::map<std::string, std::string> pairs_of(std::istringstream& words) {
  std::map<std::string, std::string> found;
  std::string name;
  std::string value;
  // Stops at the first incomplete pair, and a name that comes twice keeps its last value. A value
  // must not be empty or hold a space, or the words after it would pair up wrongly.
  while (words >> name >> value) {
    found[name] = value;
  }
  return found;
}

// An exit status as the driver writes it: a number, or signal_N.
int status_of(const std::string& text) {
  // signal_11 becomes -11, the form that StopResult::status has. Other text that does not begin
  // with a number, apart from "lost" and the empty string, makes std::stoi throw.
  if (text.rfind("signal_", 0) == 0) {
    return -std::stoi(text.substr(7));
  }
  return text.empty() || text == "lost" ? kNotStarted : std::stoi(text);
}

unsigned long long number(const std::map<std::string, std::string>& found,
                          const std::string& name) {
  // A missing name reads as 0, so a mark or flag that the line does not mention comes out as false
  // in the callers.
  const auto it = found.find(name);
  return it == found.end() ? 0 : std::stoull(it->second);
}

// The setup's variables among the pairs.
std::map<std::string, unsigned long long> values_of(
    const GdbSetup& setup, const std::map<std::string, std::string>& found) {
  std::map<std::string, unsigned long long> values;
  for (const Variable& v : setup.reads) {
    values[v.name] = number(found, v.name);
  }
  return values;
}

Moment moment_of(const GdbSetup& setup, const std::map<std::string, std::string>& found) {
  Moment m;
  // These three names share one map with the variables, so no variable in the setup's reads may be
  // called main, handler or site.
  m.main_entered = number(found, "main") != 0;
  m.handler_ready = number(found, "handler") != 0;
  m.site = static_cast<std::uintptr_t>(number(found, "site"));
  m.values = values_of(setup, found);
  return m;
}

void write_plan(const std::string& dir, const std::string& name, const std::string& text) {
  // The stream is a temporary, closed at the end of this statement, so the plan is written out in
  // full before run_plans starts a debugger on it.
  std::ofstream(dir + "/" + name + ".plan") << text;
}

}  // namespace

std::vector<StopResult> run_stops(const GdbSetup& setup, const std::vector<Stop>& stops,
                                  int debuggers) {
  PlanDir dir;
  std::vector<std::string> names;
  // At least one slice, and in the loop no more slices than stops, so no debugger gets a plan
  // without a stop. With 7 stops and 3 debuggers, slice 0 takes stops 0, 3 and 6, slice 1 takes 1
  // and 4, and slice 2 takes 2 and 5.
  const std::size_t slices = std::max<std::size_t>(1, debuggers);
  for (std::size_t slice = 0; slice < slices && slice < stops.size(); ++slice) {
    const std::string name = "slice" + std::to_string(slice);
    std::string text = common_lines(setup, dir.path(), name);
    // Every slices-th stop, so that each slice has early and late ones.
    for (std::size_t i = slice; i < stops.size(); i += slices) {
      // The index in `stops` is the stop's identity: it comes back on the result line and names
      // the run's .out and .err files. So the slices can be merged in any order, and two stops at
      // one address stay apart.
      text += "stop " + std::to_string(i) + " " + hex(stops[i].address) + " " +
              (stops[i].when == When::kFirst ? "first" : "pending") + "\n";
    }
    write_plan(dir.path(), name, text);
    names.push_back(name);
  }
  if (!run_plans(dir.path(), names)) {
    return {};
  }
  std::vector<StopResult> results(stops.size());
  std::vector<bool> seen(stops.size(), false);
  for (const std::string& name : names) {
    std::istringstream lines(read_file(dir.path() + "/" + name + ".results"));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string kind;
      std::size_t index = 0;
      // Passes over other lines, such as the final "done", and any index that would fall outside
      // `results`.
      if (!(words >> kind) || kind != "stop" || !(words >> index) || index >= stops.size()) {
        continue;
      }
      const std::map<std::string, std::string> found = pairs_of(words);
      StopResult& r = results[index];
      r.reached = number(found, "reached") != 0;
      r.killed = number(found, "killed") != 0;
      r.status = status_of(found.contains("status") ? found.at("status") : "");
      r.output = read_file(dir.path() + "/" + std::to_string(index) + ".out");
      r.errors = read_file(dir.path() + "/" + std::to_string(index) + ".err");
      seen[index] = true;
    }
  }
  // A plan can end with "done" and still lack a stop. Its result would then be the default one,
  // whose status 0 reads like a normal exit.
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (!seen[i]) {
      ADD_FAILURE() << "no result for the stop at " << hex(stops[i].address);
      return {};
    }
  }
  return results;
}

Discovery discover(const GdbSetup& setup, const std::vector<std::uintptr_t>& entries) {
  PlanDir dir;
  std::string text = common_lines(setup, dir.path(), "discovery");
  for (std::uintptr_t entry : entries) {
    text += "entry " + hex(entry) + "\n";
  }
  write_plan(dir.path(), "discovery", text);
  // Returned with its defaults when the run fails; status 0 then says nothing about how the
  // program ended.
  Discovery discovery;
  if (!run_plans(dir.path(), {"discovery"})) {
    return discovery;
  }
  std::istringstream lines(read_file(dir.path() + "/discovery.results"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "first") {
      FirstEntry e;
      words >> e.address;
      e.moment = moment_of(setup, pairs_of(words));
      discovery.entries.push_back(e);
    } else if (kind == "pending") {
      // Without such a line both keep their 0. With one, they have the form of the address and
      // count that pending_trace takes.
      words >> discovery.pending_after >> discovery.pending_count;
    } else if (kind == "status") {
      std::string status;
      words >> status;
      discovery.status = status_of(status);
    }
  }
  return discovery;
}

std::map<std::uintptr_t, Moment> census(const GdbSetup& setup,
                                        const std::vector<std::uintptr_t>& addresses) {
  PlanDir dir;
  std::string text = common_lines(setup, dir.path(), "census");
  for (std::uintptr_t a : addresses) {
    text += "census " + hex(a) + "\n";
  }
  write_plan(dir.path(), "census", text);
  std::map<std::uintptr_t, Moment> moments;
  if (!run_plans(dir.path(), {"census"})) {
    return moments;
  }
  std::istringstream lines(read_file(dir.path() + "/census.results"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    std::uintptr_t pc = 0;
    // A line without a number as its second word, such as "done", fails the extraction and is
    // passed over before its kind matters.
    if (words >> kind >> pc && kind == "census") {
      moments[pc] = moment_of(setup, pairs_of(words));
    }
  }
  return moments;
}

std::vector<std::pair<std::uintptr_t, Moment>> pending_trace(const GdbSetup& setup,
                                                             std::uintptr_t address, int count,
                                                             int limit) {
  PlanDir dir;
  std::string text = common_lines(setup, dir.path(), "trace");
  text +=
      "trace " + hex(address) + " " + std::to_string(count) + " " + std::to_string(limit) + "\n";
  write_plan(dir.path(), "trace", text);
  // A list, where census has a map: an instruction in a loop runs more than once, and each
  // execution keeps its place and its own moment.
  std::vector<std::pair<std::uintptr_t, Moment>> trace;
  if (!run_plans(dir.path(), {"trace"})) {
    return trace;
  }
  std::istringstream lines(read_file(dir.path() + "/trace.results"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    std::uintptr_t pc = 0;
    if (words >> kind >> pc && kind == "pc") {
      trace.emplace_back(pc, moment_of(setup, pairs_of(words)));
    }
  }
  return trace;
}

}  // namespace e2e
