// A caller of the installed library: reads an instance file, runs the
// bounded search without a limit and the exact front, and checks that both
// find the same costs (the exact front also through a Solver); the same on
// an instance of the generator; and a batch on two threads. Prints the
// number of costs found; exit status 1 when they differ, the batch is out of
// order or reading fails.
#include <cstdio>
#include <exception>
#include <set>
#include <sstream>
#include <string>

#include <mospp/batch.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>
#include <mospp/solver.h>

namespace {

// The library's names, each through a using-declaration; the bounded search
// is called as mospp::mospp, the name of its namespace.
using mospp::ArcGraph;
using mospp::BatchSettings;
using mospp::Family;
using mospp::flatten;
using mospp::front_of;
using mospp::GeneratorOptions;
using mospp::Graph;
using mospp::instance_text;
using mospp::Label;
using mospp::measure_quality;
using mospp::pareto_front;
using mospp::Quality;
using mospp::Query;
using mospp::read_instance;
using mospp::read_instance_file;
using mospp::run_in_order;
using mospp::Solver;
using mospp::SolverKind;
using mospp::SolverOptions;

// Both solvers from the first vertex to the last; true when their costs
// agree and the bounded front's hypervolume is the exact one's.
bool solvers_agree(const Graph& graph, const std::string& name) {
  const int destination = static_cast<int>(graph.size()) - 1;
  const std::vector<Label> bounded = front_of(mospp::mospp(graph, 0, destination, -1));
  const std::vector<Label> exact = front_of(pareto_front(graph, 0, destination));
  // The same front through the one solver object (mospp::solver).
  const ArcGraph arcs = flatten(graph);
  Solver solver(arcs, SolverOptions{.solver = SolverKind::exact});
  if (front_of(solver.solve(Query{.origin = 0, .destination = destination}).solutions) != exact) {
    std::fprintf(stderr, "%s: the Solver's exact front differs from pareto_front's\n", name.c_str());
    return false;
  }
  const std::set<Label> bounded_costs(bounded.begin(), bounded.end());
  const std::set<Label> exact_costs(exact.begin(), exact.end());
  if (exact_costs.empty() || bounded_costs != exact_costs) {
    std::fprintf(stderr, "%s: the bounded search finds %zu costs, the exact front %zu, not the same\n", name.c_str(),
                 bounded_costs.size(), exact_costs.size());
    return false;
  }
  const Quality quality = measure_quality(bounded, exact);
  if (quality.hypervolume_ratio != 1.0) {
    std::fprintf(stderr, "%s: hypervolume ratio %g of equal fronts\n", name.c_str(),
                 quality.hypervolume_ratio.value_or(-1.0));
    return false;
  }
  std::printf("%s,%zu\n", name.c_str(), exact_costs.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mospp_consumer INSTANCE\n");
    return 2;
  }
  bool agree = solvers_agree(read_instance_file(argv[1]), argv[1]);

  GeneratorOptions options;
  options.family = Family::grid;
  options.grid.width = 6;
  options.grid.height = 5;
  std::istringstream generated(instance_text(options));
  agree = solvers_agree(read_instance(generated, "generated"), "generated") && agree;

  // The batch runner on two threads: the squares of 0..9, delivered in order.
  std::size_t expected = 0;
  bool in_order = true;
  run_in_order(
      10, BatchSettings{.threads = 2}, [] { return [](std::size_t i) { return i * i; }; },
      [&](std::size_t i, std::size_t square) { in_order = in_order && i == expected++ && square == i * i; });
  if (!in_order || expected != 10) {
    std::fprintf(stderr, "the batch runner delivered %zu results, not 0..9 in order\n", expected);
    agree = false;
  }
  return agree ? 0 : 1;
} catch (const std::exception& e) {
  std::fprintf(stderr, "mospp_consumer: %s\n", e.what());
  return 1;
}
