// Bounded bi-objective shortest paths, everything a caller of the solver
// uses: labels and dominance (label.h), graphs (graph.h), the rules of a
// label set (label_set.h), the rules for the label that gives way
// (replacement_rule.h) and the bounded label-correcting search (search.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <mospp/graph.h>
#include <mospp/label.h>
#include <mospp/label_set.h>
#include <mospp/replacement_rule.h>
#include <mospp/search.h>
