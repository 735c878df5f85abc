// A caller built with the flags of `pkg-config --cflags --libs mospp` alone:
// both solvers and the reader on a small instance. Prints the costs of the
// front, one "first,second" per line; exit status 1 when the solvers differ.
#include <cstdio>
#include <sstream>

#include <mospp/instance.h>
#include <mospp/mospp.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>

int main() {
  // Vertex 1 reaches 3 directly at (5, 0 * 2) or through 2 at (1 + 1, 1 + 1).
  std::istringstream text("3\n1 2 1 1\n2 3 1 1\n1 3 5 0\n");
  const mospp::Graph graph = mospp::read_instance(text, "small");
  const std::vector<mospp::Label> bounded = mospp::front_of(mospp::mospp(graph, 0, 2, -1));
  const std::vector<mospp::Label> exact = mospp::front_of(mospp::pareto_front(graph, 0, 2));
  for (const mospp::Label& cost : exact) std::printf("%g,%g\n", cost.first, cost.second);
  return bounded == exact ? 0 : 1;
}
