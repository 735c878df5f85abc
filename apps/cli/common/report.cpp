// The benchmark's report: mean CPU seconds of one run from a batch's ticks.
#include "cli/common/report.h"

#include <ios>
#include <sstream>

namespace mospp {

float mean_run_seconds(std::int64_t elapsed_ticks) {
  const float ticks = static_cast<float>(elapsed_ticks);
  const float per_run = ticks / static_cast<float>(runs_per_batch);
  return per_run / ticks_per_second;
}

std::string format_seconds(float seconds) {
  std::ostringstream out;
  out << std::fixed << seconds;
  return out.str();
}

}  // namespace mospp
