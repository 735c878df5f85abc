// What the programs throw when something other than their input goes wrong:
// the command line, the output, input that cannot be true. The one mapping
// to messages and exit statuses is in exit_status.h; these types stand
// apart so that the writers of output may throw them without it.
#pragma once

#include <stdexcept>

namespace mospp {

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

}  // namespace mospp
