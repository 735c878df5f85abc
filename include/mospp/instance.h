// Instance files, read and written: the vertex count n (rest of its line
// ignored), then one arc record per line: from to distance length, vertex
// numbers 1..n. The arc from-1 -> to-1 gets the costs (distance, length *
// |to - from|); the first record of a pair of vertices wins; text after the
// fourth field is ignored. A line ends with LF, CR LF or a CR alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <mospp/input.h>
#include <mospp/mospp.h>

namespace mospp {

// What a reader passed over in a file it accepted, each kind with the number
// of lines and the first of them (0 when there is none):
struct ReadNotes {
  // Lines whose skipped rest (after the vertex count, or after a record's
  // fourth field) reads as one more complete record, which is therefore lost.
  std::int64_t lost_record_lines = 0;
  std::int64_t first_lost_record_line = 0;
  // Records of an ordered pair of vertices after its first, which have no
  // effect (the first record of a pair decides its arc).
  std::int64_t repeated_pair_records = 0;
  std::int64_t first_repeated_pair_line = 0;
  // Records whose four fields run over more than one line (legal, but what a
  // record that lacks a field looks like); the line a record begins on.
  std::int64_t records_over_lines = 0;
  std::int64_t first_record_over_lines = 0;
  // Lines whose skipped rest begins with a number but holds no complete
  // record.
  std::int64_t stray_number_lines = 0;
  std::int64_t first_stray_number_line = 0;
  bool operator==(const ReadNotes&) const = default;
};

// The warning for the lost records of file `name`, naming the first such line
// and their number ("NAME:LINE: ..."); empty when there are none.
std::string lost_record_warning(const std::string& name, const ReadNotes& notes);

// Every warning of `notes` for file `name`, one a kind, each "NAME:LINE: ..."
// naming the first line and the number of lines: the lost records first.
std::vector<std::string> read_warnings(const std::string& name, const ReadNotes& notes);

// Reads an instance from `in`; `name` appears in error messages. Fills
// `notes` when given.
// Throws InstanceError on bad content, std::bad_alloc when memory runs out.
Graph read_instance(std::istream& in, const std::string& name, ReadNotes* notes = nullptr);

// Opens `path` and reads it. Throws InstanceOpenError when it cannot be opened.
Graph read_instance_file(const std::string& path, ReadNotes* notes = nullptr);

// The same graph as flatten(read_instance(in, name)), built without the
// successor maps: a third of their memory, and faster. Throws as
// read_instance does, and std::length_error beyond 2^32 - 1 records.
ArcGraph read_instance_arcs(std::istream& in, const std::string& name, ReadNotes* notes = nullptr);
ArcGraph read_instance_arcs_file(const std::string& path, ReadNotes* notes = nullptr);

// Writes an instance file record by record: the first line (the vertex count,
// then `comment` after a blank unless it is empty; one line), then one record
// "from to distance length" a line, vertex numbers counted from 1. The text
// goes out in blocks; finish() (or the destructor) writes the rest.
class InstanceWriter {
 public:
  InstanceWriter(std::ostream& out, int vertex_count, std::string_view comment);
  ~InstanceWriter() { finish(); }
  InstanceWriter(const InstanceWriter&) = delete;
  InstanceWriter& operator=(const InstanceWriter&) = delete;

  // Costs as the shortest decimal text that reads back to the same float.
  void record(int from, int to, float distance, float length);
  // Costs that are whole numbers.
  void record(int from, int to, std::int64_t distance, std::int64_t length);
  void finish();

 private:
  void flush_if_full();
  std::ostream& out_;
  std::string buffer_;
};

// The lengths that an instance file needs for the second costs of `graph`:
// the arc from -> to gets length * |to - from|, rounded to a float, which
// must give back its second cost. A self-loop's second cost is always 0, and
// not every float is the product of a float with |to - from|.
struct InstanceLengths {
  std::vector<float> lengths;                // per arc of the graph; the nearest when not exact
  std::size_t inexact = 0;                   // arcs whose second cost no length gives
  std::optional<std::size_t> first_inexact;  // the first of them, an index into graph.arcs
};
InstanceLengths instance_lengths(const ArcGraph& graph);

// Writes `graph` as an instance file: the vertex count followed by
// `comment` (one line, may be empty) on the first line, then one record
// "from to distance length" an arc, with `lengths` from instance_lengths().
void write_instance(std::ostream& out, const ArcGraph& graph, const std::vector<float>& lengths,
                    const std::string& comment);

}  // namespace mospp
