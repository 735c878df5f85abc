// Label limits on the command line, and the benchmark's sweep of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mospp {

// The benchmark's sweep: every label limit from this one down to 1, each
// timed over a batch of this many solver runs.
inline constexpr int largest_benchmark_limit = 50;
inline constexpr int runs_per_batch = 10;

// The benchmark's sweep as a list of limits: "50:1".
std::string benchmark_limits();

// Label limits: a comma-separated list of items, each a limit K or an
// inclusive range A:B counted up or down ("50:1", "1,2,5:3"); every limit at
// least 1. Throws UsageError.
std::vector<int> parse_limits(std::string_view text);

}  // namespace mospp
