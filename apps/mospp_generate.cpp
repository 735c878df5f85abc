// mospp_generate: writes a generated instance to standard output or a file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/generator_arguments.h"
#include <mospp/generate.h>

namespace {

// Writes the instance of `parsed`. Throws OutputError.
void write(const ParsedArguments& parsed) {
  const GeneratedInstance instance = generate(parsed.options);
  if (parsed.output_path.empty()) {
    write_instance(std::cout, instance);
    finish_output();
    return;
  }
  std::ofstream out(parsed.output_path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    const int error = errno;
    throw OutputError("cannot open '" + parsed.output_path + "' for writing: " + std::strerror(error));
  }
  write_instance(out, instance);
  out.close();
  if (!out) {
    std::remove(parsed.output_path.c_str());
    throw OutputError("cannot write '" + parsed.output_path + "'");
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const ParsedArguments parsed = parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.status) {
      case ParsedArguments::Status::help:
        std::cout << parsed.message;
        std::cout.flush();
        return std::cout ? 0 : 1;
      case ParsedArguments::Status::error:
        throw UsageError(parsed.message);
      case ParsedArguments::Status::run:
        write(parsed);
        return 0;
    }
  } catch (...) {
    return failure_exit_status(generator_name, generator_usage);
  }
  return 1;
}
