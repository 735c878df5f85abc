// The label pools: every set's labels live in two shared arrays, `cells`
// (floats: firsts, seconds and kept scores) and `refs` (one record reference
// per label). A set's stretch of them is its room.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "search/lanes.h"

namespace mospp {

namespace bounded_search {

// A set's room holds, in the cells, its firsts, seconds and (in room for the
// whole limit) kept scores, each array with `pad` cells before and after it,
// and in the refs one reference per label. The cells past the last label
// hold NaN in the firsts and seconds, and so does the cell before the first:
// no ordered comparison with them holds, which ends every scan.
constexpr std::size_t pad = 4;

// One vertex's label set: a staircase, `first` strictly rising and `second`
// strictly falling, kept as one array per member in its room.
struct Set {
  std::size_t cells_at = 0;  // where its firsts start in the cells
  std::size_t stride = 0;    // from its firsts to its seconds, and on to its scores
  std::size_t refs_at = 0;   // where its references start in the refs
  // The same two places as pointers, renewed whenever the pools move.
  float* cells = nullptr;
  std::uint32_t* refs = nullptr;
  std::uint32_t size = 0;
  std::uint32_t capacity = 0;
  // Scores are kept. They are first needed when the set is full, and
  // from then on they follow every change.
  bool scored = false;
  // The vertex waits in the frontier: a cheaper test than the frontier's.
  bool waiting = false;
  // The groups of four kept scores from `stale_from` to `stale_to` (their
  // first positions) are out of date. They are recomputed when the set
  // next changes, by which time the labels they are computed from have
  // long been written.
  std::uint32_t stale_from = 1;
  std::uint32_t stale_to = 0;
};

inline float* firsts(const Set& set) { return set.cells; }
inline float* seconds(const Set& set) { return set.cells + set.stride; }
inline std::uint32_t* references(const Set& set) { return set.refs; }

// Where the arrays of a set are while it is being changed.
struct View {
  float* firsts;
  float* seconds;
  float* scores;
  std::uint32_t* references;
  std::size_t stride;
};
inline View view(const Set& set) {
  float* f = firsts(set);
  return View{f, f + set.stride, f + 2 * set.stride, references(set), set.stride};
}

// Restores the NaN cells after the last of `size` labels.
inline void seal(const View& x, std::uint32_t size) {
  store4(x.firsts + size, splat(not_a_number));
  store4(x.seconds + size, splat(not_a_number));
}

// Moves the elements [from, to) of `count` arrays, the first at `x`, the
// others at multiples of `stride` after it, and of `refs`, so that they
// start at `dest`: in groups of four where there are at least four.
template <int count>
void move_run(float* x, std::size_t stride, std::uint32_t* refs, std::size_t from, std::size_t to, std::size_t dest) {
  const std::size_t n = to - from;
  const auto copy = [&](std::size_t src, std::size_t dst) {
    for (int a = 0; a < count; ++a) x[a * stride + dst] = x[a * stride + src];
    refs[dst] = refs[src];
  };
  // Four elements of every array, read before any is written.
  struct Group {
    float cells[count][4];
    std::uint32_t refs[4];
  };
  const auto load = [&](std::size_t at) {
    Group g;
    for (int a = 0; a < count; ++a) std::memcpy(g.cells[a], x + a * stride + at, sizeof g.cells[a]);
    std::memcpy(g.refs, refs + at, sizeof g.refs);
    return g;
  };
  const auto put = [&](const Group& g, std::size_t at) {
    for (int a = 0; a < count; ++a) std::memcpy(x + a * stride + at, g.cells[a], sizeof g.cells[a]);
    std::memcpy(refs + at, g.refs, sizeof g.refs);
  };
  if (n < 4) {
    if (dest < from) {
      for (std::size_t k = 0; k < n; ++k) copy(from + k, dest + k);
    } else {
      for (std::size_t k = n; k > 0; --k) copy(from + k - 1, dest + k - 1);
    }
  } else if (dest < from) {
    // Upwards; the last four are read before anything is written and
    // written last.
    const Group last = load(to - 4);
    for (std::size_t k = 0; k + 4 < n; k += 4) put(load(from + k), dest + k);
    put(last, dest + n - 4);
  } else {
    // Downwards, the same way round.
    const Group head = load(from);
    for (std::size_t k = n - 4; k > 0; k = k > 4 ? k - 4 : 0) put(load(from + k), dest + k);
    put(head, dest);
  }
}

// Moves the labels [from, to) so that they start at `dest`, with their
// kept scores when `scored`.
inline void move_labels(bool scored, const View& x, std::uint32_t from, std::uint32_t to, std::uint32_t dest) {
  if (scored) {
    move_run<3>(x.firsts, x.stride, x.references, from, to, dest);
  } else {
    move_run<2>(x.firsts, x.stride, x.references, from, to, dest);
  }
}

// The cells of room for `capacity` labels: firsts, seconds and, with
// `scores`, kept scores, each with its padding.
constexpr std::size_t room_cells(std::size_t capacity, bool scores) { return (scores ? 3 : 2) * (capacity + 2 * pad); }

class Pools {
 public:
  // Room for this many cells and refs is taken at once: the pools do not
  // move while they stay within it.
  void reserve(std::size_t cells, std::size_t refs) {
    cells_.reserve(cells);
    refs_.reserve(refs);
  }

  // Moves `set` into room of its own for `capacity` labels, with cells for
  // kept scores when `with_scores`, and hands its old room to later sets of
  // the same size. Room another set has outgrown is used where it fits,
  // else new room at the end of the pools; when the pools move, the
  // pointers of every set in `sets` are renewed. Returns whether they moved.
  bool move_to_new_room(Set& set, std::uint32_t capacity, bool with_scores, std::vector<Set>& sets) {
    Set moved = set;
    moved.capacity = capacity;
    moved.stride = capacity + 2 * pad;
    const std::size_t cells = room_cells(capacity, with_scores);
    std::vector<Room>& spare = spare_rooms_[static_cast<std::size_t>(std::bit_width(capacity))];
    bool pools_move = false;
    if (!with_scores && !spare.empty()) {
      moved.cells_at = spare.back().cells_at + pad;
      moved.refs_at = spare.back().refs_at;
      spare.pop_back();
      std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(moved.cells_at - pad), cells, not_a_number);
    } else {
      pools_move = cells_.size() + cells > cells_.capacity() || refs_.size() + moved.capacity > refs_.capacity();
      moved.cells_at = cells_.size() + pad;
      moved.refs_at = refs_.size();
      cells_.resize(cells_.size() + cells, not_a_number);
      refs_.resize(moved.refs_at + moved.capacity);
      if (pools_move)
        for (Set& other : sets) renew_pointers(other);
    }
    renew_pointers(moved);
    if (set.capacity > 0) {
      std::memcpy(firsts(moved), firsts(set), set.size * sizeof(float));
      std::memcpy(seconds(moved), seconds(set), set.size * sizeof(float));
      std::memcpy(references(moved), references(set), set.size * sizeof(std::uint32_t));
      spare_rooms_[static_cast<std::size_t>(std::bit_width(set.capacity))].push_back(
          Room{set.cells_at - pad, set.refs_at});
    }
    set = moved;
    return pools_move;
  }

 private:
  // Points the set at its room in the pools, if it has one.
  void renew_pointers(Set& set) {
    if (set.capacity == 0) return;
    set.cells = cells_.data() + set.cells_at;
    set.refs = refs_.data() + set.refs_at;
  }

  std::vector<float> cells_;
  std::vector<std::uint32_t> refs_;
  // Room that sets have outgrown, by the bit width of its capacity, for sets
  // that grow later. Only room below the limit is outgrown, and that room
  // doubles from eight labels, so one width is one size.
  struct Room {
    std::size_t cells_at;
    std::size_t refs_at;
  };
  std::vector<Room> spare_rooms_[65];
};

}  // namespace bounded_search

}  // namespace mospp
