// Path records. A label that has been extended has a record of its own,
// which stays until the call returns, so that a path can be followed back
// even after labels on it left their sets. A label that has not been
// extended yet only names its parent's record: most labels given up or
// removed never need one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <mospp/label.h>

namespace mospp {

namespace bounded_search {

struct Set;

struct Record {
  std::uint32_t parent;
  int vertex;
};
constexpr std::uint32_t no_record = 0x7fffffff;
// Marks a set member's reference as the label's own record, not its parent's.
constexpr std::uint32_t own_record = 0x80000000;

class Records {
 public:
  // With `keep_labels` every record also keeps its label. Records pile up
  // with the work, the labels that need them do not: past
  // `compaction_floor` of them they are compacted.
  Records(bool keep_labels, std::size_t compaction_floor)
      : keep_labels_(keep_labels), compaction_floor_(compaction_floor), next_compaction_(compaction_floor) {}

  // A new record for the label (a, b) of v, extended from `parent`.
  std::uint32_t add(int v, float a, float b, std::uint32_t parent) {
    if (records_.size() >= no_record) throw std::length_error("too many extended labels for one search");
    records_.push_back(Record{parent, v});
    if (keep_labels_) labels_.push_back(Label{a, b});
    return static_cast<std::uint32_t>(records_.size() - 1);
  }

  const Record& operator[](std::uint32_t r) const { return records_[r]; }
  // The label of record r; only with `keep_labels`.
  const Label& label(std::uint32_t r) const { return labels_[r]; }

  bool compaction_due() const { return records_.size() >= next_compaction_; }

  // Keeps only the records on the routes of the labels in `sets`, and
  // renumbers them and the sets' references; called between two taken
  // vertices, when no copy of a label is outstanding. The bound of the next
  // compaction is raised to twice what survives, so each record is moved a
  // constant number of times on average.
  void compact(const std::vector<Set>& sets);

 private:
  const bool keep_labels_;
  const std::size_t compaction_floor_;
  std::size_t next_compaction_;
  std::vector<Record> records_;
  std::vector<Label> labels_;  // parallel to records_ when kept
};

}  // namespace bounded_search

}  // namespace mospp
