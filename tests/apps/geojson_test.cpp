// mospp_solve --format geojson: the routes of a front as a GeoJSON
// FeatureCollection, on a road-like network converted to a DIMACS pair with
// made-up positions, and on Debian's West Oakland extract converted by
// mospp_convert osm. Each feature is checked against the JSON output of the
// same query (or the map's arcs) and against the positions: every point of
// a LineString is the position of the route's vertex at that place,
// longitude first.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/options/generator_arguments.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

using Json = nlohmann::json;

const std::string solve_program = MOSPP_SOLVE_PROGRAM;
const std::string convert_program = MOSPP_CONVERT_PROGRAM;
constexpr int width = 7, height = 6, n = width * height;

// The made-up position of vertex v (1-based), in millionths of a degree:
// distinct in both coordinates, west and south of zero, so that an exchange
// of longitude and latitude or a vertex off by one shows.
long longitude(int v) { return -122300000L + 1013L * v; }
long latitude(int v) { return 37800000L - 977L * v * (v % 3 + 1); }

class GeoJsonTest : public testing::Test {
 protected:
  GeoJsonTest() {
    const ParsedArguments parsed =
        parse_arguments({"road", "--width", std::to_string(width), "--height", std::to_string(height), "--seed", "5"});
    EXPECT_EQ(parsed.status, ParsedArguments::Status::run) << parsed.message;
    write_file(dir_.path() / "road.dat", instance_text(parsed.options));
    const ProgramRun converted =
        run_program("'" + convert_program + "' instance road.dat --output map -q", dir_.path());
    EXPECT_EQ(converted.status, 0) << converted.err;
    std::string co = "c made-up positions\np aux sp co " + std::to_string(n) + '\n';
    for (int v = n; v >= 1; --v)  // in any order
      co += "v " + std::to_string(v) + ' ' + std::to_string(longitude(v)) + ' ' + std::to_string(latitude(v)) + '\n';
    write_file(dir_.path() / "map.co", co);
  }
  ProgramRun solve(const std::string& args) const {
    return run_program("'" + solve_program + "' --dimacs map.d.gr map.t.gr -q " + args, dir_.path());
  }
  ScratchDirectory dir_;
};

// Every feature of `collection` is a route of `solutions` (the JSON
// output's, in the same order) drawn through the vertices' positions, with
// its rank along the front; `query` (0: none) is the batch's member.
void expect_features(const Json& features, const Json& solutions, int query) {
  ASSERT_EQ(features.size(), solutions.size());
  for (std::size_t k = 0; k < features.size(); ++k) {
    SCOPED_TRACE("route " + std::to_string(k + 1));
    const Json& feature = features[k];
    const Json& path = solutions[k]["path"];
    EXPECT_EQ(feature["type"], "Feature");
    EXPECT_EQ(feature["properties"]["rank"], k + 1);
    EXPECT_EQ(feature["properties"]["first"], solutions[k]["first"]);
    EXPECT_EQ(feature["properties"]["second"], solutions[k]["second"]);
    EXPECT_EQ(feature["properties"]["path"], path);
    if (query > 0) {
      EXPECT_EQ(feature["properties"]["query"], query);
    }
    ASSERT_EQ(feature["geometry"]["type"], path.size() == 1 ? "Point" : "LineString");
    const Json& points = feature["geometry"]["coordinates"];
    if (path.size() == 1) {
      EXPECT_EQ(points, Json::array({longitude(path[0]) / 1e6, latitude(path[0]) / 1e6}));
      continue;
    }
    ASSERT_EQ(points.size(), path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
      const int v = path[i];
      ASSERT_EQ(points[i].size(), 2U);
      EXPECT_EQ(points[i][0].get<double>(), longitude(v) / 1e6) << "vertex " << v;
      EXPECT_EQ(points[i][1].get<double>(), latitude(v) / 1e6) << "vertex " << v;
      // The text is the file's decimal number, as a map tool would print it.
      EXPECT_LE(points[i][0].dump().size(), 12U) << points[i][0].dump();
    }
  }
}

// A collection as RFC 7946 has it: a FeatureCollection whose features are
// all there is, the record a foreign member naming the coordinates.
void expect_collection(const Json& collection) {
  EXPECT_EQ(collection["type"], "FeatureCollection");
  ASSERT_TRUE(collection["features"].is_array());
  EXPECT_EQ(collection["record"]["coordinates"], "map.co");
}

TEST_F(GeoJsonTest, SingleQueriesDrawEachRouteThroughItsVertices) {
  // The exact front, the bounded search and a route of one vertex.
  for (const std::string query : {"--from 1 --to 42", "--from 40 --to 3 --max-size 2", "--from 9 --to 9"}) {
    SCOPED_TRACE(query);
    const ProgramRun map = solve(query + " --format geojson");
    const ProgramRun json = solve(query + " --format json");
    ASSERT_EQ(map.status, 0) << map.err;
    ASSERT_EQ(json.status, 0) << json.err;
    const Json collection = Json::parse(map.out);
    expect_collection(collection);
    expect_features(collection["features"], Json::parse(json.out)["solutions"], 0);
    if (query == "--from 1 --to 42") {
      EXPECT_GT(collection["features"].size(), 3U);
    }
  }
}

TEST_F(GeoJsonTest, BatchesHoldOneCollectionInQueryOrder) {
  // Routes of one vertex (Points) among the others, and more queries than
  // threads.
  write_file(dir_.path() / "q", "1 1\n1 42\n30 2\n7 7\n42 1\n");
  for (const std::string threads : {"1", "4"}) {
    SCOPED_TRACE(threads + " threads");
    const ProgramRun map = solve("--queries q --max-size 3 --format geojson --threads " + threads);
    const ProgramRun json = solve("--queries q --max-size 3 --format json --threads " + threads);
    ASSERT_EQ(map.status, 0) << map.err;
    const Json collection = Json::parse(map.out);
    expect_collection(collection);
    std::map<int, Json> by_query;
    for (const Json& feature : collection["features"])
      by_query[feature["properties"]["query"].get<int>()].push_back(feature);
    std::size_t lines = 0;
    for (std::size_t begin = 0, end; (end = json.out.find('\n', begin)) != std::string::npos; begin = end + 1) {
      const Json answer = Json::parse(json.out.substr(begin, end - begin));
      const int query = answer["query"];
      expect_features(by_query[query], answer["solutions"], query);
      ++lines;
    }
    EXPECT_EQ(lines, 5U);
  }
}

TEST_F(GeoJsonTest, PositionsAreFoundByNameOrRefused) {
  // Without map.co beside the pair, and without --coordinates: a usage
  // error; named elsewhere, the file is read; a bad one names its line.
  std::filesystem::rename(dir_.path() / "map.co", dir_.path() / "elsewhere.co");
  const ProgramRun missing = solve("--format geojson");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("--coordinates FILE.co"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
  const ProgramRun named = solve("--format geojson --coordinates elsewhere.co");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(Json::parse(named.out)["record"]["coordinates"], "elsewhere.co");
  write_file(dir_.path() / "short.co", "p aux sp co 42\nv 1 0 0\n");
  const ProgramRun bad = solve("--format geojson --coordinates short.co");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("short.co:2: no position for vertex 2"), std::string::npos) << bad.err;
  const ProgramRun not_geojson = solve("--coordinates elsewhere.co");
  EXPECT_EQ(not_geojson.status, 2) << not_geojson.err;
  // The DIMACS challenge's names: USA-road-d.X.co beside USA-road-d.X.gr.
  std::filesystem::copy_file(dir_.path() / "map.d.gr", dir_.path() / "USA-road-d.MAP.gr");
  std::filesystem::copy_file(dir_.path() / "map.t.gr", dir_.path() / "USA-road-t.MAP.gr");
  std::filesystem::copy_file(dir_.path() / "elsewhere.co", dir_.path() / "USA-road-d.MAP.co");
  const ProgramRun challenge = run_program(
      "'" + solve_program + "' --dimacs USA-road-d.MAP.gr USA-road-t.MAP.gr -q --format geojson", dir_.path());
  EXPECT_EQ(challenge.status, 0) << challenge.err;
  EXPECT_EQ(Json::parse(challenge.out)["record"]["coordinates"], "USA-road-d.MAP.co");
}

// Every route between any two vertices of a real map: each LineString runs
// along arcs of the map through the positions of its vertices, inside the
// extract's box (longitude about -122.3, latitude about 37.8: an exchange
// of the two shows), and its costs are the sums of its arcs' weights.
TEST(GeoJsonRealMapTest, WestOaklandRoutesFollowTheStreets) {
  const std::string extract = "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/West-Oakland.osm.bz2";
  if (!std::filesystem::exists(extract)) GTEST_SKIP() << extract << " is not installed (scripts/setup osm)";
  const ScratchDirectory dir;
  const ProgramRun converted =
      run_program("'" + convert_program + "' osm '" + extract + "' --output oak -q", dir.path());
  if (converted.status != 0 && converted.err.find("libosmium") != std::string::npos)
    GTEST_SKIP() << "mospp_convert osm is not built: " << converted.err;
  ASSERT_EQ(converted.status, 0) << converted.err;
  // The map read back on its own: positions and both weights of each arc.
  std::map<int, std::pair<double, double>> degrees;
  std::map<std::pair<int, int>, std::pair<double, double>> arcs;
  std::istringstream co(read_file(dir.path() / "oak.co")), d(read_file(dir.path() / "oak.d.gr")),
      t(read_file(dir.path() / "oak.t.gr"));
  for (std::string line; std::getline(co, line);) {
    std::istringstream fields(line);
    std::string kind;
    long v = 0, x = 0, y = 0;
    if (fields >> kind >> v >> x >> y && kind == "v") degrees[static_cast<int>(v)] = {x / 1e6, y / 1e6};
  }
  for (std::string a, b; std::getline(d, a) && std::getline(t, b);) {
    std::istringstream fa(a), fb(b);
    std::string kind;
    int u = 0, v = 0;
    double wa = 0, wb = 0;
    if (fa >> kind >> u >> v >> wa && kind == "a" && fb >> kind >> u >> v >> wb) arcs[{u, v}] = {wa, wb};
  }
  const int n = static_cast<int>(degrees.size());
  ASSERT_GT(n, 20);
  std::string queries;
  for (int o = 1; o <= n; ++o)
    for (int e = 1; e <= n; ++e) queries += std::to_string(o) + ' ' + std::to_string(e) + '\n';
  write_file(dir.path() / "all.queries", queries);
  const ProgramRun map = run_program(
      "'" + solve_program + "' --dimacs oak.d.gr oak.t.gr --queries all.queries --format geojson -q", dir.path());
  ASSERT_EQ(map.status, 0) << map.err;
  const Json collection = Json::parse(map.out);
  EXPECT_EQ(collection["record"]["coordinates"], "oak.co");
  std::size_t lines = 0;
  for (const Json& feature : collection["features"]) {
    const Json& path = feature["properties"]["path"];
    const Json& points = feature["geometry"]["coordinates"];
    if (path.size() == 1) continue;
    ++lines;
    ASSERT_EQ(feature["geometry"]["type"], "LineString");
    ASSERT_EQ(points.size(), path.size());
    float first = 0.0f, second = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
      const int v = path[i];
      EXPECT_EQ(points[i][0].get<double>(), degrees.at(v).first);
      EXPECT_EQ(points[i][1].get<double>(), degrees.at(v).second);
      EXPECT_NEAR(points[i][0].get<double>(), -122.3, 0.05);
      EXPECT_NEAR(points[i][1].get<double>(), 37.8, 0.05);
      if (i == 0) continue;
      const auto arc = arcs.find({path[i - 1].get<int>(), v});
      ASSERT_NE(arc, arcs.end()) << "no arc " << path[i - 1] << " -> " << v;
      first += static_cast<float>(arc->second.first);
      second += static_cast<float>(arc->second.second);
    }
    EXPECT_EQ(feature["properties"]["first"].get<double>(), first);
    EXPECT_EQ(feature["properties"]["second"].get<double>(), second);
  }
  EXPECT_GT(lines, static_cast<std::size_t>(n * (n - 1)));  // every pair, some with several routes
}

}  // namespace

}  // namespace mospp
