// The query options of the tools, and graph loading.
#include "cli/options/query_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <system_error>

#include <mospp/binary_graph.h>
#include <mospp/dimacs.h>
#include <mospp/instance.h>
#include "cli/common/command_line.h"
#include "cli/common/exit_status.h"
#include "cli/common/output_file.h"
#include "cli/common/read_report.h"
#include "cli/common/sha256.h"
#include "cli/common/text.h"

// Registers the options that choose a graph, an origin and a destination, then checks them and
// reads the graph. A program calls add_query_options first, then parse_query_command_line, then
// load_graph. Range checks on vertices have to wait for the graph, so resolve_query and
// resolve_origin come last: they take its vertex count and turn the 1-based numbers of the options
// into 0-based ones.
#define MOSPP_INSTANCE_COST_NOTE                                                                              \
  "An instance file holds the vertex count, then records 'from to distance length'; the arc from -> to gets " \
  "the costs (distance, length * |to - from|)."
namespace mospp {

// The extern declaration in the header gives this pointer external linkage; a const at namespace
// scope would otherwise be private to this file.
const char* const instance_cost_note = MOSPP_INSTANCE_COST_NOTE;
// The shared text is a macro because only adjacent literals are joined at compile time; the
// pointer above could not be extended this way.
const char* const cost_rule_note = MOSPP_INSTANCE_COST_NOTE
    " A DIMACS pair gives both costs as they stand: the weight in "
    "the first file is the first cost, the weight in the second file the second.";
#undef MOSPP_INSTANCE_COST_NOTE

CLI::Option* add_integer_option(CLI::App& app, const std::string& name, std::function<void(int)> store, int lo, int hi,
                                const std::string& description) {
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  // True only when the whole text is one integer: "12x" stops before the x and fails, as do "+5",
  // " 5" and an empty text. A number too large for long long fails too, and so is reported as not
  // an integer.
  const auto value_of = [](const std::string& text, long long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
  };
  return app
      .add_option_function<std::string>(
          name,
          [store, value_of](const std::string& text) {
            long long value = 0;
            // The result can be ignored: CLI11 runs the check below before this callback, so the
            // text has already been accepted. For the same reason the cast to int loses nothing,
            // since lo and hi are ints.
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
      app.add_option("INSTANCE", options.instance, "Instance file (n, then 'from to distance length' lines)")
          ->type_name("FILE");
  CLI::Option* dimacs =
      app.add_option("--dimacs", options.dimacs, "DIMACS pair in place of INSTANCE: first cost, second cost")
          ->expected(2)
          ->type_name("FILE");
  // CLI11 refuses the two together; the case of neither is left to parse_query_command_line.
  instance->excludes(dimacs);
  // The whole range of int is let through, so 0 or -3 passes here and is refused by check_vertex
  // once the number of vertices is known.
  add_integer_option(
      app, "--from", [&options](int v) { options.from = v; }, INT_MIN, INT_MAX, "Origin vertex, counted from 1")
      ->default_str(std::to_string(options.from))
      ->type_name("V");
  // An integer, or "all" where the program takes every vertex as a
  // destination (resolve_query refuses it).
  app.add_option_function<std::string>(
         "--to",
         [&options](const std::string& text) {
           if (text == "all") {
             options.to_all = true;
             return;
           }
           // The check below has parsed the same text into an int, so this conversion cannot fail.
           int v = 0;
           std::from_chars(text.data(), text.data() + text.size(), v);
           options.to = v;
         },
         "Destination vertex, counted from 1 [default: the last]; 'all' with --exact: every vertex")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Parsing straight into an int makes 3000000000 fail as out of range, so it gets the
            // same message as a word.
            int v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (text == "all" || (ec == std::errc() && end == text.data() + text.size() && !text.empty()))
              return std::string();
            return "'" + text + "' is neither an integer nor 'all'";
          },
          ""))
      ->type_name("V");
}

bool parse_query_command_line(CLI::App& app, const QueryOptions& options, int argc, char** argv) {
  // This return must come before the test for a graph, or --help alone would be refused for naming
  // none.
  if (!parse_command_line(app, argc, argv)) return false;
  if (options.instance.empty() && options.dimacs.empty())
    throw UsageError("no graph given: name an INSTANCE file or --dimacs DISTANCE.gr TIME.gr");
  return true;
}

namespace {

constexpr const char* standard_input_name = "standard input";

// A file to read, or standard input for "-", read through a SHA-256 of its
// bytes.
class InputFile {
 public:
  explicit InputFile(const std::string& path) {
    if (path != "-") file_ = open_input_file(path);
    // For "-" the file was never opened, so is_open() picks std::cin. The cast gives both branches
    // the type std::istream&, which the conditional needs to yield a reference. The reader is made
    // here, not in an initializer list, because the choice depends on the file having been opened.
    hashed_ = std::make_unique<HashingInput>(file_.is_open() ? static_cast<std::istream&>(file_) : std::cin, digest_);
  }
  std::istream& stream() { return *hashed_; }
  // The digest of all of the file: what the reader left unread is read
  // first, so that it is the digest of sha256sum.
  std::string sha256() {
    // A reader that reached the end leaves the stream's state bits set, and ignore() would then
    // extract nothing.
    hashed_->clear();
    // The largest streamsize means no limit, so this runs to the end of the input. Nothing can be
    // read from stream() afterwards.
    hashed_->ignore(std::numeric_limits<std::streamsize>::max());
    return digest_.hex_digest();
  }

 private:
  std::ifstream file_;
  Sha256 digest_;
  // Declared last so that it is destroyed first, before the file and the digest it was built on.
  std::unique_ptr<HashingInput> hashed_;
};

std::string input_name(const std::string& path) { return path == "-" ? standard_input_name : path; }

}  // namespace

ArcGraph load_graph(const QueryOptions& options, std::string_view program, bool quiet, GraphSource* source,
                    std::vector<std::pair<std::int64_t, std::int64_t>>* integer_costs) {
  // Cleared before the kind of graph is known, so a vector used before holds no old costs when an
  // instance file is read.
  if (integer_costs != nullptr) integer_costs->clear();
  if (!options.dimacs.empty()) {
    // The option takes exactly two values, so a list that is not empty has both; at() would throw
    // on a shorter one.
    const std::string& first = options.dimacs.at(0);
    const std::string& second = options.dimacs.at(1);
    // Both readers would otherwise draw on the one std::cin, and the first would take input meant
    // for the second.
    if (first == "-" && second == "-")
      throw UsageError("--dimacs: only one of the two files can be standard input ('-')");
    InputFile first_in(first), second_in(second);
    DimacsNotes notes;
    // Only the second reader is given notes; with integer costs they keep their initial state.
    ArcGraph graph = integer_costs != nullptr
                         ? read_dimacs_pair_integer_arcs(first_in.stream(), input_name(first), second_in.stream(),
                                                         input_name(second), *integer_costs)
                         : read_dimacs_pair_arcs(first_in.stream(), input_name(first), second_in.stream(),
                                                 input_name(second), &notes);
    // Advice about the files rather than a doubt about what was read: this
    // reader takes such weights exactly, so --quiet leaves it out.
    if (const std::string warning = dimacs_notes_warning(notes); !warning.empty() && !quiet)
      std::cerr << program << ": warning: " << warning << '\n';
    report_reading(program, input_name(first) + " and " + input_name(second), ReadNotes{}, graph.vertex_count(),
                   graph.arcs.size(), quiet);
    // Taken after the graph has been read, because sha256() uses up the rest of each stream.
    // Without a source that rest stays unread.
    if (source != nullptr) source->sha256 = {first_in.sha256(), second_in.sha256()};
    return graph;
  }
  InputFile in(options.instance);
  ReadNotes notes;
  ArcGraph graph = read_graph_arcs(in.stream(), input_name(options.instance), &notes);
  report_reading(program, input_name(options.instance), notes, graph.vertex_count(), graph.arcs.size(), quiet);
  if (source != nullptr) source->sha256 = {in.sha256()};
  return graph;
}

std::string graph_name(const QueryOptions& options) {
  if (options.dimacs.empty()) return options.instance;
  return options.dimacs.at(0) + ' ' + options.dimacs.at(1);
}

namespace {

void check_vertex(const char* name, int v, int n) {
  // With n = 0 every vertex is refused, even the default origin 1.
  if (v < 1 || v > n)
    throw UsageError(std::string(name) + " " + std::to_string(v) + " is not a vertex: the graph has vertices 1.." +
                     std::to_string(n));
}

}  // namespace

int resolve_origin(const QueryOptions& options, int vertex_count) {
  check_vertex("--from", options.from, vertex_count);
  return options.from - 1;
}

Query resolve_query(const QueryOptions& options, int vertex_count) {
  // Tested first, so that --to all is not mistaken for a missing destination, which would quietly
  // become the last vertex.
  if (options.to_all) throw UsageError("--to all is for mospp_solve --exact only");
  const int n = vertex_count;
  const int to = options.to.value_or(n);
  check_vertex("--from", options.from, n);
  check_vertex("--to", to, n);
  // With 10 vertices, --from 1 and no --to, the result is {0, 9}.
  return Query{options.from - 1, to - 1};
}

}  // namespace mospp
