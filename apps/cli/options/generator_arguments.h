// The command line of mospp_generate.
#pragma once

#include <string>
#include <vector>

#include <mospp/generate.h>

namespace mospp {

// The usage lines written after a wrong command line, the families named
// by family_name.
extern const std::string generator_usage;

// The outcome of reading the generator's command line.
struct ParsedArguments {
  enum class Status { run, help, error };
  Status status = Status::error;
  GeneratorOptions options;
  // Where the file goes; empty for standard output.
  std::string output_path;
  // --format binary, or an output path ending in ".bin" without --format:
  // a binary graph in place of the instance file.
  bool binary = false;
  // The help text (or the version line) for `help`; what is wrong for `error`.
  std::string message;
};

// What is wrong with `options`, in the words of this command line: its flags
// (--max-cost) and ranges LO:HI; an empty string when they are valid.
std::string options_error(const GeneratorOptions& options);

// Reads the arguments that follow the program name.
ParsedArguments parse_arguments(const std::vector<std::string>& args);

}  // namespace mospp
