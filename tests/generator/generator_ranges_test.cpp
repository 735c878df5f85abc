// The lot-sizing ranges --demand and --holding: long networks with exact
// route costs, the recorded command line, and the ranges the generator refuses.
#include <gtest/gtest.h>

#include <sstream>

#include <mospp/generate.h>
#include <mospp/instance.h>
#include "cli/options/generator_arguments.h"

namespace mospp {

namespace {

GeneratorOptions lot_sizing(int periods, int horizon, int demand_low, int demand_high, int holding_low,
                            int holding_high) {
  GeneratorOptions o;
  o.family = Family::lot_sizing;
  // The braces fill the members by position, so the six values must keep the order in which the
  // struct declares them. A horizon of 0 stands for the full horizon.
  o.lot_sizing = {periods, horizon, demand_low, demand_high, holding_low, holding_high};
  return o;
}

// Splitting at white space is enough for a recorded command, since none of its words contains a
// space or a quote.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

TEST(LotSizingRangesTest, SmallRangesAllowTwoThousandPeriodsWithTheFullHorizon) {
  // The ranges 5:60 and 1:5 are the defaults, and they are too large for 2000 periods; the
  // narrower 1:7 and 0:1 fit.
  EXPECT_NE(options_error(lot_sizing(2000, 0, 5, 60, 1, 5)).find("32-bit float"), std::string::npos);
  EXPECT_EQ(options_error(lot_sizing(2000, 0, 1, 7, 0, 1)), "");
  // The bound is tight at the edge: one more unit of demand is refused.
  EXPECT_NE(options_error(lot_sizing(2000, 0, 1, 8, 0, 1)), "");
  // Ranges at the largest values do not overflow the bound.
  EXPECT_NE(options_error(lot_sizing(9'999, 3, 16'777'216, 16'777'216, 16'777'216, 16'777'216)), "");
}

TEST(LotSizingRangesTest, CommandLineRecordsRangesOnlyWhenNotDefault) {
  const std::string plain = command_line(lot_sizing(30, 5, 5, 60, 1, 5));
  EXPECT_EQ(plain, "mospp_generate lot-sizing --periods 30 --horizon 5 --seed 1");
  const GeneratorOptions ranged = lot_sizing(30, 5, 0, 3, 2, 2);
  const std::string line = command_line(ranged);
  EXPECT_EQ(line, "mospp_generate lot-sizing --periods 30 --horizon 5 --demand 0:3 --holding 2:2 --seed 1");
  const std::vector<std::string> w = words(line);
  // The first word is the program name, which the parser does not expect.
  const ParsedArguments parsed = parse_arguments(std::vector<std::string>(w.begin() + 1, w.end()));
  ASSERT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
  // Equal texts mean equal first lines as well as equal arcs, so the ranges survive both the
  // recording and the parsing.
  EXPECT_EQ(instance_text(parsed.options), instance_text(ranged));
  EXPECT_NE(instance_text(ranged), instance_text(lot_sizing(30, 5, 5, 60, 1, 5)));
}

TEST(LotSizingRangesTest, NoHoldingCostMeansEveryArcOfAPeriodCostsItsSetup) {
  std::istringstream in(instance_text(lot_sizing(40, 0, 1, 7, 0, 0)));
  const Graph g = read_instance(in, "ranged.dat");
  // The last vertex has no arcs, so the loop stops before it; at() would throw there.
  for (std::size_t i = 0; i + 1 < g.size(); ++i) {
    // The arc to the next vertex covers one period and stores nothing, so its first cost is the
    // setup alone. With holding 0:0 the longer arcs from the same vertex must cost the same.
    const float setup = g[i].at(static_cast<int>(i) + 1).first;
    for (const auto& [j, cost] : g[i]) EXPECT_EQ(cost.first, setup) << i + 1 << " -> " << j + 1;
  }
}

// The cases are a range in reverse order, a single number, a negative bound and 16777217, one
// above the limit of 16777216. The parser must refuse them itself, before options reach the
// generator.
TEST(LotSizingRangesTest, BadRangesAreUsageErrors) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"lot-sizing", "--periods", "5", "--demand", "7:1"}, "--demand must be a range LO:HI"},
      {{"lot-sizing", "--periods", "5", "--demand", "7"},
       "--demand: '7' is not a range LO:HI of decimal integers in 0..16777216"},
      {{"lot-sizing", "--periods", "5", "--holding", "-1:2"}, "--holding: '-1:2' is not a range LO:HI"},
      {{"lot-sizing", "--periods", "5", "--holding", "0:16777217"}, "--holding: '0:16777217' is not a range LO:HI"},
  };
  for (const auto& [args, message] : cases) {
    const ParsedArguments parsed = parse_arguments(args);
    EXPECT_EQ(parsed.status, ParsedArguments::Status::error) << args.back();
    EXPECT_NE(parsed.message.find(message), std::string::npos) << parsed.message;
  }
}

}  // namespace

}  // namespace mospp
