// The rules of a vertex's label set over an ordered map: dominance against a
// set, removal of the labels a new one dominates, and the replacement choice
// of a full set. The reference model and the tools that inspect the search
// use this form; the search itself keeps flat sets (src/search/).
#pragma once

#include <map>
#include <optional>
#include <vector>

#include <mospp/label.h>
#include <mospp/replacement_rule.h>

namespace mospp {

// The vertex a label was extended from, and the label there.
using Predecessor = std::pair<int, Label>;

// The labels of one vertex, ascending, each with its predecessor.
using LabelSet = std::map<Label, Predecessor>;

// True when some label of `labels` dominates `label`.
bool is_dominated(const Label& label, const LabelSet& labels);

// Erases every entry of `labels` whose label `new_label` dominates. Never
// inserts `new_label`; an entry equal to it stays.
void remove_newly_dominated_labels(const Label& new_label, LabelSet& labels);

// Chooses the label of a full set that gives way to a new one.
// `ordered_labels` holds the set's labels in ascending order followed by the
// new label. Every position with a neighbour on both sides is scored by the
// geometric score (replacement_rule.h) in single precision, and the lowest
// score wins, ties going to the lower position. Returns nothing when the list
// holds fewer than three labels or no position scores below +infinity
// (quotients that overflow, or non-finite labels): the caller then keeps its
// set unchanged and drops the new label.
std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels);

// The same choice under `rule` (replacement_rule.h defines the scores), in
// its plain form: every score computed afresh over the whole list, the
// crowding distance's ranges found by a scan of every label; the sorted
// forms sort the list first. The geometric rule gives the same as the
// function above. Under a sorted form the label returned may be the new one,
// which the caller then drops.
std::optional<Label> get_least_interesting_label(std::vector<Label> ordered_labels, ReplacementRule rule);

}  // namespace mospp
