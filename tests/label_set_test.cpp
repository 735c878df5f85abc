// Dominance, removal of dominated labels, and the replacement choice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mospp.h"

namespace {

constexpr float nan_value = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

LabelSet set_of(std::initializer_list<Label> labels) {
  LabelSet set;
  int k = 0;
  for (const Label& l : labels) set.emplace(l, Predecessor{k++, Label{0.0f, 0.0f}});
  return set;
}

TEST(DominanceTest, TableForTwoThree) {
  struct Case {
    std::vector<Label> set;
    bool dominated;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{{2, 3}}, false},  // equal labels
      {{{1, 3}}, true},   // smaller first, equal second
      {{{2, 2}}, true},   // equal first, smaller second
      {{{1, 4}}, false},
      {{{3, 1}}, false},
      {{{1, 4}, {2, 2}}, true},  // at the second label
      {{{nan_value, 0}}, false},
  };
  for (const Case& c : cases) {
    LabelSet set;
    for (const Label& l : c.set) set.emplace(l, Predecessor{0, Label{0.0f, 0.0f}});
    EXPECT_EQ(is_dominated(Label{2, 3}, set), c.dominated) << "set of " << c.set.size();
  }
}

TEST(DominanceTest, NanIsNeverDominatedNorDominates) {
  EXPECT_FALSE(is_dominated(Label{nan_value, 3}, set_of({{1, 1}})));
  EXPECT_FALSE(dominates(Label{nan_value, 0}, Label{5, 5}));
  EXPECT_FALSE(dominates(Label{1, 1}, Label{1, nan_value}));
  EXPECT_TRUE(dominates(Label{1, 1}, Label{inf, 1}));
}

TEST(RemovalTest, ErasesExactlyTheDominatedEntries) {
  LabelSet set = set_of({{1, 9}, {3, 6}, {4, 5}, {6, 2}});
  remove_newly_dominated_labels(Label{3, 5}, set);
  const LabelSet expected = {{{1, 9}, Predecessor{0, {0, 0}}}, {{6, 2}, Predecessor{3, {0, 0}}}};
  EXPECT_EQ(set, expected);  // predecessors of the survivors kept, (3, 5) not inserted
}

TEST(RemovalTest, LeavesEqualLabelAndEmptySetAlone) {
  LabelSet equal = set_of({{3, 5}});
  remove_newly_dominated_labels(Label{3, 5}, equal);
  EXPECT_EQ(equal, set_of({{3, 5}}));
  LabelSet empty;
  remove_newly_dominated_labels(Label{3, 5}, empty);
  EXPECT_TRUE(empty.empty());
}

TEST(ReplacementTest, ChoosesTheLowestScore) {
  struct Case {
    std::vector<Label> list;
    Label returned;
  };
  const std::vector<Case> cases = {
      {{{1, 9}, {2, 5}, {4, 4}, {6, 1}}, {4, 4}},
      {{{1, 9}, {3, 5}, {6, 2}, {2, 7}}, {6, 2}},    // the new label is only a right-hand neighbour
      {{{0, 4}, {1, 3}, {2, 2}, {3, 1}}, {1, 3}},    // a tie goes to the lower position
      {{{1, 5}, {3, 2}, {2, 4}}, {3, 2}},            // the only candidate
      {{{4, 11}, {6, 6}, {8, 3}, {13, 0}}, {8, 3}},  // single precision: double gives (6, 6)
      {{{2, 5}, {8, 4}, {11, 2}, {1, 12}}, {8, 4}},  // single precision: double gives (11, 2)
  };
  for (const Case& c : cases) {
    const std::optional<Label> chosen = get_least_interesting_label(c.list);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.returned) << "list starting (" << c.list[0].first << ", " << c.list[0].second << ")";
  }
}

TEST(ReplacementTest, NoCandidateWhenNothingScoresBelowInfinity) {
  const std::vector<std::vector<Label>> lists = {
      {},
      {{1, 2}, {2, 1}},
      {{0, inf}, {1, 5}, {inf, 0}},           // infinite members give infinite or NaN scores
      {{0, 3e38f}, {1e-30f, 1e38f}, {1, 0}},  // the left quotient overflows
      {{nan_value, 1}, {1, nan_value}, {2, 0}},
  };
  for (const auto& list : lists) EXPECT_FALSE(get_least_interesting_label(list).has_value()) << list.size();
}

}  // namespace
