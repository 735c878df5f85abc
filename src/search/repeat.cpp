// The repeat detector's cold paths: saving, hashing and comparing a whole
// search state.
#include "search/repeat.h"

#include "search/pools.h"

namespace mospp {

namespace bounded_search {

// Copies a whole search state, hashes one and compares one with the copy, as `repeats` needs them.
// The copy is flat: a size for every vertex and the labels of all sets end to end in vertex order,
// which the comparison walks with one running index.
void RepeatDetector::save(const std::vector<Set>& sets, const Frontier& frontier) {
  saved_sizes_.resize(sets.size());
  saved_labels_.clear();
  for (std::size_t v = 0; v < sets.size(); ++v) {
    const Set& set = sets[v];
    saved_sizes_[v] = set.size;
    for (std::uint32_t k = 0; k < set.size; ++k) saved_labels_.push_back(Label{firsts(set)[k], seconds(set)[k]});
  }
  saved_frontier_ = frontier.words();
  // Before hashing starts `state_hash_` is not kept up, so the state is summed from scratch.
  saved_hash_ = hashing_ ? state_hash_ : full_hash(sets, frontier);
  have_saved_ = true;
}

// A wrapping sum, so order does not matter and adding or subtracting single keys later keeps it
// exact.
std::uint64_t RepeatDetector::full_hash(const std::vector<Set>& sets, const Frontier& frontier) const {
  std::uint64_t hash = 0;
  for (std::size_t v = 0; v < sets.size(); ++v)
    for (std::uint32_t k = 0; k < sets[v].size; ++k)
      hash += label_key(static_cast<int>(v), firsts(sets[v])[k], seconds(sets[v])[k]);
  const std::vector<std::uint64_t>& words = frontier.words();
  for (std::size_t w = 0; w < words.size(); ++w)
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1)
      hash += vertex_key(static_cast<int>(w * 64) + std::countr_zero(bits));
  return hash;
}

bool RepeatDetector::same_as_saved(const std::vector<Set>& sets, const Frontier& frontier) const {
  if (saved_frontier_ != frontier.words()) return false;
  std::size_t k = 0;
  for (std::size_t v = 0; v < sets.size(); ++v) {
    const Set& set = sets[v];
    // Equal sizes so far keep `k` in step with the saved labels.
    if (saved_sizes_[v] != set.size) return false;
    for (std::uint32_t i = 0; i < set.size; ++i, ++k)
      if (!(saved_labels_[k] == Label{firsts(set)[i], seconds(set)[i]})) return false;
  }
  return true;
}

}  // namespace bounded_search

}  // namespace mospp
