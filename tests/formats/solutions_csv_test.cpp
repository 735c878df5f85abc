// Solutions CSV: what the writer writes the reader reads back, in every line
// end form, and the bad rows it refuses.
#include <gtest/gtest.h>

#include <sstream>

#include <mospp/solutions_csv.h>
#include "support/case_name.h"

namespace mospp {

namespace {

// Three routes of a four-vertex graph from vertex 0 to vertex 3.
const SolutionSet solutions = {{{2.0f, 3.0f}, {0, 1, 3}}, {{2.5f, 2.0f}, {0, 2, 3}}, {{5.0f, 0.3f}, {0, 3}}};

// The text must have plain LF line ends: each LF becomes the given line end and other characters
// are copied, so a CR LF put in with a CR LF replacement would come out as CR CR LF.
std::string replaced(std::string text, const std::string& line_end) {
  std::string out;
  for (const char c : text) out += c == '\n' ? line_end : std::string(1, c);
  return out;
}

// Origin and destination count from 0 and the messages count from 1, so the defaults 0 and 3
// appear below as "from 1 to 4". The 4 is the vertex count that bounds the paths.
std::vector<Label> read_text(const std::string& text, int origin = 0, int destination = 3) {
  std::istringstream in(text);
  return read_solutions_csv(in, "front.csv", 4, origin, destination);
}

TEST(SolutionsCsvTest, ReadsBackWhatItWritesWithEveryLineEnd) {
  std::ostringstream out;
  write_solutions_csv(out, solutions);
  // Vertices are written from 1, so the path {0, 1, 3} becomes "1 2 4". Costs are written in short
  // form, 0.3 and not the longer decimal value of the float nearest to it.
  EXPECT_EQ(out.str(), "first,second,path\n2,3,1 2 4\n2.5,2,1 3 4\n5,0.3,1 4\n");
  // The reader returns only the costs; it checks the paths but does not hand them back. The
  // comparison is exact, so 0.3f must survive the trip through text bit for bit.
  const std::vector<Label> labels = {{2.0f, 3.0f}, {2.5f, 2.0f}, {5.0f, 0.3f}};
  for (const char* line_end : {"\n", "\r\n", "\r"}) {
    EXPECT_EQ(read_text(replaced(out.str(), line_end)), labels) << testing::PrintToString(line_end);
    // Blank lines are passed over, in every form.
    EXPECT_EQ(read_text(replaced(out.str() + "\n\n", line_end)), labels) << testing::PrintToString(line_end);
  }
}

struct RejectCase {
  const char* name;
  const char* text;
  const char* message;  // all of what() reads
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class SolutionsCsvRejectsTest : public testing::TestWithParam<RejectCase> {};

TEST_P(SolutionsCsvRejectsTest, NamesFileLineAndProblem) {
  try {
    read_text(GetParam().text);
    FAIL() << "accepted";
  } catch (const InstanceError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BadRows, SolutionsCsvRejectsTest,
    testing::Values(
        RejectCase{"empty", "", "front.csv:1: the file is empty: expected the header 'first,second,path'"},
        RejectCase{"other_header", "a,b,c\n", "front.csv:1: expected the header 'first,second,path', not 'a,b,c'"},
        RejectCase{"two_fields", "first,second,path\n1,2\n",
                   "front.csv:2: expected the three fields 'first,second,path', found 2: '1,2'"},
        RejectCase{"cost_text", "first,second,path\n1,x,1 4\n", "front.csv:2: the field 'second' is not a number: 'x'"},
        RejectCase{"cost_negative", "first,second,path\n-1,2,1 4\n",
                   "front.csv:2: the cost '-1' in the field 'first' is negative"},
        RejectCase{"cost_too_large", "first,second,path\n1e39,2,1 4\n",
                   "front.csv:2: the cost '1e39' in the field 'first' is out of the range of a 32-bit float"},
        RejectCase{"path_text", "first,second,path\n1,2,1  4\n",
                   "front.csv:2: the field 'path' is not a list of vertex numbers: '1  4'"},
        RejectCase{"path_vertex", "first,second,path\n1,2,1 5\n",
                   "front.csv:2: vertex number '5' in the field 'path' is outside 1..4"},
        RejectCase{"path_ends", "first,second,path\n1,2,1 3\n",
                   "front.csv:2: the path runs from vertex 1 to vertex 3, but the query is from 1 to 4"},
        // A carriage return alone ends a line, as LF and CR LF do.
        RejectCase{"cr_only_lines", "first,second,path\r1,2,1 4\r\r1,x,1 4\r",
                   "front.csv:4: the field 'second' is not a number: 'x'"},
        RejectCase{"mixed_line_ends", "first,second,path\r\n1,2,1 4\r1,2,1 4\n1,2,2 4\r\n",
                   "front.csv:4: the path runs from vertex 2 to vertex 4, but the query is from 1 to 4"}),
    CaseName());

}  // namespace

}  // namespace mospp
