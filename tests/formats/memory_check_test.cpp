// The check that refuses a vertex count whose reading and search would not
// fit: what it counts per vertex, and the memory it counts as available.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <mospp/mospp.h>
#include "formats/reader_text.h"
#include "support/case_name.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// A file tree that stands for "/": file -> content.
struct MemoryCase {
  const char* name;
  std::map<std::string, std::string> files;
  // Expected value in bytes, while meminfo states kB: the 1000 kB of MemAvailable stand here as
  // 1000 * 1024 = 1024000.
  std::uint64_t bytes;
  // True where the group's limit is the smaller value and so the one reported. A limit that exists
  // but lies above MemAvailable leaves it false, as in v2_limit_above_mem_available.
  bool cgroup_limit;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case,
// instead of the bytes of the struct.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class AvailableMemoryTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(AvailableMemoryTest, TheSmallerOfMemAvailableAndTheGroupLimit) {
  const MemoryCase& c = GetParam();
  const ScratchDirectory root;
  // The keys have no leading slash. With one, the path operator would drop the scratch root and
  // name the machine's own file.
  for (const auto& [file, text] : c.files) write_file(root.path() / file, text);
  const AvailableMemory memory = available_memory(root.path());
  EXPECT_EQ(memory.bytes, c.bytes);
  EXPECT_EQ(memory.cgroup_limit, c.cgroup_limit);
}

// The three amounts differ, so taking the wrong line shows in the result: MemTotal would give
// 4096000 bytes and MemFree 921600, not 1024000.
const std::string meminfo = "MemTotal:       4000 kB\nMemFree:         900 kB\nMemAvailable:    1000 kB\n";

// Each expected value is the minimum of 1024000 and the limits found. In v2_limit_of_a_parent the
// group /a/b says "max", yet its parent /a caps it at 300000. The huge number of v1_unlimited
// needs no special case to lose against 1024000.
INSTANTIATE_TEST_SUITE_P(
    Files, AvailableMemoryTest,
    testing::Values(
        MemoryCase{"meminfo_only", {{"proc/meminfo", meminfo}}, 1024000, false},
        MemoryCase{"v2_limit",
                   {{"proc/meminfo", meminfo},
                    {"proc/self/cgroup", "0::/a/b\n"},
                    {"sys/fs/cgroup/a/b/memory.max", "500000\n"}},
                   500000,
                   true},
        MemoryCase{
            "v2_no_limit",
            {{"proc/meminfo", meminfo}, {"proc/self/cgroup", "0::/a/b\n"}, {"sys/fs/cgroup/a/b/memory.max", "max\n"}},
            1024000,
            false},
        MemoryCase{"v2_limit_of_a_parent",
                   {{"proc/meminfo", meminfo},
                    {"proc/self/cgroup", "0::/a/b\n"},
                    {"sys/fs/cgroup/a/memory.max", "300000\n"},
                    {"sys/fs/cgroup/a/b/memory.max", "max\n"}},
                   300000,
                   true},
        MemoryCase{
            "v2_limit_above_mem_available",
            {{"proc/meminfo", meminfo}, {"proc/self/cgroup", "0::/a\n"}, {"sys/fs/cgroup/a/memory.max", "2000000\n"}},
            1024000,
            false},
        MemoryCase{"v1_limit",
                   {{"proc/meminfo", meminfo},
                    {"proc/self/cgroup", "5:cpu,cpuacct:/x\n4:memory:/x\n0::/\n"},
                    {"sys/fs/cgroup/memory/x/memory.limit_in_bytes", "400000\n"}},
                   400000,
                   true},
        MemoryCase{"v1_unlimited",
                   {{"proc/meminfo", meminfo},
                    {"proc/self/cgroup", "4:memory:/x\n"},
                    {"sys/fs/cgroup/memory/x/memory.limit_in_bytes", "9223372036854771712\n"}},
                   1024000,
                   false},
        MemoryCase{"v1_with_other_controllers",
                   {{"proc/meminfo", meminfo},
                    {"proc/self/cgroup", "3:blkio,memory:/y\n"},
                    {"sys/fs/cgroup/memory/y/memory.limit_in_bytes", "600000\n"}},
                   600000,
                   true},
        // In a container the group's path may name a group that its view
        // of the hierarchy shows as the root.
        MemoryCase{"v1_group_shown_as_root",
                   {{"proc/meminfo", meminfo},
                    {"proc/self/cgroup", "4:memory:/host/group\n"},
                    {"sys/fs/cgroup/memory/memory.limit_in_bytes", "200000\n"}},
                   200000,
                   true}),
    CaseName());

TEST(VertexCountCheckTest, RefusesWhatWouldNotFitAndSaysHowMuch) {
  // 2^31 bytes. The first check needs 1000 * 100 = 100000 bytes of them, so it yields no message.
  const AvailableMemory two_gib{std::uint64_t{2} << 30, false};
  EXPECT_EQ(vertex_count_beyond_memory("1000", 1000, 100, two_gib), std::nullopt);
  EXPECT_EQ(vertex_count_beyond_memory("1000", 1000, 100, AvailableMemory{}), std::nullopt) << "memory unknown";
  // 300000000 * 80 = 24e9 bytes, and divided by 2^30 that is 22.35, printed as 22 GiB. The next
  // check has 2.4e9 bytes, 2.235 GiB, printed with one decimal as 2.2.
  EXPECT_EQ(vertex_count_beyond_memory("300000000", 300000000, 80, two_gib),
            "the vertex count '300000000' needs about 22 GiB of memory to be read and searched (80 bytes a vertex), "
            "more than is available (2.0 GiB)");
  // The flag changes only the wording: with it set, the message names the control group's limit as
  // the source of the 1.0 GiB.
  EXPECT_EQ(vertex_count_beyond_memory("30000000", 30000000, 80, AvailableMemory{std::uint64_t{1} << 30, true}),
            "the vertex count '30000000' needs about 2.2 GiB of memory to be read and searched (80 bytes a vertex), "
            "more than is available (1.0 GiB, the memory limit of this process's control group)");
}

TEST(VertexCountCheckTest, CountsTheSearchBesidesTheReader) {
  // A set's header alone takes more than a flat reader's offsets.
  EXPECT_GE(search_bytes_per_vertex(), 64u);
  // The bounds are lower limits, not exact sizes, so the structures may grow without breaking the
  // test. Two 32-bit values a vertex are the least the flat reader must add to the search.
  EXPECT_GE(vertex_bytes_for_flat_reading(), search_bytes_per_vertex() + 2 * sizeof(std::uint32_t));
  EXPECT_GE(vertex_bytes_for_maps(), search_bytes_per_vertex() + sizeof(Graph::value_type));
  // What the successor maps alone would let through is refused.
  const AvailableMemory memory{1000 * sizeof(Graph::value_type), false};
  // The memory holds exactly 1000 empty map entries. The search adds at least 64 bytes a vertex,
  // so at least 64000 bytes are lacking.
  EXPECT_NE(vertex_count_beyond_memory("1000", 1000, vertex_bytes_for_maps(), memory), std::nullopt);
  // This holds as long as a vertex costs the flat reader and the search together more than one
  // Graph::value_type takes.
  EXPECT_NE(vertex_count_beyond_memory("1000", 1000, vertex_bytes_for_flat_reading(), memory), std::nullopt);
}

}  // namespace

}  // namespace mospp
