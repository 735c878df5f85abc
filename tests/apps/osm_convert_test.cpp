// mospp_convert osm on OpenStreetMap extracts that Debian ships (West
// Oakland and a corner of Munich from python-osmnx-doc, Karlsruhe's boundary
// from osmium-tool): arcs against the coordinates, one-way streets, strong
// connectivity, and bad input that leaves no file. The cases skip, saying
// so, when the packages are not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string convert_program = MOSPP_CONVERT_PROGRAM;
const std::string osmnx_data = "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/";
const std::string west_oakland = osmnx_data + "West-Oakland.osm.bz2";
const std::string munich = osmnx_data + "planet_10.068,48.135_10.071,48.137.osm";
const std::string karlsruhe = "/usr/share/doc/osmium-tool/examples/extract-example-config/karlsruhe.osm.bz2";

#define SKIP_WITHOUT(path, package)                                                                    \
  if (!std::filesystem::exists(path))                                                                  \
  GTEST_SKIP() << (path) << " is not installed (Debian package " package "; .ci/run installs it with " \
               << "scripts/setup osm)"

// What mospp_convert osm wrote, read back with a reader of its own.
struct Converted {
  int n = 0;
  std::map<std::pair<int, int>, std::pair<long long, long long>> arcs;  // (from, to) -> (metres, tenths)
  std::vector<std::pair<double, double>> degrees;                       // per vertex (longitude, latitude)
  std::map<long long, int> vertex_of_node;                              // OSM id -> vertex
};

// The "v ..." or "a ..." lines of a file, split into fields.
std::vector<std::vector<std::string>> lines_of(const std::filesystem::path& file, char kind) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(read_file(file));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] != kind) continue;
    std::istringstream fields(line);
    std::vector<std::string> split;
    for (std::string field; fields >> field;) split.push_back(field);
    lines.push_back(split);
  }
  return lines;
}

Converted read_converted(const std::filesystem::path& prefix) {
  Converted c;
  const auto path = [&prefix](const char* suffix) { return prefix.string() + suffix; };
  const auto distance = lines_of(path(".d.gr"), 'a'), time = lines_of(path(".t.gr"), 'a');
  EXPECT_EQ(distance.size(), time.size());
  for (std::size_t i = 0; i < distance.size() && i < time.size(); ++i) {
    EXPECT_EQ(distance[i][1], time[i][1]);
    EXPECT_EQ(distance[i][2], time[i][2]);
    const std::pair<int, int> ends{std::stoi(distance[i][1]), std::stoi(distance[i][2])};
    EXPECT_TRUE(c.arcs.emplace(ends, std::pair(std::stoll(distance[i][3]), std::stoll(time[i][3]))).second)
        << "a second arc " << ends.first << " -> " << ends.second;
  }
  for (const auto& v : lines_of(path(".co"), 'v')) {
    EXPECT_EQ(std::stoi(v[1]), static_cast<int>(c.degrees.size()) + 1);
    c.degrees.emplace_back(std::stoll(v[2]) * 1e-6, std::stoll(v[3]) * 1e-6);
  }
  for (const auto& v : lines_of(path(".ids"), 'v')) c.vertex_of_node[std::stoll(v[2])] = std::stoi(v[1]);
  c.n = static_cast<int>(c.degrees.size());
  EXPECT_EQ(c.vertex_of_node.size(), c.degrees.size());
  return c;
}

// The great-circle distance by the spherical law of cosines.
double great_circle_metres(std::pair<double, double> a, std::pair<double, double> b) {
  const double r = 3.14159265358979323846 / 180.0;
  const double c = std::sin(a.second * r) * std::sin(b.second * r) +
                   std::cos(a.second * r) * std::cos(b.second * r) * std::cos((b.first - a.first) * r);
  return 6371008.8 * std::acos(std::min(1.0, c));
}

// The vertices reached from vertex 1 along the arcs, or against them.
std::size_t reached_from_first(const Converted& c, bool reverse) {
  std::vector<std::vector<int>> next(c.n + 1);
  for (const auto& [ends, cost] : c.arcs)
    reverse ? next[ends.second].push_back(ends.first) : next[ends.first].push_back(ends.second);
  std::vector<bool> seen(c.n + 1, false);
  std::vector<int> stack = {1};
  seen[1] = true;
  std::size_t count = 1;
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    for (const int w : next[v])
      if (!seen[w]) {
        seen[w] = true;
        ++count;
        stack.push_back(w);
      }
  }
  return count;
}

class OsmConvertTest : public testing::Test {
 protected:
  ProgramRun convert(const std::string& args) const {
    return run_program("{ '" + convert_program + "' " + args + "; }", dir_.path());
  }
  // Converts `extract` with `flags` and checks what every conversion must
  // give: a strongly connected DIMACS pair whose arcs are no shorter than
  // the straight line between their ends (and, with --all-nodes, as long),
  // and no faster than 130 km/h.
  Converted checked(const std::string& extract, const std::string& flags) const {
    const ProgramRun run = convert("osm '" + extract + "' --output map " + flags);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const Converted c = read_converted(dir_.path() / "map");
    EXPECT_GT(c.n, 1);
    EXPECT_EQ(reached_from_first(c, false), static_cast<std::size_t>(c.n));
    EXPECT_EQ(reached_from_first(c, true), static_cast<std::size_t>(c.n));
    const bool every_node = flags.find("--all-nodes") != std::string::npos;
    for (const auto& [ends, cost] : c.arcs) {
      EXPECT_NE(ends.first, ends.second);
      const double line = great_circle_metres(c.degrees.at(ends.first - 1), c.degrees.at(ends.second - 1));
      // The .co coordinates are rounded to 1e-6 degrees: 0.11 m at most.
      const double slack = 0.5 + 0.3;
      if (every_node)
        EXPECT_NEAR(static_cast<double>(cost.first), line, slack) << ends.first << " -> " << ends.second;
      else
        EXPECT_GE(static_cast<double>(cost.first), line - slack) << ends.first << " -> " << ends.second;
      EXPECT_GE(static_cast<double>(cost.second), cost.first * 10.0 / (130.0 / 3.6) - 1.0);
    }
    return c;
  }
  ScratchDirectory dir_;
};

TEST_F(OsmConvertTest, WestOaklandIsAConnectedNetworkThatMatchesItsCoordinates) {
  SKIP_WITHOUT(west_oakland, "python-osmnx-doc");
  const Converted contracted = checked(west_oakland, "");
  const Converted all = checked(west_oakland, "--all-nodes");
  EXPECT_LT(contracted.n, all.n);
  // 7th Street (way 202459252) is one-way along its nodes.
  const std::vector<long long> seventh = {53035727, 53061537, 53127629, 99599779, 436647880, 4182017345};
  int checked_pairs = 0;
  for (std::size_t i = 0; i + 1 < seventh.size(); ++i) {
    const auto a = all.vertex_of_node.find(seventh[i]), b = all.vertex_of_node.find(seventh[i + 1]);
    if (a == all.vertex_of_node.end() || b == all.vertex_of_node.end()) continue;
    EXPECT_EQ(all.arcs.count({a->second, b->second}), 1u);
    EXPECT_EQ(all.arcs.count({b->second, a->second}), 0u);
    ++checked_pairs;
  }
  EXPECT_GE(checked_pairs, 3);
  // Wood Street (way 11185523) is access=private: its inner nodes are gone.
  for (const long long node : {3694445461LL, 3694445460LL, 436645485LL}) EXPECT_EQ(all.vertex_of_node.count(node), 0u);
  // The files name their source.
  EXPECT_NE(read_file(dir_.path() / "map.d.gr").find("c distance in metres"), std::string::npos);
}

TEST_F(OsmConvertTest, MunichCornerIsAConnectedNetworkThatMatchesItsCoordinates) {
  SKIP_WITHOUT(munich, "python-osmnx-doc");
  checked(munich, "");
  checked(munich, "--all-nodes");
}

// Karlsruhe's extract in osmium-tool's examples holds the city boundary and
// not one street.
TEST_F(OsmConvertTest, AnExtractWithoutStreetsIsRefused) {
  SKIP_WITHOUT(karlsruhe, "osmium-tool");
  const ProgramRun run = convert("osm '" + karlsruhe + "' --output map");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mospp_convert: " + karlsruhe +
                         ": no way a car may drive on (of 45 ways): the car profile takes the highway classes "
                         "motorway to service, without access=no\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(OsmConvertTest, TheFormatOfAnUpperCaseNameIsFound) {
  SKIP_WITHOUT(west_oakland, "python-osmnx-doc");
  SKIP_WITHOUT(munich, "python-osmnx-doc");
  // The same extract under names whose end is upper case: the same files
  // but for the first line, which names the extract.
  const auto after_first_line = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
  for (const auto& [extract, name] : {std::pair{west_oakland, "WO.OSM.BZ2"}, std::pair{munich, "MUNICH.OSM"}}) {
    write_file(dir_.path() / name, read_file(extract));
    ASSERT_EQ(convert("osm " + extract + " --output lower -q").status, 0);
    const ProgramRun upper = convert(std::string("osm ") + name + " --output upper -q");
    ASSERT_EQ(upper.status, 0) << name << ": " << upper.err;
    for (const char* suffix : {".d.gr", ".t.gr", ".ids"})
      EXPECT_EQ(after_first_line(read_file(dir_.path() / ("upper" + std::string(suffix)))),
                after_first_line(read_file(dir_.path() / ("lower" + std::string(suffix)))))
          << name << suffix;
  }
}

TEST_F(OsmConvertTest, BadInputLeavesNoFile) {
  SKIP_WITHOUT(west_oakland, "python-osmnx-doc");
  const std::string whole = read_file(west_oakland);
  write_file(dir_.path() / "cut.osm.bz2", whole.substr(0, whole.size() / 2));
  write_file(dir_.path() / "text.osm", "p sp 2 1\na 1 2 3\n");
  write_file(dir_.path() / "map.d.gr", "keep me");
  const struct {
    const char* file;
    const char* message;
  } cases[] = {{"cut.osm.bz2", "mospp_convert: cut.osm.bz2: "},
               {"text.osm", "mospp_convert: text.osm:1:0: not OpenStreetMap XML: syntax error\n"},
               {"missing.osm", "mospp_convert: missing.osm: "}};
  for (const auto& c : cases) {
    const ProgramRun run = convert(std::string("osm ") + c.file + " --output map");
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(read_file(dir_.path() / "map.d.gr"), "keep me");
    for (const char* suffix : {".t.gr", ".co", ".ids"})
      EXPECT_FALSE(std::filesystem::exists(dir_.path() / ("map" + std::string(suffix))));
  }
  EXPECT_EQ(convert("osm text.osm").status, 2);  // no --output
}

}  // namespace

}  // namespace mospp
