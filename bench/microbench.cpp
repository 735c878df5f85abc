// mospp_microbench: the library's solver and the reference model on the
// shipped instance, time per run and nanoseconds per offered label; and the
// best k-point subset of a large random front.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/quality.h>
#include "cli/common/read_report.h"
#include "cli/common/version.h"
#include "instance_path.h"
#include "model/model_mospp.h"

namespace mospp {

namespace {

std::string path;

std::size_t vertex_count_of(const ArcGraph& graph) { return static_cast<std::size_t>(graph.vertex_count()); }
std::size_t vertex_count_of(const Graph& graph) { return graph.size(); }

const Graph& instance() {
  static const Graph graph = [] {
    ReadNotes notes;
    Graph read = read_instance_file(path, &notes);
    std::size_t arcs = 0;
    for (const auto& successors : read) arcs += successors.size();
    report_reading("mospp_microbench", path, notes, static_cast<int>(read.size()), arcs, false);
    return read;
  }();
  return graph;
}

// Runs as the benchmark program does them: a fresh copy of `graph` each
// time, the search from the first vertex to the last, everything released.
template <class G, class Search>
void time_runs(benchmark::State& state, const G& graph, Search search) {
  const int limit = static_cast<int>(state.range(0));
  const int last = static_cast<int>(vertex_count_of(graph)) - 1;
  std::uint64_t offers = 0;
  for (auto _ : state) {
    const G copy = graph;
    const SearchResult result = search(copy, 0, last, limit);
    offers += result.stats.offers;
    benchmark::DoNotOptimize(result.solutions.size());
  }
  state.counters["offers_per_run"] =
      benchmark::Counter(static_cast<double>(offers) / static_cast<double>(state.iterations()));
  state.counters["ns_per_offer"] =
      benchmark::Counter(static_cast<double>(offers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_library(benchmark::State& state) {
  time_runs(state, flatten(instance()),
            [](const ArcGraph& g, int o, int d, int k) { return mospp_search(g, o, d, k); });
}

void BM_model(benchmark::State& state) {
  time_runs(state, instance(), [](const Graph& g, int o, int d, int k) { return model::mospp_search(g, o, d, k); });
}

// The per-run copy of the graph on its own, to set against a run.
void BM_graph_copy(benchmark::State& state) {
  const ArcGraph graph = flatten(instance());
  for (auto _ : state) {
    ArcGraph copy = graph;
    benchmark::DoNotOptimize(copy.arcs.data());
  }
}

// The best k points (second argument) of a random staircase of n points
// (first argument): firsts rising, seconds falling, both drawn uniformly.
void BM_best_subset(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto k = static_cast<std::size_t>(state.range(1));
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<float> cost(0.0f, 1e6f);
  std::vector<float> firsts(n), seconds(n);
  for (std::size_t i = 0; i < n; ++i) {
    firsts[i] = cost(rng);
    seconds[i] = cost(rng);
  }
  std::sort(firsts.begin(), firsts.end());
  std::sort(seconds.begin(), seconds.end(), [](float a, float b) { return a > b; });
  std::vector<Label> front;
  for (std::size_t i = 0; i < n; ++i) front.push_back({firsts[i], seconds[i]});
  const Normalisation scale = Normalisation::of(front);
  for (auto _ : state) {
    const BestSubset best = best_subset(front, scale, k);
    benchmark::DoNotOptimize(best.hypervolume);
  }
}

}  // namespace

BENCHMARK(BM_library)->Arg(50)->Arg(20)->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_model)->Arg(50)->Arg(20)->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_graph_copy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_best_subset)->Args({10000, 50})->Args({2826, 50})->Unit(benchmark::kMillisecond);

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  // --version before Google Benchmark reads the command line, which would
  // take it for an instance path and run every case.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--version") return print_version("mospp_microbench");
  benchmark::Initialize(&argc, argv);
  path = instance_path(argc, argv);
  try {
    instance();
  } catch (const std::exception& e) {
    std::cerr << "mospp_microbench: " << e.what() << '\n';
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
