// mospp_generate: writes a generated instance, or random queries for a
// graph, to standard output or a file.
#include <string>
#include <vector>

#include <mospp/generate.h>
#include "cli/common/exit_status.h"
#include "cli/common/output_file.h"
#include "cli/options/generator_arguments.h"
#include "cli/runs/query_generator.h"

namespace mospp {

namespace {

// Writes the instance of `parsed`, a road network as it is made. Throws
// OutputError.
void write(const ParsedArguments& parsed) {
  DataOutput out(parsed.output_path);
  write_generated(out.stream(), parsed.options, parsed.binary);
  out.finish();
}

int run(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "queries")
    return run_query_generator(std::vector<std::string>(argv + 2, argv + argc));
  const ParsedArguments parsed = parse_arguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (parsed.status) {
    case ParsedArguments::Status::help:
      write_standard_output(parsed.message);
      return 0;
    case ParsedArguments::Status::error:
      throw UsageError(parsed.message);
    case ParsedArguments::Status::run:
      break;
  }
  write(parsed);
  return 0;
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  const bool queries = argc > 1 && std::string(argv[1]) == "queries";
  return guarded_main(generator_name, queries ? query_generator_usage : generator_usage,
                      [&] { return run(argc, argv); });
}
