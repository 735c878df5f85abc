// The query file reader: the forms a query takes, comments and line ends,
// and bad lines named by their number.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <mospp/instance.h>
#include <mospp/query_file.h>

namespace mospp {

namespace {

// The name q.txt and the default of 9 vertices are both part of the messages expected below: each
// begins with "q.txt:", and the range errors end in "1..9".
std::vector<QueryPair> read(const std::string& text, int n = 9) {
  std::istringstream in(text);
  return read_queries(in, "q.txt", n);
}

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<QueryPair> queries;  // 0-based, with their lines
};
class QueryFileGoodTest : public testing::TestWithParam<GoodCase> {};
TEST_P(QueryFileGoodTest, Reads) { EXPECT_EQ(read(GetParam().text), GetParam().queries); }

INSTANTIATE_TEST_SUITE_P(
    Forms, QueryFileGoodTest,
    testing::Values(GoodCase{"Pairs", "1 9\n9 1\n", {{0, 8, 1}, {8, 0, 2}}},
                    GoodCase{"Comments", "# from to\n\n3 4   # the third\n  \t\n5 5\n", {{2, 3, 3}, {4, 4, 5}}},
                    GoodCase{"Dimacs", "c a p2p file\np aux sp p2p 2\nq 1 2\nq 3 4\n", {{0, 1, 3}, {2, 3, 4}}},
                    GoodCase{"CrLf", "1 2\r\n3 4\r\n", {{0, 1, 1}, {2, 3, 2}}},
                    GoodCase{"CrAlone", "1 2\r3 4\r", {{0, 1, 1}, {2, 3, 2}}},
                    GoodCase{"NoLineEnd", "1 2\n3 4", {{0, 1, 1}, {2, 3, 2}}},
                    GoodCase{"Mixed", "1 2\nq 3 4\n", {{0, 1, 1}, {2, 3, 2}}}),
    [](const testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::string text;
  std::string message;  // what() in full
};
class QueryFileBadTest : public testing::TestWithParam<BadCase> {};
TEST_P(QueryFileBadTest, NamesTheLine) {
  try {
    read(GetParam().text);
    // FAIL() records the failure and returns from the test, so a text that is accepted never
    // reaches the comparison of messages.
    FAIL() << "no error";
  } catch (const InstanceError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, QueryFileBadTest,
    testing::Values(
        BadCase{"OutOfRange", "1 2\n# fine\n3 10\n",
                "q.txt:3: the destination 10 is not a vertex: the graph has vertices 1..9"},
        BadCase{"Zero", "0 2\n", "q.txt:1: the origin 0 is not a vertex: the graph has vertices 1..9"},
        BadCase{"NotANumber", "1 x\n", "q.txt:1: the destination 'x' is not a vertex number"},
        BadCase{"Fraction", "1.5 2\n", "q.txt:1: the origin '1.5' is not a vertex number"},
        BadCase{"ThreeFields", "1 2 3\n",
                "q.txt:1: a query must read 'ORIGIN DESTINATION' (or 'q ORIGIN DESTINATION'), not 3 fields"},
        BadCase{"ShortDimacs", "q 1\n", "q.txt:1: a DIMACS query line must read 'q ORIGIN DESTINATION'"},
        BadCase{"CountMismatch", "p aux sp p2p 3\nq 1 2\n",
                "q.txt:1: the problem line declares 3 queries, but the file holds 1"},
        BadCase{"BadProblem", "p sp 3 2\n", "q.txt:1: the problem line of a query file must read 'p aux sp p2p K'"},
        BadCase{"LateProblem", "1 2\np aux sp p2p 1\n", "q.txt:2: the problem line must come before the first query"},
        BadCase{"Empty", "# nothing\n\n",
                "q.txt:2: no query in the file (a query reads 'ORIGIN DESTINATION' or 'q ORIGIN DESTINATION')"},
        BadCase{"Huge", "1 99999999999999999999\n",
                "q.txt:1: the destination '99999999999999999999' is not a vertex number"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace mospp
