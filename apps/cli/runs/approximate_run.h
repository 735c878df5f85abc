// Approximate fronts in the tools (--epsilon): one query under a time limit,
// and the texts of an epsilon.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <mospp/pareto_front.h>
#include <mospp/solver.h>
#include "cli/output/run_record.h"

namespace mospp {

// One query of `solver` (an approximate front: SolverKind::epsilon),
// stopped after `time_limit` seconds (0: no limit), as a front's result.
ParetoFrontResult timed_front(Solver& solver, Query query, double time_limit, std::string_view program);

// An epsilon as text: the shortest decimal that reads back as it, or
// "infinity".
std::string epsilon_text(double epsilon);
// The name of an approximate front's rows in the sweep's rule column:
// "epsilon=" and the epsilon's text.
std::string epsilon_rule_name(double epsilon);
// A comma-separated list of epsilons (empty: none), each a finite number not
// below 0. Throws UsageError.
std::vector<double> parse_epsilons(const std::string& text);
// The same as a JSON value: a number, or the string "infinity".
RecordJson epsilon_json(double epsilon);

}  // namespace mospp
