// --help and --version of the programs that read their command line by
// hand; apart from command_line.cpp, since these programs build without
// CLI11.
#include "cli/common/command_line.h"

#include "cli/common/output_file.h"
#include "cli/common/version.h"

namespace mospp {

std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view program, std::string_view help) {
  if (argc != 2) return std::nullopt;
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    write_standard_output(help);
    return 0;
  }
  if (first == "--version") {
    write_standard_output(version_line(program) + '\n');
    return 0;
  }
  return std::nullopt;
}

}  // namespace mospp
