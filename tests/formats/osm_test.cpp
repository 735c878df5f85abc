// The OpenStreetMap reader on small extracts written here: the car profile's
// directions and access rules, speeds, the split at shared nodes, the
// contraction of degree-two nodes, parallel streets, the largest strongly
// connected component, and located errors.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <mospp/osm.h>
#include "support/case_name.h"

namespace mospp {

namespace {

// A node of a test extract: id and position in degrees.
struct TestNode {
  long long id;
  // Longitude comes before latitude in the braces of each test node, the reverse of the order in
  // which xml() writes the attributes and the distance functions take them.
  double lon;
  double lat;
};
struct TestWay {
  long long id;
  std::vector<long long> nodes;
  std::vector<std::pair<std::string, std::string>> tags;
};

// Writes the nodes first, then the ways, and checks nothing: a way may name a node that is not
// there, which the MissingNode case uses. Tag keys and values go in unescaped, so they must not
// hold quotes, ampersands or angle brackets.
std::string xml(const std::vector<TestNode>& nodes, const std::vector<TestWay>& ways) {
  std::string text = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\" generator=\"test\">\n";
  for (const TestNode& n : nodes) {
    char line[160];
    // Seven decimals match the network's integer coordinates, which count units of 1e-7 degrees.
    // Fewer would round the positions before the reader sees them.
    std::snprintf(line, sizeof line, "  <node id=\"%lld\" version=\"1\" lat=\"%.7f\" lon=\"%.7f\"/>\n", n.id, n.lat,
                  n.lon);
    text += line;
  }
  for (const TestWay& w : ways) {
    text += "  <way id=\"" + std::to_string(w.id) + "\" version=\"1\">\n";
    for (const long long ref : w.nodes) text += "    <nd ref=\"" + std::to_string(ref) + "\"/>\n";
    for (const auto& [key, value] : w.tags) text += "    <tag k=\"" + key + "\" v=\"" + value + "\"/>\n";
    text += "  </way>\n";
  }
  return text + "</osm>\n";
}

// The name "test.osm" is what the located errors start with, so the messages expected further down
// depend on it.
RoadNetwork read(const std::string& text, const OsmOptions& options = {}) {
  return read_osm_buffer(text.data(), text.size(), "osm", "test.osm", options);
}

// The arcs as (from, to) pairs of OSM node ids.
std::set<std::pair<long long, long long>> arc_ends(const RoadNetwork& network) {
  // A set drops repeated pairs and ignores the order of the arcs. Tests that care about the number
  // of arcs check arcs.size() as well.
  std::set<std::pair<long long, long long>> ends;
  // An arc's ends are vertex numbers, which are indices into osm_ids, not OSM ids themselves.
  for (const RoadArc& arc : network.arcs) ends.emplace(network.osm_ids[arc.from], network.osm_ids[arc.to]);
  return ends;
}

// Four nodes about 111 m apart along a meridian and a parallel, near the
// equator: 1 (0, 0), 2 (0, 0.001), 3 (0, 0.002), 4 (0.001, 0.001).
const std::vector<TestNode> square = {{1, 0.0, 0.0}, {2, 0.0, 0.001}, {3, 0.0, 0.002}, {4, 0.001, 0.001}};

// The two-way street 1-2-3-4 and the way 1-4 under test: the arcs between 1
// and 4 are those the tags allow. Where there are any, the street would give
// an arc between the same vertices: its node 2 becomes a vertex.
struct DirectionCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> tags;
  bool forward;   // 1 -> 3
  bool backward;  // 3 -> 1
};

class OsmDirectionTest : public testing::TestWithParam<DirectionCase> {};

TEST_P(OsmDirectionTest, TheTagsDecideTheDirections) {
  // The street is there in every case for two reasons. Without it a refused way would leave
  // nothing to drive on, which is an error, and a one-way 1-4 would have no way back, so its ends
  // would not be strongly connected and the arc would be lost.
  const TestWay street{10, {1, 2, 3, 4}, {{"highway", "residential"}}};
  const TestWay tested{11, {1, 4}, GetParam().tags};
  const RoadNetwork network = read(xml(square, {street, tested}));
  const bool any = GetParam().forward || GetParam().backward;
  if (!any) {
    // The street alone, its inner nodes contracted.
    EXPECT_EQ(network.osm_ids, (std::vector<std::int64_t>{1, 4}));
    EXPECT_EQ(arc_ends(network), (std::set<std::pair<long long, long long>>{{1, 4}, {4, 1}}));
    return;
  }
  const auto ends = arc_ends(network);
  // Both directions are compared with the expectation, so an arc that should not exist fails the
  // test as much as one that is missing.
  EXPECT_EQ(ends.count({1, 4}) == 1, GetParam().forward);
  EXPECT_EQ(ends.count({4, 1}) == 1, GetParam().backward);
  // Splitting the street at node 2 alone is enough to tell its route from the direct one, so node
  // 3 stays contracted into the arcs between 2 and 4.
  EXPECT_EQ(network.osm_ids, (std::vector<std::int64_t>{1, 2, 4}));
}

// The access cases show the more specific key winning, whichever way it points: motor_vehicle=yes
// opens a street closed by access=no, and motorcar=no closes one opened by vehicle=yes. An
// explicit oneway=no likewise overrides the one-way default of a motorway.
INSTANTIATE_TEST_SUITE_P(
    CarProfile, OsmDirectionTest,
    testing::Values(DirectionCase{"TwoWay", {{"highway", "residential"}}, true, true},
                    DirectionCase{"OnewayYes", {{"highway", "residential"}, {"oneway", "yes"}}, true, false},
                    DirectionCase{"OnewayTrue", {{"highway", "primary"}, {"oneway", "true"}}, true, false},
                    DirectionCase{"OnewayMinusOne", {{"highway", "residential"}, {"oneway", "-1"}}, false, true},
                    DirectionCase{"OnewayNo", {{"highway", "residential"}, {"oneway", "no"}}, true, true},
                    DirectionCase{"Roundabout", {{"highway", "tertiary"}, {"junction", "roundabout"}}, true, false},
                    DirectionCase{"MotorwayImpliesOneway", {{"highway", "motorway"}}, true, false},
                    DirectionCase{"MotorwayTwoWay", {{"highway", "motorway"}, {"oneway", "no"}}, true, true},
                    DirectionCase{"Reversible", {{"highway", "primary"}, {"oneway", "reversible"}}, false, false},
                    DirectionCase{"AccessNo", {{"highway", "residential"}, {"access", "no"}}, false, false},
                    DirectionCase{"AccessPrivate", {{"highway", "service"}, {"access", "private"}}, false, false},
                    DirectionCase{"AccessDestination", {{"highway", "service"}, {"access", "destination"}}, true, true},
                    DirectionCase{"MotorVehicleYesOverAccessNo",
                                  {{"highway", "residential"}, {"access", "no"}, {"motor_vehicle", "yes"}},
                                  true,
                                  true},
                    DirectionCase{
                        "MotorVehicleNo", {{"highway", "residential"}, {"motor_vehicle", "no"}}, false, false},
                    DirectionCase{"MotorcarNoOverVehicleYes",
                                  {{"highway", "residential"}, {"vehicle", "yes"}, {"motorcar", "no"}},
                                  false,
                                  false},
                    DirectionCase{"Footway", {{"highway", "footway"}}, false, false},
                    DirectionCase{"Cycleway", {{"highway", "cycleway"}}, false, false},
                    DirectionCase{"NoHighway", {{"railway", "rail"}}, false, false},
                    DirectionCase{"Area", {{"highway", "service"}, {"area", "yes"}}, false, false}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

// Spherical law of cosines: another formula for the same great circle.
double cosine_metres(double lat1, double lon1, double lat2, double lon2) {
  const double r = 3.14159265358979323846 / 180.0;
  const double c =
      std::sin(lat1 * r) * std::sin(lat2 * r) + std::cos(lat1 * r) * std::cos(lat2 * r) * std::cos((lon2 - lon1) * r);
  // Rounding can lift the cosine of two very close points just above 1, where acos would return
  // NaN; the minimum prevents that.
  return 6371008.8 * std::acos(std::min(1.0, c));
}

TEST(OsmReaderTest, SplitsAtSharedNodesAndContractsTheOthers) {
  // 1-2-3-4 and 3-5-6, both two-way: 3 is shared, 2 and 5 lie inside a way.
  const std::vector<TestNode> nodes = {{1, 0.0, 0.0},   {2, 0.0, 0.001},   {3, 0.0, 0.002},
                                       {4, 0.0, 0.003}, {5, 0.001, 0.002}, {6, 0.002, 0.002}};
  const std::string text =
      xml(nodes, {{10, {1, 2, 3, 4}, {{"highway", "residential"}}}, {11, {3, 5, 6}, {{"highway", "primary"}}}});
  const RoadNetwork contracted = read(text);
  // The ends 1, 4 and 6 and the shared node 3 stay vertices. Nodes 2 and 5 each have only two
  // neighbours and vanish into the arcs that run through them.
  EXPECT_EQ(contracted.osm_ids, (std::vector<std::int64_t>{1, 3, 4, 6}));
  EXPECT_EQ(arc_ends(contracted),
            (std::set<std::pair<long long, long long>>{{1, 3}, {3, 1}, {3, 4}, {4, 3}, {3, 6}, {6, 3}}));
  // 1 -> 3 runs along 1-2-3: two segments of 0.001 degrees of latitude.
  const double metres = cosine_metres(0.0, 0.0, 0.001, 0.0) + cosine_metres(0.001, 0.0, 0.002, 0.0);
  // The first arc leaves vertex 0. Vertices are numbered by ascending OSM id, so 0 and 1 are the
  // nodes 1 and 3 here.
  const RoadArc& first = contracted.arcs.front();
  EXPECT_EQ(first.from, 0);
  EXPECT_EQ(first.to, 1);
  // Lengths are stored as whole metres, hence the half unit of tolerance. The sum of 222.39 m may
  // be rounded only once, after the segments are added.
  EXPECT_NEAR(static_cast<double>(first.metres), metres, 0.5 + 1e-6);
  // Residential streets without maxspeed: 30 km/h, in tenths of a second.
  EXPECT_NEAR(static_cast<double>(first.tenths), metres / (30.0 / 3.6) * 10.0, 0.5 + 1e-6);

  OsmOptions all;
  all.keep_all_nodes = true;
  const RoadNetwork kept = read(text, all);
  EXPECT_EQ(kept.osm_ids, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
  // Five segments, 1-2, 2-3, 3-4, 3-5 and 5-6, each in two directions.
  EXPECT_EQ(kept.arcs.size(), 10u);
  for (const RoadArc& arc : kept.arcs) {
    // The ends come from the network's own integer coordinates, scaled back to degrees, so this
    // also checks that each vertex kept its position.
    const double expected = cosine_metres(kept.latitude[arc.from] * 1e-7, kept.longitude[arc.from] * 1e-7,
                                          kept.latitude[arc.to] * 1e-7, kept.longitude[arc.to] * 1e-7);
    EXPECT_NEAR(static_cast<double>(arc.metres), expected, 0.5 + 1e-3);
  }
}

TEST(OsmReaderTest, MaxspeedSetsTheTravelTime) {
  // 36 km/h is 10 m/s: a tenth of a second per metre... times ten.
  const RoadNetwork network = read(xml(square, {{10, {1, 2}, {{"highway", "residential"}, {"maxspeed", "36"}}},
                                                {11, {2, 3}, {{"highway", "residential"}, {"maxspeed", "25 mph"}}}}));
  // Four arcs mean that node 2, where the two ways meet, stayed a vertex. Merged into one arc each
  // way, the two speeds could not be told apart below.
  ASSERT_EQ(network.arcs.size(), 4u);
  const double metres = cosine_metres(0.0, 0.0, 0.001, 0.0);
  for (const RoadArc& arc : network.arcs) {
    // An arc that touches node 3 belongs to the way tagged 25 mph, which is 40.23 km/h or 11.176
    // m/s: its 111.2 m take 99.5 tenths. The way at 36 km/h takes 111.2 tenths.
    const bool slow = network.osm_ids[arc.from] == 3 || network.osm_ids[arc.to] == 3;
    const double speed = slow ? 25 * 1.609344 / 3.6 : 10.0;
    EXPECT_NEAR(static_cast<double>(arc.tenths), metres / speed * 10.0, 0.5 + 1e-6);
  }
}

struct MaxspeedCase {
  const char* text;
  // Empty where the text yields no usable speed, so that the reader has to fall back on the road
  // class.
  std::optional<double> kmh;
};
class OsmMaxspeedTest : public testing::TestWithParam<MaxspeedCase> {};
TEST_P(OsmMaxspeedTest, ReadsTheValue) {
  const std::optional<double> value = maxspeed_value(GetParam().text);
  // Presence is asserted first, so that past this line both optionals are set or both are empty
  // and the dereferences below are valid.
  ASSERT_EQ(value.has_value(), GetParam().kmh.has_value()) << GetParam().text;
  if (value) {
    EXPECT_DOUBLE_EQ(*value, *GetParam().kmh);
  }
}
// Knots convert by 1.852, so 10 give 18.52 km/h. Of the country codes only the part after the
// colon differs in effect here: urban gives 50 and rural 90. A number alone is not enough: "0",
// "900" and the list "50;30" are refused.
INSTANTIATE_TEST_SUITE_P(Values, OsmMaxspeedTest,
                         testing::Values(MaxspeedCase{"50", 50.0}, MaxspeedCase{"50 km/h", 50.0},
                                         MaxspeedCase{"30 mph", 30 * 1.609344}, MaxspeedCase{"10 knots", 18.52},
                                         MaxspeedCase{"walk", 5.0}, MaxspeedCase{"DE:urban", 50.0},
                                         MaxspeedCase{"FR:rural", 90.0}, MaxspeedCase{"none", std::nullopt},
                                         MaxspeedCase{"signals", std::nullopt}, MaxspeedCase{"0", std::nullopt},
                                         MaxspeedCase{"fast", std::nullopt}, MaxspeedCase{"900", std::nullopt},
                                         MaxspeedCase{"50;30", std::nullopt}, MaxspeedCase{"", std::nullopt}));

TEST(OsmReaderTest, CountsMaxspeedsItCannotRead) {
  const RoadNetwork network = read(xml(square, {{10, {1, 2, 3}, {{"highway", "residential"}, {"maxspeed", "fast"}}}}));
  // The count goes by way, not by segment or direction: this way has two segments and both
  // directions, and still counts once.
  EXPECT_EQ(network.summary.unreadable_maxspeeds, 1);
  EXPECT_EQ(network.summary.first_unreadable_maxspeed, "way 10: 'fast'");
  // The class's speed stands in.
  const double metres = 2 * cosine_metres(0.0, 0.0, 0.001, 0.0);
  // Node 2 is contracted, so the first arc covers both segments, 222.4 m, at the residential 30
  // km/h.
  EXPECT_NEAR(static_cast<double>(network.arcs.front().tenths), metres / (30.0 / 3.6) * 10.0, 0.5 + 1e-6);
}

TEST(OsmReaderTest, ParallelStreetsKeepBothRoutes) {
  // 1-2-3 and 1-4-3 both join 1 and 3: 2 and 4 become vertices, so that the
  // output, which holds one arc per pair, keeps both routes.
  const RoadNetwork network =
      read(xml(square, {{10, {1, 2, 3}, {{"highway", "residential"}}}, {11, {1, 4, 3}, {{"highway", "primary"}}}}));
  EXPECT_EQ(network.osm_ids, (std::vector<std::int64_t>{1, 2, 3, 4}));
  // Four segments, 1-2, 2-3, 1-4 and 4-3, each two-way.
  EXPECT_EQ(network.arcs.size(), 8u);
  // Two ways over the same two nodes: one arc, the faster.
  const RoadNetwork same =
      read(xml(square, {{10, {1, 2}, {{"highway", "residential"}}}, {11, {1, 2}, {{"highway", "primary"}}}}));
  ASSERT_EQ(same.arcs.size(), 2u);
  // One arc is dropped for each direction, so a pair of two-way ways counts as two.
  EXPECT_EQ(same.summary.parallel_arcs, 2);
  const double metres = cosine_metres(0.0, 0.0, 0.001, 0.0);
  // The primary road's 70 km/h give 57.2 tenths for 111.2 m, against 133.4 on the residential
  // street. The surviving arc must carry the smaller time.
  EXPECT_NEAR(static_cast<double>(same.arcs.front().tenths), metres / (70.0 / 3.6) * 10.0, 0.5 + 1e-6);
}

TEST(OsmReaderTest, KeepsTheLargestStronglyConnectedComponent) {
  // A one-way street 1-2 (no way back), the one-way loop 3 -> 4 -> 3, and
  // the two-way streets 5-6-7 and 6-8, which join at 6.
  const std::vector<TestNode> nodes = {{1, 0.0, 0.0},  {2, 0.0, 0.001},  {3, 0.01, 0.0},   {4, 0.01, 0.001},
                                       {5, 0.02, 0.0}, {6, 0.02, 0.001}, {7, 0.02, 0.002}, {8, 0.021, 0.001}};
  // The strongly connected components are {1}, {2}, {3, 4} and {5, 6, 7, 8}. Nodes 1 and 2 do not
  // form one, since nothing leads from 2 back to 1.
  const RoadNetwork network = read(xml(nodes, {{10, {1, 2}, {{"highway", "residential"}, {"oneway", "yes"}}},
                                               {11, {3, 4}, {{"highway", "residential"}, {"oneway", "yes"}}},
                                               {12, {4, 3}, {{"highway", "residential"}, {"oneway", "yes"}}},
                                               {13, {5, 6, 7}, {{"highway", "residential"}}},
                                               {14, {6, 8}, {{"highway", "residential"}}}}));
  EXPECT_EQ(network.osm_ids, (std::vector<std::int64_t>{5, 6, 7, 8}));
  EXPECT_EQ(network.summary.vertices_before, 8);
  // The one-way street gives 1 arc, the loop 2, and the three two-way segments 6. These totals are
  // taken before the smaller components are dropped.
  EXPECT_EQ(network.summary.arcs_before, 9);
  EXPECT_EQ(arc_ends(network),
            (std::set<std::pair<long long, long long>>{{5, 6}, {6, 5}, {6, 7}, {7, 6}, {6, 8}, {8, 6}}));
  // Vertex v is the v-th smallest OSM id, with its coordinates.
  EXPECT_EQ(network.longitude, (std::vector<std::int32_t>{200000, 200000, 200000, 210000}));
  // In units of 1e-7 degrees, so 0.001 becomes 10000. The positions must be renumbered along with
  // the ids when the first four nodes go.
  EXPECT_EQ(network.latitude, (std::vector<std::int32_t>{0, 10000, 20000, 10000}));
}

struct BadExtract {
  const char* name;
  std::string text;
  // Matched as a substring, so a case may give only the part that is certain: Truncated expects
  // the file name and leaves the place and the parser's wording open.
  const char* message;  // what() must hold it
};
class OsmBadInputTest : public testing::TestWithParam<BadExtract> {};

TEST_P(OsmBadInputTest, IsALocatedError) {
  try {
    read(GetParam().text);
    // Reached only if the reader accepts the bad text. An exception of another type is not caught
    // here and fails the test through GoogleTest.
    FAIL() << "no error";
  } catch (const OsmError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// A valid extract. Its first half lacks the closing osm tag, which makes it the Truncated case.
const std::string good = xml(square, {{10, {1, 2, 3}, {{"highway", "residential"}}}});

// NothingConnected has a drivable way, but the one-way 1-2-3 lets no vertex be reached again, so
// each component is a single vertex. NoDrivableWay fails earlier, with no way left to build arcs
// from.
INSTANTIATE_TEST_SUITE_P(
    Extracts, OsmBadInputTest,
    testing::Values(BadExtract{"MissingNode", xml(square, {{10, {1, 2, 99}, {{"highway", "residential"}}}}),
                               "test.osm: way 10 names node 99, which is not in the file"},
                    BadExtract{"Truncated", good.substr(0, good.size() / 2), "test.osm:"},
                    BadExtract{"NotXml", "p sp 3 2\na 1 2 1\n", "test.osm:1:0: not OpenStreetMap XML: syntax error"},
                    BadExtract{"NoDrivableWay", xml(square, {{10, {1, 2, 3}, {{"highway", "footway"}}}}),
                               "test.osm: no way a car may drive on (of 1 ways)"},
                    BadExtract{"NothingConnected",
                               xml(square, {{10, {1, 2, 3}, {{"highway", "residential"}, {"oneway", "yes"}}}}),
                               "test.osm: no two vertices of the 1 drivable ways reach each other"}),
    [](const testing::TestParamInfo<BadExtract>& info) { return std::string(info.param.name); });

// The reader's error is the readers' InputError: the place by fields, and
// the errno of a file the system refuses.
TEST(OsmReaderTest, ErrorsAreInputErrorsWithTheirPlace) {
  try {
    read("p sp 3 2\na 1 2 1\n");
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(e.file(), "test.osm");
    EXPECT_EQ(e.line(), 1);
    // The column belongs to OsmError, not to the base class caught here. The cast to a reference
    // throws std::bad_cast if the error is of another type, which fails the test.
    EXPECT_EQ(dynamic_cast<const OsmError&>(e).column(), 0);
    EXPECT_EQ(e.error_number(), 0);
  }
  try {
    read(xml(square, {{10, {1, 2, 3}, {{"highway", "footway"}}}}));
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(e.line(), 0);
    EXPECT_EQ(e.error_number(), 0);
  }
  try {
    read_osm_file("/nonexistent/dir/map.osm");
    FAIL() << "no error";
  } catch (const InputError& e) {
    EXPECT_EQ(e.file(), "/nonexistent/dir/map.osm");
    // The error number must be the one from the failed open, kept until the exception is built; a
    // later call could overwrite errno.
    EXPECT_EQ(e.error_number(), ENOENT) << e.what();
  }
}

TEST(OsmReaderTest, HaversineAgreesWithTheCosineFormula) {
  // The ids are unused and set to 0. The pairs reach from about a kilometre to one degree in both
  // directions, some 157 km, and still have to agree within a millimetre.
  for (const auto& [a, b] : std::vector<std::pair<TestNode, TestNode>>{
           {{0, -122.3, 37.8}, {0, -122.29, 37.81}}, {{0, 8.4, 49.0}, {0, 8.41, 49.0}}, {{0, 0, 0}, {0, 1, 1}}})
    EXPECT_NEAR(haversine_metres(a.lat, a.lon, b.lat, b.lon), cosine_metres(a.lat, a.lon, b.lat, b.lon), 1e-3);
}

}  // namespace

}  // namespace mospp
