// mospp_benchmark: mean CPU time of one solver run for label limits 50 down
// to 1 on the instance ../input/DLP_210.dat, as a CSV table on stdout.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "instance.h"
#include "mospp.h"
#include "report.h"

namespace {

constexpr const char* program = "mospp_benchmark";
constexpr const char* instance_path = "../input/DLP_210.dat";
constexpr int largest_label_limit = 50;

constexpr const char* usage = "Usage: mospp_benchmark [--help]";
constexpr const char* help =
    "Times the bounded bi-objective label search on the shipped instance.\n"
    "Usage: mospp_benchmark [--help]\n"
    "\n"
    "Reads ../input/DLP_210.dat, relative to the directory it is started in: start it in a directory\n"
    "beside input/, such as src/. For every label limit from 50 down to 1 it runs the search ten times\n"
    "from the first vertex to the last, each run on a fresh copy of the graph, and writes the mean\n"
    "processor time of one run in seconds as the CSV line 'LIMIT, SECONDS' (six decimals) to standard\n"
    "output, after the header 'max_number_of_label, time': 51 lines in all. Messages go to standard error.\n"
    "\n"
    "The instance holds the vertex count, then records 'from to distance length'; the arc from -> to gets\n"
    "the costs (distance, length * |to - from|).\n"
    "\n"
    "Exit status: 0 the table was written; 1 the instance cannot be opened ('Unable to open file' on\n"
    "standard output) or is malformed, memory ran out, or standard output could not be written;\n"
    "2 any argument but --help.\n";

// Thrown when standard output cannot be written.
struct OutputFailed {};

// Ends a line of the table and flushes it, as soon as it is complete.
void end_line() {
  std::cout << std::endl;
  if (!std::cout) throw OutputFailed{};
}

// The working directory, from which ../input/ is looked for.
std::string working_directory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string("an unknown directory") : here.string();
}

int run() {
  ArcGraph nodes;
  try {
    ReadNotes notes;
    nodes = flatten(read_instance_file(instance_path, &notes));
    const std::string lost = lost_record_warning(instance_path, notes);
    if (!lost.empty()) std::cerr << program << ": warning: " << lost << '\n';
  } catch (const InstanceOpenError& e) {
    std::cerr << program << ": " << e.what() << " (looked from " << working_directory() << "; start " << program
              << " in a directory beside input/, such as src/)\n";
    std::cout << "Unable to open file";
    end_line();
    return 1;
  } catch (const InstanceError& e) {
    std::cerr << program << ": " << e.what() << '\n';
    return 1;
  }

  std::cout << std::fixed;
  std::cout << "max_number_of_label, time";
  end_line();
  for (int i = largest_label_limit; i > 0; --i) {
    const std::clock_t begin_time = std::clock();
    for (int j = 0; j < runs_per_batch; ++j) {
      const int destination = nodes.vertex_count() - 1;
      // Each run gets its own copy of the graph, made and released in the
      // timed interval; the result is released unread.
      mospp(nodes, 0, destination, i);
    }
    std::cout << i << ", ";
    const auto elapsed = static_cast<std::int64_t>(std::clock() - begin_time);
    std::cout << format_seconds(mean_run_seconds(elapsed));
    end_line();
  }
  return 0;
}

// The exit status for the command line: 0 to run, after --help, 2 for
// anything else; -1 to run the benchmark.
int command_line_status(int argc, char** argv) {
  if (argc <= 1) return -1;
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::cout << help;
    std::cout.flush();
    if (std::cout) return 0;
    std::cerr << program << ": cannot write to standard output\n";
    return 1;
  }
  std::cerr << program << ": takes no arguments, but was given '" << first << "'" << (argc > 2 ? " and more" : "")
            << '\n'
            << usage << '\n'
            << "Run '" << program << " --help' for more information.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = command_line_status(argc, argv); status >= 0) return status;
  try {
    return run();
  } catch (const OutputFailed&) {
    std::cerr << program << ": cannot write to standard output\n";
  } catch (const std::bad_alloc&) {
    std::cerr << program << ": out of memory\n";
  } catch (const std::length_error& e) {
    std::cerr << program << ": " << e.what() << '\n';
  }
  return 1;
}
