// Dominance, removal of dominated labels, and the replacement choice under
// every rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <mospp/mospp.h>

namespace mospp {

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

TEST(ReplacementRuleTest, HandWorkedChoices) {
  using enum ReplacementRule;
  struct Case {
    std::vector<Label> list;
    ReplacementRule rule;
    std::optional<Label> chosen;
  };
  const std::vector<Case> cases = {
      // Areas 2 x 4 = 8 and 2 x 1 = 2; crowding over ranges 5 and 8:
      // 3/5 + 5/8 = 1.225 against 4/5 + 4/8 = 1.3.
      {{{1, 9}, {2, 5}, {4, 4}, {6, 1}}, hypervolume, Label{4, 4}},
      {{{1, 9}, {2, 5}, {4, 4}, {6, 1}}, crowding, Label{2, 5}},
      // Evenly spaced: every score the same, the lower position wins.
      {{{0, 4}, {1, 3}, {2, 2}, {3, 1}}, hypervolume, Label{1, 3}},
      {{{0, 4}, {1, 3}, {2, 2}, {3, 1}}, crowding, Label{1, 3}},
      // Three labels: the middle one is the only candidate, whatever its
      // score (here the area (2 - 3) x (5 - 2) = -3).
      {{{1, 5}, {3, 2}, {2, 4}}, hypervolume, Label{3, 2}},
      {{{1, 5}, {3, 2}, {2, 4}}, crowding, Label{3, 2}},
      // The new label (2, 7) sorts before the set's last label, which it
      // still follows in the list: that label's gaps turn negative.
      {{{1, 9}, {3, 5}, {6, 2}, {2, 7}}, hypervolume, Label{6, 2}},
      {{{1, 9}, {3, 5}, {6, 2}, {2, 7}}, crowding, Label{6, 2}},
      // Single precision: 673 x 24929 = 16777217 rounds to 2^24 = 4096 x 4096,
      // a tie, where exact areas choose (674, 1).
      {{{0, 29026}, {1, 4097}, {674, 1}, {4770, 0}}, hypervolume, Label{1, 4097}},
      // Single precision: 6/10 + 22/30 and 9/10 + 13/30 are both 4/3 exactly
      // (a tie, (4, 20)), but not once every operation is rounded.
      {{{3, 37}, {4, 20}, {9, 15}, {13, 7}}, crowding, Label{9, 15}},
      // The ranges include the new label (17, 0): 15/17 + 13/19 against
      // 16/17 + 12/19. The set's own ranges, 15 and 13, would choose (15, 6).
      {{{0, 19}, {1, 12}, {15, 6}, {17, 0}}, crowding, Label{1, 12}},
      // A range of 0 makes its term 0: crowding 2/4 against 3/4; every area
      // is 0, a tie; the geometric score divides by 0 and finds nothing.
      {{{1, 2}, {2, 2}, {3, 2}, {5, 2}}, crowding, Label{2, 2}},
      {{{1, 2}, {2, 2}, {3, 2}, {5, 2}}, hypervolume, Label{2, 2}},
      {{{1, 2}, {2, 2}, {3, 2}, {5, 2}}, geometric, std::nullopt},
      // -infinity is a score like any other; +infinity and NaN are not.
      {{{0, inf}, {5, 5}, {1, 0}}, hypervolume, Label{5, 5}},
      {{{0, inf}, {1, 5}, {inf, 0}}, hypervolume, std::nullopt},
      {{{0, inf}, {1, 5}, {inf, 0}}, crowding, std::nullopt},
      {{{nan_value, 1}, {1, nan_value}, {2, 0}}, crowding, std::nullopt},
      // Fewer than three labels: no candidate.
      {{{1, 2}, {2, 1}}, hypervolume, std::nullopt},
      {{}, crowding, std::nullopt},
      // The sorted forms. The new label (2, 7) in its place, (1, 9), (2, 7),
      // (3, 5), (6, 2), is a candidate and scores lowest under every score:
      // areas 1 x 2 against 3 x 2; crowding 2/5 + 4/7 against 4/5 + 5/7;
      // geometric 2 + 1/2 against 2 + 1. It is returned, to be dropped.
      {{{1, 9}, {3, 5}, {6, 2}, {2, 7}}, hypervolume_sorted, Label{2, 7}},
      {{{1, 9}, {3, 5}, {6, 2}, {2, 7}}, crowding_sorted, Label{2, 7}},
      {{{1, 9}, {3, 5}, {6, 2}, {2, 7}}, geometric_sorted, Label{2, 7}},
      // The new label sorts first, so the set's first label is a candidate:
      // (1, 10), (2, 8), (4, 5), (7, 1) with areas 2 x 2 and 3 x 3.
      {{{2, 8}, {4, 5}, {7, 1}, {1, 10}}, hypervolume_sorted, Label{2, 8}},
      // Ties go to the lower position of the sorted list: evenly spaced,
      // every area 1, the new label (1, 3) second in the list.
      {{{0, 4}, {2, 2}, {3, 1}, {1, 3}}, hypervolume_sorted, Label{1, 3}},
      {{{0, 4}, {1, 3}, {3, 1}, {2, 2}}, hypervolume_sorted, Label{1, 3}},
      // Three labels, the new one sorting last: the set's last label is the
      // only candidate, with the area (5 - 3) x (5 - 2).
      {{{1, 5}, {3, 2}, {5, 1}}, hypervolume_sorted, Label{3, 2}},
      // The new label in the middle of three: it is the only candidate.
      {{{1, 5}, {3, 2}, {2, 4}}, crowding_sorted, Label{2, 4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(get_least_interesting_label(c.list, c.rule), c.chosen)
        << rule_name(c.rule) << ", list of " << c.list.size() << " starting (" << (c.list.empty() ? 0 : c.list[0].first)
        << ", " << (c.list.empty() ? 0 : c.list[0].second) << ")";
}

TEST(ReplacementRuleTest, GeometricIsTheDefaultRule) {
  const std::vector<std::vector<Label>> lists = {
      {{1, 9}, {2, 5}, {4, 4}, {6, 1}}, {{4, 11}, {6, 6}, {8, 3}, {13, 0}}, {{0, inf}, {1, 5}, {inf, 0}}};
  for (const auto& list : lists)
    EXPECT_EQ(get_least_interesting_label(list, ReplacementRule::geometric), get_least_interesting_label(list));
}

TEST(ReplacementRuleTest, NamesReadBack) {
  EXPECT_EQ(rule_names(), "geometric, hypervolume, crowding, geometric-sorted, hypervolume-sorted, crowding-sorted");
  for (const ReplacementRule rule : replacement_rules) EXPECT_EQ(rule_from_name(rule_name(rule)), rule);
  for (const char* bad : {"", "Geometric", "all", "hypervolume "}) EXPECT_FALSE(rule_from_name(bad).has_value()) << bad;
}

}  // namespace

}  // namespace mospp
