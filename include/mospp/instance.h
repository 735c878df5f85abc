// Instance files: the vertex count n (rest of its line ignored), then one arc
// record per line: from to distance length, vertex numbers 1..n. The arc
// from-1 -> to-1 gets the costs (distance, length * |to - from|); the first
// record of a pair of vertices wins; text after the fourth field is ignored.
// A line ends with LF, CR LF or a CR alone.
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>

#include <mospp/mospp.h>

// Bad instance content; what() reads "NAME:LINE: what is wrong".
class InstanceError : public std::runtime_error {
 public:
  InstanceError(const std::string& name, std::int64_t line, const std::string& what);
  std::int64_t line() const { return line_; }

 private:
  std::int64_t line_;
};

// The instance file could not be opened; what() names the path and the
// system's reason.
class InstanceOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a reader passed over in a file it accepted: lines whose skipped rest
// (after the vertex count, or after a record's fourth field) reads as one
// more complete record, which is therefore lost.
struct ReadNotes {
  std::int64_t lost_record_lines = 0;
  std::int64_t first_lost_record_line = 0;  // 0 when there is none
  bool operator==(const ReadNotes&) const = default;
};

// The warning for the lost records of file `name`, naming the first such line
// and their number ("NAME:LINE: ..."); empty when there are none.
std::string lost_record_warning(const std::string& name, const ReadNotes& notes);

// Reads an instance from `in`; `name` appears in error messages. Fills
// `notes` when given.
// Throws InstanceError on bad content, std::bad_alloc when memory runs out.
Graph read_instance(std::istream& in, const std::string& name, ReadNotes* notes = nullptr);

// Opens `path` and reads it. Throws InstanceOpenError when it cannot be opened.
Graph read_instance_file(const std::string& path, ReadNotes* notes = nullptr);

// Opens `path` for reading in binary mode. Throws InstanceOpenError, with the
// system's reason, when it cannot be opened or is a directory.
std::ifstream open_input_file(const std::string& path);

// The same graph as flatten(read_instance(in, name)), built without the
// successor maps: a third of their memory, and faster. Throws as
// read_instance does, and std::length_error beyond 2^32 - 1 records.
ArcGraph read_instance_arcs(std::istream& in, const std::string& name, ReadNotes* notes = nullptr);
ArcGraph read_instance_arcs_file(const std::string& path, ReadNotes* notes = nullptr);
