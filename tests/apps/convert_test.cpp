// mospp_convert between instance files and DIMACS pairs: exact round trips,
// graphs the instance format cannot hold, and output that appears whole or
// not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include "cli/options/generator_arguments.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string convert_program = MOSPP_CONVERT_PROGRAM;

class ConvertTest : public testing::Test {
 protected:
  ProgramRun convert(const std::string& args) const {
    return run_program("{ '" + convert_program + "' " + args + "; }", dir_.path());
  }
  std::filesystem::path file(const std::string& name) const { return dir_.path() / name; }
  // The files of the scratch directory, by name.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  ScratchDirectory dir_;
};

ArcGraph instance_graph(const std::string& text) {
  std::istringstream in(text);
  return read_instance_arcs(in, "instance");
}

ArcGraph dimacs_graph(const std::string& first, const std::string& second) {
  std::istringstream a(first), b(second);
  return flatten(read_dimacs_pair(a, "first", b, "second"));
}

// Generated instances of several families, and the shared tiny one with
// fractional costs (with --fractions), go to a DIMACS pair and back without
// a change to any cost; the pair reads as the same graph as the instance.
class ConvertRoundTripTest : public ConvertTest, public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ConvertRoundTripTest, InstanceToDimacsAndBackKeepsEveryCost) {
  std::string text = tiny_instance;
  if (!GetParam().empty()) {
    const ParsedArguments parsed = parse_arguments(GetParam());
    ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    text = instance_text(parsed.options);
  }
  write_file(file("in.dat"), text);
  // The tiny instance's fractional costs go into the pair as they stand only
  // when asked for: DIMACS weights are integers (dimacs_weights_test.cpp).
  const ProgramRun there =
      convert(std::string("instance in.dat --output pair") + (GetParam().empty() ? " --fractions" : ""));
  ASSERT_EQ(there.status, 0) << there.err;
  EXPECT_EQ(there.out, "");
  const ArcGraph original = instance_graph(text);
  EXPECT_EQ(dimacs_graph(read_file(file("pair.d.gr")), read_file(file("pair.t.gr"))), original);
  const ProgramRun back = convert("dimacs pair.d.gr pair.t.gr --quiet");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(instance_graph(back.out), original);
  // -o FILE writes the same.
  ASSERT_EQ(convert("dimacs pair.d.gr pair.t.gr -o back.dat").status, 0);
  EXPECT_EQ(read_file(file("back.dat")), back.out);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ConvertRoundTripTest,
    testing::Values(std::vector<std::string>{}, std::vector<std::string>{"road", "--width", "12", "--height", "9"},
                    std::vector<std::string>{"grid", "--width", "7", "--height", "5", "--correlation", "-0.5"},
                    std::vector<std::string>{"random", "--vertices", "60", "--arcs", "400", "--zero-percent", "10"},
                    std::vector<std::string>{"lot-sizing", "--periods", "40"}));

// DIMACS pairs that no instance file holds: a self-loop's second cost in an
// instance file is always 0, and no float times 7 is 31 (see
// ConvertArithmeticTest).
struct Unholdable {
  const char* name;
  const char* distance;
  const char* time;
  const char* message;  // a part of the error
};

class ConvertRefusesTest : public ConvertTest, public testing::WithParamInterface<Unholdable> {};

TEST_P(ConvertRefusesTest, RefusesAndWritesNothing) {
  write_file(file("g.d.gr"), GetParam().distance);
  write_file(file("g.t.gr"), GetParam().time);
  const ProgramRun run = convert("dimacs g.d.gr g.t.gr -o out.dat");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the instance format cannot hold this graph exactly"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
  EXPECT_EQ(listing(), (std::vector<std::string>{"g.d.gr", "g.t.gr"}));
  // --nearest writes the nearest lengths, with a warning.
  const ProgramRun nearest = convert("dimacs g.d.gr g.t.gr -o out.dat --nearest --quiet");
  EXPECT_EQ(nearest.status, 0) << nearest.err;
  EXPECT_NE(nearest.err.find("warning: " + std::string(GetParam().message)), std::string::npos) << nearest.err;
  EXPECT_EQ(listing(), (std::vector<std::string>{"g.d.gr", "g.t.gr", "out.dat"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertRefusesTest,
    testing::Values(Unholdable{"SelfLoop", "p sp 2 2\na 1 2 1\na 2 2 1\n", "p sp 2 2\na 1 2 1\na 2 2 5\n",
                               "the arc 2 -> 2 has the second cost 5, but a self-loop's second cost"},
                    Unholdable{"NoProduct", "p sp 8 1\na 1 8 1\n", "p sp 8 1\na 1 8 31\n",
                               "the arc 1 -> 8 has the second cost 31, which no length gives as length * 7"}),
    [](const testing::TestParamInfo<Unholdable>& info) { return info.param.name; });

// Every float whose product with 7 could round to 31 lies in
// [30.5 / 7, 31.5 / 7]; none of them gives 31 exactly.
TEST(ConvertArithmeticTest, NoFloatTimesSevenIsThirtyOne) {
  int tried = 0;
  for (float length = 30.5f / 7.0f; length <= 31.5f / 7.0f; length = std::nextafter(length, 5.0f), ++tried)
    ASSERT_NE(length * 7.0f, 31.0f) << length;
  EXPECT_GT(tried, 1000);
}

TEST_F(ConvertTest, FindsALengthWhereTheQuotientIsInexact) {
  // 10 / 3 is no float, but 3.33333325 times 3 rounds back to 10.
  write_file(file("g.d.gr"), "p sp 4 2\na 1 4 2\na 4 1 3\n");
  write_file(file("g.t.gr"), "p sp 4 2\na 1 4 10\na 4 1 7\n");
  const ProgramRun run = convert("dimacs g.d.gr g.t.gr --quiet");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(instance_graph(run.out), dimacs_graph(read_file(file("g.d.gr")), read_file(file("g.t.gr"))));
}

TEST_F(ConvertTest, BadInputOrOutputLeavesNoFile) {
  write_file(file("bad.dat"), "3\n1 2 1 1\n2 9 1 1\n");
  write_file(file("old.d.gr"), "keep me");
  const ProgramRun bad = convert("instance bad.dat --output old");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("bad.dat:3:"), std::string::npos) << bad.err;
  EXPECT_EQ(read_file(file("old.d.gr")), "keep me");
  EXPECT_EQ(listing(), (std::vector<std::string>{"bad.dat", "old.d.gr"}));

  write_file(file("ok.dat"), tiny_instance);
  const ProgramRun unwritable = convert("instance ok.dat --output missing/dir/pair --fractions");
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("cannot open 'missing/dir/pair.d.gr' for writing"), std::string::npos)
      << unwritable.err;

  const ProgramRun missing = convert("dimacs none.d.gr none.t.gr");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(convert("").status, 2);
  EXPECT_EQ(convert("instance ok.dat").status, 2);  // no --output
  EXPECT_EQ(convert("dimacs one.gr").status, 2);
  EXPECT_EQ(convert("--help").status, 0);
}

}  // namespace

}  // namespace mospp
