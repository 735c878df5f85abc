// What every reader of the library throws, and how it opens an input file.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace mospp {

// The one error of every reader when an input cannot be read: a file that
// cannot be opened (error_number() is the system's errno: ENOENT, EACCES,
// EISDIR, ...), or content that is not of its format (error_number() 0).
// what() names the input first: "FILE:LINE: what is wrong", or "FILE: what
// is wrong" where no line is to blame (line() 0); a file that cannot be
// opened reads "cannot open 'FILE': REASON".
class InputError : public std::runtime_error {
 public:
  // Bad content of `file` at `line` (0: none to blame).
  InputError(const std::string& file, std::int64_t line, const std::string& what);
  // The input, as the reader named it.
  const std::string& file() const { return file_; }
  std::int64_t line() const { return line_; }
  // The errno of a file that cannot be opened; 0 for bad content.
  int error_number() const { return error_number_; }

 protected:
  // what() reads `message` as it is.
  InputError(const std::string& message, std::string file, std::int64_t line, int error_number);

 private:
  std::string file_;
  std::int64_t line_;
  int error_number_;
};

// Bad content of an input (an instance file, a DIMACS file, a binary graph, a
// solutions CSV, a query or coordinate file); error_number() is 0.
class InstanceError : public InputError {
 public:
  InstanceError(const std::string& name, std::int64_t line, const std::string& what);
  InstanceError(const std::string& name, const std::string& what);
};

// An input file could not be opened; what() names the path and the system's
// reason, error_number() is that reason.
class InstanceOpenError : public InputError {
 public:
  // "cannot open 'PATH': " and the text of `error_number`.
  InstanceOpenError(const std::string& path, int error_number);
  // `error` with `message` in place of its text.
  InstanceOpenError(const InstanceOpenError& error, const std::string& message);
};

// Opens `path` for reading in binary mode. Throws InstanceOpenError, with the
// system's reason, when it cannot be opened or is a directory.
std::ifstream open_input_file(const std::string& path);

}  // namespace mospp
