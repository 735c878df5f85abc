// The benchmark's report: mean CPU seconds of one run from a batch's ticks.
#pragma once

#include <cstdint>
#include <string>

#include "cli/common/label_limits.h"

namespace mospp {

// Processor clock ticks per second (std::clock()).
inline constexpr float ticks_per_second = 1000000.0f;

// The batch's elapsed ticks, converted to float, divided by the runs and
// then by the ticks per second, each division rounded to single precision.
float mean_run_seconds(std::int64_t elapsed_ticks);

// Fixed-point text with six decimals, the exact value rounded to nearest,
// ties to even: 0.0078125 gives "0.007812".
std::string format_seconds(float seconds);

}  // namespace mospp
