// Command-line pieces, graph loading and output text shared by mospp_solve
// and mospp_sweep.
#pragma once

#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mospp.h"

namespace CLI {
class App;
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

// Where a tool's data goes: standard output, or the file of -o FILE.
class DataOutput {
 public:
  // Standard output when `path` is empty, else the file, created or
  // emptied. Throws OutputError ("cannot open 'FILE' for writing: REASON").
  explicit DataOutput(const std::string& path);
  DataOutput(const DataOutput&) = delete;
  DataOutput& operator=(const DataOutput&) = delete;
  std::ostream& stream() { return path_.empty() ? static_cast<std::ostream&>(std::cout) : file_; }
  // Throws OutputError when a write has failed so far.
  void check();
  // Flushes (and closes the file); throws OutputError when writing failed.
  void finish();

 private:
  std::string path_;
  std::ofstream file_;
};

// The exit status of a tool whose search stopped at --time-limit.
constexpr int stopped_exit_status = 3;

// Call inside a catch (...) block: writes "PROGRAM: what went wrong" (and the
// usage line for a UsageError) to standard error and returns the exit status:
// 2 for a wrong command line, 1 for a bad or missing graph file, exhausted
// memory or unwritable output. Rethrows anything else.
int failure_exit_status(std::string_view program, std::string_view usage);

// Where the graph comes from and which query to run. Vertex numbers here are
// the files' own, counted from 1.
struct QueryOptions {
  std::string instance;               // an instance file, or empty with --dimacs
  std::vector<std::string> dimacs;    // DISTANCE.gr TIME.gr, or empty
  int from = 1;                       // origin
  std::optional<int> to;              // destination; the last vertex when empty
};

// The query with 0-based vertex indices.
struct Query {
  int origin;
  int destination;
};

// Registers INSTANCE, --dimacs, --from and --to on `app`, writing into
// `options`, which must outlive the parsing.
void add_query_options(CLI::App& app, QueryOptions& options);
// After parsing: exactly one graph source was given. Throws UsageError.
void check_query_options(const QueryOptions& options);

// Reads the instance file or the DIMACS pair; a file named "-" is standard
// input, which only one of them may be. Throws InstanceOpenError,
// InstanceError or UsageError.
ArcGraph load_graph(const QueryOptions& options);
// The graph's name for the output: the instance path, or both DIMACS paths
// separated by a space.
std::string graph_name(const QueryOptions& options);

// Long searches: a time limit and a progress display on standard error.
struct LongRunOptions {
  std::string time_limit_text;  // as given, or empty
  double time_limit = 0.0;      // wall-clock seconds per search; 0: none
  bool progress = false;        // --progress
};
// Registers --time-limit and --progress on `app`.
void add_long_run_options(CLI::App& app, LongRunOptions& options);
// After parsing: --time-limit is a positive finite number. Throws UsageError.
void check_long_run_options(LongRunOptions& options);

// Runs searches under the time limit and shows their progress: a line on
// standard error about every second once a search has run for a second,
// rewritten in place on a terminal. Without a time limit and without
// progress, a search runs with no budget at all.
class SearchWatch {
 public:
  SearchWatch(std::string_view program, const LongRunOptions& options, bool show_progress);
  // `what` names the search in the progress lines.
  SearchResult search(const ArcGraph& nodes, const Query& query, int max_size, std::string_view what) const;
  double time_limit() const { return time_limit_; }

 private:
  std::string program_;
  double time_limit_;
  bool show_progress_;
  bool terminal_;
};
// True when standard error is a terminal.
bool standard_error_is_terminal();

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
// Seconds in fixed notation with nine decimals ("%.9f").
std::string seconds_text(double seconds);
// A route's vertices as 1-based numbers separated by single spaces.
std::string path_text(const std::vector<int>& path);

// CPU time of the process in seconds (CLOCK_PROCESS_CPUTIME_ID).
double process_cpu_seconds();
