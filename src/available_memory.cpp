// The memory this process can use, from the kernel's files.
#include <mospp/available_memory.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace mospp {

namespace fs = std::filesystem;

namespace {

// Physical memory of this machine in bytes, or 0 when unknown.
std::uint64_t physical_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::optional<std::uint64_t> number_at_start(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// MemAvailable of a /proc/meminfo, in bytes.
std::optional<std::uint64_t> mem_available(const fs::path& meminfo) {
  std::ifstream in(meminfo);
  for (std::string line; std::getline(in, line);) {
    constexpr std::string_view key = "MemAvailable:";
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t digits = line.find_first_not_of(' ', key.size());
    if (digits == std::string::npos) return std::nullopt;
    const auto kib = number_at_start(std::string_view(line).substr(digits));
    if (!kib) return std::nullopt;
    return *kib * 1024;
  }
  return std::nullopt;
}

// A limit file's value; "max", or a value so large that it means no limit
// (cgroup v1 writes the largest page-aligned 63-bit number), gives nothing.
std::optional<std::uint64_t> limit_in(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text)) return std::nullopt;
  const auto value = number_at_start(text);
  if (!value || *value >= (std::uint64_t{1} << 62)) return std::nullopt;
  return value;
}

// The smallest limit in `file_name` of the group `group` beneath `base` and
// of the groups above it.
std::optional<std::uint64_t> smallest_limit(const fs::path& base, const std::string& group, const char* file_name) {
  std::optional<std::uint64_t> smallest;
  fs::path dir = fs::path(group).relative_path();
  while (true) {
    if (const auto limit = limit_in(base / dir / file_name)) smallest = std::min(smallest.value_or(*limit), *limit);
    if (dir.empty()) return smallest;
    dir = dir.parent_path();
  }
}

// The memory limit of this process's control group, if one is set.
std::optional<std::uint64_t> cgroup_limit(const fs::path& root) {
  std::ifstream in(root / "proc/self/cgroup");
  std::optional<std::uint64_t> smallest;
  const auto take = [&smallest](std::optional<std::uint64_t> limit) {
    if (limit) smallest = std::min(smallest.value_or(*limit), *limit);
  };
  for (std::string line; std::getline(in, line);) {
    // ID:CONTROLLERS:PATH; cgroup v2 has the ID 0 and no controllers.
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      take(smallest_limit(root / "sys/fs/cgroup", group, "memory.max"));
      take(smallest_limit(root / "sys/fs/cgroup/unified", group, "memory.max"));
    } else {
      std::istringstream names(controllers);
      for (std::string name; std::getline(names, name, ',');)
        if (name == "memory") take(smallest_limit(root / "sys/fs/cgroup/memory", group, "memory.limit_in_bytes"));
    }
  }
  return smallest;
}

}  // namespace

AvailableMemory available_memory(const fs::path& root) {
  AvailableMemory memory;
  memory.bytes = mem_available(root / "proc/meminfo").value_or(physical_memory());
  if (const auto limit = cgroup_limit(root); limit && (memory.bytes == 0 || *limit < memory.bytes)) {
    memory.bytes = *limit;
    memory.cgroup_limit = true;
  }
  return memory;
}

}  // namespace mospp
