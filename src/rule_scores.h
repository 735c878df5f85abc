// The replacement scores as code, generated from the table of the rules
// (replacement_rule.h): the one home of the formulas, for the map-based
// rules (label_set.cpp) and the search (search/score.h) alike, so that the
// two agree bit for bit.
#pragma once

#include <limits>
#include <string_view>

#include <mospp/replacement_rule.h>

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

}  // namespace rule_scores
