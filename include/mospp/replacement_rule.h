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

// The table of the rules, from which the enumeration, the names, the
// score formulas of the search and of label_set.h and the search's instances
// are all generated: a new rule is a line here (and a score, if it needs a
// new formula).
//
// MOSPP_REPLACEMENT_SCORES(X) applies X(score, divisors, formula) to every
// score, where `formula` is the score of the label (f, s) between its left
// neighbour (lf, ls) and its right one (rf, rs), every operation rounded to
// single precision, and `divisors` says whether it also reads df and ds, the
// list's range of `first` and of `second`, +infinity for a range of 0
// (`ranges`), or not (`neighbours`). A score is named after the rule that
// scores the appended list with it.
#define MOSPP_REPLACEMENT_SCORES(X)                                        \
  X(geometric, neighbours, (-((ls - s) / (lf - f))) - (f - rf) / (s - rs)) \
  X(hypervolume, neighbours, (rf - f) * (ls - s))                          \
  X(crowding, ranges, (rf - lf) / df + (ls - rs) / ds)

// MOSPP_REPLACEMENT_RULES(X) applies X(rule, name, score, list) to every
// rule, the default first: its enumerator, its name on command lines and in
// files, its score, and the list it scores (`appended` or `sorted`).
#define MOSPP_REPLACEMENT_RULES(X)                                 \
  X(geometric, "geometric", geometric, appended)                   \
  X(hypervolume, "hypervolume", hypervolume, appended)             \
  X(crowding, "crowding", crowding, appended)                      \
  X(geometric_sorted, "geometric-sorted", geometric, sorted)       \
  X(hypervolume_sorted, "hypervolume-sorted", hypervolume, sorted) \
  X(crowding_sorted, "crowding-sorted", crowding, sorted)

#define MOSPP_RULE_ENUMERATOR(rule, name, score, list) rule,
namespace mospp {

enum class ReplacementRule { MOSPP_REPLACEMENT_RULES(MOSPP_RULE_ENUMERATOR) };
#undef MOSPP_RULE_ENUMERATOR

// Every rule, the default first; replacement_rules[i] has the value i.
#define MOSPP_RULE_ELEMENT(rule, name, score, list) ReplacementRule::rule,
inline constexpr std::array replacement_rules = {MOSPP_REPLACEMENT_RULES(MOSPP_RULE_ELEMENT)};
#undef MOSPP_RULE_ELEMENT

// The score of a rule: geometric, hypervolume or crowding.
constexpr ReplacementRule score_of(ReplacementRule rule) {
#define MOSPP_RULE_SCORE(r, name, score, list) \
  case ReplacementRule::r:                     \
    return ReplacementRule::score;
  switch (rule) { MOSPP_REPLACEMENT_RULES(MOSPP_RULE_SCORE) }
#undef MOSPP_RULE_SCORE
  return rule;
}

// The rule scores the sorted list rather than the appended one.
constexpr bool scores_sorted_list(ReplacementRule rule) {
#define MOSPP_RULE_SORTED(r, name, score, list) \
  case ReplacementRule::r:                      \
    return std::string_view(#list) == "sorted";
  switch (rule) { MOSPP_REPLACEMENT_RULES(MOSPP_RULE_SORTED) }
#undef MOSPP_RULE_SORTED
  return false;
}

// "geometric", "hypervolume", "crowding", "geometric-sorted", ...
std::string_view rule_name(ReplacementRule rule);

// The rule of that name, or nothing.
std::optional<ReplacementRule> rule_from_name(std::string_view name);

// Every rule's name, comma-separated: "geometric, hypervolume, crowding,
// geometric-sorted, hypervolume-sorted, crowding-sorted".
std::string rule_names();

}  // namespace mospp
