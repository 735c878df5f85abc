// mospp_generate queries: random origin-destination pairs for a graph that
// comes without a query set.
#pragma once

#include <string>
#include <vector>

namespace mospp {

inline constexpr const char* query_generator_usage =
    "Usage: mospp_generate queries --count K [--seed S] (INSTANCE | --dimacs DISTANCE.gr TIME.gr) [-o FILE] "
    "[--quiet]\n"
    "Run 'mospp_generate queries --help' for the options.\n";

// Runs `mospp_generate queries ARGS...` (the arguments after "queries") and
// returns the exit status. Throws UsageError, the readers' errors and
// OutputError.
int run_query_generator(const std::vector<std::string>& args);

}  // namespace mospp
