// The version of the programs: the project's and the commit they were built
// from.
#pragma once

#include <string>
#include <string_view>

namespace mospp {

// The project version, "0.1".
std::string_view project_version();
// The git commit the sources were at when built (12 hex digits, "-dirty"
// when tracked files had changes), or "unknown" outside a git checkout.
std::string_view build_commit();
// What --version prints: "mospp_solve 0.1 (commit 3f93bc2a1b2c)".
std::string version_line(std::string_view program);
// Prints version_line(program) to standard output, for the programs that
// read their command line by hand, and gives the exit status: 0, or 1 with
// "PROGRAM: cannot write to standard output: REASON" on standard error.
int print_version(std::string_view program);

}  // namespace mospp
