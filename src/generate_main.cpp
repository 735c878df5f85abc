// mospp_generate: writes a generated instance to standard output or a file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "generate.h"

namespace {

// Writes the instance of `parsed`; returns the exit status.
int run(const ParsedArguments& parsed) {
  // Everything is generated before any output is opened, so a failure in generation leaves an
  // existing output file untouched.
  const GeneratedInstance instance = generate(parsed.options);
  if (parsed.output_path.empty()) {
    write_instance(std::cout, instance);
    // Flushing here brings a write error still hidden in the buffer to light before the stream is
    // tested.
    std::cout.flush();
    if (!std::cout) {
      std::cerr << generator_name << ": cannot write to standard output\n";
      return 1;
    }
    return 0;
  }
  std::ofstream out(parsed.output_path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    std::cerr << generator_name << ": cannot open '" << parsed.output_path << "' for writing: " << std::strerror(errno)
              << '\n';
    return 1;
  }
  write_instance(out, instance);
  // close() writes out what is still buffered and sets the fail state if that goes wrong, so the
  // one test below covers every write and the close itself.
  out.close();
  if (!out) {
    std::cerr << generator_name << ": cannot write '" << parsed.output_path << "'\n";
    // A partly written file is removed, so that it cannot be taken for a complete instance.
    std::remove(parsed.output_path.c_str());
    return 1;
  }
  return 0;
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
        std::cerr << parsed.message;
        // Status 2 is kept for a bad command line; failures while generating or writing give 1.
        return 2;
      case ParsedArguments::Status::run:
        return run(parsed);
    }
  } catch (const std::bad_alloc&) {
    std::cerr << generator_name << ": out of memory\n";
  } catch (const std::length_error& e) {
    std::cerr << generator_name << ": " << e.what() << '\n';
  }
  // Reached only from the two handlers above, after their message.
  return 1;
}
