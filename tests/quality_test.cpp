// Hypervolume ratio and epsilon indicators on small fronts with known values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "quality.h"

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
