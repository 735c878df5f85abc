// The rules of a label set over an ordered map.
#include <mospp/label_set.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "rule_scores.h"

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

// The choice under `rule`, over the list as it is.
template <ReplacementRule rule>
std::optional<Label> least_interesting(const std::vector<Label>& l) {
  const std::size_t n = l.size();
  if (n < 3) return std::nullopt;
  float df = 1.0f, ds = 1.0f;
  if constexpr (rule_scores::uses_ranges(rule)) {
    df = rule_scores::divisor_of(range_of(l, &Label::first));
    ds = rule_scores::divisor_of(range_of(l, &Label::second));
  }
  std::optional<Label> chosen;
  float lowest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const float score = rule_scores::score<rule>(l[i - 1].first, l[i - 1].second, l[i].first, l[i].second,
                                                 l[i + 1].first, l[i + 1].second, df, ds);
    if (score < lowest) {
      lowest = score;
      chosen = l[i];
    }
  }
  return chosen;
}

}  // namespace

std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels, ReplacementRule rule) {
  // The sorted forms put the new label where it sorts; then the rule's score
  // as usual.
  if (scores_sorted_list(rule)) std::sort(ordered_labels.begin(), ordered_labels.end());
  switch (score_of(rule)) {
#define MOSPP_SCORE_CASE(name, divisors, formula) \
  case ReplacementRule::name:                     \
    return least_interesting<ReplacementRule::name>(ordered_labels);
    MOSPP_REPLACEMENT_SCORES(MOSPP_SCORE_CASE)
#undef MOSPP_SCORE_CASE
    default:
      break;
  }
  return std::nullopt;
}
