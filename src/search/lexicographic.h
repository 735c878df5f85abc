// The bounded search in lexicographic order: labels rather than vertices
// are taken, from one queue, in the order of a lower bound on the first
// cost at the destination, then of their first and their second cost.
#pragma once

#include <vector>

#include <mospp/label_set.h>
#include <mospp/search.h>

namespace mospp {

namespace bounded_search {

// The search from `origin` towards `destination` in lexicographic order
// under `rule` (search.h has the contract).
SearchResult lexicographic_search(const ArcGraph& graph, int origin, int destination, int max_size,
                                  ReplacementRule rule, const SearchBudget& budget);

// The same, and every vertex's set when it ends, with predecessors.
std::vector<LabelSet> lexicographic_label_sets(const ArcGraph& graph, int origin, int destination, int max_size,
                                               ReplacementRule rule, SearchStats* stats);

}  // namespace bounded_search

}  // namespace mospp
