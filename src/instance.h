// Instance files: the vertex count n (rest of its line ignored), then one arc
// record per line: from to distance length, vertex numbers 1..n. The arc
// from-1 -> to-1 gets the costs (distance, length * |to - from|); the first
// record of a pair of vertices wins; text after the fourth field is ignored.
#pragma once

#include <cstdint>
#include <fstream>
#include <istream>
#include <stdexcept>
#include <string>

#include "mospp.h"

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

// Reads an instance from `in`; `name` appears in error messages.
// Throws InstanceError on bad content, std::bad_alloc when memory runs out.
Graph read_instance(std::istream& in, const std::string& name);

// Opens `path` and reads it. Throws InstanceOpenError when it cannot be opened.
Graph read_instance_file(const std::string& path);

// Opens `path` for reading in binary mode. Throws InstanceOpenError, with the
// system's reason, when it cannot be opened or is a directory.
std::ifstream open_input_file(const std::string& path);

// The same graph as flatten(read_instance(in, name)), built without the
// successor maps: a third of their memory, and faster. Throws as
// read_instance does, and std::length_error beyond 2^32 - 1 records.
ArcGraph read_instance_arcs(std::istream& in, const std::string& name);
ArcGraph read_instance_arcs_file(const std::string& path);
