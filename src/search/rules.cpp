// The search under the replacement rules other than the default, compiled
// apart from the default's (search.cpp): one instance for every rule of the
// table after the first.
#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

#include "search/engine.h"

namespace mospp {

namespace bounded_search {

namespace {

constexpr std::size_t rule_count = replacement_rules.size();

constexpr bool numbered_in_order() {
  for (std::size_t i = 0; i < rule_count; ++i)
    if (static_cast<std::size_t>(replacement_rules[i]) != i) return false;
  return true;
}
static_assert(numbered_in_order(), "an instance is found by the rule's value");

template <std::size_t... i>
constexpr auto search_instances(std::index_sequence<i...>) {
  return std::array{&search_under<replacement_rules[i + 1]>...};
}
template <std::size_t... i>
constexpr auto label_sets_instances(std::index_sequence<i...>) {
  return std::array{&label_sets_under<replacement_rules[i + 1]>...};
}

// The instance of replacement_rules[i] at i - 1.
constexpr auto searches = search_instances(std::make_index_sequence<rule_count - 1>{});
constexpr auto label_sets = label_sets_instances(std::make_index_sequence<rule_count - 1>{});

std::size_t instance_of(ReplacementRule rule) {
  const auto i = static_cast<std::size_t>(rule);
  assert(i >= 1 && i < rule_count && "the default rule's search is compiled in search.cpp");
  return i - 1;
}

}  // namespace

SearchResult search_under_other_rule(ReplacementRule rule, const ArcGraph& graph, int origin, int destination,
                                     int max_size, const SearchBudget& budget) {
  return searches[instance_of(rule)](graph, origin, destination, max_size, budget);
}

std::vector<LabelSet> label_sets_under_other_rule(ReplacementRule rule, const ArcGraph& graph, int origin, int max_size,
                                                  SearchStats* stats) {
  return label_sets[instance_of(rule)](graph, origin, max_size, stats);
}

}  // namespace bounded_search

}  // namespace mospp
