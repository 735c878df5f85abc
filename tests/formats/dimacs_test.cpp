// The DIMACS pair reader: matching arcs of two files, and what it rejects.
#include <gtest/gtest.h>

#include <sstream>

#include <mospp/dimacs.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

// Gives the two texts the names "dist.gr" and "time.gr", by which the expected messages tell which
// input is at fault. The first text supplies the first cost of an arc, the second text the second.
Graph read_pair(const std::string& distance, const std::string& time) {
  std::istringstream first(distance), second(time);
  return read_dimacs_pair(first, "dist.gr", second, "time.gr");
}

TEST(DimacsTest, MatchesArcsByTheirEndVertices) {
  // The second file lists the arcs in another order, with CR LF line ends,
  // a blank line and comments.
  const Graph g = read_pair("c distances\np sp 3 3\na 1 2 10\na 2 3 20\na 1 3 35\n",
                            "c times\r\np sp 3 3\r\na 1 3 7\r\n\r\nc\r\na 2 3 4.5\r\na 1 2 5\r\n");
  // Vertices count from 1 in the files and from 0 in the graph: "a 2 3 20" and "a 2 3 4.5" join
  // into {1, 2, 20, 4.5f}.
  EXPECT_EQ(g, make_graph(3, {{0, 1, 10, 5}, {1, 2, 20, 4.5f}, {0, 2, 35, 7}}));
}

TEST(DimacsTest, CarriageReturnAloneEndsALine) {
  // Classic Mac line ends in one file, mixed ones in the other.
  const Graph g =
      read_pair("c distances\rp sp 3 3\ra 1 2 10\r\ra 2 3 20\ra 1 3 35\r", "p sp 3 3\r\na 1 3 7\ra 2 3 4.5\na 1 2 5");
  // The last line of the second text has no line end at all and must still yield its arc.
  EXPECT_EQ(g, make_graph(3, {{0, 1, 10, 5}, {1, 2, 20, 4.5f}, {0, 2, 35, 7}}));
  // Line numbers count every line end.
  const std::pair<const char*, const char*> cases[] = {
      {"p sp 3 1\ra 1 4 1\r", "dist.gr:2: vertex number '4' is outside 1..3"},
      {"c\r\rp sp 3 1\r\r\na 1 4 1\n", "dist.gr:5: vertex number '4' is outside 1..3"},
      {"p sp 3 1\ra 1 2\r", "dist.gr:2: an arc line must read 'a U V W'"},
  };
  for (const auto& [text, message] : cases) {
    try {
      read_pair(text, "p sp 3 1\na 1 2 1\n");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const InstanceError& e) {
      EXPECT_EQ(e.what(), std::string(message));
    }
  }
}

// The pairs for 1 -> 2 are (3, 8) and (1, 9). Neither dominates the other, yet the graph keeps
// just (3, 8): the order in the file decides, not the costs.
TEST(DimacsTest, FirstArcOfAPairWins) {
  // The k-th arc 1 -> 2 of one file matches the k-th of the other.
  EXPECT_EQ(read_pair("p sp 2 3\na 1 2 3\na 2 1 6\na 1 2 1\n", "p sp 2 3\na 1 2 8\na 1 2 9\na 2 1 2\n"),
            make_graph(2, {{0, 1, 3, 8}, {1, 0, 6, 2}}));
}

// One pair of texts that must be refused, with the complete message expected; a change of wording
// in the reader has to be repeated here.
struct RejectCase {
  const char* name;
  const char* distance;
  const char* time;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RejectCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class DimacsRejectsTest : public testing::TestWithParam<RejectCase> {};

TEST_P(DimacsRejectsTest, SaysWhereAndWhy) {
  const RejectCase& c = GetParam();
  try {
    read_pair(c.distance, c.time);
    FAIL() << "no error";
  } catch (const InstanceError& e) {
    // Compares the characters of the whole message; EXPECT_EQ on two C strings would compare
    // pointers.
    EXPECT_STREQ(e.what(), c.message);
  }
}

// A valid text of 3 vertices with the arcs 1 -> 2 and 2 -> 3, used as the sound partner of a
// faulty one.
constexpr const char* three = "p sp 3 2\na 1 2 1\na 2 3 1\n";

// Here each text is well formed alone and the fault shows only when the two are compared. In the
// first case both hold an unmatched arc, 2 -> 3 and 3 -> 2, and the one in the distance text is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Mismatches, DimacsRejectsTest,
    testing::Values(RejectCase{"arc_only_in_the_first", three, "p sp 3 2\na 1 2 1\na 3 2 1\n",
                               "dist.gr:3: the arc 2 -> 3 has no counterpart in 'time.gr'"},
                    RejectCase{"arc_only_in_the_second", three, "p sp 3 3\na 1 2 1\na 2 3 1\na 1 3 1\n",
                               "time.gr:4: the arc 1 -> 3 has no counterpart in 'dist.gr'"},
                    RejectCase{"pair_more_often_in_one", "p sp 2 2\na 1 2 1\na 1 2 2\n", "p sp 2 2\na 1 2 1\na 2 1 1\n",
                               "dist.gr:3: the arc 1 -> 2 (occurrence 2 of that pair) has no counterpart in 'time.gr'"},
                    RejectCase{"vertex_counts_differ", three, "c\np sp 4 2\na 1 2 1\na 2 3 1\n",
                               "time.gr:2: the problem line declares 4 vertices, but 'dist.gr' declares 3"}));

// Here one text is at fault by itself, and the message must name that one. A wrong arc count is
// blamed on the problem line that declares it, not on the last line. 1e39 is a valid number but
// exceeds the largest float, about 3.4e38, and "nan" must be refused although common number
// parsers accept it.
INSTANTIATE_TEST_SUITE_P(
    BadContent, DimacsRejectsTest,
    testing::Values(
        RejectCase{"arc_count", "p sp 3 3\na 1 2 1\na 2 3 1\n", three,
                   "dist.gr:1: the problem line declares 3 arcs, but the file holds 2"},
        RejectCase{"arc_before_problem_line", three, "a 1 2 1\np sp 3 2\n",
                   "time.gr:1: an arc line before the problem line"},
        RejectCase{"vertex_out_of_range", three, "p sp 3 2\na 1 2 1\na 2 4 1\n",
                   "time.gr:3: vertex number '4' is outside 1..3"},
        RejectCase{"negative_weight", "p sp 3 2\na 1 2 -1\na 2 3 1\n", three, "dist.gr:2: the weight '-1' is negative"},
        RejectCase{"weight_not_a_number", "p sp 3 2\na 1 2 1\na 2 3 x\n", three,
                   "dist.gr:3: the weight 'x' is not a number"},
        RejectCase{"unknown_line", "p sp 3 2\na 1 2 1\ne 2 3 1\n", three,
                   "dist.gr:3: unknown line type 'e': expected 'c', 'p' or 'a'"},
        RejectCase{"no_problem_line", "c nothing\n", three, "dist.gr:1: no problem line 'p sp N M'"},
        RejectCase{"not_shortest_path", "p max 3 2\n", three, "dist.gr:1: the problem type is 'max', not 'sp'"},
        RejectCase{"second_problem_line", "p sp 3 2\np sp 3 2\n", three,
                   "dist.gr:2: a second problem line (the first is line 1)"},
        RejectCase{"problem_line_short", "p sp 3\n", three, "dist.gr:1: the problem line must read 'p sp N M'"},
        RejectCase{"vertex_count_zero", "p sp 0 2\n", three,
                   "dist.gr:1: the vertex count '0' is not an integer in 1..2147483647"},
        RejectCase{"arc_count_negative", "p sp 3 -2\n", three,
                   "dist.gr:1: the arc count '-2' is not a non-negative integer"},
        RejectCase{"weight_too_large", "p sp 3 2\na 1 2 1e39\na 2 3 1\n", three,
                   "dist.gr:2: the weight '1e39' is too large for a 32-bit float"},
        RejectCase{"arc_line_short", "p sp 3 2\na 1 2\na 2 3 1\n", three, "dist.gr:2: an arc line must read 'a U V W'"},
        RejectCase{"weight_nan", "p sp 3 2\na 1 2 nan\na 2 3 1\n", three,
                   "dist.gr:2: the weight 'nan' is not a number"}));

}  // namespace

}  // namespace mospp
