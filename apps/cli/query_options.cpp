// Shared command-line options, graph loading and number text of the tools.
#include "tool_options.h"

#include <time.h>

#include <CLI/CLI.hpp>
#include <charconv>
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
  instance->excludes(dimacs);
  app.add_option("--from", options.from, "Origin vertex, counted from 1")->capture_default_str()->type_name("V");
  app.add_option_function<int>(
         "--to", [&options](const int& v) { options.to = v; }, "Destination vertex, counted from 1 [default: the last]")
      ->type_name("V");
}

void check_query_options(const QueryOptions& options) {
  if (options.instance.empty() && options.dimacs.empty())
    throw UsageError("no graph given: name an INSTANCE file or --dimacs DISTANCE.gr TIME.gr");
}

ArcGraph load_graph(const QueryOptions& options) {
  if (!options.dimacs.empty()) return flatten(read_dimacs_pair_files(options.dimacs.at(0), options.dimacs.at(1)));
  return read_instance_arcs_file(options.instance);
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
