// Quality of a limited front against the exact front: hypervolume ratio and
// additive and multiplicative epsilon indicators, computed in double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <mospp/mospp.h>

namespace mospp {

// A point of a front summed exactly in 64-bit integers (see
// pareto_front_integer); the measures named *_integer take such fronts.
using IntegerPoint = std::pair<std::int64_t, std::int64_t>;

// Reference point of the hypervolume, in normalised space (both objectives).
inline constexpr double hypervolume_reference = 1.1;

// Scales both objectives by the exact front's ideal point (the smallest member
// in each objective) and nadir point (the largest): x -> (x - ideal) / range,
// where range = nadir - ideal, or 1 when that is zero.
struct Normalisation {
  double ideal_first = 0.0, ideal_second = 0.0;
  double range_first = 1.0, range_second = 1.0;

  // Undefined for an empty front.
  static Normalisation of(const std::vector<Label>& exact);
  static Normalisation of_integer(const std::vector<IntegerPoint>& exact);
  // A member of a point: float, or std::int64_t (exact below 2^53).
  template <class Cost>
  double first(Cost x) const {
    return (static_cast<double>(x) - ideal_first) / range_first;
  }
  template <class Cost>
  double second(Cost x) const {
    return (static_cast<double>(x) - ideal_second) / range_second;
  }
};

// Area of the union of the boxes [a.first, 1.1] x [a.second, 1.1] over the
// normalised points a of `front`; points beyond the reference add nothing.
double hypervolume(const std::vector<Label>& front, const Normalisation& scale);
double hypervolume_integer(const std::vector<IntegerPoint>& front, const Normalisation& scale);

// The largest hypervolume that at most `k` points of `front` reach, under
// `scale` and the same reference point, and those points. In two objectives
// this is solved exactly, in O(n log n + k n) time and O(k n) memory for n
// points; see quality.cpp. Points beyond the reference, dominated points and duplicates
// never belong to the subset, so it holds fewer than `k` points when fewer
// than `k` points add to the hypervolume.
struct BestSubset {
  double hypervolume = 0.0;
  // Positions in `front` of the chosen points, ascending by first objective.
  // hypervolume(those labels, scale) == hypervolume, bit for bit.
  std::vector<std::size_t> members;
};
BestSubset best_subset(const std::vector<Label>& front, const Normalisation& scale, std::size_t k);
// The hypervolume of best_subset(front, scale, k), in O(n) memory.
double best_hypervolume(const std::vector<Label>& front, const Normalisation& scale, std::size_t k);
// best_hypervolume(exact, k) / hypervolume(exact), both normalised by
// `exact`: how much of the exact front's hypervolume the best `k` of its
// points keep. 1 for k >= |exact|; empty when `exact` is empty.
std::optional<double> best_hypervolume_ratio(const std::vector<Label>& exact, std::size_t k);
std::optional<double> best_hypervolume_ratio_integer(const std::vector<IntegerPoint>& exact, std::size_t k);

// The three measures of `front` against `exact`. Every member is empty when
// `exact` is empty; `epsilon_multiplicative` also when a point of `exact` has
// a zero member. An empty `front` gives the ratio 0 and infinite epsilons.
struct Quality {
  std::optional<double> hypervolume_ratio;
  // max over e in exact of min over a in front of max_i (a_i - e_i), normalised.
  std::optional<double> epsilon_additive;
  // max over e in exact of min over a in front of max_i (a_i / e_i), minus 1.
  std::optional<double> epsilon_multiplicative;
};

Quality measure_quality(const std::vector<Label>& front, const std::vector<Label>& exact);
Quality measure_quality_integer(const std::vector<IntegerPoint>& front, const std::vector<IntegerPoint>& exact);

// The labels of a solution set, in its order.
std::vector<Label> front_of(const SolutionSet& solutions);

}  // namespace mospp
