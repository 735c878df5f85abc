// The command line of mospp_generate.
#pragma once

#include <string>
#include <vector>

#include <mospp/generate.h>

// The usage lines written after a wrong command line.
inline constexpr const char* generator_usage =
    "Usage: mospp_generate {lot-sizing|grid|random|road} [family options] [--seed INT] [-o FILE]\n"
    "       mospp_generate queries --count K [--seed S] (INSTANCE | --dimacs DISTANCE.gr TIME.gr) [-o FILE]\n"
    "Run 'mospp_generate --help' or 'mospp_generate FAMILY --help' for the options.\n";

// The outcome of reading the generator's command line.
struct ParsedArguments {
  enum class Status { run, help, error };
  Status status = Status::error;
  GeneratorOptions options;
  // Where the file goes; empty for standard output.
  std::string output_path;
  // The help text (or the version line) for `help`; what is wrong for `error`.
  std::string message;
};

// Reads the arguments that follow the program name.
ParsedArguments parse_arguments(const std::vector<std::string>& args);
