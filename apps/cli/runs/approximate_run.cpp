// Approximate fronts in the tools: one query under a time limit, and the
// texts of an epsilon.
#include "cli/runs/approximate_run.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <system_error>
#include <utility>

#include "cli/common/exit_status.h"
#include "cli/runs/long_run.h"

namespace mospp {

ParetoFrontResult timed_front(Solver& solver, Query query, double time_limit, std::string_view program) {
  // The limit is in seconds, and 0 lets the search run to its end.
  Answer answer = solver.solve(query, Stop{.seconds = time_limit});
  warn_unwatched(program, answer);
  return ParetoFrontResult{std::move(answer.solutions), answer.front};
}

std::string epsilon_text(double epsilon) {
  if (std::isinf(epsilon)) return "infinity";
  // The shortest form of a finite double takes at most 24 characters, so 32 are enough.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, epsilon);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

RecordJson epsilon_json(double epsilon) {
  // JSON has no number for infinity, and the library would write null in its place.
  if (std::isinf(epsilon)) return "infinity";
  return epsilon;
}

std::string epsilon_rule_name(double epsilon) { return "epsilon=" + epsilon_text(epsilon); }

std::vector<double> parse_epsilons(const std::string& text) {
  std::vector<double> epsilons;
  if (text.empty()) return epsilons;
  std::size_t start = 0;
  // For "0.1,0.5" the first part ends at the comma at position 3 and the next starts at 4; finding
  // no further comma ends the loop. A trailing comma leaves an empty part, which is refused.
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character it cannot use, so comparing `end` refuses "0.1x". It
    // also reads "inf" and "nan", which the isfinite test turns away.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || !std::isfinite(value) || value < 0.0)
      throw UsageError("--epsilons: '" + part + "' is not a finite number not below 0");
    epsilons.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return epsilons;
}

}  // namespace mospp
