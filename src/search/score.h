// The replacement score: the one formula that decides which label of a full
// set gives way. The map-based rule (get_least_interesting_label), the
// search's scalar score of a set's last label and its four-lane scores all
// use it, so they agree bit for bit.
#pragma once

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

// The scores of the four positions at f[0..3], s[0..3] into score[0..3];
// f[-1], s[-1] and f[4], s[4] are the outer neighbours.
inline void score4(const float* f, const float* s, float* score) {
  store4(score, replacement_score(load4(f - 1), load4(s - 1), load4(f), load4(s), load4(f + 1), load4(s + 1)));
}

}  // namespace bounded_search
