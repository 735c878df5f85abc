// What a batch asks of the system: the cores it may use and the CPU clocks;
// and the shards of a list.
#include <sched.h>
#include <time.h>

#include <stdexcept>
#include <string>
#include <thread>

#include <mospp/batch.h>

namespace mospp {

// Answers from the calling thread's affinity mask, the kernel's CPU-time clocks and plain stride
// arithmetic; the functions share no state and can be called in any order.
int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  // Reached when the mask cannot be read, as when the kernel's is larger than cpu_set_t; the
  // hardware count may itself be 0 for unknown, hence the 1.
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

namespace {

double clock_seconds(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

double process_cpu_seconds() { return clock_seconds(CLOCK_PROCESS_CPUTIME_ID); }

double thread_cpu_seconds() { return clock_seconds(CLOCK_THREAD_CPUTIME_ID); }

std::vector<std::size_t> shard_positions(std::size_t count, int shard, int shards) {
  // Checked before the casts below: a step of 0 would never end the loop.
  if (shards < 1 || shard < 0 || shard >= shards)
    throw std::invalid_argument("shard " + std::to_string(shard) + " of " + std::to_string(shards) +
                                ": not one of 0.." + std::to_string(shards) + "-1");
  std::vector<std::size_t> positions;
  // With count 7, shard 1 of 3 takes 1 and 4; a shard at or past count gets an empty list.
  for (auto i = static_cast<std::size_t>(shard); i < count; i += static_cast<std::size_t>(shards))
    positions.push_back(i);
  return positions;
}

}  // namespace mospp
