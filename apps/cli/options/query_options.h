// The query options of mospp_solve and mospp_sweep: where the graph comes
// from, the origin and the destination; integer options with their range,
// and what the programs that read graphs say about what they read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/query.h>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace mospp {

// The rule of the costs, for the help of every program that reads graphs:
// of instance files alone, and of both instance files and DIMACS pairs.
extern const char* const instance_cost_note;
extern const char* const cost_rule_note;

// Registers an integer option NAME that takes values in lo..hi and hands
// them to `store`. Anything else is a usage error that names the option and
// the range: "--runs: 0 is not in 1..2147483647", "--runs: 'x' is not an
// integer in 1..2147483647".
CLI::Option* add_integer_option(CLI::App& app, const std::string& name, std::function<void(int)> store, int lo, int hi,
                                const std::string& description);

// Where the graph comes from and which query to run. Vertex numbers here are
// the files' own, counted from 1.
struct QueryOptions {
  std::string instance;             // an instance file, or empty with --dimacs
  std::vector<std::string> dimacs;  // DISTANCE.gr TIME.gr, or empty
  int from = 1;                     // origin
  std::optional<int> to;            // destination; the last vertex when empty
  bool to_all = false;              // --to all: every vertex (mospp_solve --exact only)
};

// Registers INSTANCE, --dimacs, --from and --to on `app`, writing into
// `options`, which must outlive the parsing.
void add_query_options(CLI::App& app, QueryOptions& options);

// Parses the command line with `app`, which gets --version. Returns false
// when the help or the version was asked for and has been printed; throws UsageError on a wrong command line or
// when not exactly one graph source was given.
bool parse_query_command_line(CLI::App& app, const QueryOptions& options, int argc, char** argv);

// Reads the instance file or the DIMACS pair, and reports on standard error
// (see report_reading in read_report.h); a file named "-" is standard input, which only one of
// them may be. Throws InstanceOpenError, InstanceError or UsageError.
// With `source`, also the SHA-256 of each file read, all of its bytes.
struct GraphSource {
  std::vector<std::string> sha256;  // 64 hex digits: one for an instance, two for a DIMACS pair
};
// With `integer_costs` (--sums integer), the weights of a DIMACS pair are read
// as integers into it, one pair per arc (read_dimacs_pair_integer_arcs); an
// instance or binary file leaves it empty, its costs being the graph's.
ArcGraph load_graph(const QueryOptions& options, std::string_view program, bool quiet, GraphSource* source = nullptr,
                    std::vector<std::pair<std::int64_t, std::int64_t>>* integer_costs = nullptr);
// The graph's name for the output: the instance path, or both DIMACS paths
// separated by a space.
std::string graph_name(const QueryOptions& options);

// Throws UsageError when --from or --to lies outside 1..vertex_count, or
// with --to all.
Query resolve_query(const QueryOptions& options, int vertex_count);
// The 0-based origin alone, for --to all. Throws UsageError when --from lies
// outside 1..vertex_count.
int resolve_origin(const QueryOptions& options, int vertex_count);

}  // namespace mospp
