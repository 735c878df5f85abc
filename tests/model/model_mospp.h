// The reference model of the bounded search: ordered maps, linear scans,
// one record per stored label. Slow and plain; the library must match it.
#pragma once

#include <vector>

#include <mospp/mospp.h>

namespace mospp {

namespace model {

// Same contract as the library's mospp_search, except that of the budget
// only the bound on taken vertices counts, not the watch.
SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size,
                          const SearchBudget& budget = {});

// The same under another replacement rule, in its plain form
// (get_least_interesting_label with the rule).
SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, ReplacementRule rule,
                          const SearchBudget& budget = {});

// Every vertex's label set when the search ends, with predecessors.
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, SearchStats* stats = nullptr);
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int max_size, ReplacementRule rule,
                                        SearchStats* stats = nullptr);

// The same under `options`; the lexicographic order in its plain form:
// distances to the destination by Bellman-Ford, the queue an ordered set,
// the dominance of a destination label found by a scan.
SearchResult mospp_search(const Graph& graph, int origin, int destination, int max_size, const SearchOptions& options,
                          const SearchBudget& budget = {});
std::vector<LabelSet> search_label_sets(const Graph& graph, int origin, int destination, int max_size,
                                        const SearchOptions& options, SearchStats* stats = nullptr);

}  // namespace model

}  // namespace mospp
