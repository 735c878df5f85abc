// Routes whose cost is not finite: the arc costs of a route, summed in single
// precision, can pass the largest float and become infinity. Such a sum is
// no cost, so the tools report it as an error naming the route's arcs and
// print no such solution.
#pragma once

#include <mospp/pareto_front.h>
#include <mospp/search.h>

#include <string>

namespace mospp {

// Throws DataError (exit status 1) when a solution of `solutions` has a cost
// that is not finite; the message names its route and the costs of its arcs,
// after `where` (such as "query 3 (line 4): "; may be empty).
void refuse_overflowing_solutions(const ArcGraph& graph, const SolutionSet& solutions, const std::string& where = "");
// The same for the fronts of every vertex from `origin`; the message names
// the vertex, and the route's arcs where the fronts hold routes.
void refuse_overflowing_fronts(const ArcGraph& graph, int origin, const AllParetoFronts& fronts);

}  // namespace mospp
