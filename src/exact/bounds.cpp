// The exact lower bounds towards the destination (the argument for them is in bounds.h).
#include "exact/bounds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace mospp {

namespace exact_front {

double relative_factor(int n) {
  // The result falls as n grows and clamps to 0 from n = 2^24 + 1, where (m - 1) 2^-24 alone
  // reaches 1.
  const double m = static_cast<double>(n);
  const double factor = 1.0 - (m - 1.0) * 0x1p-24 - (m + 1.0) * 0x1p-50;
  return factor > 0.0 ? factor : 0.0;
}

DistancesTo::DistancesTo(const Reverse& reverse, bool second) : reverse_(reverse), second_(second) {
  const std::size_t n = reverse.first_in.size() - 1;
  distance_.assign(n, std::numeric_limits<double>::quiet_NaN());
}

void DistancesTo::start(int destination) {
  for (const int v : touched_) {
    distance_[static_cast<std::size_t>(v)] = std::numeric_limits<double>::quiet_NaN();
  }
  touched_.clear();
  for (std::vector<Item>& b : buckets_) b.clear();
  filled_ = 0;
  last_ = 0;
  size_ = 0;
  held_ = 0;
  distance_[static_cast<std::size_t>(destination)] = 0.0;
  touched_.push_back(destination);
  // Key 0 equals last_, so this lands in bucket 0, where settle_next() looks first.
  push(std::bit_cast<std::uint64_t>(0.0), destination);
}

void DistancesTo::push(std::uint64_t key, int v) {
  const std::size_t b = bucket_of(key);
  buckets_[b].push_back({key, v});
  // With last_ = 8, key 11 differs first in bit 1, so it goes to bucket 2 and sets bit 1 here.
  if (b > 0) filled_ |= std::uint64_t{1} << (b - 1);
  held_ = std::max(held_, ++size_);
}

void DistancesTo::refill() {
  if (!buckets_[0].empty() || filled_ == 0) return;
  const std::size_t i = static_cast<std::size_t>(std::countr_zero(filled_)) + 1;
  std::vector<Item>& spread = buckets_[i];
  filled_ &= ~(std::uint64_t{1} << (i - 1));
  std::uint64_t least = spread.front().key;
  // The least key becomes last_, so every item moves to a lower bucket and spread is not appended
  // to while it is read. From last_ = 0, keys 5 and 6 share bucket 3; then 5 goes to bucket 0 and
  // 6 to bucket 2.
  for (const Item& item : spread) least = std::min(least, item.key);
  last_ = least;
  for (const Item& item : spread) {
    const std::size_t b = bucket_of(item.key);
    buckets_[b].push_back(item);
    if (b > 0) filled_ |= std::uint64_t{1} << (b - 1);
  }
  spread.clear();
}

void DistancesTo::settle_next() {
  // Needs size_ != 0; the refill() ending each call then guarantees an item here.
  const Item item = buckets_[0].back();
  buckets_[0].pop_back();
  --size_;
  const std::size_t w = static_cast<std::size_t>(item.vertex);
  // Improved distances are pushed again without removing the old item, so later copies of a
  // settled vertex are dropped here.
  if (!std::signbit(distance_[w])) {
    const double d = std::bit_cast<double>(item.key);
    distance_[w] = -d;
    for (std::uint32_t k = reverse_.first_in[w]; k < reverse_.first_in[w + 1]; ++k) {
      const int v = reverse_.tail[k];
      const double c = second_ ? reverse_.cost[k].second : reverse_.cost[k].first;
      const double through = d + c;
      double& known = distance_[static_cast<std::size_t>(v)];
      // Also true when v was not reached (NaN), through arcs of infinite
      // cost as well; never when v is settled (known <= -0).
      if (!(through >= known)) {
        // NaN is seen only on the first reach, so a vertex enters touched_ once per query.
        if (std::isnan(known)) touched_.push_back(v);
        known = through;
        push(std::bit_cast<std::uint64_t>(through), v);
      }
    }
  }
  // Runs after the pushes, since a zero-cost arc may have put items back in bucket 0.
  refill();
}

std::size_t DistancesTo::touched_bytes() const {
  return touched_.size() * (sizeof(double) + sizeof(int)) + held_ * sizeof(Item);
}

}  // namespace exact_front

}  // namespace mospp
