// The replacement scores: the formulas that decide which label of a full set
// gives way (replacement_rule.h defines them). The map-based rule
// (get_least_interesting_label), the search's scalar score of a set's last
// label and its four-lane scores all use the geometric one, so they agree
// bit for bit; the other rules' plain forms in label_set.cpp are written
// out separately.
#pragma once

#include <mospp/replacement_rule.h>
#include "lanes.h"

namespace bounded_search {

// The score of the label (f, s) between its neighbours (lf, ls) and
// (rf, rs) in a staircase, for one float or four lanes: the negated slope to
// the left neighbour minus the inverse slope to the right one, every
// operation rounded to single precision. The lowest score gives way.
template <class T>
inline T replacement_score(T lf, T ls, T f, T s, T rf, T rs) {
  const T top = (ls - s) / (lf - f);
  const T bottom = (f - rf) / (s - rs);
  return (-top) - bottom;
}

// The divisors of the crowding distance: the list's range in each member,
// with +infinity for a range of 0. A range of 0 means that every member of
// the list is the same, so every gap is +0, and +0 / +infinity gives the 0
// that the rule counts for such a term.
struct Divisors {
  float first = 1.0f;
  float second = 1.0f;
  bool operator==(const Divisors&) const = default;
};

inline float divisor_of(float range) { return range == 0.0f ? infinity : range; }

// The score of the label (f, s) under `rule`, for one float or four lanes;
// `df` and `ds` are the crowding distance's divisors (unused by the others).
template <ReplacementRule rule, class T>
inline T rule_score(T lf, T ls, T f, T s, T rf, T rs, T df, T ds) {
  if constexpr (score_of(rule) == ReplacementRule::geometric) {
    (void)df;
    (void)ds;
    return replacement_score(lf, ls, f, s, rf, rs);
  } else if constexpr (score_of(rule) == ReplacementRule::hypervolume) {
    (void)lf;
    (void)rs;
    (void)df;
    (void)ds;
    return (rf - f) * (ls - s);
  } else {
    (void)f;
    (void)s;
    return (rf - lf) / df + (ls - rs) / ds;
  }
}

// The scores of the four positions at f[0..3], s[0..3] into score[0..3];
// f[-1], s[-1] and f[4], s[4] are the outer neighbours.
template <ReplacementRule rule>
inline void score4(const float* f, const float* s, float* score, const Divisors& d) {
  if constexpr (rule == ReplacementRule::geometric) {
    (void)d;
    store4(score, replacement_score(load4(f - 1), load4(s - 1), load4(f), load4(s), load4(f + 1), load4(s + 1)));
  } else {
    store4(score, rule_score<rule>(load4(f - 1), load4(s - 1), load4(f), load4(s), load4(f + 1), load4(s + 1),
                                   splat(d.first), splat(d.second)));
  }
}

}  // namespace bounded_search
