// Hypervolume and epsilon indicators of two-objective fronts.
#include <mospp/quality.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace mospp {

namespace {

// The measures for fronts of either kind of point: Label (single-precision
// sums) or IntegerPoint (64-bit integer sums); a member is read as a double.
template <class Point>
Normalisation normalisation_of(const std::vector<Point>& exact) {
  assert(!exact.empty() && "the exact front is empty");
  auto lo1 = exact.front().first, hi1 = lo1, lo2 = exact.front().second, hi2 = lo2;
  for (const Point& e : exact) {
    lo1 = std::min(lo1, e.first);
    hi1 = std::max(hi1, e.first);
    lo2 = std::min(lo2, e.second);
    hi2 = std::max(hi2, e.second);
  }
  Normalisation n;
  n.ideal_first = static_cast<double>(lo1);
  n.ideal_second = static_cast<double>(lo2);
  // Differences of floats are exact in double; of integers, in 64 bits.
  double range1 = 0.0, range2 = 0.0;
  if constexpr (std::is_same_v<Point, Label>) {
    range1 = static_cast<double>(hi1) - lo1;
    range2 = static_cast<double>(hi2) - lo2;
  } else {
    range1 = static_cast<double>(hi1 - lo1);
    range2 = static_cast<double>(hi2 - lo2);
  }
  n.range_first = range1 > 0.0 ? range1 : 1.0;
  n.range_second = range2 > 0.0 ? range2 : 1.0;
  return n;
}

// The best k points of a front.
//
// Only the points that add to the hypervolume matter: normalised, below the
// reference r in both objectives, and not weakly dominated by another. Sorted,
// they form a staircase x_1 < ... < x_m, y_1 > ... > y_m. A subset
// i_1 < ... < i_l of it dominates the area
//
//   HV = sum over t of (r - x_{i_t}) (y_{i_{t-1}} - y_{i_t}),  y_{i_0} = r,
//
// each point adding the strip between its own height and that of its left
// neighbour in the subset, just as hypervolume() sums it. With F_l(i) the
// largest area of l points the rightmost of which is i:
//
//   F_1(i) = (r - x_i) (r - y_i),
//   F_l(i) = max over j < i of F_{l-1}(j) + (r - x_i) (y_j - y_i).
//
// Done plainly that is O(k m^2). With a_i = r - x_i it reads
//
//   F_l(i) = -a_i y_i + max over j < i of (F_{l-1}(j) + y_j a_i),
//
// the upper envelope of the lines g_j(a) = F_{l-1}(j) + y_j a at a = a_i. The
// lines come in the order of j, so with falling slopes y_j, and the queries
// a_i fall as i rises. On an upper envelope a flatter line wins further left;
// so the envelope, kept as a queue from the steepest line to the flattest,
// takes each new line at its back, and as the queries move left the best line
// moves from the front towards the back: a line passed at the front is never
// best again. Every line enters and leaves the queue once, so a layer takes
// O(m) and the k layers O(k m), after the O(m log m) sort.
//
// A new line g3 behind g1, g2 (slopes s1 > s2 > s3, intercepts b1, b2, b3)
// leaves g2 nowhere on top when, going left, g3 overtakes g2 no later than g2
// overtakes g1: (b3 - b2) / (s2 - s3) >= (b2 - b1) / (s1 - s2), compared with
// both denominators multiplied out (they are positive). At the front, the
// first line gives way while the second is at least as high at the query.
//
// The envelope only chooses j; F_l(i) itself is then the term of
// hypervolume() for the chosen j, so the subset's area summed as
// hypervolume() sums it is the value returned, bit for bit. In double the
// choice can miss the exact maximum only among lines that nearly meet in one
// point, by a rounding error of the values. For l < m, using exactly l points
// is best: a staircase point added to any subset adds a strip of positive
// area.

// The points of a front that add to its hypervolume, normalised: x strictly
// rising, y strictly falling, both below the reference; with their positions
// in the front.
struct Staircase {
  std::vector<double> x, y;
  std::vector<std::size_t> position;
};

template <class FrontPoint>
Staircase staircase_of(const std::vector<FrontPoint>& front, const Normalisation& scale) {
  constexpr double r = hypervolume_reference;
  struct Point {
    double x, y;
    std::size_t position;
  };
  std::vector<Point> points;
  points.reserve(front.size());
  for (std::size_t i = 0; i < front.size(); ++i) {
    const double x = scale.first(front[i].first), y = scale.second(front[i].second);
    if (x < r && y < r) points.push_back({x, y, i});
  }
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.position < b.position;
  });
  Staircase s;
  double lowest = r;
  for (const Point& p : points) {
    if (p.y < lowest) {
      s.x.push_back(p.x);
      s.y.push_back(p.y);
      s.position.push_back(p.position);
      lowest = p.y;
    }
  }
  return s;
}

// The best area of exactly k points of the staircase, 1 <= k < m, and the
// rightmost point of a best subset. When `choice` is given, it receives for
// every layer l = 2..k (at row l - 2) and point i the left neighbour chosen
// for i, m entries a row.
std::pair<double, std::size_t> best_layers(const Staircase& s, std::size_t k, std::vector<std::uint32_t>* choice) {
  constexpr double r = hypervolume_reference;
  const std::size_t m = s.x.size();
  const std::vector<double>& x = s.x;
  const std::vector<double>& y = s.y;
  std::vector<double> previous(m), current(m);
  for (std::size_t i = 0; i < m; ++i) previous[i] = (r - x[i]) * (r - y[i]);
  if (choice) choice->assign((k - 1) * m, 0);

  std::vector<std::uint32_t> hull(m);  // the envelope's lines j, hull[head..tail)
  for (std::size_t l = 2; l <= k; ++l) {
    std::uint32_t* chosen = choice ? choice->data() + (l - 2) * m : nullptr;
    std::size_t head = 0, tail = 0;
    // Point i needs l - 1 points to its left and leaves room for k - l to its
    // right.
    const std::size_t last = m - (k - l);
    for (std::size_t i = l - 1; i < last; ++i) {
      // The line of j = i - 1 joins at the back.
      const std::size_t j3 = i - 1;
      const double b3 = previous[j3], s3 = y[j3];
      while (tail - head >= 2) {
        const std::size_t j1 = hull[tail - 2], j2 = hull[tail - 1];
        const double b1 = previous[j1], s1 = y[j1], b2 = previous[j2], s2 = y[j2];
        if ((b3 - b2) * (s1 - s2) < (b2 - b1) * (s2 - s3)) break;
        --tail;
      }
      hull[tail++] = static_cast<std::uint32_t>(j3);
      // The query a = r - x_i.
      const double a = r - x[i];
      while (tail - head >= 2 &&
             previous[hull[head]] + y[hull[head]] * a <= previous[hull[head + 1]] + y[hull[head + 1]] * a)
        ++head;
      const std::size_t j = hull[head];
      current[i] = previous[j] + (r - x[i]) * (y[j] - y[i]);
      if (chosen) chosen[i] = static_cast<std::uint32_t>(j);
    }
    std::swap(previous, current);
  }
  std::size_t best = k - 1;
  for (std::size_t i = k; i < m; ++i)
    if (previous[i] > previous[best]) best = i;
  return {previous[best], best};
}

// The area of the whole staircase: left to right, each point of the staircase adds the strip between its own
// height and that of the point before it (the reference for the first): the
// one sum of the hypervolume, of a whole front and of a best subset alike.
double staircase_area(const Staircase& s) {
  constexpr double r = hypervolume_reference;
  double area = 0.0, lowest = r;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    area += (r - s.x[i]) * (lowest - s.y[i]);
    lowest = s.y[i];
  }
  return area;
}

template <class Point>
double hypervolume_of(const std::vector<Point>& front, const Normalisation& scale) {
  return staircase_area(staircase_of(front, scale));
}

template <class Point>
BestSubset best_subset_of(const std::vector<Point>& front, const Normalisation& scale, std::size_t k) {
  const Staircase s = staircase_of(front, scale);
  const std::size_t m = s.x.size();
  BestSubset best;
  if (k == 0 || m == 0) return best;
  if (k >= m) {
    best.hypervolume = staircase_area(s);
    best.members = s.position;
    return best;
  }
  if (m > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("best_subset: too many points");
  std::vector<std::uint32_t> choice;
  const auto [area, rightmost] = best_layers(s, k, &choice);
  best.hypervolume = area;
  std::vector<std::size_t> points(k);
  std::size_t i = rightmost;
  for (std::size_t l = k; l >= 2; --l) {
    points[l - 1] = i;
    i = choice[(l - 2) * m + i];
  }
  points[0] = i;
  best.members.reserve(k);
  for (const std::size_t p : points) best.members.push_back(s.position[p]);
  return best;
}

template <class Point>
double best_hypervolume_of(const std::vector<Point>& front, const Normalisation& scale, std::size_t k) {
  const Staircase s = staircase_of(front, scale);
  if (k == 0 || s.x.empty()) return 0.0;
  if (k >= s.x.size()) return staircase_area(s);
  if (s.x.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("best_hypervolume: too many points");
  return best_layers(s, k, nullptr).first;
}

template <class Point>
std::optional<double> best_hypervolume_ratio_of(const std::vector<Point>& exact, std::size_t k) {
  if (exact.empty()) return std::nullopt;
  const Normalisation scale = normalisation_of(exact);
  return best_hypervolume_of(exact, scale, k) / hypervolume_of(exact, scale);
}

template <class Point>
Quality measure_quality_of(const std::vector<Point>& front, const std::vector<Point>& exact) {
  Quality q;
  if (exact.empty()) return q;
  const Normalisation scale = normalisation_of(exact);
  q.hypervolume_ratio = hypervolume_of(front, scale) / hypervolume_of(exact, scale);

  constexpr double infinity = std::numeric_limits<double>::infinity();
  bool has_zero = false;
  double additive = -infinity, factor = -infinity;
  for (const Point& e : exact) {
    has_zero = has_zero || e.first == 0 || e.second == 0;
    double best_additive = infinity, best_factor = infinity;
    for (const Point& a : front) {
      best_additive = std::min(best_additive, std::max(scale.first(a.first) - scale.first(e.first),
                                                       scale.second(a.second) - scale.second(e.second)));
      if (!has_zero)
        best_factor = std::min(best_factor, std::max(static_cast<double>(a.first) / static_cast<double>(e.first),
                                                     static_cast<double>(a.second) / static_cast<double>(e.second)));
    }
    additive = std::max(additive, best_additive);
    factor = std::max(factor, best_factor);
  }
  q.epsilon_additive = additive;
  if (!has_zero) q.epsilon_multiplicative = factor - 1.0;
  return q;
}

}  // namespace

Normalisation Normalisation::of(const std::vector<Label>& exact) { return normalisation_of(exact); }
Normalisation Normalisation::of_integer(const std::vector<IntegerPoint>& exact) { return normalisation_of(exact); }

double hypervolume(const std::vector<Label>& front, const Normalisation& scale) { return hypervolume_of(front, scale); }
double hypervolume_integer(const std::vector<IntegerPoint>& front, const Normalisation& scale) {
  return hypervolume_of(front, scale);
}

BestSubset best_subset(const std::vector<Label>& front, const Normalisation& scale, std::size_t k) {
  return best_subset_of(front, scale, k);
}

double best_hypervolume(const std::vector<Label>& front, const Normalisation& scale, std::size_t k) {
  return best_hypervolume_of(front, scale, k);
}

std::optional<double> best_hypervolume_ratio(const std::vector<Label>& exact, std::size_t k) {
  return best_hypervolume_ratio_of(exact, k);
}
std::optional<double> best_hypervolume_ratio_integer(const std::vector<IntegerPoint>& exact, std::size_t k) {
  return best_hypervolume_ratio_of(exact, k);
}

Quality measure_quality(const std::vector<Label>& front, const std::vector<Label>& exact) {
  return measure_quality_of(front, exact);
}
Quality measure_quality_integer(const std::vector<IntegerPoint>& front, const std::vector<IntegerPoint>& exact) {
  return measure_quality_of(front, exact);
}

std::vector<Label> front_of(const SolutionSet& solutions) {
  std::vector<Label> labels;
  labels.reserve(solutions.size());
  for (const auto& solution : solutions) labels.push_back(solution.first);
  return labels;
}

}  // namespace mospp
