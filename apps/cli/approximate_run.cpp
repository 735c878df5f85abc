// Approximate fronts in the tools: the time limit of the exact front solver
// and the texts of an epsilon.
#include "approximate_run.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <system_error>

StopTimer::StopTimer(double seconds) {
  if (!(seconds > 0.0)) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  try {
    thread_ = std::thread([this, deadline] {
      std::unique_lock lock(mutex_);
      if (!wake_.wait_until(lock, deadline, [this] { return done_; })) stop_.store(true, std::memory_order_relaxed);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the search runs without its limit.
  }
}

StopTimer::~StopTimer() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

ParetoFrontResult timed_front(ParetoFrontSearch& search, int origin, int destination, const ParetoFrontOptions& options,
                              double time_limit) {
  const StopTimer timer(time_limit);
  search.set_stop(timer.flag());
  ParetoFrontResult result;
  try {
    result = search.run(origin, destination, options);
  } catch (...) {
    search.set_stop(nullptr);
    throw;
  }
  search.set_stop(nullptr);
  return result;
}

std::string epsilon_text(double epsilon) {
  if (std::isinf(epsilon)) return "infinity";
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, epsilon);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

RecordJson epsilon_json(double epsilon) {
  if (std::isinf(epsilon)) return "infinity";
  return epsilon;
}
