// Pieces the instance and DIMACS readers share: what white space is, how a
// token appears in a message, and the check that a vertex count fits into
// the memory available.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// White space between fields: blank, tab, line end, vertical tab, form feed
// and carriage return. A line ends with LF, CR LF or a CR alone.
inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The token in single quotes, at most 40 characters of it; bytes a terminal
// would not show as themselves appear as \xNN.
std::string quoted(std::string_view token);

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

// Bytes per vertex that reading a graph and searching it take before any
// arc or label: a successor map (Graph) or the offsets of the flat form built
// while reading (ArcGraph), the flat form's offsets and a copy of them (the
// benchmark and the sweep copy the graph for every run), and what the search
// keeps per vertex (search_bytes_per_vertex()).
std::uint64_t vertex_bytes_for_maps();
std::uint64_t vertex_bytes_for_flat_reading();

// What is wrong with a vertex count whose reading and search would need
// more than `available`, at `bytes_per_vertex`, or nothing when they fit (or
// the memory is unknown). Refusing at once spares the user minutes of
// swapping or the system killing the process.
std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count,
                                                      std::uint64_t bytes_per_vertex, const AvailableMemory& available);
// The same against available_memory().
std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count,
                                                      std::uint64_t bytes_per_vertex);
