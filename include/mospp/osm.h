// OpenStreetMap extracts (.osm, .osm.bz2, .osm.gz, .osm.pbf) to the road
// network a car may drive on: its junctions, the streets between them with
// their length and travel time, restricted to the largest strongly connected
// component. The reader is the library mospp_osm, built beside the others
// when libosmium is installed (mospp_convert osm uses it); it is not part of
// the installed package, which needs no libosmium.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <mospp/input.h>

namespace mospp {

// Bad or unreadable OpenStreetMap input, the readers' InputError; what()
// reads "NAME: what is wrong", or "NAME:LINE:COLUMN: what is wrong" where the
// XML parser gives the place.
class OsmError : public InputError {
 public:
  OsmError(const std::string& name, const std::string& what);
  OsmError(const std::string& name, std::int64_t line, std::int64_t column, const std::string& what);
  // A file the system would not open or read: error_number() is its errno.
  OsmError(const std::string& name, const std::string& what, int error_number);
  // The column of line() where the XML parser gives the place; 0 otherwise.
  std::int64_t column() const { return column_; }

 private:
  std::int64_t column_ = 0;
};

struct OsmOptions {
  // Every node of a drivable way becomes a vertex; otherwise a node that
  // ends no way and is shared by no other way position (degree two inside a
  // way) is contracted into the arc that passes it.
  bool keep_all_nodes = false;
};

// One street between two vertices (0-based), in the direction a car may
// drive it.
struct RoadArc {
  int from;
  int to;
  std::int64_t metres;  // length along the way, rounded
  std::int64_t tenths;  // travel time in tenths of a second, rounded
  bool operator==(const RoadArc&) const = default;
};

// What the reading found, for the report of the program.
struct OsmSummary {
  std::int64_t ways = 0;             // ways in the file
  std::int64_t drivable_ways = 0;    // ways of the car profile
  std::int64_t vertices_before = 0;  // vertices before the restriction to the largest component
  std::int64_t arcs_before = 0;
  std::int64_t parallel_arcs = 0;         // streets between the same two nodes in the same direction; the fastest kept
  std::int64_t unreadable_maxspeeds = 0;  // ways whose maxspeed was not understood; their class's speed is used
  std::string first_unreadable_maxspeed;  // "way ID: 'TEXT'", or empty
};

// The result: vertex v has the OSM node osm_ids[v] at (longitude[v],
// latitude[v]) in ten-millionths of a degree, as OSM stores them. Vertices
// are numbered by ascending OSM node id; arcs are sorted by (from, to), at
// most one per pair and none from a vertex to itself; every vertex reaches
// every other.
struct RoadNetwork {
  std::vector<std::int64_t> osm_ids;
  std::vector<std::int32_t> longitude;
  std::vector<std::int32_t> latitude;
  std::vector<RoadArc> arcs;
  OsmSummary summary;
};

// Reads the extract at `path`; its format comes from the suffix (.osm,
// .osm.bz2, .osm.gz, .osm.pbf, .pbf). Throws OsmError on bad input,
// std::bad_alloc when memory runs out.
RoadNetwork read_osm_file(const std::string& path, const OsmOptions& options = {});
// The same for the bytes of a file of `format` ("osm", "pbf", "osm.bz2",
// ...); `name` appears in messages.
RoadNetwork read_osm_buffer(const char* data, std::size_t size, const std::string& format, const std::string& name,
                            const OsmOptions& options = {});

// The car profile, in pieces.
// The speed of a drivable highway class in km/h, or nothing when a car may
// not drive on it.
std::optional<double> class_speed(std::string_view highway);
// A maxspeed value in km/h ("50", "50 km/h", "30 mph", "10 knots", "walk",
// "DE:urban", ...), or nothing when it gives no speed of its own ("none",
// "signals", unknown text).
std::optional<double> maxspeed_value(std::string_view text);
// True when the access value (of access, vehicle, motor_vehicle or
// motorcar) keeps cars out.
bool access_denies(std::string_view value);

// The great-circle distance in metres between two points given in degrees,
// by the haversine formula on a sphere of radius 6,371,008.8 m.
double haversine_metres(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace mospp
