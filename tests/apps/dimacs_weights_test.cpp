// DIMACS pairs that other solvers read as this toolkit does: mospp_convert
// writes every weight in plain digits, refuses or rounds what is not an
// integer, and the tools warn about weights they read that others misread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include "cli/options/generator_arguments.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string convert_program = MOSPP_CONVERT_PROGRAM;
const std::string solve_program = MOSPP_SOLVE_PROGRAM;

class DimacsWeightsTest : public testing::Test {
 protected:
  ProgramRun run(const std::string& program, const std::string& args) const {
    return run_program("{ '" + program + "' " + args + "; }", dir_.path());
  }
  ProgramRun convert(const std::string& args) const { return run(convert_program, args); }
  std::filesystem::path file(const std::string& name) const { return dir_.path() / name; }
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The arc lines of a DIMACS file that are not "a U V W" in plain digits.
  std::vector<std::string> lines_not_in_digits(const std::string& name) const {
    static const std::regex digits("^a [0-9]+ [0-9]+ [0-9]+$");
    std::vector<std::string> bad;
    std::istringstream in(read_file(file(name)));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("a ", 0) == 0 && !std::regex_match(line, digits)) bad.push_back(line);
    return bad;
  }
  ScratchDirectory dir_;
};

ArcGraph instance_graph(const std::string& text) {
  std::istringstream in(text);
  return read_instance_arcs(in, "instance");
}

struct FamilyCase {
  const char* name;
  std::vector<std::string> arguments;  // of mospp_generate
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

class DimacsRoundTripTest : public DimacsWeightsTest, public testing::WithParamInterface<FamilyCase> {};

// instance -> DIMACS -> instance gives the same graph, and the pair holds
// nothing but plain digits, for every family; lot-sizing with small demands
// and holding costs has costs of many digits, the form that shortest texts
// wrote as "2e+05".
TEST_P(DimacsRoundTripTest, SameGraphAndDigitsOnly) {
  const ParsedArguments parsed = parse_arguments(GetParam().arguments);
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  const std::string text = instance_text(parsed.options);
  write_file(file("in.dat"), text);
  const ProgramRun there = convert("instance in.dat --output pair --quiet");
  ASSERT_EQ(there.status, 0) << there.err;
  EXPECT_EQ(there.err, "");
  EXPECT_EQ(lines_not_in_digits("pair.d.gr"), std::vector<std::string>{});
  EXPECT_EQ(lines_not_in_digits("pair.t.gr"), std::vector<std::string>{});
  const ArcGraph original = instance_graph(text);
  std::istringstream a(read_file(file("pair.d.gr"))), b(read_file(file("pair.t.gr")));
  DimacsNotes notes;
  EXPECT_EQ(read_dimacs_pair_arcs(a, "pair.d.gr", b, "pair.t.gr", &notes), original);
  EXPECT_EQ(notes.weights_not_in_digits, 0);
  const ProgramRun back = convert("dimacs pair.d.gr pair.t.gr --quiet");
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(instance_graph(back.out), original);
}

const FamilyCase family_cases[] = {
    {"LotSizingLargeHoldingCosts", {"lot-sizing", "--periods", "300", "--demand", "1:7", "--holding", "0:1"}},
    {"LotSizing", {"lot-sizing", "--periods", "60", "--seed", "5"}},
    {"Grid", {"grid", "--width", "9", "--height", "6", "--correlation", "0.8", "--max-cost", "1000000"}},
    {"Random", {"random", "--vertices", "80", "--arcs", "600", "--zero-percent", "20", "--max-cost", "200000"}},
    {"Road", {"road", "--width", "12", "--height", "9"}},
};

INSTANTIATE_TEST_SUITE_P(Families, DimacsRoundTripTest, testing::ValuesIn(family_cases),
                         [](const testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

TEST(DimacsRoundTripCoverageTest, EveryFamilyHasACase) {
  for (const Family family : families) {
    const bool covered = std::any_of(std::begin(family_cases), std::end(family_cases),
                                     [&](const FamilyCase& c) { return c.arguments.front() == family_name(family); });
    EXPECT_TRUE(covered) << family_name(family);
  }
}

// Costs whose shortest texts are exponent forms ("2e+05", "1e+06",
// "1.6777216e+07"), a cost of -0 and one above 2^31 - 1 come out in digits.
TEST_F(DimacsWeightsTest, LargeRoundCostsAndMinusZeroInDigits) {
  write_file(file("in.dat"), "4\n1 2 200000 1000000\n2 3 16777216 -0\n3 4 3000000000 7\n");
  const ProgramRun run = convert("instance in.dat --output p --quiet");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file(file("p.d.gr")),
            "c mospp_convert instance in.dat\np sp 4 3\na 1 2 200000\na 2 3 16777216\na 3 4 3000000000\n");
  EXPECT_EQ(read_file(file("p.t.gr")), "c mospp_convert instance in.dat\np sp 4 3\na 1 2 1000000\na 2 3 0\na 3 4 7\n");
  // 3000000000 does not fit a 32-bit reader: said, and written all the same.
  EXPECT_NE(run.err.find("warning: the arc 3 -> 4 has the first cost 3e+09, above 2^31 - 1"), std::string::npos)
      << run.err;
}

// A cost that is not an integer: refused, naming the arc and its value, with
// nothing written; --round writes the nearest integers and says how many
// arcs changed and by how much at most; --fractions writes decimals, with a
// warning; the two exclude each other.
TEST_F(DimacsWeightsTest, FractionsRefusedUnlessRoundedOrAskedFor) {
  write_file(file("in.dat"), "3\n1 2 200000 0.5\n2 3 2.25 0.125\n1 3 7 1\n");
  const ProgramRun refused = convert("instance in.dat --output p --quiet");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("the arc 1 -> 2 has the second cost 0.5, which is not an integer (1 more arc is like it)"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("nothing was written"), std::string::npos) << refused.err;
  EXPECT_EQ(listing(), std::vector<std::string>{"in.dat"});

  const ProgramRun rounded = convert("instance in.dat --output p --round --quiet");
  ASSERT_EQ(rounded.status, 0) << rounded.err;
  EXPECT_NE(rounded.err.find("warning: rounded the costs of 2 arcs to the nearest integers; the largest change is 0.5"),
            std::string::npos)
      << rounded.err;
  EXPECT_EQ(lines_not_in_digits("p.d.gr"), std::vector<std::string>{});
  EXPECT_EQ(lines_not_in_digits("p.t.gr"), std::vector<std::string>{});
  std::istringstream a(read_file(file("p.d.gr"))), b(read_file(file("p.t.gr")));
  EXPECT_EQ(read_dimacs_pair_arcs(a, "d", b, "t"), instance_graph("3\n1 2 200000 1\n2 3 2 0\n1 3 7 1\n"));

  const ProgramRun fractions = convert("instance in.dat --output f --fractions --quiet");
  ASSERT_EQ(fractions.status, 0) << fractions.err;
  EXPECT_NE(fractions.err.find("warning: the arc 1 -> 2 has the second cost 0.5, which is not an integer"),
            std::string::npos)
      << fractions.err;
  std::istringstream c(read_file(file("f.d.gr"))), d(read_file(file("f.t.gr")));
  EXPECT_EQ(read_dimacs_pair_arcs(c, "d", d, "t"), instance_graph(read_file(file("in.dat"))));

  EXPECT_EQ(convert("instance in.dat --output g --round --fractions").status, 2);
}

TEST_F(DimacsWeightsTest, CostAboveWhatDimacsReadersTakeIsRefused) {
  // 2^63 is the first float above 2^63 - 1; the float below it is written.
  for (const char* cost : {"1e19", "9223372036854775808"}) {
    write_file(file("in.dat"), std::string("2\n1 2 ") + cost + " 1\n");
    const ProgramRun run = convert("instance in.dat --output p --round --quiet");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the arc 1 -> 2 has the first cost"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(", above 2^63 - 1, the largest integer that DIMACS readers take"), std::string::npos)
        << run.err;
    EXPECT_EQ(listing(), std::vector<std::string>{"in.dat"});
  }
  write_file(file("in.dat"), "2\n1 2 9223371487098961920 1\n");
  const ProgramRun largest = convert("instance in.dat --output p --quiet");
  ASSERT_EQ(largest.status, 0) << largest.err;
  EXPECT_NE(read_file(file("p.d.gr")).find("\na 1 2 9223371487098961920\n"), std::string::npos);
}

// The tools read weights in other forms as the numbers they denote, and warn
// once, naming the first of them, that other solvers misread the pair
// (advice about the files, which --quiet leaves out with the rest).
TEST_F(DimacsWeightsTest, ReadingWarnsOnceAboutWeightsNotInDigits) {
  const auto solve = [&](const std::string& more) {
    return run(solve_program, "--dimacs d.gr t.gr --from 1 --to 3 --record comments" + more);
  };
  write_file(file("d.gr"), "p sp 3 2\na 1 2 2e+05\na 2 3 1.5\n");
  write_file(file("t.gr"), "p sp 3 2\na 1 2 1\na 2 3 -0\n");
  const ProgramRun warned = solve("");
  ASSERT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.out.find("\n200001.5,1,1 2 3\n"), std::string::npos) << warned.out;
  const std::string warning = "warning: d.gr:2: the weight '2e+05' is not written in plain digits";
  EXPECT_NE(warned.err.find(warning), std::string::npos) << warned.err;
  EXPECT_EQ(warned.err.find(warning), warned.err.rfind("warning:")) << warned.err;
  EXPECT_NE(warned.err.find("3 such weights in all"), std::string::npos) << warned.err;
  const ProgramRun quiet = solve(" --quiet");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, warned.out);
  EXPECT_EQ(quiet.err, "");

  write_file(file("d.gr"), "p sp 3 2\na 1 2 200000\na 2 3 15\n");
  write_file(file("t.gr"), "p sp 3 2\na 1 2 1\na 2 3 0\n");
  const ProgramRun digits = solve("");
  ASSERT_EQ(digits.status, 0) << digits.err;
  EXPECT_EQ(digits.err.find("warning"), std::string::npos) << digits.err;
}

}  // namespace

}  // namespace mospp
