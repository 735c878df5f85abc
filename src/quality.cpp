// Hypervolume and epsilon indicators of two-objective fronts.
#include "quality.h"

#include <algorithm>
#include <cassert>
#include <limits>

Normalisation Normalisation::of(const std::vector<Label>& exact) {
  assert(!exact.empty() && "the exact front is empty");
  float lo1 = exact.front().first, hi1 = lo1, lo2 = exact.front().second, hi2 = lo2;
  for (const Label& e : exact) {
    lo1 = std::min(lo1, e.first);
    hi1 = std::max(hi1, e.first);
    lo2 = std::min(lo2, e.second);
    hi2 = std::max(hi2, e.second);
  }
  Normalisation n;
  n.ideal_first = lo1;
  n.ideal_second = lo2;
  const double range1 = static_cast<double>(hi1) - lo1, range2 = static_cast<double>(hi2) - lo2;
  n.range_first = range1 > 0.0 ? range1 : 1.0;
  n.range_second = range2 > 0.0 ? range2 : 1.0;
  return n;
}

double hypervolume(const std::vector<Label>& front, const Normalisation& scale) {
  constexpr double r = hypervolume_reference;
  std::vector<std::pair<double, double>> points;
  points.reserve(front.size());
  for (const Label& a : front) {
    const double x = scale.first(a.first), y = scale.second(a.second);
    if (x < r && y < r) points.emplace_back(x, y);
  }
  std::sort(points.begin(), points.end());
  // Left to right, each point that reaches lower than all before it adds the
  // strip between its own height and the lowest height so far.
  double area = 0.0, lowest = r;
  for (const auto& [x, y] : points) {
    if (y < lowest) {
      area += (r - x) * (lowest - y);
      lowest = y;
    }
  }
  return area;
}

Quality measure_quality(const std::vector<Label>& front, const std::vector<Label>& exact) {
  Quality q;
  if (exact.empty()) return q;
  const Normalisation scale = Normalisation::of(exact);
  q.hypervolume_ratio = hypervolume(front, scale) / hypervolume(exact, scale);

  constexpr double infinity = std::numeric_limits<double>::infinity();
  bool has_zero = false;
  double additive = -infinity, factor = -infinity;
  for (const Label& e : exact) {
    has_zero = has_zero || e.first == 0.0f || e.second == 0.0f;
    double best_additive = infinity, best_factor = infinity;
    for (const Label& a : front) {
      best_additive = std::min(best_additive, std::max(scale.first(a.first) - scale.first(e.first),
                                                       scale.second(a.second) - scale.second(e.second)));
      if (!has_zero)
        best_factor = std::min(
            best_factor, std::max(static_cast<double>(a.first) / e.first, static_cast<double>(a.second) / e.second));
    }
    additive = std::max(additive, best_additive);
    factor = std::max(factor, best_factor);
  }
  q.epsilon_additive = additive;
  if (!has_zero) q.epsilon_multiplicative = factor - 1.0;
  return q;
}

std::vector<Label> front_of(const SolutionSet& solutions) {
  std::vector<Label> labels;
  labels.reserve(solutions.size());
  for (const auto& solution : solutions) labels.push_back(solution.first);
  return labels;
}
