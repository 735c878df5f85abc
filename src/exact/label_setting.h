// The exact front by a label-setting search in lexicographic order, with
// lower bounds towards the destination, for graphs with cycles.
#pragma once

#include <mospp/pareto_front.h>

#include "exact/bounds.h"

namespace exact_front {

// The front from `origin` to `destination` (which `bounds` were computed
// towards); the origin reaches the destination.
ParetoFrontResult label_setting_front(const ArcGraph& graph, int origin, int destination, const Bounds& bounds);

}  // namespace exact_front
