// The command line of mospp_generate: CLI11 reads the options as text, and
// each is then checked to be a decimal integer in range, so that a file's
// recorded command reads back to the same options.
#include "cli/options/generator_arguments.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include <mospp/number_text.h>
#include "cli/common/command_line.h"
#include "cli/common/text.h"
#include "cli/common/version.h"

namespace mospp {

namespace {

// The families' names joined by `between`, the last two by `last`.
std::string family_list(const std::string& between, const std::string& last) {
  // `last` replaces `between` only before the final name, so with ", " and " or " four names a to
  // d read "a, b, c or d".
  std::string text;
  for (std::size_t i = 0; i < families.size(); ++i) {
    if (i > 0) text += i + 1 == families.size() ? last : between;
    text += family_name(families[i]);
  }
  return text;
}

// A decimal integer in lo..hi, digits only (a leading '-' where lo < 0), no
// leading zeros: the notation command_line writes.
template <typename T>
bool parse_integer(const std::string& text, T lo, T hi, T& value) {
  // Skips the sign for the leading-zero test only; from_chars reads the text from its start, sign
  // included.
  const std::size_t digits_from = (!text.empty() && text[0] == '-') ? 1 : 0;
  // "007" and "-05" are refused, while a lone "0" passes because no digit follows it.
  if (text.size() > digits_from + 1 && text[digits_from] == '0') return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The text must be used up, and a number too large for T sets ec instead of wrapping. `value` is
  // written even when it then lies outside lo..hi, so callers must not use it after false.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= lo && value <= hi;
}

// Checks the notation only: the whole text must be one number, but its range is left to the
// caller.
bool parse_real(const std::string& text, double& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The one source of the defaults, both for the texts shown in the help and for the values read
// back from them.
constexpr GeneratorOptions defaults{};

// Writes the LO:HI form that TextChecks::range reads back.
std::string range_text(int low, int high) { return std::to_string(low) + ":" + std::to_string(high); }

// The options' text as given, the defaults those of GeneratorOptions;
// converted and checked after CLI11 has parsed.
struct OptionTexts {
  std::string seed = std::to_string(defaults.seed);
  // These have no default text. --periods is required, and an empty horizon means that the option
  // was not given.
  std::string periods, horizon;
  std::string demand = range_text(defaults.lot_sizing.demand_low, defaults.lot_sizing.demand_high);
  std::string holding = range_text(defaults.lot_sizing.holding_low, defaults.lot_sizing.holding_high);
  std::string width, height, correlation = double_text(defaults.grid.correlation);
  // Grid and random both have a --max-cost, each with its own default, so each keeps its own text.
  std::string grid_max_cost = std::to_string(defaults.grid.max_cost);
  std::string vertices, arcs, zero_percent = std::to_string(defaults.random.zero_percent);
  std::string random_max_cost = std::to_string(defaults.random.max_cost);
  // A flag has no text to check, so CLI11 writes the bool directly.
  bool acyclic = defaults.random.acyclic;
  std::string road_width, road_height, removed_percent = std::to_string(defaults.road.removed_percent);
};

const std::string common_options_note = "Every family also takes --seed INT (default " + std::to_string(defaults.seed) +
                                        "), -o FILE and --format text|binary.";

// Starts from a fresh ParsedArguments, so options and an output path read before the error are
// dropped.
ParsedArguments parse_error(const std::string& what) {
  ParsedArguments parsed;
  parsed.status = ParsedArguments::Status::error;
  parsed.message = what;
  return parsed;
}

}  // namespace

const std::string generator_usage =
    "Usage: mospp_generate {" + family_list("|", "|") +
    "} [family options] [--seed INT] [--format text|binary] [-o FILE]\n"
    "       mospp_generate queries --count K [--seed S] (INSTANCE | --dimacs DISTANCE.gr TIME.gr) [-o FILE]\n"
    "Run 'mospp_generate --help' or 'mospp_generate FAMILY --help' for the options.\n";

// Checks the options as a whole after their texts have been read, and returns an empty string when
// there is no problem. Problems are worded with the command line's flags, so that the user sees
// the names they typed.
std::string options_error(const GeneratorOptions& options) {
  const std::optional<OptionsProblem> problem = options_problem(options);
  if (!problem) return "";
  return worded(*problem, OptionWords{.name = [](GeneratorField f) { return std::string(field_flag(f)); },
                                      .range = "a range LO:HI with 0 <= LO <= HI"});
}

namespace {

// A family's option that must be given, and one with a default shown in the
// help.
void add_required(CLI::App* family, const char* flag, std::string& text, const char* help) {
  // Registers `text` by reference, so it must live until the parse is over. The value stays a
  // string here, which leaves the integer notation to TextChecks.
  family->add_option(flag, text, help)->type_name("INT")->required();
}

void add_defaulted(CLI::App* family, const char* flag, std::string& text, const char* help, const char* type = "INT") {
  // capture_default_str takes what `text` holds at this moment for the help, so the default must
  // already be in it.
  family->add_option(flag, text, help)->type_name(type)->capture_default_str();
}

// The checks of the options' texts once CLI11 has parsed: the first that
// fails leaves its message in `bad`, and later ones then check nothing.
struct TextChecks {
  std::string bad;

  template <typename T>
  void integer(const char* name, const std::string& text, T lo, T hi, T& value) {
    // Testing `bad` first keeps the earliest message and leaves `value` untouched after a failure.
    // A seed of -1, for example, gives "--seed: '-1' is not a decimal integer in
    // 0..18446744073709551615".
    if (bad.empty() && !parse_integer(text, lo, hi, value))
      bad = std::string(name) + ": '" + text + "' is not a decimal integer in " + std::to_string(lo) + ".." +
            std::to_string(hi);
  }
  // LO:HI, each a decimal integer in 0..2^24; the order is checked later.
  void range(const char* name, const std::string& text, int& low, int& high) {
    // Splits at the first colon; in "1:2:3" the second part is "2:3", which parse_integer refuses.
    const std::size_t colon = text.find(':');
    const int most = static_cast<int>(largest_exact_cost);
    // The test for a missing colon must come first, as colon + 1 would otherwise wrap to 0 and the
    // second part would be the whole text. "9:3" passes here, since each end is checked on its
    // own.
    if (bad.empty() && (colon == std::string::npos || !parse_integer(text.substr(0, colon), 0, most, low) ||
                        !parse_integer(text.substr(colon + 1), 0, most, high)))
      bad =
          std::string(name) + ": '" + text + "' is not a range LO:HI of decimal integers in 0.." + std::to_string(most);
  }
};

// A family's subcommand, its help closed by the options every family takes.
CLI::App* add_family(CLI::App& app, Family family, const char* description, const std::string& footer) {
  // The app owns the subcommand; the pointer stays good as long as the app does.
  CLI::App* subcommand = app.add_subcommand(family_name(family), description);
  subcommand->footer(footer + common_options_note);
  return subcommand;
}

// Each family: its subcommand with its options, then their texts read into
// the options.
CLI::App* add_lot_sizing(CLI::App& app, OptionTexts& t) {
  CLI::App* lot = add_family(
      app, Family::lot_sizing, "uncapacitated single-item lot sizing network (acyclic)",
      "Vertices 1..T+1; arc i->j (i < j <= i + horizon) produces in period i for the demand of periods i..j-1.\n"
      "distance: setup cost of period i plus the holding cost of carrying that demand;\n"
      "length: the rate of period i per covered period (emissions or a scarce resource).\n"
      "Cheap setups tend to come with high rates, so the two objectives conflict.\n");
  add_required(lot, "--periods", t.periods, "number of periods T");
  // Registered without capture_default_str, because its default depends on T and the text is
  // empty.
  lot->add_option("--horizon", t.horizon, "most periods one production covers (default: T)")->type_name("INT");
  add_defaulted(lot, "--demand", t.demand, "range of the demand per period", "LO:HI");
  add_defaulted(lot, "--holding", t.holding, "range of the holding cost of one unit per period", "LO:HI");
  return lot;
}

void read_lot_sizing(const OptionTexts& t, TextChecks& check, GeneratorOptions& o) {
  o.family = Family::lot_sizing;
  check.integer("--periods", t.periods, 1, INT_MAX, o.lot_sizing.periods);
  // Without --horizon the field keeps the value GeneratorOptions gives it; an empty text would
  // fail the integer check.
  if (!t.horizon.empty()) check.integer("--horizon", t.horizon, 1, INT_MAX, o.lot_sizing.horizon);
  // The two ends go to separate fields, and whether they are in order is left to options_error.
  check.range("--demand", t.demand, o.lot_sizing.demand_low, o.lot_sizing.demand_high);
  check.range("--holding", t.holding, o.lot_sizing.holding_low, o.lot_sizing.holding_high);
}

CLI::App* add_grid(CLI::App& app, OptionTexts& t) {
  CLI::App* grid =
      add_family(app, Family::grid, "W x H grid with correlated costs (cycles)",
                 "Vertex (x, y) is number y * W + x + 1; arcs to the four neighbours in both directions.\n"
                 "Each arc draws two costs c1, c2 in 1..max-cost with the given correlation; c1 is the distance, and\n"
                 "the length is written so that every arc's second cost is W * c2, across or down.\n");
  // Width and height have no sensible default, so CLI11 reports a missing one during the parse,
  // before read_grid runs.
  add_required(grid, "--width", t.width, "W, vertices per row");
  add_required(grid, "--height", t.height, "H, number of rows");
  add_defaulted(grid, "--correlation", t.correlation, "correlation of the two costs, -1..1", "REAL");
  add_defaulted(grid, "--max-cost", t.grid_max_cost, "largest drawn cost");
  return grid;
}

void read_grid(const OptionTexts& t, TextChecks& check, GeneratorOptions& o) {
  o.family = Family::grid;
  check.integer("--width", t.width, 1, INT_MAX, o.grid.width);
  check.integer("--height", t.height, 1, INT_MAX, o.grid.height);
  check.integer("--max-cost", t.grid_max_cost, 1, INT_MAX, o.grid.max_cost);
  // A real number doesn't go through TextChecks::integer, so the test that no earlier check failed
  // is repeated here. Only the notation is tested: "abc" fails, while "2" goes on to
  // options_error.
  if (check.bad.empty() && !parse_real(t.correlation, o.grid.correlation))
    check.bad = "--correlation: '" + t.correlation + "' is not a decimal number in -1..1";
}

CLI::App* add_random(CLI::App& app, OptionTexts& t) {
  CLI::App* random = add_family(
      app, Family::random, "random digraph with a route from vertex 1 to vertex n",
      "m distinct arcs without self-loops, among them a route from vertex 1 to vertex n; distance and length\n"
      "in 1..max-cost, or both 0 for the given share of arcs.\n");
  add_required(random, "--vertices", t.vertices, "n");
  add_required(random, "--arcs", t.arcs, "m");
  add_defaulted(random, "--zero-percent", t.zero_percent, "share of (0, 0) arcs in percent");
  add_defaulted(random, "--max-cost", t.random_max_cost, "largest distance and length");
  // Writes into t.acyclic, which read_random copies over once this family is known to be the
  // chosen one.
  random->add_flag("--acyclic", t.acyclic, "arcs only from lower to higher vertex numbers");
  return random;
}

void read_random(const OptionTexts& t, TextChecks& check, GeneratorOptions& o) {
  o.family = Family::random;
  check.integer("--vertices", t.vertices, 1, INT_MAX, o.random.vertices);
  // The arc count is 64 bits wide. integer() deduces one type from both limits and the field, so
  // the 1 has to be spelled as an int64_t too.
  check.integer("--arcs", t.arcs, std::int64_t{1}, std::numeric_limits<std::int64_t>::max(), o.random.arcs);
  // Zero is allowed here, unlike for the counts. The upper limit is only that of int, so a share
  // above 100 is not caught by this line.
  check.integer("--zero-percent", t.zero_percent, 0, INT_MAX, o.random.zero_percent);
  check.integer("--max-cost", t.random_max_cost, 1, INT_MAX, o.random.max_cost);
  o.random.acyclic = t.acyclic;
}

CLI::App* add_road(CLI::App& app, OptionTexts& t) {
  CLI::App* road = add_family(
      app, Family::road, "road-like network: a connected, planar street grid in the plane",
      "Vertex (x, y) is number y * W + x + 1 and lies near (200 x, 200 y) metres, moved by up to 70 in x and y.\n"
      "Streets join neighbours across and down, in both directions: distance = the length in metres, and the\n"
      "length is written so that every arc's second cost is W * the travel time in seconds, at 100 km/h on\n"
      "every tenth row and column (motorways), 60 km/h on every fifth (arterials), 30 km/h elsewhere.\n"
      "Local streets are left out at the given rate, but never one that keeps the network connected.\n");
  // The flags are the grid's, but they belong to another subcommand and have texts of their own,
  // so the two families don't mix.
  add_required(road, "--width", t.road_width, "W, vertices per row");
  add_required(road, "--height", t.road_height, "H, number of rows");
  add_defaulted(road, "--removed-percent", t.removed_percent, "share of local streets left out, in percent");
  return road;
}

void read_road(const OptionTexts& t, TextChecks& check, GeneratorOptions& o) {
  o.family = Family::road;
  check.integer("--width", t.road_width, 1, INT_MAX, o.road.width);
  check.integer("--height", t.road_height, 1, INT_MAX, o.road.height);
  // As with the random family's share, this tests notation and the range of int only.
  check.integer("--removed-percent", t.removed_percent, 0, INT_MAX, o.road.removed_percent);
}

// Parses `args` with `app`, whose options write into `parsed`; true when
// `parsed` is then final (help, version or a usage error), false when the
// options' texts are to be read.
bool parse_command_line(CLI::App& app, const std::vector<std::string>& args, ParsedArguments& parsed) {
  try {
    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // requested_text returns a text only for help or version, and that text becomes the final
    // message. Nothing after an ordinary parse means the caller goes on to read the options.
    if (std::optional<std::string> text = requested_text(app, [&] { app.parse(reversed); })) {
      parsed.status = ParsedArguments::Status::help;
      parsed.message = std::move(*text);
      return true;
    }
  } catch (const CLI::ParseError& e) {
    // Without a chosen family CLI11's own message is replaced by the list of families and the
    // first argument left over, as in "expected a family: a, b, c or d; not 'x'".
    if (app.get_subcommands().empty()) {
      std::string what = "expected a family: " + family_list(", ", " or ");
      const std::vector<std::string> rest = app.remaining();
      if (!rest.empty()) what += "; not '" + rest.front() + "'";
      parsed = parse_error(what);
    } else {
      // Once a family is chosen, CLI11's message about its options is kept as it is.
      parsed = parse_error(e.what());
    }
    return true;
  }
  return false;
}

}  // namespace

ParsedArguments parse_arguments(const std::vector<std::string>& args) {
  // The options registered below hold references to `t` and `parsed`, so both are declared before
  // the app and outlive it.
  OptionTexts t;
  ParsedArguments parsed;

  CLI::App app{"Writes a bi-objective shortest-path instance of one of four families.", generator_name};
  app.footer(
      "The first line holds the vertex count and the full command that makes the file; then one arc per line,\n"
      "\"from to distance length\", all integers. The reader gives an arc the costs (distance, length * |to - from|).\n"
      "The same options and seed give the same bytes on every machine.\n"
      "'mospp_generate queries --count K INSTANCE' writes K random queries for a graph instead (see its --help).");
  // Exactly one family must be given; the choice between the families further down relies on it.
  app.require_subcommand(1);
  app.set_version_flag("--version", version_line(generator_name),
                       "print the program's version and the commit it was built from, and exit");
  // Lets --seed, -o and --format also stand after the family's name. Subcommands take this setting
  // over when they are created, so it must come before the add_ calls.
  app.fallthrough();
  app.add_option("--seed", t.seed, "seed of the random engine")->type_name("INT")->capture_default_str();
  app.add_option("-o,--output", parsed.output_path, "write to FILE instead of standard output")->type_name("FILE");
  // Stays empty when --format is not given, which leaves the choice to the output file's name.
  std::string format;
  app.add_option("--format", format,
                 "text (the instance file format) or binary (a binary graph, as mospp_convert binary writes); "
                 "default: binary when FILE ends in .bin, text otherwise")
      ->type_name("text|binary");
  const CLI::App* lot = add_lot_sizing(app, t);
  const CLI::App* grid = add_grid(app, t);
  // No pointer is kept for this family: it is the one left when none of the other three was
  // parsed.
  add_random(app, t);
  const CLI::App* road = add_road(app, t);
  // Help, version and usage errors end here, before any option text is read.
  if (parse_command_line(app, args, parsed)) return parsed;

  GeneratorOptions& o = parsed.options;
  TextChecks check;
  // The seed belongs to all families, so it is checked first and its error wins over those of the
  // family's options.
  check.integer("--seed", t.seed, std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), o.seed);
  // Only the chosen family's texts are read; the other families' options keep their defaults.
  if (lot->parsed()) {
    read_lot_sizing(t, check, o);
  } else if (grid->parsed()) {
    read_grid(t, check, o);
  } else if (road->parsed()) {
    read_road(t, check, o);
  } else {
    read_random(t, check, o);
  }
  std::string& bad = check.bad;
  // The options are checked together only when every text was read, since after a failure some
  // fields may be unset or out of range.
  if (bad.empty()) bad = options_error(o);
  // Checked last, so an error in the family's options is reported before one in the format.
  if (bad.empty() && !format.empty() && format != "text" && format != "binary")
    bad = "--format: '" + format + "' is neither text nor binary";
  if (!bad.empty()) return parse_error(bad);
  const std::string_view suffix = ".bin";
  // An explicit --format wins over the name: "g.bin" with text gives text. Otherwise "g.bin" gives
  // binary, while a file named just ".bin" and standard output, whose path is empty, give text.
  parsed.binary = format.empty() ? parsed.output_path.size() > suffix.size() && parsed.output_path.ends_with(suffix)
                                 : format == "binary";
  // The status starts as an error and becomes `run` only here, after all checks have passed.
  parsed.status = ParsedArguments::Status::run;
  return parsed;
}

}  // namespace mospp
