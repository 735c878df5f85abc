// Shared command-line options, graph loading and number text of the tools.
#include "tool_options.h"

#include <time.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <system_error>

#include "dimacs.h"
#include "instance.h"

// Holds what the command-line tools share: registering and checking options, loading the graph,
// running a search under a time limit with progress lines, and writing numbers and paths as text.
// Options are registered first, filled in by the parser, then checked and used. Vertices count
// from 1 on the command line and in printed paths, but from 0 inside. Bad usage and failed output
// are thrown as exceptions, which one function turns into a message and an exit status.
void finish_output() {
  std::cout.flush();
  if (!std::cout) throw OutputError("cannot write to standard output");
}

DataOutput::DataOutput(const std::string& path) : path_(path) {
  // An empty path stands for standard output, and no file is opened.
  if (path_.empty()) return;
  file_.open(path_, std::ios::binary | std::ios::trunc);
  if (!file_.is_open()) throw OutputError("cannot open '" + path_ + "' for writing: " + std::strerror(errno));
}

namespace {

OutputError write_error(const std::string& path) {
  if (path.empty()) return OutputError("cannot write to standard output");
  // Read before the message is put together, since building strings may change `errno`.
  const int reason = errno;
  return OutputError("cannot write to '" + path + "'" + (reason != 0 ? ": " + std::string(std::strerror(reason)) : ""));
}

}  // namespace

// Looks at the stream's state without flushing, so a failure to write data still in the buffer
// shows only in `finish`.
void DataOutput::check() {
  if (!stream()) throw write_error(path_);
}

void DataOutput::finish() {
  if (path_.empty()) {
    finish_output();
    return;
  }
  // Cleared so that a value left by some earlier call is not given as the reason; if it is still
  // zero, the message names none.
  errno = 0;
  file_.flush();
  if (!file_) throw write_error(path_);
  // Closing can fail after a good flush, hence the second test.
  file_.close();
  if (!file_) throw write_error(path_);
}

int failure_exit_status(std::string_view program, std::string_view usage) {
  try {
    // Throws the exception now being handled again, so this must be called from a catch block;
    // without one, `throw;` terminates the program. An exception of a type not listed below leaves
    // this function.
    throw;
  } catch (const UsageError& e) {
    std::cerr << program << ": " << e.what() << '\n'
              << usage << '\n'
              << "Run '" << program << " --help' for more information.\n";
    return 2;
  } catch (const InstanceOpenError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const InstanceError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const OutputError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << program << ": out of memory\n";
  } catch (const std::length_error& e) {
    // Containers throw this when asked for more than they can hold, and so do the path records
    // when their numbers run out.
    std::cerr << program << ": out of memory (" << e.what() << ")\n";
  }
  return 1;
}

void add_query_options(CLI::App& app, QueryOptions& options) {
  CLI::Option* instance =
      app.add_option("INSTANCE", options.instance, "Instance file (n, then 'from to distance length' lines)")->type_name("FILE");
  CLI::Option* dimacs = app.add_option("--dimacs", options.dimacs, "DIMACS pair in place of INSTANCE: first cost, second cost")
                            ->expected(2)
                            ->type_name("FILE");
  // The parser refuses a command line that gives both.
  instance->excludes(dimacs);
  app.add_option("--from", options.from, "Origin vertex, counted from 1")->capture_default_str()->type_name("V");
  // Stored through a function, so that `options.to` stays empty unless the option is given; the
  // default needs the vertex count, which is known only after loading.
  app.add_option_function<int>(
         "--to", [&options](const int& v) { options.to = v; }, "Destination vertex, counted from 1 [default: the last]")
      ->type_name("V");
}

void check_query_options(const QueryOptions& options) {
  if (options.instance.empty() && options.dimacs.empty())
    throw UsageError("no graph given: name an INSTANCE file or --dimacs DISTANCE.gr TIME.gr");
}

namespace {

constexpr const char* standard_input_name = "standard input";

// A file to read, or standard input for "-".
class InputFile {
 public:
  explicit InputFile(const std::string& path) {
    // For "-" the file stays closed, which is how `stream` knows to return standard input.
    if (path != "-") file_ = open_input_file(path);
  }
  std::istream& stream() { return file_.is_open() ? static_cast<std::istream&>(file_) : std::cin; }

 private:
  std::ifstream file_;
};

std::string input_name(const std::string& path) { return path == "-" ? standard_input_name : path; }

}  // namespace

ArcGraph load_graph(const QueryOptions& options) {
  if (!options.dimacs.empty()) {
    const std::string& first = options.dimacs.at(0);
    const std::string& second = options.dimacs.at(1);
    // Both readers would draw on the same stream, and the first would take the lines of the
    // second.
    if (first == "-" && second == "-") throw UsageError("--dimacs: only one of the two files can be standard input ('-')");
    InputFile first_in(first), second_in(second);
    return flatten(read_dimacs_pair(first_in.stream(), input_name(first), second_in.stream(), input_name(second)));
  }
  InputFile in(options.instance);
  return read_instance_arcs(in.stream(), input_name(options.instance));
}

std::string graph_name(const QueryOptions& options) {
  if (options.dimacs.empty()) return options.instance;
  return options.dimacs.at(0) + ' ' + options.dimacs.at(1);
}

void add_long_run_options(CLI::App& app, LongRunOptions& options) {
  app.add_option("--time-limit", options.time_limit_text,
                 "Stop each search after this many seconds (wall clock) and print what the destination holds then; "
                 "exit status 3")
      ->type_name("SECONDS");
  app.add_flag("--progress", options.progress,
               "Progress of a search that runs for more than a second on standard error, also when it is not a "
               "terminal");
}

void check_long_run_options(LongRunOptions& options) {
  if (options.time_limit_text.empty()) return;
  const std::string& text = options.time_limit_text;
  double value = 0.0;
  // `from_chars` stops at the first character that does not fit, so "5s" is caught by comparing
  // `end` with the end of the text. It accepts "inf" and "nan", which `isfinite` turns away.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0.0)
    throw UsageError("--time-limit: '" + text + "' is not a number of seconds above 0");
  options.time_limit = value;
}

bool standard_error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

SearchWatch::SearchWatch(std::string_view program, const LongRunOptions& options, bool show_progress)
    : program_(program),
      time_limit_(options.time_limit),
      show_progress_(show_progress),
      terminal_(standard_error_is_terminal()) {}

SearchResult SearchWatch::search(const ArcGraph& nodes, const Query& query, int max_size, std::string_view what) const {
  // Without a limit or progress the search runs with no watch to call.
  if (time_limit_ <= 0.0 && !show_progress_) return mospp_search(nodes, query.origin, query.destination, max_size);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point begin = Clock::now();
  // The first progress line after a second, then one a second.
  double next_line = 1.0;
  bool shown = false;
  SearchBudget budget;
  budget.watch = [&](const SearchProgress& progress) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    // Returning false asks the search to stop. The limit is tested only when the search calls the
    // watch, so it may be passed by a little.
    if (time_limit_ > 0.0 && elapsed >= time_limit_) return false;
    if (show_progress_ && elapsed >= next_line) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.0f", elapsed);
      // On a terminal each line overwrites the one before: back to the start, then erase whatever
      // is left of a longer text. Elsewhere each gets a line of its own.
      std::cerr << (terminal_ ? "\r" : "") << program_ << ": " << what << ": " << seconds << " s, "
                << progress.vertices_taken() << " vertices taken, " << progress.labels_stored() << " labels stored"
                << (terminal_ ? "\x1b[K" : "\n") << std::flush;
      shown = true;
      // The next whole second: after a line at 3.7 s the next is due at 4.0 s. Seconds missed in a
      // long gap are skipped, not made up for in a burst.
      next_line = std::floor(elapsed) + 1.0;
    }
    return true;
  };
  SearchResult result = mospp_search(nodes, query.origin, query.destination, max_size, budget);
  if (shown && terminal_) std::cerr << "\r\x1b[K" << std::flush;
  return result;
}

Query resolve_query(const QueryOptions& options, int vertex_count) {
  const int n = vertex_count;
  const int to = options.to.value_or(n);
  const auto check = [n](const char* name, int v) {
    if (v < 1 || v > n)
      throw UsageError(std::string(name) + " " + std::to_string(v) + " is not a vertex: the graph has vertices 1.." +
                       std::to_string(n));
  };
  check("--from", options.from);
  check("--to", to);
  // From the user's count to the inner one: `--from 1 --to 5` becomes 0 and 4.
  return Query{options.from - 1, to - 1};
}

namespace {

// More limits than this in one list are surely a typing error.
constexpr std::size_t most_limits = 100000;

// `text` is the number to read, `item` the whole list entry it came from, quoted so that the user
// can find it.
int limit_value(std::string_view text, std::string_view item) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw UsageError("--limits: '" + std::string(item) + "' is not a limit or a range A:B of limits");
  if (value < 1) throw UsageError("--limits: the label limit " + std::string(text) + " is below 1");
  return value;
}

}  // namespace

std::vector<int> parse_limits(std::string_view text) {
  std::vector<int> limits;
  const auto add = [&limits](int k) {
    // Tested before each addition, so a range such as 1:2000000000 ends here after 100000 values
    // instead of filling memory.
    if (limits.size() == most_limits) throw UsageError("--limits: more than " + std::to_string(most_limits) + " limits");
    limits.push_back(k);
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // An empty entry, as after the comma in "3,", is kept and then refused by `limit_value`.
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    // Only the first colon splits: "1:2:3" leaves "2:3" as the upper end, which is refused as a
    // number.
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      add(limit_value(item, item));
    } else {
      const int a = limit_value(item.substr(0, colon), item);
      const int b = limit_value(item.substr(colon + 1), item);
      const int step = a <= b ? 1 : -1;
      for (int k = a; k != b; k += step) add(k);
      // The end is added outside the loop, so `k` never steps past it, even at the largest int.
      // 5:3 gives 5, 4, 3, and 4:4 gives a single 4.
      add(b);
    }
    if (comma == std::string_view::npos) return limits;
    start = comma + 1;
  }
}

std::string float_text(float x) {
  char buffer[64];
  // The shortest text that reads back as the same float. It has no terminating zero, so
  // `result.ptr` marks its end.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

// Separate from `float_text` because shortest depends on the type: 0.1f prints as 0.1 there, but
// widened to double it would print as 0.10000000149011612.
std::string double_text(double x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string seconds_text(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9f", seconds);
  return buffer;
}

std::string path_text(const std::vector<int>& path) {
  std::string text;
  for (const int v : path) {
    if (!text.empty()) text.push_back(' ');
    // Back to counting from 1: the path 0, 4 prints as "1 5".
    text += std::to_string(v + 1);
  }
  return text;
}

// Processor time of all threads of the process together, so it can grow faster than the wall
// clock.
double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
