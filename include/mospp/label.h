// Labels: the values of the two objectives, and dominance between them.
#pragma once

#include <utility>

namespace mospp {

// Values of the two objectives; also the two costs of an arc. Ordered by
// `first`, then by `second`.
using Label = std::pair<float, float>;

// True when `a` dominates `b`: no worse in both members and better in one.
// Every comparison is ordered, so a label with a NaN member neither
// dominates nor is dominated, and equal labels do not dominate each other.
bool dominates(const Label& a, const Label& b);

}  // namespace mospp
