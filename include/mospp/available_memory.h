// How much memory this process can use: the readers refuse a graph that
// cannot fit before they fill the memory, and the batches report it.
#pragma once

#include <cstdint>
#include <filesystem>

namespace mospp {

// The memory this process can use: MemAvailable of /proc/meminfo (the
// physical memory where the kernel does not say), or the memory limit of the
// process's control group (cgroup v2 memory.max, v1 memory.limit_in_bytes,
// of its group or a group above it) where one is set and smaller.
struct AvailableMemory {
  std::uint64_t bytes = 0;    // 0: unknown
  bool cgroup_limit = false;  // the limit of a control group is the smaller
};
// `root` stands for "/": the files are looked up beneath it.
AvailableMemory available_memory(const std::filesystem::path& root = "/");

}  // namespace mospp
