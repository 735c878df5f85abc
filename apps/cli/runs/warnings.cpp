// The warnings the tools share.
#include "cli/runs/warnings.h"

#include <utility>

namespace mospp {

// Puts together the wording of warnings from small string pieces and prints nothing itself.
// Fragments such as the time limit or the progress of a search carry their own leading space, so
// the sentence builders can append them directly to a clause. Those sentences get no newline;
// warning_line puts the program's name in front and the newline behind. The QueryWarning makers
// pair a finished sentence with a singular and a plural name for its kind. No state is kept
// between calls.
std::string warning_line(std::string_view program, std::string_view text) {
  return std::string(program) + ": warning: " + std::string(text) + '\n';
}

std::string query_place(std::size_t number, std::int64_t line) {
  return "query " + std::to_string(number) + " (line " + std::to_string(line) + "): ";
}

// With origin 0, destination 4 and no_solution the text is "vertex 5 cannot be reached from vertex
// 1; there is no solution".
std::string unreachable_text(int origin, int destination, std::string_view consequence) {
  return "vertex " + std::to_string(destination + 1) + " cannot be reached from vertex " + std::to_string(origin + 1) +
         "; " + std::string(consequence);
}

std::string at_time_limit(std::string_view seconds) { return " at the time limit of " + std::string(seconds) + " s"; }

std::string after_vertices_taken(std::uint64_t vertices) {
  return " after " + std::to_string(vertices) + " vertices taken";
}

std::string after_labels_settled(std::uint64_t labels) {
  return " after " + std::to_string(labels) + " labels settled";
}

// `after` is joined without a separator and so must bring its own leading space: seconds "10" with
// after_vertices_taken(7) gives "the search stopped at the time limit of 10 s after 7 vertices
// taken; ...".
std::string search_stopped_text(std::string_view seconds, std::string_view after, std::string_view consequence) {
  return "the search stopped" + at_time_limit(seconds) + std::string(after) + "; " + std::string(consequence);
}

std::string exact_stopped_text(std::string_view seconds, std::string_view consequence) {
  return "the exact front solver stopped" + at_time_limit(seconds) + "; " + std::string(consequence);
}

std::string cycled_text(std::string_view after) {
  return "the search came back to a state it had been in" + std::string(after) +
         " and was finished under the rule of a limit of 1";
}

std::string approximate_row_consequence(std::string_view guaranteed_epsilon) {
  return "its row holds what it had found, within epsilon " + std::string(guaranteed_epsilon);
}

namespace {

// The limit becomes part of both names: "search stopped" with seconds "10" gives "search stopped
// at the time limit of 10 s".
QueryWarning stopped_kind(std::string_view one, std::string_view many, std::string_view seconds, std::string text) {
  const std::string limit = at_time_limit(seconds);
  return {std::string(one) + limit, std::string(many) + limit, std::move(text)};
}

}  // namespace

QueryWarning unreachable_warning(std::string text) {
  return {"destination cannot be reached", "destinations cannot be reached", std::move(text)};
}

QueryWarning search_stopped_warning(std::string_view seconds, std::string text) {
  return stopped_kind("search stopped", "searches stopped", seconds, std::move(text));
}

QueryWarning exact_stopped_warning(std::string_view seconds, std::string text) {
  return stopped_kind("exact front stopped", "exact fronts stopped", seconds, std::move(text));
}

QueryWarning approximate_stopped_warning(std::string_view seconds, std::string text) {
  return stopped_kind("approximate front stopped", "approximate fronts stopped", seconds, std::move(text));
}

QueryWarning cycled_warning(std::string text) {
  return {"search repeated a state and was finished under the limit 1",
          "searches repeated a state and were finished under the limit 1", std::move(text)};
}

}  // namespace mospp
