// The exact solver's cooperative stop: a flag set before or during a run
// stops every search (label setting, integer sums, one-to-all, the merge on
// graphs without cycles) promptly and marks the result; a flag left unset
// changes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include <mospp/pareto_front.h>

namespace mospp {

namespace {

// A width x width grid with integer costs that pull against each other, from
// a seeded generator: arcs to all four neighbours (cyclic), or only right and
// down (acyclic). Corner to corner its front is large and its search long.
ArcGraph grid(int width, bool acyclic) {
  ArcGraph g;
  std::uint64_t state = 12345;
  const auto draw = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(1 + (state >> 33) % 100);
  };
  g.first_out.push_back(0);
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x) {
      const int v = y * width + x;
      const auto arc = [&](int w) {
        const float c = draw();
        g.arcs.push_back({w, {c, 101.0f - c}});
      };
      if (!acyclic && y > 0) arc(v - width);
      if (!acyclic && x > 0) arc(v - 1);
      if (x + 1 < width) arc(v + 1);
      if (y + 1 < width) arc(v + width);
      g.first_out.push_back(static_cast<std::uint32_t>(g.arcs.size()));
    }
  return g;
}

enum class Run { front, integer, all };

struct StopCase {
  const char* name;
  int width;
  bool acyclic;
  Run run;
};

class StopTest : public testing::TestWithParam<StopCase> {};

// The result's stats and its size in points, whichever run the case takes.
std::pair<ParetoFrontStats, std::size_t> run(ParetoFrontSearch& search, const StopCase& c) {
  const int last = c.width * c.width - 1;
  switch (c.run) {
    case Run::front: {
      const ParetoFrontResult r = search.run(0, last);
      return {r.stats, r.solutions.size()};
    }
    case Run::integer: {
      const IntegerFrontResult r = search.run_integer(0, last);
      return {r.stats, r.solutions.size()};
    }
    case Run::all: {
      const AllParetoFronts r = search.run_all(0, true);
      EXPECT_EQ(r.first.size(), static_cast<std::size_t>(last) + 2);
      return {r.stats, r.points.size()};
    }
  }
  return {};
}

TEST_P(StopTest, FlagSetBeforeStopsAtOnce) {
  const ArcGraph g = grid(GetParam().width, GetParam().acyclic);
  ParetoFrontSearch search(g);
  const std::atomic<bool> stop{true};
  search.set_stop(&stop);
  const auto [stats, points] = run(search, GetParam());
  EXPECT_TRUE(stats.stopped);
  EXPECT_LE(stats.labels_settled, 100'000u);  // it stopped at the first look, not at the end
  if (GetParam().run == Run::all || GetParam().acyclic) {
    EXPECT_EQ(points, 0u);
  }
}

TEST_P(StopTest, FlagSetFromAnotherThreadStopsARunningSearch) {
  const ArcGraph g = grid(GetParam().width, GetParam().acyclic);
  ParetoFrontSearch search(g);
  std::atomic<bool> stop{false};
  search.set_stop(&stop);
  std::thread setter([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true, std::memory_order_relaxed);
  });
  const auto start = std::chrono::steady_clock::now();
  const auto [stats, points] = run(search, GetParam());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  setter.join();
  (void)points;
  // Unstopped, these searches take far longer than the bound (see below);
  // the bound is generous for a loaded machine.
  EXPECT_TRUE(stats.stopped);
  EXPECT_LT(seconds, 10.0);
}

// The cyclic grids take minutes and gigabytes unstopped; the acyclic ones
// are merged by vertices, so they are large enough to be merged for longer
// than the 20 ms before the flag is set.
INSTANTIATE_TEST_SUITE_P(Searches, StopTest,
                         testing::Values(StopCase{"label_setting", 300, false, Run::front},
                                         StopCase{"integer_sums", 300, false, Run::integer},
                                         StopCase{"one_to_all", 300, false, Run::all},
                                         StopCase{"merge", 1500, true, Run::front},
                                         StopCase{"merge_one_to_all", 1500, true, Run::all}),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(StopFlagTest, UnsetFlagChangesNothing) {
  const ArcGraph g = grid(40, false);
  ParetoFrontSearch plain(g);
  ParetoFrontSearch watched(g);
  std::atomic<bool> stop{true};
  watched.set_stop(&stop);
  const int last = 40 * 40 - 1;
  // A stopped run leaves the object usable: once the flag is cleared, the
  // next run is as if none had been stopped.
  ASSERT_TRUE(watched.run(0, last).stats.stopped);
  stop = false;
  const ParetoFrontResult a = plain.run(0, last);
  const ParetoFrontResult b = watched.run(0, last);
  EXPECT_EQ(a.solutions, b.solutions);
  EXPECT_EQ(a.stats.labels_settled, b.stats.labels_settled);
  EXPECT_GT(a.stats.labels_settled, 4096u);  // the flag was read
  EXPECT_FALSE(b.stats.stopped);
  EXPECT_EQ(plain.run_integer(0, last).solutions, watched.run_integer(0, last).solutions);
  const AllParetoFronts all_a = plain.run_all(0), all_b = watched.run_all(0);
  EXPECT_EQ(all_a.points, all_b.points);
  EXPECT_EQ(all_a.first, all_b.first);
}

}  // namespace

}  // namespace mospp
