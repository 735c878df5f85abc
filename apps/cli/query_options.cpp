// The query options of the tools, and graph loading.
#include "query_options.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "dimacs.h"
#include "exit_status.h"
#include "instance.h"

// Turns the command line into a graph and a query on it. The options are registered first, each
// writing into the caller's QueryOptions, which therefore has to outlive the parsing; the parse
// then fills them. The graph is loaded before the query is resolved, because the default
// destination and the range check need its vertex count. Vertices count from 1 in the options and
// messages, and from 0 in the Query handed on.
void add_query_options(CLI::App& app, QueryOptions& options) {
  CLI::Option* instance =
      app.add_option("INSTANCE", options.instance, "Instance file (n, then 'from to distance length' lines)")
          ->type_name("FILE");
  CLI::Option* dimacs =
      app.add_option("--dimacs", options.dimacs, "DIMACS pair in place of INSTANCE: first cost, second cost")
          ->expected(2)
          ->type_name("FILE");
  instance->excludes(dimacs);
  app.add_option("--from", options.from, "Origin vertex, counted from 1")->capture_default_str()->type_name("V");
  app.add_option_function<int>(
         "--to", [&options](const int& v) { options.to = v; }, "Destination vertex, counted from 1 [default: the last]")
      ->type_name("V");
}

bool parse_query_command_line(CLI::App& app, const QueryOptions& options, int argc, char** argv) {
  // CLI11 derives Success from ParseError, so its handler has to come first; otherwise a request
  // for help would end as a UsageError.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success&) {
    std::cout << app.help();
    return false;
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  if (options.instance.empty() && options.dimacs.empty())
    throw UsageError("no graph given: name an INSTANCE file or --dimacs DISTANCE.gr TIME.gr");
  return true;
}

namespace {

constexpr const char* standard_input_name = "standard input";

// A file to read, or standard input for "-".
class InputFile {
 public:
  explicit InputFile(const std::string& path) {
    if (path != "-") file_ = open_input_file(path);
  }
  // The reference points into this object or to std::cin, so the InputFile must outlive the
  // reading.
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
    // Both names would read the same std::cin, and the first file would use up the bytes of the
    // second.
    if (first == "-" && second == "-")
      throw UsageError("--dimacs: only one of the two files can be standard input ('-')");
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

Query resolve_query(const QueryOptions& options, int vertex_count) {
  const int n = vertex_count;
  // Without --to the destination is the last vertex: with 5 vertices it is 5 here and 4 in the
  // Query.
  const int to = options.to.value_or(n);
  const auto check = [n](const char* name, int v) {
    // On a graph without vertices every value fails here, so no Query with a negative vertex comes
    // out.
    if (v < 1 || v > n)
      throw UsageError(std::string(name) + " " + std::to_string(v) + " is not a vertex: the graph has vertices 1.." +
                       std::to_string(n));
  };
  check("--from", options.from);
  check("--to", to);
  return Query{options.from - 1, to - 1};
}
