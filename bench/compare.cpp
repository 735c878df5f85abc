// mospp_compare: the benchmark's whole sweep (label limits 50 down to 1,
// ten runs each, a fresh copy of the graph per run) for the library's solver
// and for the reference model, side by side, with offers counted. The two
// take turns limit by limit, and each sums the CPU time of its own runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "cli/cpu_clock.h"
#include "cli/label_limits.h"
#include "instance.h"
#include "instance_path.h"
#include "model_mospp.h"
#include "mospp.h"

namespace {

struct Sweep {
  double seconds = 0;
  std::uint64_t offers = 0;
};

// Both solvers take turns limit by limit, the library's ten runs first, as
// the benchmark makes them: a slow spell of a shared machine then falls on
// both alike.
template <class Library, class Model>
void sweep(int runs, Library library, Model model, Sweep& fast, Sweep& slow) {
  for (int limit = largest_benchmark_limit; limit > 0; --limit) {
    double begin = process_cpu_seconds();
    for (int run = 0; run < runs; ++run) fast.offers += library(limit);
    fast.seconds += process_cpu_seconds() - begin;
    begin = process_cpu_seconds();
    for (int run = 0; run < runs; ++run) slow.offers += model(limit);
    slow.seconds += process_cpu_seconds() - begin;
  }
}

void report(const char* name, const Sweep& s) {
  std::printf("%-8s %10.3f s  %12llu offers  %7.2f ns/offer\n", name, s.seconds,
              static_cast<unsigned long long>(s.offers), s.seconds * 1e9 / static_cast<double>(s.offers));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = runs_per_batch;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  Graph graph;
  try {
    graph = read_instance_file(instance_path(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "mospp_compare: " << e.what() << '\n';
    return 1;
  }
  const ArcGraph flat = flatten(graph);
  const int last = flat.vertex_count() - 1;
  std::printf("sweep: limits %d..1, %d runs each, a fresh copy of the graph per run\n", largest_benchmark_limit, runs);
  Sweep library, model;
  sweep(
      runs,
      [&](int limit) {
        const ArcGraph copy = flat;
        return mospp_search(copy, 0, last, limit).stats.offers;
      },
      [&](int limit) {
        const Graph copy = graph;
        return model::mospp_search(copy, 0, last, limit).stats.offers;
      },
      library, model);
  report("library", library);
  report("model", model);
  std::printf("speed-up %.1f\n", model.seconds / library.seconds);
  return library.offers == model.offers ? 0 : 1;
}
