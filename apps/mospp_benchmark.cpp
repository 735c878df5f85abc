// mospp_benchmark: mean CPU time of one solver run for label limits 50 down
// to 1 on the instance ../input/DLP_210.dat, as a CSV table on stdout.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <mospp/instance.h>
#include <mospp/mospp.h>
#include "cli/common/command_line.h"
#include "cli/common/exit_status.h"
#include "cli/common/label_limits.h"
#include "cli/common/output_file.h"
#include "cli/common/read_report.h"
#include "cli/common/report.h"

namespace mospp {

namespace {

constexpr const char* program = "mospp_benchmark";
constexpr const char* instance_path = "../input/DLP_210.dat";

constexpr const char* usage =
    "Usage: mospp_benchmark [--help | --version]\n"
    "Run 'mospp_benchmark --help' for more information.\n";
constexpr const char* help =
    "Times the bounded bi-objective label search on the shipped instance.\n"
    "Usage: mospp_benchmark [--help | --version]\n"
    "\n"
    "Reads ../input/DLP_210.dat, relative to the directory it is started in:\n"
    "start it in a directory beside input/, such as src/. For every label limit\n"
    "from 50 down to 1 it runs the search ten times from the first vertex to the\n"
    "last, each run on a fresh copy of the graph, and writes the mean processor\n"
    "time of one run in seconds as the CSV line 'LIMIT, SECONDS' (six decimals)\n"
    "to standard output, after the header 'max_number_of_label, time': 51 lines\n"
    "in all. Messages go to standard error.\n"
    "\n"
    "The instance holds the vertex count, then records 'from to distance\n"
    "length'; the arc from -> to gets the costs (distance, length * |to - from|).\n"
    "\n"
    "--version prints the version and the commit the program was built from.\n"
    "\n"
    "Exit status: 0 the table was written; 1 the instance cannot be opened\n"
    "('Unable to open file' on standard output) or is malformed, memory ran out,\n"
    "or standard output could not be written; 2 any argument but --help or\n"
    "--version.\n";

// Ends a line of the table and flushes it, as soon as it is complete.
void end_line() {
  std::cout << '\n';
  finish_output();
}

// The working directory, from which ../input/ is looked for.
std::string working_directory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string("an unknown directory") : here.string();
}

ArcGraph read_graph() {
  try {
    ReadNotes notes;
    ArcGraph graph = flatten(read_instance_file(instance_path, &notes));
    // Standard error stays empty on success: only a warning, no line on what was read.
    report_reading(program, instance_path, notes, graph.vertex_count(), graph.arcs.size(), true);
    return graph;
  } catch (const InstanceOpenError& e) {
    const std::string what = std::string(e.what()) + " (looked from " + working_directory() + "; start " + program +
                             " in a directory beside input/, such as src/)";
    std::cout << "Unable to open file\n";
    try {
      finish_output();
    } catch (const OutputError&) {
      std::cerr << program << ": " << what << '\n';
      throw;
    }
    throw InstanceOpenError(e, what);
  }
}

int run() {
  const ArcGraph graph = read_graph();
  std::cout << std::fixed;
  std::cout << "max_number_of_label, time";
  end_line();
  for (int i = largest_benchmark_limit; i > 0; --i) {
    const std::clock_t begin_time = std::clock();
    for (int j = 0; j < runs_per_batch; ++j) {
      const int destination = graph.vertex_count() - 1;
      // Each run gets its own copy of the graph, made and released in the
      // timed interval; the result is released unread.
      mospp(graph, 0, destination, i);
    }
    std::cout << i << ", ";
    const auto elapsed = static_cast<std::int64_t>(std::clock() - begin_time);
    std::cout << format_seconds(mean_run_seconds(elapsed));
    end_line();
  }
  return 0;
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  return guarded_main(program, usage, [&] {
    if (const std::optional<int> status = answer_help_or_version(argc, argv, program, help)) return *status;
    // Any argument but a lone --help, -h or --version is a usage error.
    if (argc > 1)
      throw UsageError("takes no arguments, but was given '" + std::string(argv[1]) + "'" +
                       (argc > 2 ? " and more" : ""));
    return run();
  });
}
