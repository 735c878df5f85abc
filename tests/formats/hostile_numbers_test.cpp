// Numbers at the edges of what the readers and writers take: -0 is 0 in
// every reader and no writer writes it, the front reader refuses infinity,
// a DIMACS weight below the range of a float says so, integral DIMACS
// weights are written in plain digits whatever their size, and the reader
// counts the weights that are not.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/binary_graph.h>
#include <mospp/dimacs.h>
#include <mospp/instance.h>
#include <mospp/solutions_csv.h>
#include "support/case_name.h"

namespace mospp {

namespace {

struct MinusZeroCase {
  const char* name;
  std::function<std::vector<Label>()> read;  // the costs read
};

class MinusZeroTest : public testing::TestWithParam<MinusZeroCase> {};

TEST_P(MinusZeroTest, ReadsAsZero) {
  const std::vector<Label> costs = GetParam().read();
  ASSERT_FALSE(costs.empty());
  for (const Label& cost : costs) {
    EXPECT_EQ(cost, (Label{0.0f, 0.0f}));
    EXPECT_FALSE(std::signbit(cost.first));
    EXPECT_FALSE(std::signbit(cost.second));
  }
}

std::vector<Label> costs_of(const ArcGraph& graph) {
  std::vector<Label> costs;
  for (const ArcGraph::Arc& arc : graph.arcs) costs.push_back(arc.cost);
  return costs;
}

ArcGraph minus_zero_graph() {
  ArcGraph graph;
  graph.first_out = {0, 1, 1};
  graph.arcs = {{1, {-0.0f, -0.0f}}};
  return graph;
}

INSTANTIATE_TEST_SUITE_P(Readers, MinusZeroTest,
                         testing::Values(MinusZeroCase{"Instance",
                                                       [] {
                                                         std::istringstream in("2\n1 2 -0 -0.0\n");
                                                         return costs_of(read_instance_arcs(in, "g.dat"));
                                                       }},
                                         MinusZeroCase{"Dimacs",
                                                       [] {
                                                         // A line that starts with "a" takes the reader's quick way;
                                                         // one that starts with a blank its general way.
                                                         std::istringstream a("p sp 2 1\na 1 2 -0\n"),
                                                             b("p sp 2 1\na 1 2 -0e0\n");
                                                         return costs_of(read_dimacs_pair_arcs(a, "d.gr", b, "t.gr"));
                                                       }},
                                         MinusZeroCase{"DimacsGeneral",
                                                       [] {
                                                         std::istringstream a("p sp 2 1\n a 1 2 -0\n"),
                                                             b("p sp 2 1\na 1 2 -0.0\n");
                                                         return costs_of(read_dimacs_pair_arcs(a, "d.gr", b, "t.gr"));
                                                       }},
                                         MinusZeroCase{"Binary",
                                                       [] {
                                                         std::ostringstream out;
                                                         write_binary_graph(out, minus_zero_graph());
                                                         // The arc's costs, the last 8 bytes, as -0.
                                                         std::string bytes = out.str();
                                                         bytes.replace(bytes.size() - 8, 8,
                                                                       std::string("\0\0\0\x80\0\0\0\x80", 8));
                                                         std::istringstream in(bytes);
                                                         return costs_of(read_binary_graph(in, "g.bin"));
                                                       }},
                                         MinusZeroCase{"Front",
                                                       [] {
                                                         std::istringstream in("first,second,path\n-0,-0,1 2\n");
                                                         return read_solutions_csv(in, "front.csv", 2, 0, 1);
                                                       }}),
                         CaseName());

TEST(MinusZeroTest, WritersNeverWriteIt) {
  std::ostringstream instance;
  write_instance(instance, minus_zero_graph(), {-0.0f}, "");
  EXPECT_EQ(instance.str(), "2\n1 2 0 0\n");
  std::ostringstream first, second;
  write_dimacs_pair(first, second, minus_zero_graph(), "");
  EXPECT_EQ(first.str(), "p sp 2 1\na 1 2 0\n");
  EXPECT_EQ(second.str(), "p sp 2 1\na 1 2 0\n");
  std::ostringstream binary;
  write_binary_graph(binary, minus_zero_graph());
  EXPECT_EQ(binary.str().substr(binary.str().size() - 8), std::string(8, '\0'));
}

TEST(FrontReaderTest, RefusesCostsThatAreNotFinite) {
  for (const char* row : {"inf,0,1 4", "0,inf,1 4", "infinity,0,1 4", "INF,1,1 4"}) {
    std::istringstream in(std::string("first,second,path\n1,2,1 4\n") + row + "\n");
    try {
      read_solutions_csv(in, "front.csv", 4, 0, 3);
      ADD_FAILURE() << row << " was read";
    } catch (const InstanceError& e) {
      EXPECT_NE(std::string(e.what()).find("front.csv:3: the cost"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("is not finite"), std::string::npos) << e.what();
    }
  }
}

// A weight out of the range of a float: too large, or too small (not 0, but
// nearer to 0 than the smallest positive float), each said as it is.
TEST(DimacsWeightRangeTest, SaysWhetherTooLargeOrTooSmall) {
  struct Case {
    const char* weight;
    const char* message;
  };
  for (const Case& c : {Case{"1e-50", "d.gr:2: the weight '1e-50' is too small for a 32-bit float: not 0"},
                        Case{"0.0000000000000000000000000000000000000000000000001", "is too small for a 32-bit float"},
                        Case{"1e39", "d.gr:2: the weight '1e39' is too large for a 32-bit float"}}) {
    std::istringstream a(std::string("p sp 2 1\na 1 2 ") + c.weight + "\n"), b("p sp 2 1\na 1 2 1\n");
    try {
      read_dimacs_pair_arcs(a, "d.gr", b, "t.gr");
      ADD_FAILURE() << c.weight << " was read";
    } catch (const InstanceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

float read_float(const std::string& text) {
  float value = -1.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// Every integral float, however large, is written in plain digits that read
// back to it, exactly its value below 2^63 (where 64-bit readers take it);
// any other weight as a text that reads back to it.
TEST(DimacsWeightTextTest, IntegersInDigitsThatReadBack) {
  std::vector<float> integers = {
      0.0f, 1.0f, 200000.0f, 1e6f, 16777217.0f, 0x1p63f, 0x1p64f, 3e38f, std::numeric_limits<float>::max()};
  for (int k = 1; k < 100; ++k)
    for (float scale = 1.0f; std::isfinite(scale * static_cast<float>(k)); scale *= 10.0f)
      integers.push_back(scale * static_cast<float>(k));
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits(0x3f800000u, 0x7f7fffffu);  // 1 up to the largest float
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t b = bits(random);
    float x;
    std::memcpy(&x, &b, sizeof x);
    integers.push_back(std::trunc(x));
  }
  const std::regex digits("^[0-9]+$");
  for (const float x : integers) {
    const std::string text = dimacs_weight_text(x);
    ASSERT_TRUE(std::regex_match(text, digits)) << x << ": " << text;
    EXPECT_EQ(read_float(text), x) << text;
    if (x < 0x1p63f) {
      EXPECT_EQ(text, std::to_string(static_cast<std::int64_t>(x)));
    }
  }
  EXPECT_EQ(dimacs_weight_text(0x1p64f), "18446744073709551616");
  for (const float x : {0.5f, 0.1f, 1e-45f, 2.25f, 8388607.5f}) EXPECT_EQ(read_float(dimacs_weight_text(x)), x);
}

// The reader counts the weights that are not in plain digits, across both
// files, and keeps the first; the quick and the general way alike.
TEST(DimacsNotesTest, CountsWeightsNotInDigits) {
  struct Case {
    const char* weight;
    bool counted;
  };
  for (const Case& c : {Case{"7", false}, Case{"12345678901", false}, Case{"4.5", true}, Case{"2e+05", true},
                        Case{"-0", true}, Case{"7.", true}, Case{"1E3", true}}) {
    for (const char* indent : {"", " "}) {  // the reader's quick way, and its general way
      const std::string line = std::string(indent) + "a 1 2 " + c.weight;
      std::istringstream a("p sp 2 1\n" + line + "\n"), b("c\np sp 2 1\n" + line + "\n");
      DimacsNotes notes;
      read_dimacs_pair_arcs(a, "d.gr", b, "t.gr", &notes);
      EXPECT_EQ(notes.weights_not_in_digits, c.counted ? 2 : 0) << line;
      EXPECT_EQ(dimacs_notes_warning(notes).empty(), !c.counted);
      if (c.counted) {
        EXPECT_EQ(notes.first_file, "d.gr");
        EXPECT_EQ(notes.first_line, 2);
        EXPECT_EQ(notes.first_weight, c.weight);
        EXPECT_EQ(dimacs_notes_warning(notes).rfind(std::string("d.gr:2: the weight '") + c.weight + "'", 0), 0u)
            << dimacs_notes_warning(notes);
      }
    }
  }
}

}  // namespace

}  // namespace mospp
