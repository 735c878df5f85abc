// --help and --version of every program.
#include "cli/common/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/common/errors.h"
#include "cli/common/output_file.h"
#include "cli/common/text.h"
#include "cli/common/version.h"

namespace mospp {

// Turns the exceptions by which CLI11 reports --help and --version into text. parse_command_line
// adds the version flag, passes the parse to requested_text as a callback, and returns true when
// the program is to go on, or writes the text and returns false. Other parse errors pass through
// requested_text and become a UsageError.
void add_version_flag(CLI::App& app) {
  app.set_version_flag("--version", version_line(app.get_name()),
                       "Print the program's version and the commit it was built from, and exit");
}

std::optional<std::string> requested_text(CLI::App& app, const std::function<void()>& parse, SubcommandUsage usage) {
  std::string help;
  try {
    parse();
    // No exception means an ordinary command line, with nothing to print.
    return std::nullopt;
  } catch (const CLI::CallForVersion& version) {
    return std::string(version.what()) + '\n';
  } catch (const CLI::CallForAllHelp&) {
    help = app.help("", CLI::AppFormatMode::All);
  } catch (const CLI::CallForHelp&) {
    // CLI11 gives the help of the subcommand given, named after the program.
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    help = chosen.empty() || usage == SubcommandUsage::with_program ? app.help() : chosen.front()->help();
  }
  // Ends the help with a newline before wrapping.
  if (!help.empty() && help.back() != '\n') help += '\n';
  return wrap_text(help);
}

bool parse_command_line(CLI::App& app, int argc, char** argv, SubcommandUsage usage) {
  add_version_flag(app);
  std::optional<std::string> text;
  try {
    text = requested_text(
        app, [&] { app.parse(argc, argv); }, usage);
  } catch (const CLI::ParseError& e) {
    // CLI11's help and version exceptions are ParseErrors too, but requested_text has already
    // caught those.
    throw UsageError(e.what());
  }
  if (!text) return true;
  write_standard_output(*text);
  return false;
}

}  // namespace mospp
