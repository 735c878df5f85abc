// Properties of the search on seeded random graphs: it ends, its paths are
// routes whose costs sum to their labels, its sets respect the limit and
// hold no dominated label, and without a limit it finds the exact front.
#include <gtest/gtest.h>

#include <mospp/mospp.h>
#include "test_graphs.h"

namespace {

constexpr int graphs = 300;
const std::vector<int> limits = {-1, 0, 1, 2, 3, 5, 50};

TEST(PropertyTest, EverySearchEndsWithSoundResults) {
  for (int seed = 0; seed < graphs; ++seed) {
    const TestGraph t = random_test_graph(static_cast<std::uint64_t>(seed));
    const int n = static_cast<int>(t.graph.size());
    const int destination = n - 1;
    for (const int limit : limits) {
      SCOPED_TRACE(t.description + ", limit " + std::to_string(limit));
      const SearchResult r = mospp_search(t.graph, 0, destination, limit);
      ASSERT_EQ(check_solutions(t.graph, 0, destination, limit, r.solutions), "");
      SearchStats stats;
      const std::vector<LabelSet> sets = search_label_sets(t.graph, 0, limit, &stats);
      EXPECT_EQ(stats.offers, r.stats.offers);
      EXPECT_EQ(stats.cycled, r.stats.cycled);
      EXPECT_EQ(labels_of(r.solutions), [&] {
        std::vector<Label> l;
        for (const auto& e : sets[static_cast<std::size_t>(destination)]) l.push_back(e.first);
        return l;
      }());
      for (int v = 1; v < n; ++v) {
        const LabelSet& s = sets[static_cast<std::size_t>(v)];
        if (limit >= 0) {
          ASSERT_LE(s.size(), static_cast<std::size_t>(limit));
        }
        for (const auto& a : s) ASSERT_FALSE(is_dominated(a.first, s));
      }
      if (limit < 0) {
        EXPECT_EQ(labels_of(r.solutions), brute_force_front(t.graph, 0, destination));
      }
      if (limit <= 1) {
        EXPECT_FALSE(r.stats.cycled);
      }
    }
  }
}

}  // namespace
