// The rules of a label set over an ordered map.
#include <mospp/label_set.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "rule_scores.h"

namespace mospp {

bool is_dominated(const Label& label, const LabelSet& labels) {
  for (const auto& element : labels)
    if (dominates(element.first, label)) return true;
  return false;
}

void remove_newly_dominated_labels(const Label& new_label, LabelSet& labels) {
  // Collect first, then erase by key: the set is never changed while walked.
  std::set<Label> labels_to_remove;
  for (const auto& element : labels) {
    const Label& label = element.first;
    if (dominates(new_label, label)) labels_to_remove.insert(label);
  }
  for (const Label& label : labels_to_remove) labels.erase(label);
}

std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels) {
  return get_least_interesting_label(std::move(ordered_labels), ReplacementRule::geometric);
}

std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels, ReplacementRule rule) {
  // The sorted forms put the new label where it sorts; then the rule's score
  // as usual.
  if (scores_sorted_list(rule)) std::sort(ordered_labels.begin(), ordered_labels.end());
  const int chosen = rule_scores::plain_choice(rule, ordered_labels.data(), ordered_labels.size());
  if (chosen < 0) return std::nullopt;
  return ordered_labels[static_cast<std::size_t>(chosen)];
}

}  // namespace mospp
