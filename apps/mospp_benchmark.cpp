// mospp_benchmark: mean CPU time of one solver run for label limits 50 down
// to 1 on the instance ../input/DLP_210.dat, as a CSV table on stdout.
#include <cstdint>
#include <ctime>
#include <iostream>
#include <new>
#include <stdexcept>

#include "instance.h"
#include "mospp.h"
#include "report.h"

namespace {

constexpr const char* instance_path = "../input/DLP_210.dat";
constexpr int largest_label_limit = 50;

int run() {
  ArcGraph nodes;
  try {
    nodes = flatten(read_instance_file(instance_path));
  } catch (const InstanceOpenError& e) {
    std::cout << "Unable to open file" << std::endl;
    std::cerr << "mospp_benchmark: " << e.what() << '\n';
    return 1;
  } catch (const InstanceError& e) {
    std::cerr << "mospp_benchmark: " << e.what() << '\n';
    return 1;
  }

  std::cout << std::fixed;
  std::cout << "max_number_of_label, time" << std::endl;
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
    std::cout << format_seconds(mean_run_seconds(elapsed)) << std::endl;
  }
  return 0;
}

}  // namespace

int main() {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    std::cerr << "mospp_benchmark: out of memory\n";
  } catch (const std::length_error& e) {
    std::cerr << "mospp_benchmark: out of memory (" << e.what() << ")\n";
  }
  return 1;
}
