// How every program ends on a failure: the one mapping from what went wrong
// to the message on standard error and the exit status.
#pragma once

#include <functional>
#include <stdexcept>
#include <string_view>

// A wrong command line; what() says what is wrong. The programs exit with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Output could not be written: standard output or an output file; what()
// says which and why. The programs exit with 1.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Input that reads well but cannot be true, such as a front that is not the
// exact front of the query; what() names the input and says why. The
// programs exit with 1.
class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Flushes std::cout; throws OutputError, with the reason, when writing it
// failed (see checked_standard_output).
void finish_output();

// Call inside a catch (...) block: writes "PROGRAM: what went wrong" to
// standard error and returns the exit status: 2 for a wrong command line
// (UsageError, followed by `usage`, which ends with a line end), 1 for a bad
// or missing graph file, input that cannot be true (DataError), exhausted memory, a size beyond a limit of the
// program (std::length_error, in its own words) or unwritable output.
// Rethrows anything else.
int failure_exit_status(std::string_view program, std::string_view usage);

// A program's main: the exit status of `body`, or of its failure as
// failure_exit_status gives it. Standard output is checked_standard_output().
int guarded_main(std::string_view program, std::string_view usage, const std::function<int()>& body);
