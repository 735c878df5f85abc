// mospp_convert: turns one graph format into another (DIMACS pairs and
// instance files, both ways; OpenStreetMap extracts to DIMACS pairs; either
// text format to a binary graph).
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/binary_graph.h>
#include <mospp/dimacs.h>
#include <mospp/number_text.h>
#ifdef MOSPP_HAVE_OSMIUM
#include <mospp/osm.h>
#include "cli/output/osm_output.h"
#endif
#include "cli/common/command_line.h"
#include "cli/common/exit_status.h"
#include "cli/common/output_file.h"
#include "cli/common/same_file.h"
#include "cli/common/text.h"
#include "cli/options/query_options.h"
#include "cli/output/data_output.h"
#include "cli/output/output_files.h"
#include "cli/runs/convert.h"

namespace mospp {

namespace {

// Also opens the comment text that convert_dimacs and convert_instance hand to their writers, for
// example 'mospp_convert dimacs A.gr B.gr'.
constexpr const char* program = "mospp_convert";
constexpr const char* usage =
    "Usage: mospp_convert dimacs DISTANCE.gr TIME.gr [-o FILE] [--nearest] [--quiet]\n"
    "       mospp_convert instance INSTANCE (-o | --output) PREFIX [--round | --fractions] [--quiet]\n"
    "       mospp_convert osm EXTRACT (-o | --output) PREFIX [--format FORMAT] [--all-nodes] [--quiet]\n"
    "       mospp_convert binary (INSTANCE | --dimacs DISTANCE.gr TIME.gr) (-o | --output) FILE [--quiet]\n"
    "Run 'mospp_convert --help' or 'mospp_convert COMMAND --help' for more information.\n";

// One set of fields serves all four commands, and command tells which of them count. An empty
// string or vector means the argument wasn't given; the checks at the end of parse_options and the
// choice of reader in convert_osm rely on that.
struct ConvertOptions {
  enum class Command { dimacs, instance, osm, binary };
  Command command = Command::dimacs;
  std::vector<std::string> dimacs;  // dimacs, binary --dimacs: DISTANCE.gr TIME.gr
  std::string instance;             // instance: the instance file; osm: the extract
  // osm takes this as its PREFIX too, and binary as the one FILE it writes; only dimacs may leave
  // it empty.
  std::string output;               // dimacs: -o FILE (empty: standard output); instance: the PREFIX
  bool nearest = false;             // dimacs: write the nearest length where none is exact
  bool round = false;               // instance: round weights that are not integers
  bool fractions = false;           // instance: write them as decimal fractions
  bool all_nodes = false;           // osm: keep every node of a way as a vertex
  std::string osm_format;           // osm --format: the extract's format, for '-'; empty: from its name
  bool quiet = false;
};

// The options, or nothing when the help was asked for and has been printed.
// Throws UsageError.
std::optional<ConvertOptions> parse_options(int argc, char** argv) {
  // The options below are bound to these fields by reference and filled during parsing, so nothing
  // may be read from here before parse_command_line returns. Several commands bind the same field
  // (instance, output, dimacs), which doesn't clash because only one command is accepted per run.
  ConvertOptions options;
  CLI::App app("Converts a graph from one format to another.", program);
  // Exactly one command must be given. The choice of options.command after parsing depends on
  // this, since it takes binary when none of the other three was parsed.
  app.require_subcommand(1);
  // --quiet may also follow the command's own arguments.
  app.fallthrough();
  app.add_flag("--quiet,-q", options.quiet, "No line on standard error about what was read; warnings stay");
  app.footer(std::string(cost_rule_note) +
             "\nA file named '-' is standard input. Output files appear complete or not at all: they are written "
             "beside their path and renamed when done.\n"
             "Exit status: 0 success, 1 bad or missing input, a graph the target format cannot hold, or unwritable "
             "output, 2 bad usage.");

  CLI::App* dimacs = app.add_subcommand("dimacs", "A DIMACS pair (first cost, second cost) to an instance file");
  // expected(2) together with required() guarantees two names, so convert_dimacs can index
  // dimacs[0] and dimacs[1] without checking the size.
  dimacs->add_option("DISTANCE.gr TIME.gr", options.dimacs, "The DIMACS pair: first cost, second cost")
      ->expected(2)
      ->required()
      ->type_name("FILE");
  dimacs->add_option("-o,--output", options.output, "Write the instance to FILE instead of standard output")
      ->type_name("FILE");
  dimacs->add_flag("--nearest", options.nearest,
                   "Where no length gives an arc's second cost exactly as length * |to - from|, write the nearest "
                   "and warn, instead of refusing");
  dimacs->footer(
      "An instance file gives the arc from -> to the second cost length * |to - from| in float arithmetic: a "
      "self-loop's second cost is 0, and some costs are not such a product. Such a graph is refused with the "
      "first arc that cannot be held, unless --nearest is given.");

  CLI::App* instance = app.add_subcommand("instance", "An instance file to a DIMACS pair PREFIX.d.gr, PREFIX.t.gr");
  instance->add_option("INSTANCE", options.instance, "The instance file")->required()->type_name("FILE");
  instance->add_option("-o,--output", options.output, "PREFIX of PREFIX.d.gr (first cost) and PREFIX.t.gr (second)")
      ->required()
      ->type_name("PREFIX");
  CLI::Option* round =
      instance->add_flag("--round", options.round,
                         "Write a cost that is not an integer as the nearest integer, with a warning, instead of "
                         "refusing");
  // Since the two flags exclude each other, the order in which make_weights_dimacs tests them
  // doesn't matter.
  instance
      ->add_flag("--fractions", options.fractions,
                 "Write a cost that is not an integer as a decimal fraction, with a warning: this toolkit reads "
                 "such a pair exactly, other DIMACS solvers misread it")
      ->excludes(round);
  instance->footer(
      "DIMACS weights are integers in plain digits, and other solvers read them so: every integral cost is written "
      "in digits, exactly (up to 2^63 - 1, the most that readers of 64-bit integers take; costs above 2^31 - 1 get "
      "a warning, for readers of 32 bits). An instance with a cost that is not an integer is refused, naming the "
      "arc, and nothing is written, unless --round or --fractions is given.");

  CLI::App* osm = app.add_subcommand(
      "osm", "An OpenStreetMap extract to the road network of cars: PREFIX.d.gr, .t.gr, .co and .ids");
  osm->add_option("EXTRACT", options.instance, "The extract: .osm, .osm.bz2, .osm.gz or .osm.pbf")
      ->required()
      ->type_name("FILE");
  osm->add_option("-o,--output", options.output, "PREFIX of the four files")->required()->type_name("PREFIX");
  osm->add_option("--format", options.osm_format,
                  "The format of the extract, needed when EXTRACT is '-' (standard input): osm, osm.bz2, osm.gz or "
                  "pbf; otherwise the name's suffix tells it")
      ->check(CLI::IsMember({"osm", "osm.bz2", "osm.gz", "pbf", "osm.pbf"}))
      ->type_name("FORMAT");
  osm->add_flag("--all-nodes", options.all_nodes,
                "Keep every node of a drivable way as a vertex; otherwise a node inside a way that no other way "
                "shares is contracted into the arc that passes it");
  osm->footer(
      "PREFIX.d.gr: distance in metres; PREFIX.t.gr: travel time in tenths of a second (both integers, one DIMACS "
      "pair for --dimacs); PREFIX.co: 'v ID LONGITUDE LATITUDE' in millionths of a degree; PREFIX.ids: 'v ID "
      "OSM_NODE_ID'. The car profile and the rules of the conversion are in docs/real-maps.md.");

  CLI::App* binary = app.add_subcommand("binary", "An instance file or a DIMACS pair to a binary graph FILE");
  CLI::Option* binary_instance =
      binary->add_option("INSTANCE", options.instance, "The instance file")->type_name("FILE");
  // Neither source is marked as required, because either one suffices; excludes() rejects both
  // together, and the case of neither is caught after parsing.
  binary->add_option("--dimacs", options.dimacs, "A DIMACS pair in place of INSTANCE: first cost, second cost")
      ->expected(2)
      ->type_name("FILE")
      ->excludes(binary_instance);
  binary->add_option("-o,--output", options.output, "The binary graph to write")->required()->type_name("FILE");
  binary->footer(
      "A binary graph holds the arcs as the tools read them (parallel arcs of a DIMACS pair included) in a "
      "compact form that every tool loads in milliseconds where it takes an INSTANCE, telling it apart by its "
      "first bytes. The format is in docs/formats.md.");

  if (!parse_command_line(app, argc, argv, SubcommandUsage::alone)) return std::nullopt;
  options.command = dimacs->parsed()     ? ConvertOptions::Command::dimacs
                    : instance->parsed() ? ConvertOptions::Command::instance
                    : osm->parsed()      ? ConvertOptions::Command::osm
                                         : ConvertOptions::Command::binary;
  // A rule that joins two options, which the declarations above don't express. Only '-' needs the
  // format here: a named extract may leave osm_format empty, and convert_osm then uses
  // read_osm_file.
  if (options.command == ConvertOptions::Command::osm && options.instance == "-" && options.osm_format.empty())
    throw UsageError(
        "osm: the extract '-' is standard input, whose format has no name to tell it: give --format "
        "osm, osm.bz2, osm.gz or pbf");
  // Completes the exclusion declared above: past this point a binary run has exactly one source,
  // which lets convert_binary copy both fields without choosing.
  if (options.command == ConvertOptions::Command::binary && options.instance.empty() && options.dimacs.empty())
    throw UsageError("binary: no graph given: name an INSTANCE file or --dimacs DISTANCE.gr TIME.gr");
  return options;
}

// The files a command reads, and the files it writes.
std::vector<NamedFile> inputs_of(const ConvertOptions& options) {
  // With a DIMACS pair as source, instance was never set, so the list is the two DIMACS files
  // followed by an entry whose file name is empty.
  std::vector<NamedFile> inputs;
  for (const std::string& file : options.dimacs) inputs.push_back({"the DIMACS file", file});
  inputs.push_back(
      {options.command == ConvertOptions::Command::osm ? "the extract" : "the instance", options.instance});
  return inputs;
}

// The names here must match those the conversions really write, because main compares this list
// with the inputs before any conversion starts. The suffixes for instance are spelled out again in
// convert_instance, so a new or renamed output has to be changed in both places.
std::vector<NamedFile> outputs_of(const ConvertOptions& options) {
  switch (options.command) {
    case ConvertOptions::Command::instance:
      return {{"the output", options.output + ".d.gr"}, {"the output", options.output + ".t.gr"}};
    case ConvertOptions::Command::osm:
      return {{"the output", options.output + ".d.gr"},
              {"the output", options.output + ".t.gr"},
              {"the output", options.output + ".co"},
              {"the output", options.output + ".ids"}};
    // dimacs and binary write a single file under the name as given. For dimacs it may be empty,
    // which stands for standard output.
    default:
      return {{"the output", options.output}};
  }
}

// Every refusal comes before the DataOutput is created, which is what makes 'nothing was written'
// in the messages true. Keep new checks above that point.
void convert_dimacs(const ConvertOptions& options) {
  QueryOptions source;
  source.dimacs = options.dimacs;
  // The loop below compares each arc only with the one before it in the same vertex's range, so it
  // relies on arcs with equal heads being neighbours. With first_out[v] = 4 and first_out[v + 1] =
  // 7 it compares arcs 5 with 4 and 6 with 5; a vertex with no arc or one arc is passed over.
  const ArcGraph graph = load_graph(source, program, options.quiet);
  // An instance file holds one arc a pair of vertices; the DIMACS reader
  // keeps parallel arcs where none dominates the other.
  for (int v = 0; v < graph.vertex_count(); ++v)
    for (std::uint32_t i = graph.first_out[v] + 1; i < graph.first_out[v + 1]; ++i)
      if (graph.arcs[i].head == graph.arcs[i - 1].head)
        throw OutputError("the instance format cannot hold this graph: the arcs " + std::to_string(v + 1) + " -> " +
                          std::to_string(graph.arcs[i].head + 1) +
                          " are parallel, with costs none of which dominates another, and an instance file holds "
                          "one arc a pair of vertices; nothing was written");
  const InstanceLengths lengths = instance_lengths(graph);
  // first_inexact is dereferenced only under this test, when there is at least one such arc to
  // point to.
  if (lengths.inexact > 0) {
    const std::size_t i = *lengths.first_inexact;
    // An arc stores only its head, so the tail has to be found from the arc's index.
    const int tail = tail_of(graph, i);
    const ArcGraph::Arc& arc = graph.arcs[i];
    std::string what = "the arc " + std::to_string(tail + 1) + " -> " + std::to_string(arc.head + 1) +
                       " has the second cost " + float_text(arc.cost.second) + ", ";
    // A self-loop has |to - from| = 0, so no length can give it a second cost other than 0, and
    // the general wording would speak of a product with 0. Otherwise the factor is the difference
    // of the 0-based numbers, which equals that of the printed ones: 3 -> 7 is stored as 2 and 6
    // and gives 4.
    what += tail == arc.head ? "but a self-loop's second cost in an instance file is always 0"
                             : "which no length gives as length * " + std::to_string(std::abs(arc.head - tail)) +
                                   " in float arithmetic";
    // The arc already described counts among the inexact ones, hence the minus 1: with 5 inexact
    // arcs the message names one and adds '4 more'.
    if (lengths.inexact > 1) what += " (" + std::to_string(lengths.inexact - 1) + " more arcs are like it)";
    if (!options.nearest)
      throw OutputError("the instance format cannot hold this graph exactly: " + what +
                        "; nothing was written (--nearest writes the nearest lengths)");
    // Printed even with --quiet, because the file written next differs from the graph that was
    // read.
    std::cerr << program << ": warning: " << what << "; the instance holds the nearest second costs instead\n";
  }
  const std::string comment = std::string(program) + " dimacs " + options.dimacs[0] + ' ' + options.dimacs[1];
  DataOutput out(options.output);
  write_instance(out.stream(), graph, lengths.lengths, comment);
  // Reached only when write_instance has returned, so an exception on the way leaves the output
  // unfinished instead of presenting a partial instance as done.
  out.finish();
}

// Vertices are printed 1-based, while first_cost counts from 0, so 0 is the first cost. The weight
// comes from the problem record and not from the graph, so the text can still name the old value
// after the graph's costs have been rounded.
std::string weight_place(const DimacsWeightProblem& problem, const ArcGraph& graph) {
  return "the arc " + std::to_string(problem.first_tail + 1) + " -> " +
         std::to_string(graph.arcs[problem.first_arc].head + 1) + " has the " +
         (problem.first_cost == 0 ? "first" : "second") + " cost " + float_text(problem.first_weight);
}

// The count includes the arc that weight_place names: 1 gives an empty text, 2 gives ' (1 more arc
// is like it)' and 5 gives ' (4 more arcs are like it)'.
std::string more_arcs(const DimacsWeightProblem& problem) {
  if (problem.arcs < 2) return "";
  return " (" + std::to_string(problem.arcs - 1) + (problem.arcs == 2 ? " more arc is" : " more arcs are") +
         " like it)";
}

// Refuses (OutputError) the weights a DIMACS pair cannot hold as other
// readers take it, or rounds them or warns as the options say.
void make_weights_dimacs(ArcGraph& graph, const ConvertOptions& options) {
  // The weights are examined once, as loaded, before any rounding. The findings are then handled
  // from the strictest down: too large is refused whatever the flags, not an integer depends on
  // them, and above 32 bits only warns.
  const DimacsWeightCheck check = check_dimacs_weights(graph);
  if (check.too_large.arcs > 0)
    throw OutputError("a DIMACS pair cannot hold this graph: " + weight_place(check.too_large, graph) +
                      ", above 2^63 - 1, the largest integer that DIMACS readers take" + more_arcs(check.too_large) +
                      "; nothing was written");
  if (check.not_integer.arcs > 0) {
    const std::string what =
        weight_place(check.not_integer, graph) + ", which is not an integer" + more_arcs(check.not_integer);
    // This branch leaves the graph as it is; the fractions reach write_dimacs_pair unchanged.
    if (options.fractions) {
      std::cerr << program << ": warning: " << what
                << "; written as a decimal fraction, which this toolkit reads as it stands but other DIMACS "
                   "solvers, which read integers, misread\n";
    } else if (options.round) {
      // Changes the costs inside the caller's graph. The record keeps the first changed arc with
      // its weight from before, which is why the message applies std::round again to show the new
      // one; halves go away from zero, so 2.5 is reported as written as 3.
      const DimacsRounding rounding = round_dimacs_weights(graph);
      std::cerr << program << ": warning: rounded the costs of " << rounding.arcs
                << (rounding.arcs == 1 ? " arc" : " arcs") << " to the nearest integers; the largest change is "
                << double_text(rounding.largest_change) << " (" << weight_place(rounding.first, graph)
                << ", written as " << dimacs_weight_text(std::round(rounding.first.first_weight)) << ")\n";
    } else {
      throw OutputError("DIMACS weights are integers: " + what +
                        "; nothing was written (--round writes the nearest integers, --fractions decimal fractions "
                        "that other DIMACS solvers misread)");
    }
  }
  // Independent of the branches above: a graph can get this warning in addition to the one about
  // fractions or rounding.
  if (check.above_32_bits.arcs > 0)
    std::cerr << program << ": warning: " << weight_place(check.above_32_bits, graph)
              << ", above 2^31 - 1: DIMACS readers that hold weights in 32-bit integers misread it"
              << more_arcs(check.above_32_bits) << '\n';
}

void convert_instance(const ConvertOptions& options) {
  QueryOptions source;
  source.instance = options.instance;
  // Not const, unlike in the other conversions, because make_weights_dimacs may round the costs in
  // place.
  ArcGraph graph = load_graph(source, program, options.quiet);
  // Has to come before the files are opened and written: it may throw with the promise that
  // nothing was written, and the writer must see the rounded costs.
  make_weights_dimacs(graph, options);
  OutputFiles files;
  // Both streams are opened first because write_dimacs_pair fills them in a single call. The
  // reference to the first must therefore stay valid across the second open.
  std::ostream& first = files.open(options.output + ".d.gr");
  std::ostream& second = files.open(options.output + ".t.gr");
  write_dimacs_pair(first, second, graph, std::string(program) + " instance " + options.instance);
  // One commit for both files, after all writing, so that a failure in between doesn't leave one
  // half of a pair looking finished.
  files.commit();
}

// Exactly one of the two sources is set, as parse_options ensures, so both can be passed on.
// Unlike convert_dimacs, there is no check for parallel arcs or inexact costs, since the binary
// form keeps the arcs as they were read.
void convert_binary(const ConvertOptions& options) {
  QueryOptions source;
  source.instance = options.instance;
  source.dimacs = options.dimacs;
  const ArcGraph graph = load_graph(source, program, options.quiet);
  DataOutput out(options.output);
  write_binary_graph(out.stream(), graph);
  out.finish();
}

// The exit status: 0.
int convert_osm([[maybe_unused]] const ConvertOptions& options) {
#ifdef MOSPP_HAVE_OSMIUM
  OsmOptions osm_options;
  osm_options.keep_all_nodes = options.all_nodes;
  RoadNetwork network;
  // Bad input throws OsmError, an InputError like every reader's: exit status 1.
  if (options.instance == "-" || !options.osm_format.empty()) {
    // The bytes, read whole, with the format given.
    std::string bytes;
    // A file with an explicit --format takes the buffer route too, because read_osm_file is given
    // only a name and has no parameter for the format.
    if (options.instance == "-") {
      std::ostringstream all;
      // If the input is empty, this insertion sets the failbit of all but throws nothing, so bytes
      // is simply empty and read_osm_buffer has to judge it.
      all << std::cin.rdbuf();
      bytes = all.str();
    } else {
      std::ifstream in = open_input_file(options.instance);
      std::ostringstream all;
      all << in.rdbuf();
      bytes = all.str();
    }
    // The option accepts osm.pbf as a second spelling of pbf; the reader is given the short one,
    // and the other formats pass unchanged.
    const std::string format = options.osm_format == "osm.pbf" ? "pbf" : options.osm_format;
    network = read_osm_buffer(bytes.data(), bytes.size(), format,
                              options.instance == "-" ? "standard input" : options.instance, osm_options);
  } else {
    network = read_osm_file(options.instance, osm_options);
  }
  // A reference into network, so network must not be reassigned or moved from while the messages
  // below still use it.
  const OsmSummary& summary = network.summary;
  if (summary.unreadable_maxspeeds > 0)
    std::cerr << program << ": warning: " << summary.unreadable_maxspeeds
              << " drivable ways have a maxspeed that gives no speed (the first: " << summary.first_unreadable_maxspeed
              << "); they get the speed of their class\n";
  OutputFiles files;
  write_road_network(files, options.output, network, options.instance);
  // Committed before the closing line on standard error, so that line is printed only once the
  // output files are in place.
  files.commit();
  // The counts named 'before' are those ahead of the reduction to the largest strongly connected
  // component; the sizes of osm_ids and arcs are what remains and was written.
  if (!options.quiet)
    std::cerr << program << ": read " << summary.ways << " ways from " << options.instance << ", "
              << summary.drivable_ways << " of them drivable: " << summary.vertices_before << " vertices and "
              << summary.arcs_before << " arcs; the largest strongly connected component keeps "
              << network.osm_ids.size() << " vertices and " << network.arcs.size() << " arcs\n";
  return 0;
#else
  // The osm command is still offered and parsed in a build without libosmium, and ends here. The
  // options go unread in that case, hence maybe_unused on the parameter.
  throw OutputError(
      "this mospp_convert was built without libosmium and cannot read OpenStreetMap files; install it "
      "(scripts/setup osm) and build again");
#endif
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  // Parsing and conversion both run inside the guard, so the exceptions they throw to refuse an
  // input, an option or an output all leave through guarded_main, which also holds the usage text.
  return guarded_main(program, usage, [&] {
    const std::optional<ConvertOptions> options = parse_options(argc, argv);
    if (!options) return 0;
    // Must come before the switch: once a conversion has replaced a file that is also its input,
    // the refusal would be too late.
    refuse_outputs_over_inputs(outputs_of(*options), inputs_of(*options));
    switch (options->command) {
      case ConvertOptions::Command::dimacs:
        convert_dimacs(*options);
        break;
      case ConvertOptions::Command::instance:
        convert_instance(*options);
        break;
      case ConvertOptions::Command::osm:
        // The only conversion that returns a status itself; the others return nothing and fall
        // through to the 0 below, reporting failure by throwing.
        return convert_osm(*options);
      case ConvertOptions::Command::binary:
        convert_binary(*options);
        break;
    }
    return 0;
  });
}
