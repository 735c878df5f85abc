// The version of the programs, from the header written at build time.
#include "cli/common/version.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "mospp_build_version.h"

namespace mospp {

// Gives the version and commit that the build header defines, joins them into one line and prints
// it.
std::string_view project_version() { return MOSPP_PROJECT_VERSION; }

std::string_view build_commit() { return MOSPP_BUILD_COMMIT; }

std::string version_line(std::string_view program) {
  return std::string(program) + ' ' + std::string(project_version()) + " (commit " + std::string(build_commit()) + ')';
}

int print_version(std::string_view program) {
  std::cout << version_line(program) << '\n';
  // Output is buffered, so a failed write may show in the stream's state only after the flush;
  // testing earlier could return 0 for lost output.
  std::cout.flush();
  if (std::cout) return 0;
  std::cerr << program << ": cannot write to standard output: " << std::strerror(errno) << '\n';
  return 1;
}

}  // namespace mospp
