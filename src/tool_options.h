// Command-line pieces, graph loading and output text shared by mospp_solve
// and mospp_sweep.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "instance.h"
#include "mospp.h"

namespace CLI {
class App;
class Option;
}

// A wrong command line; what() says what is wrong. The tools exit with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard output could not be written. The tools exit with 1.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Flushes standard output; throws OutputError when writing it failed.
void finish_output();

// Call inside a catch (...) block: writes "PROGRAM: what went wrong" (and the
// usage line for a UsageError) to standard error and returns the exit status:
// 2 for a wrong command line, 1 for a bad or missing graph file, exhausted
// memory, a size beyond a limit of the program (std::length_error, its text)
// or unwritable output. Rethrows anything else.
int failure_exit_status(std::string_view program, std::string_view usage);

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
  std::string instance;               // an instance file, or empty with --dimacs
  std::vector<std::string> dimacs;    // DISTANCE.gr TIME.gr, or empty
  int from = 1;                       // origin
  std::optional<int> to;              // destination; the last vertex when empty
};

// Registers INSTANCE, --dimacs, --from and --to on `app`, writing into
// `options`, which must outlive the parsing.
void add_query_options(CLI::App& app, QueryOptions& options);
// After parsing: exactly one graph source was given. Throws UsageError.
void check_query_options(const QueryOptions& options);

// Reads the instance file or the DIMACS pair, and reports on standard error
// (see report_reading). Throws InstanceOpenError or InstanceError.
ArcGraph load_graph(const QueryOptions& options, std::string_view program, bool quiet);

// Writes to standard error what the reading of `source` gave: the warning
// about records lost on skipped lines, if any, and, unless `quiet`, the line
// "PROGRAM: read N vertices and M arcs from SOURCE".
void report_reading(std::string_view program, const std::string& source, const ReadNotes& notes, int vertices,
                    std::size_t arcs, bool quiet);

// The query with 0-based vertex indices.
struct Query {
  int origin;
  int destination;
};
// Throws UsageError when --from or --to lies outside 1..vertex_count.
Query resolve_query(const QueryOptions& options, int vertex_count);

// Label limits: a comma-separated list of items, each a limit K or an
// inclusive range A:B counted up or down ("50:1", "1,2,5:3"); every limit at
// least 1. Throws UsageError.
std::vector<int> parse_limits(std::string_view text);

// The shortest decimal text that reads back to the same 32-bit float.
std::string float_text(float x);
// The shortest decimal text that reads back to the same double.
std::string double_text(double x);
// Seconds with nine significant digits, trailing zeros kept ("%#.9g").
std::string seconds_text(double seconds);
// A route's vertices as 1-based numbers separated by single spaces.
std::string path_text(const std::vector<int>& path);

// CPU time of the process in seconds (CLOCK_PROCESS_CPUTIME_ID).
double process_cpu_seconds();
