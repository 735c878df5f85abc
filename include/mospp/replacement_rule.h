// The replacement rules: which label of a full set gives way to a new one.
//
// The rules geometric, hypervolume and crowding score the same list: the
// full set's labels in ascending order (`first` rising, `second` falling),
// then the new label appended last, wherever it sorts. Each position i with a
// neighbour on both sides (1 to n - 2 of a list of n) is a candidate and gets
// a score from L[i - 1], L[i] and L[i + 1]; the lowest score wins, the lowest
// position on a tie (-0 and +0 are equal). A NaN or +infinity score is never
// chosen; when no position qualifies (also when the list holds fewer than
// three labels), the set stays as it is and the new label is dropped. The
// ends of the list are never candidates, so neither the set's first label
// nor the new label gives way.
//
// Their "-sorted" forms score the same labels in ascending order, the new
// label in its place: the new label is a candidate when it sorts between two
// labels of the set, and when it wins it is dropped and the set stays as it
// is; the set's first and last labels are candidates when the new label sorts
// before or after them. The rest is as above.
//
// Every operation is rounded to single precision (f: first, s: second):
//
//   geometric    (-((s[i-1] - s[i]) / (f[i-1] - f[i]))) - (f[i] - f[i+1]) / (s[i] - s[i+1])
//                the negated slope to the left neighbour minus the inverse
//                slope to the right one; the default, and the benchmark's rule.
//   hypervolume  (f[i+1] - f[i]) * (s[i-1] - s[i])
//                the area that the set's staircase loses without L[i].
//   crowding     (f[i+1] - f[i-1]) / range_first + (s[i-1] - s[i+1]) / range_second
//                where range_first = max - min of `first` over the whole list
//                (the new label included), and range_second likewise; a term
//                whose range is 0 counts as 0. A new label outside the set's
//                ranges therefore changes every score.
//
// In the appended list the new label is the right neighbour of the set's
// last label even when it sorts before it; the last label's gaps then have
// the wrong sign, and under hypervolume and crowding it gives way nearly
// always. The sorted forms have no such case.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class ReplacementRule { geometric, hypervolume, crowding, geometric_sorted, hypervolume_sorted, crowding_sorted };

// Every rule, the default first.
inline constexpr std::array<ReplacementRule, 6> replacement_rules = {
    ReplacementRule::geometric,        ReplacementRule::hypervolume,        ReplacementRule::crowding,
    ReplacementRule::geometric_sorted, ReplacementRule::hypervolume_sorted, ReplacementRule::crowding_sorted};

// The score of a rule: geometric, hypervolume or crowding.
constexpr ReplacementRule score_of(ReplacementRule rule) {
  switch (rule) {
    case ReplacementRule::geometric_sorted:
      return ReplacementRule::geometric;
    case ReplacementRule::hypervolume_sorted:
      return ReplacementRule::hypervolume;
    case ReplacementRule::crowding_sorted:
      return ReplacementRule::crowding;
    default:
      return rule;
  }
}

// The rule scores the sorted list rather than the appended one.
constexpr bool scores_sorted_list(ReplacementRule rule) { return score_of(rule) != rule; }

// "geometric", "hypervolume", "crowding", "geometric-sorted", ...
std::string_view rule_name(ReplacementRule rule);

// The rule of that name, or nothing.
std::optional<ReplacementRule> rule_from_name(std::string_view name);

// Every rule's name, comma-separated: "geometric, hypervolume, crowding,
// geometric-sorted, hypervolume-sorted, crowding-sorted".
std::string rule_names();
