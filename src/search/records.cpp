// Compaction of the path records: a cold path of the search.
#include "search/records.h"

#include <algorithm>

#include "search/pools.h"

namespace mospp {

namespace bounded_search {

void Records::compact(const std::vector<Set>& sets) {
  // A record's parent is older, hence numbered lower, so one pass upwards
  // renumbers in place.
  constexpr std::uint32_t kept = no_record - 1;
  std::vector<std::uint32_t> new_id(records_.size(), no_record);
  for (const Set& set : sets)
    for (std::uint32_t k = 0; k < set.size; ++k)
      for (std::uint32_t r = references(set)[k] & ~own_record; r != no_record && new_id[r] == no_record;
           r = records_[r].parent)
        new_id[r] = kept;
  std::uint32_t count = 0;
  for (std::size_t r = 0; r < records_.size(); ++r) {
    if (new_id[r] == no_record) continue;
    const std::uint32_t parent = records_[r].parent;
    records_[count] = Record{parent == no_record ? no_record : new_id[parent], records_[r].vertex};
    if (keep_labels_) labels_[count] = labels_[r];
    new_id[r] = count++;
  }
  records_.resize(count);
  if (keep_labels_) labels_.resize(count);
  for (const Set& set : sets)
    for (std::uint32_t k = 0; k < set.size; ++k) {
      std::uint32_t& ref = references(set)[k];
      const std::uint32_t r = ref & ~own_record;
      if (r != no_record) ref = new_id[r] | (ref & own_record);
    }
  next_compaction_ = std::max(compaction_floor_, 2 * std::size_t{count});
}

}  // namespace bounded_search

}  // namespace mospp
