// Shared command-line options, graph loading and number text of the tools.
#include "tool_options.h"

#include <time.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <system_error>

#include "dimacs.h"
#include "instance.h"

void finish_output() {
  std::cout.flush();
  if (!std::cout) throw OutputError("cannot write to standard output");
}

int failure_exit_status(std::string_view program, std::string_view usage) {
  try {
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
    std::cerr << program << ": " << e.what() << '\n';
  }
  return 1;
}

const char* const instance_cost_note =
    "An instance file holds the vertex count, then records 'from to distance length'; the arc from -> to gets\n"
    "the costs (distance, length * |to - from|).";

const char* const cost_rule_note =
    "An instance file holds the vertex count, then records 'from to distance length'; the arc from -> to gets\n"
    "the costs (distance, length * |to - from|). A DIMACS pair gives both costs as they stand: the weight in\n"
    "the first file is the first cost, the weight in the second file the second.";

CLI::Option* add_integer_option(CLI::App& app, const std::string& name, std::function<void(int)> store, int lo, int hi,
                                const std::string& description) {
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  const auto value_of = [](const std::string& text, long long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
  };
  return app
      .add_option_function<std::string>(
          name,
          [store, value_of](const std::string& text) {
            long long value = 0;
            value_of(text, value);
            store(static_cast<int>(value));
          },
          description)
      ->check(CLI::Validator(
          [lo, hi, range, value_of](std::string& text) -> std::string {
            long long value = 0;
            if (!value_of(text, value)) return "'" + text + "' is not an integer in " + range;
            if (value < lo || value > hi) return text + " is not in " + range;
            return std::string();
          },
          ""));
}

void add_query_options(CLI::App& app, QueryOptions& options) {
  CLI::Option* instance =
      app.add_option("INSTANCE", options.instance, "Instance file (n, then 'from to distance length' lines)")->type_name("FILE");
  CLI::Option* dimacs = app.add_option("--dimacs", options.dimacs, "DIMACS pair in place of INSTANCE: first cost, second cost")
                            ->expected(2)
                            ->type_name("FILE");
  instance->excludes(dimacs);
  add_integer_option(
      app, "--from", [&options](int v) { options.from = v; }, INT_MIN, INT_MAX, "Origin vertex, counted from 1")
      ->default_str(std::to_string(options.from))
      ->type_name("V");
  add_integer_option(
      app, "--to", [&options](int v) { options.to = v; }, INT_MIN, INT_MAX,
      "Destination vertex, counted from 1 [default: the last]")
      ->type_name("V");
}

void check_query_options(const QueryOptions& options) {
  if (options.instance.empty() && options.dimacs.empty())
    throw UsageError("no graph given: name an INSTANCE file or --dimacs DISTANCE.gr TIME.gr");
}

ArcGraph load_graph(const QueryOptions& options, std::string_view program, bool quiet) {
  if (!options.dimacs.empty()) {
    ArcGraph graph = flatten(read_dimacs_pair_files(options.dimacs.at(0), options.dimacs.at(1)));
    report_reading(program, options.dimacs.at(0) + " and " + options.dimacs.at(1), ReadNotes{}, graph.vertex_count(),
                   graph.arcs.size(), quiet);
    return graph;
  }
  ReadNotes notes;
  ArcGraph graph = read_instance_arcs_file(options.instance, &notes);
  report_reading(program, options.instance, notes, graph.vertex_count(), graph.arcs.size(), quiet);
  return graph;
}

void report_reading(std::string_view program, const std::string& source, const ReadNotes& notes, int vertices,
                    std::size_t arcs, bool quiet) {
  const std::string lost = lost_record_warning(source, notes);
  if (!lost.empty()) std::cerr << program << ": warning: " << lost << '\n';
  if (!quiet)
    std::cerr << program << ": read " << vertices << (vertices == 1 ? " vertex and " : " vertices and ") << arcs
              << (arcs == 1 ? " arc" : " arcs") << " from " << source << '\n';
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
  return Query{options.from - 1, to - 1};
}

namespace {

// More limits than this in one list are surely a typing error.
constexpr std::size_t most_limits = 100000;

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
    if (limits.size() == most_limits) throw UsageError("--limits: more than " + std::to_string(most_limits) + " limits");
    limits.push_back(k);
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      add(limit_value(item, item));
    } else {
      const int a = limit_value(item.substr(0, colon), item);
      const int b = limit_value(item.substr(colon + 1), item);
      const int step = a <= b ? 1 : -1;
      for (int k = a; k != b; k += step) add(k);
      add(b);
    }
    if (comma == std::string_view::npos) return limits;
    start = comma + 1;
  }
}

std::string float_text(float x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string double_text(double x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string seconds_text(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%#.9g", seconds);
  return buffer;
}

std::string path_text(const std::vector<int>& path) {
  std::string text;
  for (const int v : path) {
    if (!text.empty()) text.push_back(' ');
    text += std::to_string(v + 1);
  }
  return text;
}

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
