// Hypervolume ratio and epsilon indicators on small fronts with known values;
// the best k-point subsets against hand-worked values, every subset and the
// plain recurrence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>

#include <mospp/quality.h>
#include "support/case_name.h"

namespace mospp {

namespace {

constexpr double tolerance = 1e-12;

// Normalised by E = {(0, 10), (5, 5), (10, 0)}: (0, 1), (0.5, 0.5), (1, 0).
// With the reference (1.1, 1.1), sweeping left to right:
//   1.1 * 0.1 + 0.6 * 0.5 + 0.1 * 0.5 = 0.11 + 0.3 + 0.05 = 0.46.
TEST(HypervolumeTest, AddsTheStripsOfTheStaircase) {
  const std::vector<Label> exact = {{0, 10}, {5, 5}, {10, 0}};
  const Normalisation scale = Normalisation::of(exact);
  EXPECT_NEAR(hypervolume(exact, scale), 0.46, tolerance);
  // Unsorted, with a dominated point (0.6, 0.6) and one beyond the reference
  // (1.2, 1.2): neither adds anything.
  EXPECT_NEAR(hypervolume({{12, 12}, {10, 0}, {6, 6}, {0, 10}, {5, 5}}, scale), 0.46, tolerance);
  EXPECT_EQ(hypervolume({}, scale), 0.0);
}

struct QualityCase {
  const char* name;
  std::vector<Label> front;
  std::vector<Label> exact;
  double hypervolume_ratio;
  double epsilon_additive;
  std::optional<double> epsilon_multiplicative;
};

void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.name; }

class QualityTest : public testing::TestWithParam<QualityCase> {};

TEST_P(QualityTest, MeasuresTheFrontAgainstTheExactOne) {
  const QualityCase& c = GetParam();
  const Quality q = measure_quality(c.front, c.exact);
  ASSERT_TRUE(q.hypervolume_ratio && q.epsilon_additive);
  EXPECT_NEAR(*q.hypervolume_ratio, c.hypervolume_ratio, tolerance);
  EXPECT_NEAR(*q.epsilon_additive, c.epsilon_additive, tolerance);
  ASSERT_EQ(q.epsilon_multiplicative.has_value(), c.epsilon_multiplicative.has_value());
  if (c.epsilon_multiplicative) {
    EXPECT_NEAR(*q.epsilon_multiplicative, *c.epsilon_multiplicative, tolerance);
  }
}

// E = {(1, 4), (2, 2), (4, 1)}: ideal (1, 1), nadir (4, 4), range 3, so E is
// (0, 1), (1/3, 1/3), (1, 0) normalised, and
//   HV(E) = 1.1 * 0.1 + (1.1 - 1/3) * (1 - 1/3) + 0.1 * 1/3 = 0.11 + 23/45 + 1/30.
const std::vector<Label> knee = {{1, 4}, {2, 2}, {4, 1}};
const double knee_volume = 0.11 + 23.0 / 45.0 + 1.0 / 30.0;

INSTANTIATE_TEST_SUITE_P(Fronts, QualityTest,
                         testing::Values(
                             // E itself: ratio 1, both epsilon exactly 0.
                             QualityCase{"exact_front_itself", knee, knee, 1.0, 0.0, 0.0},
                             // Without the knee (2, 2): HV = 0.11 + 0.1 * 1 = 0.21. The knee (1/3,
                             // 1/3) is covered by (0, 1) or (1, 0) only with 2/3 added; in raw
                             // values, (1, 4) <= 2 * (2, 2).
                             QualityCase{"missing_knee", {{1, 4}, {4, 1}}, knee, 0.21 / knee_volume, 2.0 / 3.0, 1.0},
                             // (2, 5) is (1/3, 4/3) normalised, above the reference: HV 0. It covers
                             // (4, 1) only with 4/3 added, and within a factor 5 (5 / 1).
                             QualityCase{"dominated_point_beyond_the_reference", {{2, 5}}, knee, 0.0, 4.0 / 3.0, 4.0},
                             // A single exact point: both ranges count as 1, so E is (0, 0) and its
                             // HV 1.21; the zero member leaves the multiplicative epsilon empty.
                             QualityCase{"single_point_with_a_zero_member", {{3, 0}}, {{3, 0}}, 1.0, 0.0, std::nullopt},
                             // E = {(0, 2), (2, 0)}, range 2: HV(E) = 0.11 + 0.1 = 0.21; (2, 2) is
                             // (1, 1), HV 0.01, and covers each exact point with 1 added.
                             QualityCase{"corner_point", {{2, 2}}, {{0, 2}, {2, 0}}, 0.01 / 0.21, 1.0, std::nullopt}));

TEST(QualityTest, EmptyFronts) {
  const Quality no_exact = measure_quality({}, {});
  EXPECT_FALSE(no_exact.hypervolume_ratio || no_exact.epsilon_additive || no_exact.epsilon_multiplicative);

  const Quality nothing_found = measure_quality({}, knee);
  constexpr double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(nothing_found.hypervolume_ratio, 0.0);
  EXPECT_EQ(nothing_found.epsilon_additive, infinity);
  EXPECT_EQ(nothing_found.epsilon_multiplicative, infinity);
}

}  // namespace

// The best k-point subsets.
namespace {

// Small cases worked by hand, with E normalised by itself.
//   knee: (0, 1), (1/3, 1/3), (1, 0). Single boxes 0.11, (23/30)^2 = 529/900,
//   0.11. Pairs: the knee with either end 0.11 + 23/45 (both alike), the two
//   ends 0.21.
//   even: (0, 1), (0.5, 0.5), (1, 0). Single boxes 0.11, 0.36, 0.11; the
//   middle with an end 0.11 + 0.6 * 0.5 = 0.41.
struct SubsetCase {
  const char* name;
  std::vector<Label> exact;
  std::size_t k;
  double hypervolume;
  std::vector<std::size_t> members;  // empty: not checked (ties)
};

void PrintTo(const SubsetCase& c, std::ostream* os) { *os << c.name; }

class BestSubsetTest : public testing::TestWithParam<SubsetCase> {};

TEST_P(BestSubsetTest, KnownValues) {
  const SubsetCase& c = GetParam();
  const Normalisation scale = Normalisation::of(c.exact);
  const BestSubset best = best_subset(c.exact, scale, c.k);
  EXPECT_NEAR(best.hypervolume, c.hypervolume, tolerance);
  EXPECT_EQ(best_hypervolume(c.exact, scale, c.k), best.hypervolume);
  if (!c.members.empty()) {
    EXPECT_EQ(best.members, c.members);
  }
  EXPECT_NEAR(*best_hypervolume_ratio(c.exact, c.k), c.hypervolume / hypervolume(c.exact, scale), tolerance);
}

const std::vector<Label> even = {{0, 10}, {5, 5}, {10, 0}};

INSTANTIATE_TEST_SUITE_P(Fronts, BestSubsetTest,
                         testing::Values(SubsetCase{"knee_none", knee, 0, 0.0, {}},
                                         SubsetCase{"knee_one", knee, 1, 529.0 / 900.0, {1}},
                                         SubsetCase{"knee_two", knee, 2, 0.11 + 23.0 / 45.0, {}},
                                         SubsetCase{"knee_all", knee, 3, knee_volume, {0, 1, 2}},
                                         SubsetCase{"knee_more_than_all", knee, 7, knee_volume, {0, 1, 2}},
                                         SubsetCase{"even_one", even, 1, 0.36, {1}},
                                         SubsetCase{"even_two", even, 2, 0.41, {}},
                                         SubsetCase{"even_all", even, 3, 0.46, {0, 1, 2}},
                                         // Unsorted: positions refer to the input's order.
                                         SubsetCase{"unsorted", {{10, 0}, {0, 10}, {5, 5}}, 1, 0.36, {2}},
                                         SubsetCase{"single_point", {{3, 0}}, 1, 1.21, {0}}),
                         CaseName());

TEST(BestSubsetTest, IgnoresDominatedDuplicateAndFarPoints) {
  const Normalisation scale = Normalisation::of(knee);
  // The knee twice, points it dominates, one beyond the reference (2.2, 0).
  const std::vector<Label> front = {{8, 1}, {2, 2}, {3, 3}, {1, 4}, {2, 2}, {4, 1}, {2, 4}, {4.5f, 1}};
  EXPECT_NEAR(best_subset(front, scale, 1).hypervolume, 529.0 / 900.0, tolerance);
  EXPECT_NEAR(best_subset(front, scale, 2).hypervolume, 0.11 + 23.0 / 45.0, tolerance);
  const BestSubset all = best_subset(front, scale, 8);
  EXPECT_NEAR(all.hypervolume, knee_volume, tolerance);
  ASSERT_EQ(all.members.size(), 3u);  // only the three that add anything
  EXPECT_EQ(front[all.members[0]], (Label{1, 4}));
  EXPECT_EQ(front[all.members[1]], (Label{2, 2}));
  EXPECT_EQ(front[all.members[2]], (Label{4, 1}));
  // Nothing within the reference: no subset, no area.
  EXPECT_TRUE(best_subset({{8, 1}, {1, 9}}, scale, 2).members.empty());
  EXPECT_EQ(best_hypervolume({{8, 1}, {1, 9}}, scale, 2), 0.0);
  EXPECT_FALSE(best_hypervolume_ratio({}, 3).has_value());
}

std::vector<Label> labels_at(const std::vector<Label>& front, const std::vector<std::size_t>& positions) {
  std::vector<Label> labels;
  for (const std::size_t p : positions) labels.push_back(front.at(p));
  return labels;
}

// The chosen subset is at most k distinct positions, ascending by first
// objective, and its own hypervolume is the value returned, bit for bit.
void expect_consistent(const std::vector<Label>& front, const Normalisation& scale, std::size_t k,
                       const BestSubset& best) {
  EXPECT_LE(best.members.size(), k);
  for (std::size_t t = 1; t < best.members.size(); ++t)
    EXPECT_LT(front.at(best.members[t - 1]).first, front.at(best.members[t]).first);
  EXPECT_EQ(hypervolume(labels_at(front, best.members), scale), best.hypervolume);
  EXPECT_EQ(best_hypervolume(front, scale, k), best.hypervolume);
}

// A random staircase of n points with distinct integer costs in 0..99 as an
// exact front, and a front made of it plus duplicates, dominated points and
// points beyond the reference, shuffled.
struct RandomFronts {
  std::vector<Label> exact, front;
};

std::vector<float> distinct_costs(std::mt19937& rng, int n) {
  std::vector<float> all(100);
  std::iota(all.begin(), all.end(), 0.0f);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(static_cast<std::size_t>(n));
  std::sort(all.begin(), all.end());
  return all;
}

RandomFronts random_fronts(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> cost(0, 99);
  const std::vector<float> firsts = distinct_costs(rng, n), seconds = distinct_costs(rng, n);
  RandomFronts f;
  for (std::size_t i = 0; i < firsts.size(); ++i) f.exact.push_back({firsts[i], seconds[seconds.size() - 1 - i]});
  f.front = f.exact;
  for (int extra = std::uniform_int_distribution<int>(0, 4)(rng); extra > 0; --extra) {
    const Label e = f.exact[std::uniform_int_distribution<std::size_t>(0, f.exact.size() - 1)(rng)];
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
      case 0:
        f.front.push_back(e);
        break;  // duplicate
      case 1:
        f.front.push_back({e.first + static_cast<float>(cost(rng) % 5), e.second + 1});
        break;  // dominated
      default:
        f.front.push_back({e.first, e.second + 500});
        break;  // beyond
    }
  }
  std::shuffle(f.front.begin(), f.front.end(), rng);
  return f;
}

// Against every subset of at most k points, on small fronts.
TEST(BestSubsetTest, AgreesWithEverySubset) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const RandomFronts f = random_fronts(rng, 1 + static_cast<int>(seed % 10));
    const Normalisation scale = Normalisation::of(f.exact);
    const std::size_t n = f.front.size();
    ASSERT_LE(n, 16u);
    // The best area of each subset size, over all subsets of the front.
    std::vector<double> by_size(n + 1, 0.0);
    for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
      std::vector<Label> subset;
      for (std::size_t i = 0; i < n; ++i)
        if (mask >> i & 1u) subset.push_back(f.front[i]);
      by_size[subset.size()] = std::max(by_size[subset.size()], hypervolume(subset, scale));
    }
    double single_box = 0.0;
    for (const Label& p : f.front) single_box = std::max(single_box, hypervolume({p}, scale));
    for (std::size_t k = 0; k <= n + 1; ++k) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", k " + std::to_string(k));
      const BestSubset best = best_subset(f.front, scale, k);
      const double brute = *std::max_element(by_size.begin(), by_size.begin() + std::min(k, n) + 1);
      EXPECT_NEAR(best.hypervolume, brute, tolerance);
      if (k == 1) {
        EXPECT_EQ(best.hypervolume, single_box);
      }
      expect_consistent(f.front, scale, k, best);
    }
    // As many points as the exact front keeps all of its hypervolume.
    EXPECT_EQ(best_hypervolume_ratio(f.exact, f.exact.size()), 1.0);
    EXPECT_EQ(best_hypervolume_ratio(f.exact, f.exact.size() + 3), 1.0);
  }
}

// The plain O(k m^2) recurrence over a normalised staircase (x rising, y
// falling): F_1(i) = (r - x_i)(r - y_i), F_l(i) = max over j < i of
// F_{l-1}(j) + (r - x_i)(y_j - y_i). The best area of min(k, m) points.
double plain_best(const std::vector<double>& x, const std::vector<double>& y, std::size_t k) {
  constexpr double r = hypervolume_reference;
  const std::size_t m = x.size();
  k = std::min(k, m);
  if (k == 0) return 0.0;
  constexpr double none = -std::numeric_limits<double>::infinity();
  std::vector<double> f(m);
  for (std::size_t i = 0; i < m; ++i) f[i] = (r - x[i]) * (r - y[i]);
  for (std::size_t l = 2; l <= k; ++l) {
    std::vector<double> g(m, none);
    for (std::size_t i = 1; i < m; ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (f[j] != none) g[i] = std::max(g[i], f[j] + (r - x[i]) * (y[j] - y[i]));
    f = g;
  }
  return *std::max_element(f.begin(), f.end());
}

// Against the plain recurrence on larger staircases, whose envelopes drop
// and pass many lines.
TEST(BestSubsetTest, AgreesWithThePlainRecurrence) {
  for (unsigned seed = 1; seed <= 15; ++seed) {
    std::mt19937 rng(seed);
    const int n = 40 + static_cast<int>(seed) * 15;
    std::vector<Label> exact;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> xs;
    for (int i = 0; i < n; ++i) xs.push_back(unit(rng));
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<float> ys = xs;
    for (float& v : ys) v = unit(rng);
    std::sort(ys.begin(), ys.end(), std::greater<>());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const float t = xs[i];
      // Convex, concave, a straight line, an evenly spaced line (many exact
      // ties between subsets), random.
      const float even_first = static_cast<float>(i), even_second = static_cast<float>(xs.size() - i);
      const unsigned shape = seed % 5;
      const float first = shape == 3 ? even_first : t;
      const float y = shape == 0   ? (1.0f - t) * (1.0f - t)
                      : shape == 1 ? 1.0f - t * t
                      : shape == 2 ? 1.0f - t
                      : shape == 3 ? even_second
                                   : ys[i];
      if (exact.empty() || y < exact.back().second) exact.push_back({first, y});
    }
    const Normalisation scale = Normalisation::of(exact);
    std::vector<double> x, y;
    for (const Label& e : exact) {
      x.push_back(scale.first(e.first));
      y.push_back(scale.second(e.second));
    }
    for (const std::size_t k : {1u, 2u, 3u, 7u, 20u, 50u}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", k " + std::to_string(k));
      const BestSubset best = best_subset(exact, scale, k);
      EXPECT_NEAR(best.hypervolume, plain_best(x, y, k), tolerance);
      expect_consistent(exact, scale, k, best);
      EXPECT_EQ(best.members.size(), std::min(k, exact.size()));
    }
  }
}

}  // namespace

}  // namespace mospp
