// The query generator: K pairs from the largest strongly connected
// component, written one a line.
#include "cli/runs/query_generator.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <stdexcept>

#include <mospp/generate.h>
#include "cli/common/command_line.h"
#include "cli/common/exit_status.h"
#include "cli/common/output_file.h"
#include "cli/common/same_file.h"
#include "cli/common/text.h"
#include "cli/options/query_options.h"

namespace mospp {

namespace {

// `word` as a POSIX shell reads it back: as it is when it holds only
// letters, digits and "-_./+=:,@%", else in single quotes.
std::string shell_word(const std::string& word) {
  // The empty word counts as not plain: unquoted it would vanish from the command line, while ''
  // keeps its place as an argument.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789-_./+=:,@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote in the word closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// Works in a fixed order: parse, check the numbers, compare output with inputs, load the graph,
// draw the pairs, and only then open the output. A wrong argument therefore ends the run before a
// large graph is read, and a graph that gives no queries ends it before the output is opened.
int run_query_generator(const std::vector<std::string>& args) {
  QueryOptions source;
  std::string count_text, seed_text = "1", output;
  bool quiet = false;
  CLI::App app(
      "Writes K random queries 'ORIGIN DESTINATION' (counted from 1), one a line, drawn from the largest strongly "
      "connected component of the graph, so that every destination can be reached from its origin.",
      "mospp_generate queries");
  app.add_option("INSTANCE", source.instance, "Instance file")->type_name("FILE");
  app.add_option("--dimacs", source.dimacs, "DIMACS pair in place of INSTANCE")->expected(2)->type_name("FILE");
  app.add_option("--count", count_text, "Number of queries, 1..100000000")->required()->type_name("K");
  app.add_option("--seed", seed_text, "Seed of the random engine, 0..18446744073709551615")
      ->capture_default_str()
      ->type_name("S");
  app.add_option("-o,--output", output, "Write to FILE instead of standard output")->type_name("FILE");
  app.add_flag("--quiet,-q", quiet, "No line on standard error about what was read");
  app.footer(
      "The same graph, count and seed give the same queries on every machine (std::mt19937_64 with the "
      "generator's own mapping to ranges). The first line is a comment with the command.");
  // CLI11's parse of a vector takes the arguments from the back, so they are handed over in
  // reverse.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    if (const std::optional<std::string> text = requested_text(app, [&] { app.parse(reversed); })) {
      write_standard_output(*text);
      return 0;
    }
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }
  // Equality covers both wrong cases at once: neither graph source named, or both.
  if (source.instance.empty() == source.dimacs.empty())
    throw UsageError("name one graph: an INSTANCE file or --dimacs DISTANCE.gr TIME.gr");
  long long count = 0;
  std::uint64_t seed = 0;
  {
    const auto [end, ec] = std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    // The end pointer must reach the end of the text, or "10k" would pass as 10. Empty text fails
    // with an error code, and a number too large for the type fails as out of range.
    if (ec != std::errc() || end != count_text.data() + count_text.size() || count < 1 || count > 100'000'000)
      throw UsageError("--count: '" + count_text + "' is not an integer in 1..100000000");
  }
  {
    // The seed is read as unsigned 64-bit, so a minus sign is refused and the full range up to
    // 2^64 - 1 is accepted, which a signed type could not hold.
    const auto [end, ec] = std::from_chars(seed_text.data(), seed_text.data() + seed_text.size(), seed);
    if (ec != std::errc() || end != seed_text.data() + seed_text.size() || seed_text.empty())
      throw UsageError("--seed: '" + seed_text + "' is not an integer in 0..18446744073709551615");
  }
  std::vector<NamedFile> inputs = {{"the instance", source.instance}};
  for (const std::string& file : source.dimacs) inputs.push_back({"the DIMACS file", file});
  // Must come before the output is opened, since writing over an input would destroy the graph the
  // queries are drawn from.
  refuse_outputs_over_inputs({{"-o", output}}, inputs);
  const ArcGraph graph = load_graph(source, "mospp_generate", quiet);
  std::vector<std::pair<int, int>> queries;
  try {
    queries = random_queries(graph, count, seed);
  } catch (const std::invalid_argument& e) {
    throw DataError(graph_name(source) + ": " + e.what());
  }
  // The component is computed here just for the message. A size of 1 means that no cycle joins two
  // vertices, and that warning appears even with --quiet, while the plain count does not.
  const std::size_t members = largest_strong_component(graph).size();
  if (members == 1)
    std::cerr << "mospp_generate: warning: no two vertices reach each other (an acyclic graph?): each "
                 "destination is drawn among the vertices its origin reaches\n";
  else if (!quiet)
    std::cerr << "mospp_generate: " << members << " vertices in the largest strongly connected component\n";
  DataOutput out(output);
  // The command that makes the same file, quoted for a POSIX shell where
  // a name needs it.
  std::string text =
      "# mospp_generate queries --count " + count_text + " --seed " + seed_text + ' ' +
      (source.dimacs.empty() ? shell_word(source.instance)
                             : "--dimacs " + shell_word(source.dimacs[0]) + ' ' + shell_word(source.dimacs[1])) +
      '\n';
  // Vertices are 0-based in memory and 1-based in the file, so the pair (0, 4) is written as "1
  // 5". Text is passed on whenever it exceeds 65536 characters, which keeps the buffer small even
  // for 100000000 queries.
  for (const auto& [origin, destination] : queries) {
    text += std::to_string(origin + 1) + ' ' + std::to_string(destination + 1) + '\n';
    if (text.size() > (1u << 16)) {
      out.stream() << text;
      text.clear();
    }
  }
  // Writes the remainder, which for a small count is the whole file including the command line at
  // its top; finish() has to follow the last write.
  out.stream() << text;
  out.finish();
  return 0;
}

}  // namespace mospp
