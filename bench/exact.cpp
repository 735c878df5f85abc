// mospp_exact_bench: the exact front solver and the bounded search without a
// limit side by side, on the shipped instance and on generated lot-sizing
// networks, grids, random graphs and road networks, in one run. Each solver runs in a
// child process of its own, so that its CPU time and peak memory are its
// own and the bounded search can be cut off at a CPU budget; the fronts of
// both are compared label by label.
//
//   mospp_exact_bench [INSTANCE] [--bounded-budget SECONDS] [--runs N] [--cases NAME,...] [--list]
//   mospp_exact_bench --data DIRECTORY
//
// INSTANCE is the shipped instance (default: the copy in the source tree).
// --bounded-budget: CPU seconds the bounded search may take per case (default
// 30; -1 for no limit, 0 to time the exact solver alone); a search cut off is
// reported as such, with the ratio as a lower bound. --runs: runs of each solver per case, the median is
// reported (default 3; the exact solver repeats only while a run takes under
// 10 s, the bounded search under 1 s). --cases: only these cases (see --list).
// --sums both: the exact solver also with exact integer sums
// (run_integer) in a child of its own, its time, memory and the ratios to the
// float sums beside them, and its front compared with the float front
// (equal where no sum reaches 2^24); --sums integer: in place of the float
// sums. --data: real maps with query sets instead (exact_maps.h).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include "child_io.h"
#include "cli/common/cpu_clock.h"
#include "cli/common/version.h"
#include "exact_maps.h"

namespace mospp {

namespace {

// One row of the table. The graph is built only when the case's turn comes, so listing or
// filtering the cases generates nothing. The endpoints are 1-based, which leaves 0 free to mean
// "first" or "last" for graphs whose size is known only after building.
struct Case {
  std::string name;
  std::function<ArcGraph()> build;
  int origin;           // 1-based; 0: the first vertex
  int destination;      // 1-based; 0: the last vertex
  bool bounded = true;  // false: time the exact solver alone
};

// Writes the instance as text in memory and parses it again, so a generated graph comes out of an
// instance reader and not straight from the generator. Parse errors surface as exceptions, which
// main catches around the build call.
ArcGraph generated(const GeneratorOptions& options) {
  std::istringstream in(instance_text(options));
  return read_instance_arcs(in, command_line(options));
}

// Only the period count varies between the lot-sizing cases; the demand range 1 to 7 and the
// holding range 0 to 1 are fixed here so that the cases differ in size alone. Fields not set keep
// the defaults of GeneratorOptions.
GeneratorOptions lot_sizing(int periods) {
  GeneratorOptions o;
  o.family = Family::lot_sizing;
  o.lot_sizing.periods = periods;
  o.lot_sizing.demand_low = 1;
  o.lot_sizing.demand_high = 7;
  o.lot_sizing.holding_low = 0;
  o.lot_sizing.holding_high = 1;
  return o;
}

GeneratorOptions grid(int side) {
  GeneratorOptions o;
  o.family = Family::grid;
  o.grid.width = side;
  o.grid.height = side;
  return o;
}

GeneratorOptions random_graph(int vertices, std::int64_t arcs) {
  GeneratorOptions o;
  o.family = Family::random;
  o.random.vertices = vertices;
  o.random.arcs = arcs;
  return o;
}

GeneratorOptions road(int width, int height) {
  GeneratorOptions o;
  o.family = Family::road;
  o.road.width = width;
  o.road.height = height;
  return o;
}

// The vertex in the middle of a width x height grid, numbered as in the files.
int centre(int width, int height) { return (height / 2) * width + width / 2; }
// For example centre(100) is 50 * 100 + 50 = 5050, and centre(500, 400) is 200 * 500 + 250 =
// 100250. The result is used as a 1-based number, from which main subtracts one.
int centre(int side) { return centre(side, side); }

// The corner cases name the last vertex by its number, which must equal width times height: 100 *
// 100 = 10000, 300 * 300 = 90000, 500 * 400 = 200000. Change a size and its destination together.
// The names are what --cases matches, character for character.
std::vector<Case> cases(const std::string& shipped) {
  std::vector<Case> all;
  all.push_back({"shipped", [shipped] { return read_instance_arcs_file(shipped); }, 0, 0});
  all.push_back({"lot-sizing-500", [] { return generated(lot_sizing(500)); }, 0, 0});
  all.push_back({"lot-sizing-1000", [] { return generated(lot_sizing(1000)); }, 0, 0});
  // Too large a case to pair with the bounded search: the final false leaves that solver out,
  // whatever budget is given, and its columns print as "-".
  all.push_back({"lot-sizing-2000", [] { return generated(lot_sizing(2000)); }, 0, 0, false});
  all.push_back({"grid-100-corner", [] { return generated(grid(100)); }, 1, 10000});
  all.push_back({"grid-100-centre", [] { return generated(grid(100)); }, centre(100), 1});
  all.push_back({"grid-300-corner", [] { return generated(grid(300)); }, 1, 90000});
  all.push_back({"grid-300-centre", [] { return generated(grid(300)); }, centre(300), 1});
  all.push_back({"random-100k", [] { return generated(random_graph(100000, 400000)); }, 0, 0});
  all.push_back({"road-10k-corner", [] { return generated(road(100, 100)); }, 1, 10000});
  all.push_back({"road-10k-centre", [] { return generated(road(100, 100)); }, centre(100), 1});
  all.push_back({"road-200k-corner", [] { return generated(road(500, 400)); }, 1, 200000});
  all.push_back({"road-200k-centre", [] { return generated(road(500, 400)); }, centre(500, 400), 1});
  return all;
}

// What one solver run in a child process gave.
struct Outcome {
  // Starts as failed, so an early return in in_child only has to fill in the problem; done is set
  // at the very end, once the whole result has been decoded.
  enum class Status { done, cut_off, failed } status = Status::failed;
  double seconds = 0;       // CPU time of the solver call, measured by the child
  long peak_kilobytes = 0;  // the child's peak resident set
  std::vector<Label> labels;
  std::uint64_t labels_settled = 0;  // the exact solver's statistics
  std::uint64_t peak_bytes = 0;
  std::string problem;
};

// Runs `solve` in a child process under a CPU budget (seconds, < 0: none).
Outcome in_child(const std::function<ParetoFrontResult()>& solve, double budget) {
  // The forked child sees the parent's graph through the references captured in `solve`, so
  // nothing has to be sent to it. Back come four 8-byte values (seconds, label count, labels
  // settled, peak bytes) and then two floats per label. The writes in the child and the offsets
  // read below must keep the same order and sizes.
  Outcome outcome;
  const ChildRun run = run_in_child([&solve, budget](int fd) {
    if (budget >= 0) {
      // The limit takes whole seconds, so a budget of 0.5 becomes 1. At the soft limit the kernel
      // sends SIGXCPU, which ends the process by default; the hard limit five seconds later brings
      // SIGKILL. With a budget of 30 these are 30 and 35 CPU seconds. The limit holds for the
      // child alone, not for the parent.
      const rlim_t soft = static_cast<rlim_t>(std::ceil(budget));
      const rlimit limit{soft, soft + 5};
      setrlimit(RLIMIT_CPU, &limit);
    }
    try {
      // The clock is read directly around the solver call, so packing the labels and writing them
      // to the pipe stay out of the reported time.
      const double begin = process_cpu_seconds();
      const ParetoFrontResult result = solve();
      const double seconds = process_cpu_seconds() - begin;
      const SolutionSet& solutions = result.solutions;
      std::vector<float> members;
      members.reserve(2 * solutions.size());
      // Only the two sums of each solution are sent, first then second; whatever else a solution
      // carries is dropped, as the comparison needs just the labels. They go out in the iteration
      // order of the set, and that order is kept up to the comparison in main.
      for (const Solution& s : solutions) members.insert(members.end(), {s.first.first, s.first.second});
      const std::uint64_t count = solutions.size();
      write_all(fd, &seconds, sizeof seconds);
      write_all(fd, &count, sizeof count);
      write_all(fd, &result.stats.labels_settled, sizeof result.stats.labels_settled);
      write_all(fd, &result.stats.peak_bytes, sizeof result.stats.peak_bytes);
      write_all(fd, members.data(), members.size() * sizeof(float));
    } catch (const std::bad_alloc&) {
      // The exit codes tell the parent what happened: 3 for lack of memory, 5 for other
      // exceptions, and 4 comes from write_all. No exception may leave this function, since the
      // child would then unwind into the parent's code with its own copy of the state.
      _exit(3);
    } catch (...) {
      _exit(5);
    }
  });
  if (!run.problem.empty()) {
    outcome.problem = run.problem;
    return outcome;
  }
  const std::string& data = run.data;
  const int status = run.status;
  const bool complete = run.complete;
  const rusage& usage = run.usage;
  // Taken before the status is examined, so that a search cut off by its budget still reports its
  // memory.
  outcome.peak_kilobytes = usage.ru_maxrss;
  // Has to come before the general failure test, which would count a child ended by a signal as
  // failed. A child stopped this way never sent its own timing, so the user and system time from
  // wait4 stand in; they cover the child's whole life, not the solver call alone.
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
    outcome.status = Outcome::Status::cut_off;
    outcome.seconds = static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6 +
                      static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
    return outcome;
  }
  // 32 bytes is the fixed part of the message, four values of 8 bytes; with less than that the
  // copies below would read past the end of the data. WEXITSTATUS has a meaning only after
  // WIFEXITED, hence the order of the tests.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !complete || data.size() < 32) {
    outcome.problem = WIFEXITED(status) && WEXITSTATUS(status) == 3 ? "out of memory" : "the child failed";
    return outcome;
  }
  std::uint64_t count = 0;
  std::memcpy(&outcome.seconds, data.data(), 8);
  std::memcpy(&count, data.data() + 8, 8);
  std::memcpy(&outcome.labels_settled, data.data() + 16, 8);
  std::memcpy(&outcome.peak_bytes, data.data() + 24, 8);
  // The count must account for the message to the byte: 3 labels need 32 + 3 * 2 * 4 = 56. This
  // check comes before the members are allocated and copied, because both rely on the count.
  if (data.size() != 32 + count * 2 * sizeof(float)) {
    outcome.problem = "short result";
    return outcome;
  }
  std::vector<float> members(2 * count);
  std::memcpy(members.data(), data.data() + 32, count * 2 * sizeof(float));
  for (std::size_t k = 0; k < count; ++k) outcome.labels.push_back({members[2 * k], members[2 * k + 1]});
  outcome.status = Outcome::Status::done;
  return outcome;
}

// Runs a solver `runs` times (fewer when `repeat_only_below` seconds are
// exceeded) and keeps the run of median time.
Outcome median_of(const std::function<ParetoFrontResult()>& solve, double budget, int runs, double repeat_only_below) {
  // Needs `runs` to be at least 1, or there would be no element to pick at the end; main raises
  // smaller values to 1.
  std::vector<Outcome> outcomes;
  for (int run = 0; run < runs; ++run) {
    outcomes.push_back(in_child(solve, budget));
    const Outcome& last = outcomes.back();
    // One run that is cut off or fails decides the result for the case: it is returned at once,
    // and earlier finished runs are dropped, so a median is taken over finished runs only.
    if (last.status != Outcome::Status::done) return last;
    // The slow run has already been stored, so it counts. If the first run takes 12 s against a
    // threshold of 10, it is the only one and becomes the median.
    if (last.seconds >= repeat_only_below) break;
  }
  std::sort(outcomes.begin(), outcomes.end(), [](const Outcome& a, const Outcome& b) { return a.seconds < b.seconds; });
  // Time and memory are summarised differently: the peak is the largest over the runs, while the
  // time is the median. Times of 1.2, 0.8 and 0.9 sort to 0.8, 0.9, 1.2, and index 3 / 2 = 1 gives
  // 0.9. With an even number of runs the upper of the two middle ones is kept.
  long peak = 0;
  for (const Outcome& o : outcomes) peak = std::max(peak, o.peak_kilobytes);
  Outcome median = outcomes[outcomes.size() / 2];
  median.peak_kilobytes = peak;
  return median;
}

// A cut-off run prints as a lower bound, such as ">30.0", so that it cannot be mistaken for a
// finished time.
std::string seconds_text(const Outcome& o) {
  char text[64];
  switch (o.status) {
    case Outcome::Status::done:
      std::snprintf(text, sizeof text, "%.3f", o.seconds);
      break;
    case Outcome::Status::cut_off:
      std::snprintf(text, sizeof text, ">%.1f", o.seconds);
      break;
    case Outcome::Status::failed:
      std::snprintf(text, sizeof text, "failed");
      break;
  }
  return text;
}

std::string megabytes_text(const Outcome& o) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(o.peak_kilobytes) / 1024.0);
  return text;
}

// Empty parts are dropped: "a,,b" gives a and b. A list of nothing but commas gives no names, and
// main takes an empty selection to mean every case.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> parts;
  std::stringstream in(list);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

const char* const usage =
    "usage: mospp_exact_bench [INSTANCE] [--bounded-budget SECONDS] [--runs N]\n"
    "                         [--cases NAME,...] [--sums float|integer|both] [--list]\n"
    "       mospp_exact_bench --data DIRECTORY\n";

const char* const help =
    "Times the exact front solver, and the bounded search without a limit beside\n"
    "it, on the shipped instance and on generated networks; compares their fronts\n"
    "label by label. Each solver runs in a child process of its own.\n"
    "\n"
    "usage: mospp_exact_bench [INSTANCE] [--bounded-budget SECONDS] [--runs N]\n"
    "                         [--cases NAME,...] [--sums float|integer|both] [--list]\n"
    "       mospp_exact_bench --data DIRECTORY\n"
    "\n"
    "  INSTANCE                 the shipped instance (default: the source tree's)\n"
    "  --bounded-budget SECONDS CPU seconds the bounded search may take per case\n"
    "                           (default 30; -1: no limit; 0: the exact solver alone)\n"
    "  --runs N                 runs per solver and case, the median reported\n"
    "                           (default 3)\n"
    "  --cases NAME,...         only these cases\n"
    "  --sums float|integer|both how the exact solver sums: in single precision\n"
    "                           (default), in 64-bit integers, or both side by\n"
    "                           side (columns int_s, int_MB, the ratios int/flt of\n"
    "                           time and memory, and int_front: the integer front\n"
    "                           against the float front, equal, or >=2^24 where\n"
    "                           sums reach 2^24 and single precision rounds)\n"
    "  --list                   list the cases and exit\n"
    "  --data DIRECTORY         real maps instead: every NAME.queries there with\n"
    "                           its DIMACS pair NAME.d.gr, NAME.t.gr; one row per\n"
    "                           map:\n"
    "                           median and largest front and CPU milliseconds per\n"
    "                           query, median labels settled, largest bytes held\n"
    "                           per settled label, the search object's setup, and\n"
    "                           the peak resident megabytes of the process\n"
    "  -h, --help               this text\n"
    "  --version                the version and the commit it was built from\n"
    "\n"
    "Columns: front size, labels settled by the exact solver and the bytes it held\n"
    "per settled label, CPU seconds and peak resident megabytes of each solver,\n"
    "their ratio, whether the fronts agree.\n"
    "Exit status: 0 fronts equal, 1 fronts differ or a case failed, 2 bad usage.\n";

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  double budget = 30;
  int runs = 3;
  std::vector<std::string> selected;
  bool list = false;
  std::string data;
  std::string sums = "float";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves `i` on to the value it returns, so the loop does not look at that value as an argument
    // of its own. This is how "-1" after --bounded-budget escapes the test for unknown options. It
    // may be called only once per option.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "mospp_exact_bench: " << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--bounded-budget") {
      budget = std::atof(value().c_str());
    } else if (arg == "--runs") {
      runs = std::max(1, std::atoi(value().c_str()));
    } else if (arg == "--cases") {
      selected = split(value());
    } else if (arg == "--sums") {
      sums = value();
      if (sums != "float" && sums != "integer" && sums != "both") {
        std::cerr << "mospp_exact_bench: --sums: '" << sums << "' is not float, integer or both\n";
        return 2;
      }
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--data") {
      data = value();
    } else if (arg == "-h" || arg == "--help") {
      std::cout << help;
      std::cout.flush();
      if (!std::cout) {
        std::cerr << "mospp_exact_bench: cannot write to standard output: " << std::strerror(errno) << '\n';
        return 1;
      }
      return 0;
    } else if (arg == "--version") {
      return print_version("mospp_exact_bench");
    } else if (arg[0] == '-') {
      std::cerr << "mospp_exact_bench: unknown option " << arg << '\n' << usage << "(--help for more)\n";
      return 2;
    }
  }
  // Real maps replace the case table altogether; of the other options only --sums is passed on.
  if (!data.empty()) return time_maps(data, sums);
  // Skip the values of options when looking for the instance path.
  std::string shipped = MOSPP_INSTANCE;
  // The second pass can treat each dash argument except --list as having a value, because the
  // first pass has already returned on help, version and unknown options. A new option without a
  // value must be excepted here too, or it would swallow the argument after it. If several paths
  // are given, the last one wins.
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (std::strcmp(argv[i], "--list") != 0) ++i;
      continue;
    }
    shipped = argv[i];
  }
  const std::vector<Case> all = cases(shipped);
  if (list) {
    for (const Case& c : all) std::cout << c.name << (c.bounded ? "" : " (exact solver only)") << '\n';
    return 0;
  }
  // Names are checked before any graph is built, so a misspelt one ends the program at once and
  // not after minutes of timing.
  for (const std::string& name : selected)
    if (std::none_of(all.begin(), all.end(), [&](const Case& c) { return c.name == name; })) {
      std::cerr << "mospp_exact_bench: no case '" << name << "' (see --list)\n";
      return 2;
    }

  const bool both = sums == "both";
  // The column widths here must match those of the row formats further down; the integer columns
  // appear in both places under the same condition.
  std::printf("%-16s %8s %9s %7s %7s %6s %10s %7s %10s %8s", "case", "vertices", "arcs", "from", "to", "front",
              "settled", "B/label", "exact_s", "exact_MB");
  if (both) std::printf(" %10s %8s %9s %9s %9s", "int_s", "int_MB", "int/flt_s", "int/flt_MB", "int_front");
  std::printf(" %10s %8s %9s %s\n", "bounded_s", "bound_MB", "ratio", "fronts");
  bool all_equal = true;
  for (const Case& c : all) {
    if (!selected.empty() && std::find(selected.begin(), selected.end(), c.name) == selected.end()) continue;
    std::cerr << c.name << ": building\n";
    ArcGraph graph;
    try {
      graph = c.build();
    } catch (const std::exception& e) {
      std::cerr << "mospp_exact_bench: " << c.name << ": " << e.what() << '\n';
      // A graph that cannot be built ends the whole run, whereas a solver that fails in its child
      // only marks its own row.
      return 1;
    }
    const int n = graph.vertex_count();
    // From the 1-based numbers of Case to 0-based vertices: 10000 becomes 9999, and 0 becomes the
    // first vertex here and n - 1 for the destination. The row printed below adds the one back.
    const int origin = c.origin > 0 ? c.origin - 1 : 0;
    const int destination = c.destination > 0 ? c.destination - 1 : n - 1;
    std::cerr << c.name << ": exact solver\n";
    // Integer sums, their points as floats for the comparisons (exact below
    // 2^24).
    const auto integer_front = [&] {
      // This runs as the `solve` of in_child, so the conversion to floats happens in the child and
      // within the measured time. The statistics are carried over to fill the settled and bytes
      // columns.
      const IntegerFrontResult r = pareto_front_integer(graph, origin, destination);
      ParetoFrontResult out;
      out.stats = r.stats;
      for (const IntegerSolution& p : r.solutions)
        out.solutions.insert({{static_cast<float>(p.first), static_cast<float>(p.second)}, {}});
      return out;
    };
    // The exact solver gets no CPU budget (-1) and repeats only while a run stays under 10 s. With
    // --sums integer its outcome takes the place of the float one, so the columns and comparisons
    // below need no case of their own.
    const Outcome exact =
        sums == "integer" ? median_of(integer_front, -1, runs, 10.0)
                          : median_of([&] { return pareto_front_search(graph, origin, destination); }, -1, runs, 10.0);
    Outcome integer;
    std::string integer_fronts = "-";
    if (both) {
      std::cerr << c.name << ": exact solver, integer sums\n";
      integer = median_of(integer_front, -1, runs, 10.0);
      if (integer.status == Outcome::Status::failed)
        std::cerr << c.name << ": exact solver, integer sums: " << integer.problem << '\n';
      if (exact.status == Outcome::Status::done && integer.status == Outcome::Status::done) {
        // Where a sum reaches 2^24 the float front may round; the fronts
        // must agree only below.
        const auto reaches = [](const std::vector<Label>& labels) {
          return std::any_of(labels.begin(), labels.end(),
                             [](const Label& l) { return l.first >= 0x1p24f || l.second >= 0x1p24f; });
        };
        // Vector equality asks for the same number of labels with the same values in the same
        // order; there is no tolerance.
        const bool equal = exact.labels == integer.labels;
        const bool large = reaches(exact.labels) || reaches(integer.labels);
        // Above 2^24 = 16777216 a float cannot hold each integer: 16777217 becomes 16777216. A
        // difference is therefore put down to rounding if either front has a sum that large, and
        // only one between smaller sums counts against the exit status.
        integer_fronts = equal ? "equal" : large ? ">=2^24" : "DIFFERENT";
        all_equal = all_equal && (equal || large);
      }
    }
    Outcome bounded;
    std::string ratio = "-";
    std::string fronts = "not compared";
    if (c.bounded && budget != 0) {
      std::cerr << c.name << ": bounded search without a limit"
                << (budget >= 0 ? " (budget " + std::to_string(static_cast<long>(std::ceil(budget))) + " CPU s)" : "")
                << '\n';
      bounded = median_of(
          [&] {
            // The limit -1 means none. The statistics stay at their defaults, since the settled
            // and B/label columns describe the exact solver alone.
            return ParetoFrontResult{mospp_search(graph, origin, destination, -1).solutions, {}};
          },
          budget, runs, 1.0);
      // A cut-off search still gives a ratio, marked as a lower bound: 30 s against 0.5 s prints
      // ">60.0". The floor of one microsecond keeps a time of zero from being a divisor.
      if (exact.status == Outcome::Status::done && bounded.status != Outcome::Status::failed) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.1f", bounded.status == Outcome::Status::cut_off ? ">" : "",
                      bounded.seconds / std::max(exact.seconds, 1e-6));
        ratio = text;
      }
      if (exact.status == Outcome::Status::done && bounded.status == Outcome::Status::done) {
        const bool equal = exact.labels == bounded.labels;
        fronts = equal ? "equal" : "DIFFERENT";
        all_equal = all_equal && equal;
      } else if (bounded.status == Outcome::Status::cut_off) {
        fronts = "bounded search cut off";
      }
    } else {
      bounded.status = Outcome::Status::failed;
    }
    if (exact.status == Outcome::Status::failed) std::cerr << c.name << ": exact solver: " << exact.problem << '\n';
    // Tells a bounded search that was never started from one that failed, as both have the status
    // failed; only the second gets a message and a "failed" in its column.
    const bool timed = c.bounded && budget != 0;
    if (timed && bounded.status == Outcome::Status::failed)
      std::cerr << c.name << ": bounded search: " << bounded.problem << '\n';
    // Nothing is settled in an outcome that was cut off or failed, and the test avoids dividing by
    // that zero. Otherwise 6400 bytes over 100 labels print as 64.0.
    const double per_label = exact.labels_settled == 0
                                 ? 0.0
                                 : static_cast<double>(exact.peak_bytes) / static_cast<double>(exact.labels_settled);
    std::printf("%-16s %8d %9zu %7d %7d %6zu %10llu %7.1f %10s %8s", c.name.c_str(), n, graph.arcs.size(), origin + 1,
                destination + 1, exact.labels.size(), static_cast<unsigned long long>(exact.labels_settled), per_label,
                seconds_text(exact).c_str(), megabytes_text(exact).c_str());
    if (both) {
      const bool compared = exact.status == Outcome::Status::done && integer.status == Outcome::Status::done;
      char time_ratio[32] = "-", memory_ratio[32] = "-";
      if (compared) {
        std::snprintf(time_ratio, sizeof time_ratio, "%.2f", integer.seconds / std::max(exact.seconds, 1e-6));
        std::snprintf(
            memory_ratio, sizeof memory_ratio, "%.2f",
            static_cast<double>(integer.peak_kilobytes) / static_cast<double>(std::max(exact.peak_kilobytes, 1L)));
      }
      std::printf(" %10s %8s %9s %9s %9s", seconds_text(integer).c_str(), megabytes_text(integer).c_str(), time_ratio,
                  memory_ratio, integer_fronts.c_str());
    }
    std::printf(" %10s %8s %9s %s\n", timed ? seconds_text(bounded).c_str() : "-",
                timed ? megabytes_text(bounded).c_str() : "-", ratio.c_str(), fronts.c_str());
    // Shows each row as soon as its case is finished, even when standard output is a pipe or a
    // file and would be buffered in full.
    std::fflush(stdout);
  }
  if (!all_equal) std::cerr << "mospp_exact_bench: the fronts differ\n";
  return all_equal ? 0 : 1;
}
