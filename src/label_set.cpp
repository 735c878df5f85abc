// The rules of a label set over an ordered map.
#include <mospp/label_set.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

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

namespace {

// max - min of one member over the whole list.
float range_of(const std::vector<Label>& labels, float Label::*member) {
  float low = labels.front().*member;
  float high = low;
  for (const Label& l : labels) {
    if (l.*member < low) low = l.*member;
    if (l.*member > high) high = l.*member;
  }
  return high - low;
}

}  // namespace

std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels, ReplacementRule rule) {
  if (scores_sorted_list(rule)) {
    // The new label goes where it sorts; then the rule's score as usual.
    std::sort(ordered_labels.begin(), ordered_labels.end());
    rule = score_of(rule);
  }
  if (rule == ReplacementRule::geometric) return get_least_interesting_label(std::move(ordered_labels));
  const std::vector<Label>& l = ordered_labels;
  const std::size_t n = l.size();
  if (n < 3) return std::nullopt;
  const float range_first = range_of(l, &Label::first);
  const float range_second = range_of(l, &Label::second);
  std::optional<Label> chosen;
  float lowest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    float score = 0.0f;
    if (rule == ReplacementRule::hypervolume) {
      const float width = l[i + 1].first - l[i].first;
      const float height = l[i - 1].second - l[i].second;
      score = width * height;
    } else {
      // A term whose range is 0 counts as 0.
      const float across = range_first == 0.0f ? 0.0f : (l[i + 1].first - l[i - 1].first) / range_first;
      const float down = range_second == 0.0f ? 0.0f : (l[i - 1].second - l[i + 1].second) / range_second;
      score = across + down;
    }
    if (score < lowest) {
      lowest = score;
      chosen = l[i];
    }
  }
  return chosen;
}
