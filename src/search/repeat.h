// The repeat detector. The search is a function of its state (the labels of
// every set and the frontier), so a state met twice means it would go round
// forever. Brent's method: compare the state with the one saved at the last
// power of two of steps; a hash match is confirmed by comparing the saved
// state itself.
//
// A state equal to an earlier one takes the same vertex next, so it can only
// recur when the vertex about to be taken has been taken before. Until that
// first happens the state is not hashed at all; from then on the hash follows
// every change.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include <mospp/label.h>
#include "search/frontier.h"

namespace mospp {

namespace bounded_search {

struct Set;

constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// A stored label's share of the state hash. Its quality only decides how
// often a hash match has to be refuted by comparing whole states.
inline std::uint64_t label_key(int v, float a, float b) {
  const std::uint64_t costs = (std::uint64_t{std::bit_cast<std::uint32_t>(a)} << 32) | std::bit_cast<std::uint32_t>(b);
  return mix(costs + 0x9e3779b97f4a7c15ULL * (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)) + 1));
}

// A waiting vertex's share of the state hash.
inline std::uint64_t vertex_key(int v) { return mix(0x165667b19e3779f9ULL + static_cast<std::uint32_t>(v)); }

class RepeatDetector {
 public:
  // The hash follows every change: the search reports each one.
  bool hashing() const { return hashing_; }
  void add_label(int v, float a, float b) { state_hash_ += label_key(v, a, b); }
  void remove_label(int v, float a, float b) { state_hash_ -= label_key(v, a, b); }
  void add_vertex(int v) { state_hash_ += vertex_key(v); }
  void remove_vertex(int v) { state_hash_ -= vertex_key(v); }

  // Called before every vertex is taken; `may_recur` when that vertex has
  // been taken before. True when the state of `sets` and `frontier` equals
  // the saved one.
  bool repeats(bool may_recur, const std::vector<Set>& sets, const Frontier& frontier) {
    if (may_recur && !hashing_) {
      state_hash_ = full_hash(sets, frontier);
      hashing_ = true;
    }
    if (may_recur && have_saved_ && state_hash_ == saved_hash_ && same_as_saved(sets, frontier)) return true;
    if (!have_saved_ || steps_since_save_ == power_) {
      if (have_saved_) power_ *= 2;
      save(sets, frontier);
      steps_since_save_ = 0;
    }
    ++steps_since_save_;
    return false;
  }

 private:
  void save(const std::vector<Set>& sets, const Frontier& frontier);
  std::uint64_t full_hash(const std::vector<Set>& sets, const Frontier& frontier) const;
  bool same_as_saved(const std::vector<Set>& sets, const Frontier& frontier) const;

  bool hashing_ = false;
  std::uint64_t state_hash_ = 0;
  std::uint64_t saved_hash_ = 0;
  std::vector<std::uint32_t> saved_sizes_;
  std::vector<Label> saved_labels_;
  std::vector<std::uint64_t> saved_frontier_;
  bool have_saved_ = false;
  std::uint64_t power_ = 1;
  std::uint64_t steps_since_save_ = 0;
};

}  // namespace bounded_search

}  // namespace mospp
