// The label-setting search's queue: a radix heap over the labels' keys, with
// the labels of one key sorted by (first, second).
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mospp {

namespace exact_front {

// A label waiting in the queue: its costs and key as Bits (the bits of
// non-negative floats, or 64-bit integer sums), the vertex and the route link
// of the label it was extended from.
template <class Bits>
struct BasicEntry {
  Bits second;  // `second` and `first` in this order, so that 32-bit
  Bits first;   // (first, second) read as one 64-bit number
  Bits key;
  std::uint32_t vertex;
  std::uint32_t parent;

  std::uint64_t order() const requires(sizeof(Bits) == 4) { return (std::uint64_t{first} << 32) | second; }
};

// The queue. Labels leave it in lexicographic order of (key, first,
// second); no label enters with a key below that of the last label taken (the
// key never falls along an arc), so a radix heap over the key does: a label
// waits in the bucket of the highest bit in which its key differs from the
// current key. When the labels of the current key are used up, the lowest
// non-empty bucket gives the next key; its labels of that key are sorted by
// (first, second), the others move to lower buckets. Labels that enter with
// the current key wait in a small heap beside the sorted ones.
template <class Bits>
class BasicLabelQueue {
  using Entry = BasicEntry<Bits>;
  static constexpr bool narrow = sizeof(Bits) == 4;
  static constexpr std::size_t width = 8 * sizeof(Bits);
  // filled_ has one bit per bucket above 0: bit b for 32-bit keys, b - 1 for
  // 64-bit ones.
  static constexpr std::size_t shift = narrow ? 0 : 1;

 public:
  bool empty() const { return size_ == 0; }
  // Empties the queue for a new search, keeping its memory.
  void clear() {
    for (std::vector<Entry>& b : buckets_) b.clear();
    now_.clear();
    late_.clear();
    filled_ = 0;
    key_ = 0;
    size_ = 0;
  }
  std::size_t size() const { return size_; }

  void push(const Entry& e) {
    ++size_;
    if (e.key == key_) {
      late_.push_back(e);
      std::push_heap(late_.begin(), late_.end(), after);
      return;
    }
    assert(e.key > key_);
    add(e);
  }

  // A label among the next to be taken, `k` places behind the next one of
  // its key's sorted run (for reading ahead; not necessarily in the order
  // taken); null when the run is shorter.
  const Entry* ahead(std::size_t k) const { return now_.size() > k ? &now_[now_.size() - 1 - k] : nullptr; }

  // The label to be taken next, when it is known without refilling; null
  // otherwise.
  const Entry* peek() const {
    if (late_.empty()) return now_.empty() ? nullptr : &now_.back();
    if (now_.empty() || after(now_.back(), late_.front())) return &late_.front();
    return &now_.back();
  }

  Entry pop() {
    if (now_.empty() && late_.empty()) refill();
    --size_;
    if (!late_.empty() && (now_.empty() || after(now_.back(), late_.front()))) {
      std::pop_heap(late_.begin(), late_.end(), after);
      const Entry e = late_.back();
      late_.pop_back();
      return e;
    }
    const Entry e = now_.back();
    now_.pop_back();
    return e;
  }

 private:
  // Later in (first, second); every label compared here has the same key.
  struct After {
    bool operator()(const Entry& a, const Entry& b) const {
      if constexpr (narrow)
        return a.order() > b.order();
      else
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    }
  };
  static constexpr After after{};
  // 1 + the index of the highest bit in which `key` differs from the
  // current key (labels of the current key wait elsewhere).
  std::size_t bucket_of(Bits key) const {
    const Bits d = key ^ key_;
    return d == 0 ? 0 : static_cast<std::size_t>(width - static_cast<std::size_t>(std::countl_zero(d)));
  }
  void add(const Entry& e) {
    const std::size_t b = bucket_of(e.key);
    const std::uint64_t bit = std::uint64_t{1} << (b - shift);
    if (!(filled_ & bit) || e.key < least_[b]) least_[b] = e.key;
    filled_ |= bit;
    buckets_[b].push_back(e);
  }
  void refill() {
    const std::size_t i = static_cast<std::size_t>(std::countr_zero(filled_)) + shift;
    std::vector<Entry>& spread = buckets_[i];
    filled_ &= ~(std::uint64_t{1} << (i - shift));
    key_ = least_[i];
    for (const Entry& e : spread) {
      if (e.key == key_)
        now_.push_back(e);
      else
        add(e);
    }
    spread.clear();
    sort_now();
  }
  // Sorts now_ into descending (first, second): std::sort for short runs
  // and 64-bit sums, otherwise a least-significant-digit radix sort over the
  // bytes of ~order(), leaving out the bytes in which all labels agree.
  void sort_now() {
    const std::size_t n = now_.size();
    if (!narrow || n < 256) {
      std::sort(now_.begin(), now_.end(), after);
      return;
    }
    if constexpr (narrow) radix_sort_now();
  }
  void radix_sort_now() requires(narrow) {
    const std::size_t n = now_.size();
    std::uint32_t count[8][256] = {};
    for (const Entry& e : now_) {
      const std::uint64_t o = ~e.order();
      for (int d = 0; d < 8; ++d) ++count[d][(o >> (8 * d)) & 0xFFu];
    }
    spare_.resize(n);
    for (int d = 0; d < 8; ++d) {
      std::uint32_t* c = count[d];
      const std::uint64_t probe = (~now_.front().order() >> (8 * d)) & 0xFFu;
      if (c[probe] == n) continue;
      std::uint32_t at = 0;
      for (int b = 0; b < 256; ++b) {
        const std::uint32_t here = c[b];
        c[b] = at;
        at += here;
      }
      for (const Entry& e : now_) spare_[c[(~e.order() >> (8 * d)) & 0xFFu]++] = e;
      now_.swap(spare_);
    }
  }

  std::vector<Entry> buckets_[width + 1];  // buckets_[0] stays empty
  Bits least_[width + 1];                  // the least key in each bucket that holds labels
  std::uint64_t filled_ = 0;               // bit b - shift: buckets_[b] holds labels
  std::vector<Entry> now_;                 // labels of the current key, last to be taken first
  std::vector<Entry> late_;                // labels that came with the current key since, a heap
  std::vector<Entry> spare_;               // room for the radix sort
  Bits key_ = 0;
  std::size_t size_ = 0;
};

using Entry = BasicEntry<std::uint32_t>;
using LabelQueue = BasicLabelQueue<std::uint32_t>;

}  // namespace exact_front

}  // namespace mospp
