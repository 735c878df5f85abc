// How every program ends on a failure: the one mapping from what went wrong
// to the message on standard error and the exit status.
#pragma once

#include <functional>
#include <string_view>

#include "cli/common/errors.h"

namespace mospp {

// Call inside a catch (...) block: writes "PROGRAM: what went wrong" to
// standard error and returns the exit status: 2 for a wrong command line
// (UsageError, followed by `usage`, which ends with a line end), 1 for an
// input that cannot be opened or read (InputError, of any reader), input
// that cannot be true (DataError), exhausted memory, a size beyond a limit
// of the program (std::length_error, in its own words) or unwritable
// output.
// Rethrows anything else.
int failure_exit_status(std::string_view program, std::string_view usage);

// A program's main: the exit status of `body`, or of its failure as
// failure_exit_status gives it. Standard output is checked_standard_output().
int guarded_main(std::string_view program, std::string_view usage, const std::function<int()>& body);

}  // namespace mospp
