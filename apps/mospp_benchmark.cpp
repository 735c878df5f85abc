// mospp_benchmark: mean CPU time of one solver run for label limits 50 down
// to 1 on the instance ../input/DLP_210.dat, as a CSV table on stdout.
#include <cstdint>
#include <ctime>
#include <iostream>

#include "cli/exit_status.h"
#include "cli/label_limits.h"
#include "cli/report.h"
#include "instance.h"
#include "mospp.h"

namespace {

constexpr const char* program = "mospp_benchmark";
constexpr const char* instance_path = "../input/DLP_210.dat";

int run() {
  ArcGraph graph;
  try {
    graph = flatten(read_instance_file(instance_path));
  } catch (const InstanceOpenError&) {
    std::cout << "Unable to open file" << std::endl;
    throw;
  }

  std::cout << std::fixed;
  std::cout << "max_number_of_label, time" << std::endl;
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
    std::cout << format_seconds(mean_run_seconds(elapsed)) << std::endl;
  }
  return 0;
}

}  // namespace

int main() {
  try {
    return run();
  } catch (...) {
    // The benchmark takes no arguments, so it has no usage to show.
    return failure_exit_status(program, "");
  }
}
