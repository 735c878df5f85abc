// The replacement scores as code, generated from the table of the rules
// (replacement_rule.h): the one home of the formulas, for the map-based
// rules (label_set.cpp) and the search (search/score.h) alike, so that the
// two agree bit for bit.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

#include <mospp/label.h>
#include <mospp/replacement_rule.h>

namespace mospp {

namespace rule_scores {

// The score under `rule` of the label (f, s) between its neighbours (lf, ls)
// and (rf, rs), for one float or four lanes of them; df and ds are the
// divisors of a score that reads the list's ranges (uses_ranges), unused by
// the others. The lowest score gives way.
template <ReplacementRule rule, class T>
inline T score(T lf, T ls, T f, T s, T rf, T rs, T df, T ds) {
  (void)lf, (void)ls, (void)f, (void)s, (void)rf, (void)rs, (void)df, (void)ds;
#define MOSPP_SCORE_FORMULA(name, divisors, formula) \
  if constexpr (score_of(rule) == ReplacementRule::name) return formula;
  MOSPP_REPLACEMENT_SCORES(MOSPP_SCORE_FORMULA)
#undef MOSPP_SCORE_FORMULA
}

// The score of `rule` reads the list's ranges: the divisors df and ds.
constexpr bool uses_ranges(ReplacementRule rule) {
#define MOSPP_SCORE_RANGES(name, divisors, formula) \
  if (score_of(rule) == ReplacementRule::name) return std::string_view(#divisors) == "ranges";
  MOSPP_REPLACEMENT_SCORES(MOSPP_SCORE_RANGES)
#undef MOSPP_SCORE_RANGES
  return false;
}

// The divisor of a score that reads a range: the range, or +infinity for a
// range of 0. A range of 0 means that every member of the list is the same,
// so every gap is +0, and +0 / +infinity gives the 0 that such a term counts.
inline float divisor_of(float range) { return range == 0.0f ? std::numeric_limits<float>::infinity() : range; }

// max - min of one member over the whole list, scanned from its front.
inline float range_of(const Label* labels, std::size_t n, float Label::*member) {
  float low = labels[0].*member;
  float high = low;
  for (std::size_t i = 0; i < n; ++i) {
    if (labels[i].*member < low) low = labels[i].*member;
    if (labels[i].*member > high) high = labels[i].*member;
  }
  return high - low;
}

// The plain choice of the score of `rule` over the list l[0..n-1] as it is
// (the sorted forms sort it first): every position with a neighbour on both
// sides scored afresh, the ranges found by a scan; the position of the
// lowest score, the lower one on a tie, or -1 when none scores below
// +infinity or the list holds fewer than three labels.
template <ReplacementRule rule>
int plain_choice(const Label* l, std::size_t n) {
  if (n < 3) return -1;
  float df = 1.0f, ds = 1.0f;
  if constexpr (uses_ranges(rule)) {
    df = divisor_of(range_of(l, n, &Label::first));
    ds = divisor_of(range_of(l, n, &Label::second));
  }
  int chosen = -1;
  float lowest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float value =
        score<rule>(l[i - 1].first, l[i - 1].second, l[i].first, l[i].second, l[i + 1].first, l[i + 1].second, df, ds);
    if (value < lowest) {
      lowest = value;
      chosen = static_cast<int>(i);
    }
  }
  return chosen;
}

// The same with the rule's score chosen at run time.
inline int plain_choice(ReplacementRule rule, const Label* l, std::size_t n) {
  switch (score_of(rule)) {
#define MOSPP_SCORE_CASE(name, divisors, formula) \
  case ReplacementRule::name:                     \
    return plain_choice<ReplacementRule::name>(l, n);
    MOSPP_REPLACEMENT_SCORES(MOSPP_SCORE_CASE)
#undef MOSPP_SCORE_CASE
    default:
      break;
  }
  return -1;
}

}  // namespace rule_scores

}  // namespace mospp
