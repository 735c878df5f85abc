// The vertices waiting to be taken, smallest index first: one bit each.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mospp {

namespace bounded_search {

class Frontier {
 public:
  explicit Frontier(int n) : words_((static_cast<std::size_t>(n) + 63) / 64, 0) {}

  bool empty() const { return count_ == 0; }

  // `v` must not be waiting yet.
  void push(int v) {
    const std::size_t word = static_cast<std::size_t>(v) >> 6;
    const std::uint64_t bit = std::uint64_t{1} << (v & 63);
    assert((words_[word] & bit) == 0 && "vertex already waiting");
    words_[word] |= bit;
    ++count_;
    if (word < lowest_) lowest_ = word;
  }

  // The vertex pop() takes next; the frontier must not be empty.
  int front() {
    while (words_[lowest_] == 0) ++lowest_;
    return static_cast<int>(lowest_ * 64) + std::countr_zero(words_[lowest_]);
  }

  int pop() {
    const int v = front();
    words_[lowest_] &= words_[lowest_] - 1;
    --count_;
    return v;
  }

  const std::vector<std::uint64_t>& words() const { return words_; }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t lowest_ = 0;
  std::size_t count_ = 0;
};

}  // namespace bounded_search

}  // namespace mospp
