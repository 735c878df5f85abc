// Binary graphs: every test graph reads back as it was written, through the
// reader of any graph file too, and broken files are refused with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <streambuf>
#include <utility>

#include <mospp/binary_graph.h>
#include <mospp/generate.h>
#include "support/case_name.h"
#include "support/program_runner.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

// The string is a byte container here: a graph file is full of zero bytes, which std::string keeps
// because it carries its length. Tests compare its size and overwrite single fields in it.
std::string binary_of(const ArcGraph& graph) {
  std::ostringstream out;
  write_binary_graph(out, graph);
  return out.str();
}

// The name passed to the reader comes back as the "g.bin: " prefix of its error messages, which
// the rejection tests compare in full, so this helper and the pipe one must use the same name.
ArcGraph read_back(const std::string& bytes) {
  std::istringstream in(bytes);
  return read_binary_graph(in, "g.bin");
}

// A stream that cannot seek or tell its size, as a pipe is: the reader then
// holds the bytes first, in place of reading into the graph.
class PipeBuffer : public std::streambuf {
 public:
  // The get area must point into the member, not the parameter, which has been moved from. Seeking
  // is left to std::streambuf, whose default versions report failure, and the default underflow
  // gives end of file once the bytes are used up.
  explicit PipeBuffer(std::string bytes) : bytes_(std::move(bytes)) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 private:
  std::string bytes_;
};

ArcGraph read_back_from_pipe(const std::string& bytes) {
  // The stream does not own its buffer, so the buffer is declared first and outlives it.
  PipeBuffer buffer(bytes);
  std::istream in(&buffer);
  return read_binary_graph(in, "g.bin");
}

TEST(BinaryGraphTest, EveryTestGraphReadsBackAsItWas) {
  std::vector<std::pair<std::string, ArcGraph>> graphs;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    TestGraph test = random_test_graph(seed);
    graphs.emplace_back(test.description, flatten(test.graph));
  }
  graphs.emplace_back("drifting cycle", flatten(drifting_cycle_graph()));
  // The smallest graph a file can hold: no arcs and two offsets, so 32 + 4 * 2 = 40 bytes.
  graphs.emplace_back("one vertex", flatten(Graph(1)));
  // Parallel arcs, as a DIMACS pair gives them, and costs no text file
  // holds exactly: a binary graph keeps every bit.
  ArcGraph parallel;
  // Vertex 0 owns all three arcs and vertex 1 none, which is why the last two offsets are equal.
  parallel.first_out = {0, 3, 3};
  parallel.arcs = {{1, {7, 99}}, {1, {10, 5}}, {0, {0.1f, 1e-40f}}};
  // The swap puts the self-loop to 0 first, so heads ascend as 0, 1, 1. The two arcs to 1 are left
  // with first cost 10 before 7, so a reader or writer that sorted or merged equal heads would
  // fail the comparison.
  std::swap(parallel.arcs[0], parallel.arcs[2]);
  graphs.emplace_back("parallel arcs", parallel);
  GeneratorOptions options;
  options.family = Family::grid;
  options.grid.width = 7;
  options.grid.height = 5;
  std::istringstream generated(instance_text(options));
  graphs.emplace_back("generated grid", read_instance_arcs(generated, "grid.dat"));
  for (const auto& [description, graph] : graphs) {
    ASSERT_TRUE(is_well_formed(graph)) << description;
    const std::string bytes = binary_of(graph);
    // A header of 32 bytes, 4 per offset (one more than there are vertices) and 12 per arc: a
    // 4-byte head and two 4-byte costs.
    EXPECT_EQ(bytes.size(), 32 + 4 * graph.first_out.size() + 12 * graph.arcs.size()) << description;
    EXPECT_EQ(read_back(bytes), graph) << description;
    EXPECT_EQ(read_back_from_pipe(bytes), graph) << description;
    std::istringstream in(bytes);
    EXPECT_EQ(read_graph_arcs(in, "g.bin"), graph) << description;
  }
}

TEST(BinaryGraphTest, TheReaderOfAnyGraphFileTakesInstancesToo) {
  std::istringstream in("3\n1 2 1 1\n2 3 1 1\n");
  ReadNotes notes;
  const ArcGraph graph = read_graph_arcs(in, "t.dat", &notes);
  // The first stream has been read to its end, so the same text needs a second one.
  std::istringstream again("3\n1 2 1 1\n2 3 1 1\n");
  EXPECT_EQ(graph, read_instance_arcs(again, "t.dat"));
}

// The bytes of a small valid graph (3 vertices; arcs 1 -> 2, 1 -> 3, 2 -> 3)
// with one change.
struct BrokenCase {
  const char* name;
  std::size_t offset;  // where `bytes` replace the valid ones; npos: cut there
  // Empty means nothing is overwritten, and the offset is then not used.
  std::string bytes;
  std::size_t cut;  // the file's size afterwards; 0: as it is
  // The expected text without the "g.bin: " prefix, which the tests add.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of its bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// 32 + 4 * 4 + 12 * 3 = 84 bytes. Heads are stored from 0 while messages count vertices from 1, so
// a stored head of 3 is reported as vertex 4, and -1 as vertex 0.
std::string valid_bytes() {
  ArcGraph graph;
  graph.first_out = {0, 2, 3, 3};
  graph.arcs = {{1, {1, 2}}, {2, {3, 4}}, {2, {5, 6}}};
  return binary_of(graph);
}

// Little-endian bytes, as the file holds them (on a little-endian machine).
std::string le32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string le64(std::uint64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string f32(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Two tests share this fixture, so each row of the table runs once from a seekable stream and once
// from a pipe.
class BinaryGraphRejectsTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BinaryGraphRejectsTest, SaysWhatIsWrong) {
  const BrokenCase& c = GetParam();
  std::string bytes = valid_bytes();
  // The unchanged bytes must be accepted first, or a refusal below would not show that the change
  // caused it.
  ASSERT_NO_THROW(read_back(bytes));
  // An offset equal to the size is allowed and appends: offset 84 with "x" gives 85 bytes.
  // Elsewhere the length stays 84, since as many bytes go out as come in.
  if (!c.bytes.empty()) bytes.replace(c.offset, c.bytes.size(), c.bytes);
  if (c.cut > 0) bytes.resize(c.cut);
  try {
    read_back(bytes);
    FAIL() << "accepted";
  } catch (const InstanceError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("g.bin: ") + c.message);
    EXPECT_EQ(e.line(), 0);
  }
}

// A pipe cannot tell its size beforehand, yet the messages that quote byte counts must come out
// the same.
TEST_P(BinaryGraphRejectsTest, SaysTheSameFromAPipe) {
  const BrokenCase& c = GetParam();
  std::string bytes = valid_bytes();
  if (!c.bytes.empty()) bytes.replace(c.offset, c.bytes.size(), c.bytes);
  if (c.cut > 0) bytes.resize(c.cut);
  try {
    read_back_from_pipe(bytes);
    FAIL() << "accepted";
  } catch (const InstanceError& e) {
    EXPECT_EQ(std::string(e.what()), std::string("g.bin: ") + c.message);
  }
}

// Layout: header 0..31, offsets 32..47, arcs 48..83 (head, first, second).
INSTANTIATE_TEST_SUITE_P(
    Broken, BinaryGraphRejectsTest,
    testing::Values(
        BrokenCase{"one_byte", 0, "", 1, "not a binary graph: the file does not begin with the magic 'MOSPPBG'"},
        BrokenCase{"text", 0, "3\n1 2 1 1\n", 0,
                   "not a binary graph: the file does not begin with the magic 'MOSPPBG'"},
        BrokenCase{"header_cut", 0, "", 20, "truncated: 20 bytes, fewer than the header's 32"},
        BrokenCase{"other_version", 8, le32(2), 0,
                   "version 2 of the binary graph format; this program reads version 1"},
        BrokenCase{"reserved", 12, le32(1), 0, "the reserved header field is not 0"},
        BrokenCase{"no_vertices", 16, le64(0), 0, "the vertex count 0 is not in 1..2147483647"},
        BrokenCase{"too_many_vertices", 16, le64(std::uint64_t{1} << 31), 0,
                   "the vertex count 2147483648 is not in 1..2147483647"},
        BrokenCase{"too_many_arcs", 24, le64(std::uint64_t{1} << 32), 0,
                   "the arc count 4294967296 is above 4294967295"},
        BrokenCase{"arcs_cut", 0, "", 80, "truncated: 80 bytes, but 3 vertices and 3 arcs take 84"},
        BrokenCase{"arc_count_too_large", 24, le64(4), 0, "truncated: 84 bytes, but 3 vertices and 4 arcs take 96"},
        BrokenCase{"bytes_after", 84, "x", 0, "1 bytes after the arcs of 3 vertices and 3 arcs"},
        BrokenCase{"first_offset", 32, le32(1), 0, "the first offset is 1, not 0"},
        BrokenCase{"last_offset", 44, le32(2), 0, "the last offset is 2, not the arc count 3"},
        BrokenCase{"falling_offsets", 36, le32(3) + le32(2), 0, "the offsets fall from 3 to 2 at vertex 2"},
        BrokenCase{"head_outside", 48, le32(3), 0, "arc 0 leads to vertex number 4, outside 1..3"},
        BrokenCase{"head_negative", 48, le32(0xffffffffu), 0, "arc 0 leads to vertex number 0, outside 1..3"},
        BrokenCase{"heads_falling", 60, le32(0), 0, "the arcs of vertex 1 are not ascending by head at arc 1"},
        BrokenCase{"negative_cost", 52, f32(-1.0f), 0,
                   "arc 0 (1 -> 2) has a cost that is negative, infinite or not a number"},
        BrokenCase{"nan_cost", 68, f32(NAN), 0, "arc 1 (1 -> 3) has a cost that is negative, infinite or not a number"},
        BrokenCase{"infinite_cost", 80, f32(INFINITY), 0,
                   "arc 2 (2 -> 3) has a cost that is negative, infinite or not a number"}),
    CaseName());

#if defined(MOSPP_CONVERT_PROGRAM) && defined(MOSPP_SOLVE_PROGRAM)
TEST(BinaryGraphTest, ToolsLoadWhatMosppConvertWrites) {
  ScratchDirectory dir;
  // From 1 to 4 the routes cost (2, 2), (2.5, 1.5) and (5, 0.1). None dominates another, so a
  // damaged cost or lost arc would show in the output.
  write_file(dir.path() / "g.dat", "4\n1 2 1 1\n2 4 1 1\n1 3 2 0.5\n3 4 0.5 1\n1 4 5 0.1\n");
  // The two files pair up line by line, giving parallel arcs 1 -> 2 of (10, 5) and (7, 99). The
  // routes to 4 cost (11, 6), (8, 100) and (30, 1), all non-dominated, so both parallel arcs must
  // survive conversion.
  write_file(dir.path() / "d.gr", "p sp 4 4\na 1 2 10\na 1 2 7\na 2 4 1\na 1 4 30\n");
  write_file(dir.path() / "t.gr", "p sp 4 4\na 1 2 5\na 1 2 99\na 2 4 1\na 1 4 1\n");
  const std::string convert = MOSPP_CONVERT_PROGRAM, solve = MOSPP_SOLVE_PROGRAM;
  // Fatal on failure, because the comparisons below read the files written here. The relative
  // names resolve in the scratch directory.
  ASSERT_EQ(run_program(convert + " binary g.dat --output g.bin -q", dir.path()).status, 0);
  ASSERT_EQ(run_program(convert + " binary --dimacs d.gr t.gr --output d.bin -q", dir.path()).status, 0);
  const std::vector<std::pair<std::string, std::string>> same = {{"g.dat", "g.bin"}, {"--dimacs d.gr t.gr", "d.bin"}};
  for (const auto& [text, binary] : same) {
    const ProgramRun a = run_program(solve + " " + text + " --exact -q --record comments", dir.path());
    const ProgramRun b = run_program(solve + " " + binary + " --exact -q --record comments", dir.path());
    EXPECT_EQ(a.status, 0) << a.err;
    // The same solutions; the comment lines before them record each its file.
    const auto data = [](const std::string& out) { return out.substr(out.find("first,second,path\n")); };
    // Both outputs need the column header line: without it find returns npos and substr throws.
    EXPECT_EQ(data(b.out), data(a.out)) << b.err;
  }
  // A cut file is refused, naming it.
  write_file(dir.path() / "cut.bin", read_file(dir.path() / "g.bin").substr(0, 40));
  const ProgramRun cut = run_program(solve + " cut.bin", dir.path());
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.err, "mospp_solve: cut.bin: truncated: 40 bytes, but 4 vertices and 5 arcs take 112\n");
}
#endif

}  // namespace

}  // namespace mospp
