// What every reader of the library throws, and how it opens an input file.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

// Bad content of an input (an instance file, a DIMACS file, a binary graph, a
// solutions CSV); what() reads "NAME:LINE: what is wrong", or for a format
// without lines "NAME: what is wrong" (line() 0).
class InstanceError : public std::runtime_error {
 public:
  InstanceError(const std::string& name, std::int64_t line, const std::string& what);
  InstanceError(const std::string& name, const std::string& what);
  std::int64_t line() const { return line_; }

 private:
  std::int64_t line_;
};

// An input file could not be opened; what() names the path and the system's
// reason.
class InstanceOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens `path` for reading in binary mode. Throws InstanceOpenError, with the
// system's reason, when it cannot be opened or is a directory.
std::ifstream open_input_file(const std::string& path);
