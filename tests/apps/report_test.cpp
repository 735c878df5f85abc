// The benchmark's time column: single-precision mean, six decimals.
#include <gtest/gtest.h>

#include "cli/common/report.h"

namespace mospp {

namespace {

TEST(ReportTest, TicksToText) {
  const std::vector<std::pair<std::int64_t, const char*>> cases = {
      {0, "0.000000"},        {5, "0.000000"},
      {6, "0.000001"},        {25, "0.000002"},     // double precision gives 0.000003
      {12345, "0.001234"},    {78125, "0.007812"},  // an exact tie goes to the even digit
      {10000000, "1.000000"}, {123456789, "12.345679"}};
  for (const auto& [ticks, text] : cases) EXPECT_EQ(format_seconds(mean_run_seconds(ticks)), text) << ticks;
}

TEST(ReportTest, NeverUsesAnExponent) {
  EXPECT_EQ(format_seconds(1e10f), "10000000000.000000");
  EXPECT_EQ(format_seconds(1e-7f), "0.000000");
}

}  // namespace

}  // namespace mospp
