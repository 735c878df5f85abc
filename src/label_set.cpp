// The rules of a label set over an ordered map.
#include "label_set.h"

#include <limits>
#include <set>

#include "search/score.h"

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
  const std::vector<Label>& l = ordered_labels;
  const int n = static_cast<int>(l.size());
  float worst_score = std::numeric_limits<float>::infinity();
  int worst_score_index = -1;
  for (int i = 1; i < n - 1; ++i) {
    const float score = bounded_search::replacement_score(l[i - 1].first, l[i - 1].second, l[i].first, l[i].second,
                                                          l[i + 1].first, l[i + 1].second);
    if (score < worst_score) {
      worst_score = score;
      worst_score_index = i;
    }
  }
  if (worst_score_index < 0) return std::nullopt;
  return l[static_cast<std::size_t>(worst_score_index)];
}
