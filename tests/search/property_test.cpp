// Properties of the search on seeded random graphs: it ends, its paths are
// routes whose costs sum to their labels, its sets respect the limit and
// hold no dominated label, and without a limit it finds the exact front.
#include <gtest/gtest.h>

#include <mospp/mospp.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

constexpr int graphs = 300;
// Negative means no limit, 0 leaves vertices other than the origin without labels, and 1 leaves no
// middle label to choose for replacement. Real replacement choices start at 2.
const std::vector<int> limits = {-1, 0, 1, 2, 3, 5, 50};

TEST(PropertyTest, EverySearchEndsWithSoundResults) {
  for (int seed = 0; seed < graphs; ++seed) {
    // The seed is the graph's only input, so a failing case can be built again from its number.
    const TestGraph t = random_test_graph(static_cast<std::uint64_t>(seed));
    const int n = static_cast<int>(t.graph.size());
    const int destination = n - 1;
    for (const int limit : limits) {
      SCOPED_TRACE(t.description + ", limit " + std::to_string(limit));
      const SearchResult r = mospp_search(t.graph, 0, destination, limit);
      // An empty string means that no fault was found. Otherwise the text is printed, and ASSERT
      // ends the whole test at the first unsound result.
      ASSERT_EQ(check_solutions(t.graph, 0, destination, limit, r.solutions), "");
      SearchStats stats;
      // This overload is given no destination. Equal offers and an equal repeat flag show that in
      // the index order the destination does not affect the work done.
      const std::vector<LabelSet> sets = search_label_sets(t.graph, 0, limit, &stats);
      EXPECT_EQ(stats.offers, r.stats.offers);
      EXPECT_EQ(stats.cycled, r.stats.cycled);
      EXPECT_EQ(front_of(r.solutions), [&] {
        std::vector<Label> l;
        for (const auto& e : sets[static_cast<std::size_t>(destination)]) l.push_back(e.first);
        return l;
      }());
      // Starts at 1 because the origin keeps its own label (0, 0) even under limit 0, which would
      // break the size check.
      for (int v = 1; v < n; ++v) {
        const LabelSet& s = sets[static_cast<std::size_t>(v)];
        if (limit >= 0) {
          ASSERT_LE(s.size(), static_cast<std::size_t>(limit));
        }
        // Each label is also compared with itself. That is harmless, since equal labels do not
        // dominate each other.
        for (const auto& a : s) ASSERT_FALSE(is_dominated(a.first, s));
      }
      // Only without a limit must the front be exact; a limited set may have given up labels that
      // belong to it.
      if (limit < 0) {
        EXPECT_EQ(front_of(r.solutions), brute_force_front(t.graph, 0, destination));
      }
      // Without replacement choices a label leaves a set only for one that dominates it, so an
      // earlier state cannot come back. From limit 2 on a repeat is possible, and the flag is left
      // unchecked.
      if (limit <= 1) {
        EXPECT_FALSE(r.stats.cycled);
      }
    }
  }
}

}  // namespace

namespace {

// The same properties in the lexicographic order, under every rule, towards
// destinations anywhere in the graph; without a limit it finds the exact
// front too.
TEST(LexicographicPropertyTest, EverySearchEndsWithSoundResults) {
  for (int seed = 0; seed < graphs; ++seed) {
    const TestGraph t = random_test_graph(static_cast<std::uint64_t>(seed));
    const int n = static_cast<int>(t.graph.size());
    // Every third seed takes a destination anywhere, the origin included: seed 0 gives vertex 0.
    // The others use the last vertex.
    const int destination = seed % 3 == 0 ? seed % n : n - 1;
    for (const ReplacementRule rule : replacement_rules)
      for (const int limit : limits) {
        SCOPED_TRACE(t.description + ", limit " + std::to_string(limit) + ", rule " + std::string(rule_name(rule)));
        const SearchOptions options{rule, SearchOrder::lexicographic};
        const SearchResult r = mospp_search(t.graph, 0, destination, limit, options);
        ASSERT_EQ(check_solutions(t.graph, 0, destination, limit, r.solutions), "");
        // In this order no limit may lead to a repeat, not even 2 or more. No budget is passed, so
        // nothing may stop the search early either.
        EXPECT_FALSE(r.stats.cycled);
        EXPECT_FALSE(r.stats.stopped);
        SearchStats stats;
        // Unlike the index-order test, this passes the destination to the label-set search too, so
        // both calls are set the same task and their offers can be compared.
        const std::vector<LabelSet> sets = search_label_sets(t.graph, 0, destination, limit, options, &stats);
        EXPECT_EQ(stats.offers, r.stats.offers);
        std::vector<Label> at_destination;
        for (const auto& e : sets[static_cast<std::size_t>(destination)]) at_destination.push_back(e.first);
        EXPECT_EQ(front_of(r.solutions), at_destination);
        for (int v = 1; v < n; ++v) {
          const LabelSet& s = sets[static_cast<std::size_t>(v)];
          if (limit >= 0) {
            ASSERT_LE(s.size(), static_cast<std::size_t>(limit));
          }
          for (const auto& a : s) ASSERT_FALSE(is_dominated(a.first, s));
        }
        if (limit < 0) {
          EXPECT_EQ(front_of(r.solutions), brute_force_front(t.graph, 0, destination));
        }
      }
  }
}

// The options with their defaults are the index order, label for label.
TEST(LexicographicPropertyTest, DefaultOptionsAreTheIndexOrder) {
  for (int seed = 0; seed < 50; ++seed) {
    const TestGraph t = random_test_graph(static_cast<std::uint64_t>(seed));
    const int destination = static_cast<int>(t.graph.size()) - 1;
    for (const int limit : limits) {
      const SearchResult by_options = mospp_search(t.graph, 0, destination, limit, SearchOptions{});
      const SearchResult plain = mospp_search(t.graph, 0, destination, limit);
      EXPECT_EQ(by_options.solutions, plain.solutions);
      // Equal solutions could still come from different work; the offer count would show that.
      EXPECT_EQ(by_options.stats.offers, plain.stats.offers);
    }
  }
}

TEST(LexicographicPropertyTest, OrderNamesReadBack) {
  for (const SearchOrder order : search_orders) EXPECT_EQ(order_from_name(order_name(order)), order);
  EXPECT_EQ(order_name(SearchOrder::index), "index");
  EXPECT_EQ(order_name(SearchOrder::lexicographic), "lexicographic");
  // Names match whole and by case: neither a prefix such as "lex" nor a capital is accepted, and a
  // failed lookup gives an empty optional.
  for (const char* bad : {"", "Index", "all", "lex"}) EXPECT_FALSE(order_from_name(bad).has_value()) << bad;
}

}  // namespace

}  // namespace mospp
