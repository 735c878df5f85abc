// --help and --version, answered alike by every program: on standard
// output, exit status 0, the help wrapped to the terminal's width.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace mospp {

// Registers --version on `app`, which names the program, for the
// version_line; CLI11 then throws CLI::CallForVersion with it as what().
void add_version_flag(CLI::App& app);

// How the help of a subcommand names it in its usage line: after the
// program ("Usage: mospp_generate road"), or alone ("Usage: dimacs", as
// mospp_convert's commands have always shown it).
enum class SubcommandUsage { with_program, alone };

// Runs `parse` (CLI11's parse of the arguments on `app`) and gives the text
// that --help, --help-all or --version asks for: the version line, or the
// help of the subcommand given (of `app` without one), wrapped and ending
// in a newline. Nothing when the command line asks for a run. Any other
// CLI::ParseError is left to the caller.
std::optional<std::string> requested_text(CLI::App& app, const std::function<void()>& parse,
                                          SubcommandUsage usage = SubcommandUsage::with_program);

// Registers --version (add_version_flag), parses the arguments and writes
// what --help or --version asks for to standard output. Returns false when
// it did (the program then exits 0). Throws UsageError on a bad command
// line.
bool parse_command_line(CLI::App& app, int argc, char** argv, SubcommandUsage usage = SubcommandUsage::with_program);

// For the programs that read their command line by hand: a lone --help
// (or -h) writes `help`, a lone --version the version line of `program`,
// and gives exit status 0 (1 when standard output cannot be written);
// nothing for any other command line.
std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view program, std::string_view help);

}  // namespace mospp
