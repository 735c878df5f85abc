// mospp_orders: the bounded search in its two orders beside the exact front,
// on real road maps with their query sets and on a long lot-sizing
// instance: the CPU time of every query under each label limit, and the
// hypervolume ratio of the bounded front against the exact one; medians
// over each query set, in one run.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>
#include <mospp/query.h>
#include "cli/common/cpu_clock.h"
#include "cli/common/version.h"

namespace mospp {

namespace {

constexpr const char* usage =
    "usage: mospp_orders DIRECTORY [--limits K,...] [--rule NAME]\n"
    "                    [--index-budget SECONDS] [--lot-sizing PERIODS]\n"
    "       mospp_orders --version\n"
    "\n"
    "Every map NAME of DIRECTORY (NAME.d.gr, NAME.t.gr, NAME.queries) and the\n"
    "lot-sizing instance of mospp_generate lot-sizing --periods PERIODS --demand 1:7\n"
    "--holding 0:1 (PERIODS 2000 unless given; 0: none), query 1 -> n; DIRECTORY '-'\n"
    "for none. For each: the exact front (one search object reused over the queries,\n"
    "and one call per query with its setup), and the bounded search in the\n"
    "lexicographic order (one call per query) under each limit (default 10,50) and\n"
    "the rule (default hypervolume-sorted). With --index-budget, also the index\n"
    "order on the first query of each set, stopped after that many CPU seconds.\n"
    "Columns: medians over the queries of CPU milliseconds, of the ratio of the\n"
    "bounded search's time to the exact front's (per call), of the hypervolume ratio\n"
    "against the exact front and of the front sizes; and the queries where the\n"
    "bounded search was faster than the exact front per call.\n"
    "\n"
    "  --version   the version and the commit it was built from\n";

// Takes its own copy, so sorting leaves the caller's vectors in query order, which the per-query
// ratios in measure need. An even count averages the middle two: 1, 2, 3, 10 give 2.5. An empty
// vector gives 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Vertices are 1-based in the file and 0-based in the graph: "1 9" is stored as {0, 8}.
std::vector<Query> read_queries(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<Query> queries;
  for (int o = 0, d = 0; in >> o >> d;) queries.push_back({o - 1, d - 1});
  return queries;
}

// An index budget of 0 leaves out the index order, and 0 periods leaves out the lot-sizing
// instance.
struct Settings {
  std::vector<int> limits = {10, 50};
  ReplacementRule rule = ReplacementRule::hypervolume_sorted;
  double index_budget = 0;
  int periods = 2000;
};

// Runs the exact search on every query first and keeps its times and fronts by query index,
// because the bounded runs that follow are compared with the entry of the same index. Prints one
// exact row, one row per limit and, with an index budget, one more per limit.
void measure(const std::string& name, const ArcGraph& graph, const std::vector<Query>& queries,
             const Settings& settings) {
  // Built before any clock starts, so ms_reused leaves out its setup, while the free function
  // below pays for its own in every call.
  ParetoFrontSearch reused(graph);
  std::vector<double> exact_reused, exact_call, front;
  std::vector<std::vector<Label>> exact_fronts;
  for (const Query& q : queries) {
    double begin = process_cpu_seconds();
    const ParetoFrontResult r = reused.run(q.origin, q.destination);
    exact_reused.push_back(process_cpu_seconds() - begin);
    begin = process_cpu_seconds();
    // The same query again, for its time only. Naming the result puts its release after the clock
    // reading.
    const ParetoFrontResult again = pareto_front_search(graph, q.origin, q.destination);
    exact_call.push_back(process_cpu_seconds() - begin);
    exact_fronts.push_back(front_of(r.solutions));
    front.push_back(static_cast<double>(r.solutions.size()));
  }
  std::cout << std::fixed;
  std::cout << std::setw(8) << name << std::setw(8) << "exact" << std::setw(6) << "-" << std::setprecision(3)
            << std::setw(12) << median(exact_reused) * 1e3 << std::setw(12) << median(exact_call) * 1e3 << std::setw(10)
            << "1.000" << std::setw(9) << "1.0000" << std::setw(8) << median(front) << std::setw(8) << median(front)
            << std::setw(9) << "-" << '\n';
  for (const int k : settings.limits) {
    std::vector<double> seconds, ratio, hv, size;
    int faster = 0;
    for (std::size_t i = 0; i < queries.size(); ++i) {
      const double begin = process_cpu_seconds();
      // Only the search is inside the clock; measuring the quality of its front comes after.
      const SearchResult r = mospp_search(graph, queries[i].origin, queries[i].destination, k,
                                          SearchOptions{settings.rule, SearchOrder::lexicographic});
      const double t = process_cpu_seconds() - begin;
      seconds.push_back(t);
      // Compared with the per-call exact time, since this search is also one separate call per
      // query: 4 ms against 10 ms gives 0.4 and counts as faster, while a tie does not.
      ratio.push_back(t / exact_call[i]);
      if (t < exact_call[i]) ++faster;
      // A front without a hypervolume ratio enters the median as 0 rather than being dropped.
      hv.push_back(measure_quality(front_of(r.solutions), exact_fronts[i]).hypervolume_ratio.value_or(0));
      size.push_back(static_cast<double>(r.solutions.size()));
    }
    // The bounded search has no reused form here, so its one time fills both millisecond columns.
    // The ratio shown is the median of the per-query ratios, not the ratio of the two medians.
    std::cout << std::setw(8) << name << std::setw(8) << "lex" << std::setw(6) << k << std::setprecision(3)
              << std::setw(12) << median(seconds) * 1e3 << std::setw(12) << median(seconds) * 1e3 << std::setw(10)
              << median(ratio) << std::setprecision(4) << std::setw(9) << median(hv) << std::setw(8) << median(size)
              << std::setw(8) << median(front) << std::setw(6) << faster << '/' << queries.size() << '\n';
  }
  if (settings.index_budget > 0)
    for (const int k : settings.limits) {
      // Only the first query is run, so these rows hold single values, not medians.
      const Query q = queries.front();
      const double begin = process_cpu_seconds();
      SearchBudget budget;
      // The search may go on while this returns true; once the CPU time since `begin` reaches the
      // budget it returns false, which asks for a stop.
      budget.watch = [&](const SearchProgress&) { return process_cpu_seconds() - begin < settings.index_budget; };
      const SearchResult r = mospp_search(graph, q.origin, q.destination, k, settings.rule, budget);
      const double t = process_cpu_seconds() - begin;
      // The mark "index>" flags a run cut short: its time is the time until the stop, and its
      // front may be incomplete.
      std::cout << std::setw(8) << name << std::setw(8) << (r.stats.stopped ? "index>" : "index") << std::setw(6) << k
                << std::setprecision(3) << std::setw(12) << t * 1e3 << std::setw(12) << t * 1e3 << std::setw(10)
                << t / exact_call.front() << std::setprecision(4) << std::setw(9)
                << measure_quality(front_of(r.solutions), exact_fronts.front()).hypervolume_ratio.value_or(0)
                << std::setw(8) << r.solutions.size() << std::setw(8) << exact_fronts.front().size() << std::setw(9)
                << "1 query" << '\n';
    }
  std::cout << std::flush;
}

// "10,50" gives {10, 50}. stoi throws on an empty or non-numeric part, which main reports with the
// usage text.
std::vector<int> parse_limits(const std::string& text) {
  std::vector<int> limits;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) limits.push_back(std::stoi(part));
  return limits;
}

}  // namespace

}  // namespace mospp

// The try block wraps the whole body, so bad options, unreadable files and exceptions from a
// search all end in the one handler, with exit status 2.
int main(int argc, char** argv) try {
  using namespace mospp;
  std::string directory;
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Captures `i` by reference and moves it onto the value, so the loop does not read the value
    // as an argument of its own.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    if (a == "-h" || a == "--help") {
      std::cout << usage;
      return 0;
    } else if (a == "--version") {
      return print_version("mospp_orders");
    } else if (a == "--limits") {
      settings.limits = parse_limits(value());
    } else if (a == "--rule") {
      const std::string name = value();
      const auto rule = rule_from_name(name);
      if (!rule) throw std::invalid_argument("'" + name + "' is not a rule: expected one of " + rule_names());
      settings.rule = *rule;
    } else if (a == "--index-budget") {
      settings.index_budget = std::stod(value());
    } else if (a == "--lot-sizing") {
      settings.periods = std::stoi(value());
    } else if (directory.empty() && (a == "-" || !a.starts_with("-"))) {
      // A lone "-" is let in although it starts with a dash; a second directory finds `directory`
      // filled and is refused as unknown.
      directory = a;
    } else {
      throw std::invalid_argument("unknown argument " + a);
    }
  }
  if (directory.empty()) throw std::invalid_argument("no DIRECTORY given");
  std::vector<std::string> maps;
  // "-" leaves the list empty, so only the lot-sizing instance can run. Otherwise each
  // NAME.queries gives the base path DIRECTORY/NAME.
  if (directory != "-")
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      if (entry.path().extension() == ".queries") maps.push_back(entry.path().parent_path() / entry.path().stem());
  // Directory iteration has no set order; sorting keeps the rows in name order.
  std::sort(maps.begin(), maps.end());
  std::cout << "rule " << rule_name(settings.rule) << "; CPU milliseconds, medians over each query set\n";
  std::cout << std::setw(8) << "map" << std::setw(8) << "solver" << std::setw(6) << "K" << std::setw(12) << "ms_reused"
            << std::setw(12) << "ms_call" << std::setw(10) << "ratio" << std::setw(9) << "HV" << std::setw(8)
            << "points" << std::setw(8) << "exact" << std::setw(9) << "faster" << '\n';
  for (const std::string& base : maps) {
    const ArcGraph graph = read_dimacs_pair_arcs_files(base + ".d.gr", base + ".t.gr");
    measure(std::filesystem::path(base).filename().string(), graph, read_queries(base + ".queries"), settings);
  }
  if (settings.periods > 0) {
    GeneratorOptions options;
    options.family = Family::lot_sizing;
    options.lot_sizing.periods = settings.periods;
    // The ranges of the scale tests, which keep every route cost exact.
    options.lot_sizing.demand_low = 1;
    options.lot_sizing.demand_high = 7;
    options.lot_sizing.holding_low = 0;
    options.lot_sizing.holding_high = 1;
    // The instance is generated as text in memory and parsed from there, so no file is written.
    std::istringstream text(instance_text(options));
    const ArcGraph graph = read_instance_arcs(text, "lot-sizing");
    // A single query from the first vertex to the last, so each median is that query's own value.
    measure("lot" + std::to_string(settings.periods), graph, {{0, graph.vertex_count() - 1}}, settings);
  }
  return 0;
} catch (const std::exception& e) {
  using namespace mospp;
  std::cerr << "mospp_orders: " << e.what() << '\n' << usage;
  return 2;
}
