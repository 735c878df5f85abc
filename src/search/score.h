// The search's replacement scores: the table's formulas (rule_scores.h) over
// four lanes of a set's kept scores at once, and the divisors of the scores
// that read the list's ranges.
#pragma once

#include <mospp/replacement_rule.h>
#include "rule_scores.h"
#include "search/lanes.h"

namespace mospp {

namespace bounded_search {

using rule_scores::divisor_of;
using rule_scores::uses_ranges;

// The divisors of a score that reads the list's ranges (rule_scores.h).
struct Divisors {
  float first = 1.0f;
  float second = 1.0f;
  bool operator==(const Divisors&) const = default;
};

// The score of the label (f, s) under `rule`, for one float or four lanes;
// `df` and `ds` are the divisors (unused by the scores without them).
template <ReplacementRule rule, class T>
inline T rule_score(T lf, T ls, T f, T s, T rf, T rs, T df, T ds) {
  return rule_scores::score<rule>(lf, ls, f, s, rf, rs, df, ds);
}

// The scores of the four positions at f[0..3], s[0..3] into score[0..3];
// f[-1], s[-1] and f[4], s[4] are the outer neighbours.
template <ReplacementRule rule>
inline void score4(const float* f, const float* s, float* score, const Divisors& d) {
  if constexpr (uses_ranges(rule)) {
    store4(score, rule_score<rule>(load4(f - 1), load4(s - 1), load4(f), load4(s), load4(f + 1), load4(s + 1),
                                   splat(d.first), splat(d.second)));
  } else {
    (void)d;
    const Lanes unused{};
    store4(score, rule_score<rule>(load4(f - 1), load4(s - 1), load4(f), load4(s), load4(f + 1), load4(s + 1), unused,
                                   unused));
  }
}

}  // namespace bounded_search

}  // namespace mospp
