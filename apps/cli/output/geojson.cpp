// GeoJSON features of routes.
#include "cli/output/geojson.h"

#include <filesystem>

#include "cli/common/text.h"

namespace mospp {

namespace {

// Finds the coordinate file that belongs to a graph and writes routes as the text of a GeoJSON
// collection. The output is built in pieces: geojson_head, then the text of geojson_features for
// one or more solution sets, then geojson_tail.
bool ends_with(const std::string& text, const std::string& end) {
  // The size test must come first: for a shorter text the subtraction would wrap round and
  // compare() would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Millionths of a degree as degrees: the division is correctly rounded, so
// the shortest text of the double is the decimal text of the file.
RecordJson position(const VertexPosition& p) {
  return RecordJson::array({static_cast<double>(p.longitude) / 1e6, static_cast<double>(p.latitude) / 1e6});
}

}  // namespace

std::optional<std::string> coordinate_file(const std::string& given, const QueryOptions& query) {
  if (!given.empty()) return given;
  if (query.dimacs.size() != 2) return std::nullopt;
  const std::string& a = query.dimacs[0];
  const std::string& b = query.dimacs[1];
  std::vector<std::string> candidates;
  // X.d.gr and X.t.gr (what mospp_convert osm writes): X.co.
  if (ends_with(a, ".gr") && ends_with(b, ".gr")) {
    const std::string stem_a = a.substr(0, a.size() - 3), stem_b = b.substr(0, b.size() - 3);
    const std::size_t dot_a = stem_a.rfind('.'), dot_b = stem_b.rfind('.');
    // The stems must agree up to their last dot, so ny.d.gr and ny.t.gr give ny.co. The search for
    // '/' makes sure that this dot is in the file name: in maps.v2/ny it belongs to the directory.
    if (dot_a != std::string::npos && dot_b != std::string::npos &&
        stem_a.substr(0, dot_a) == stem_b.substr(0, dot_b) && stem_a.find('/', dot_a) == std::string::npos)
      candidates.push_back(stem_a.substr(0, dot_a) + ".co");
    // USA-road-d.BAY.gr: USA-road-d.BAY.co.
    candidates.push_back(stem_a + ".co");
  }
  for (const std::string& c : candidates) {
    std::error_code error;
    // The form with an error code does not throw, so a path that cannot be examined counts as
    // absent and the next is tried.
    if (std::filesystem::is_regular_file(c, error)) return c;
  }
  return std::nullopt;
}

std::string geojson_features(const SolutionSet& solutions, const std::vector<VertexPosition>& positions,
                             const RecordJson& extra, bool first) {
  std::string text;
  int rank = 0;
  for (const auto& [label, path] : solutions) {
    RecordJson geometry;
    RecordJson vertices = RecordJson::array();
    for (const int v : path) vertices.push_back(v + 1);
    // A GeoJSON LineString needs at least two positions, so a route that starts where it ends
    // becomes a Point.
    if (path.size() == 1) {
      geometry = {{"type", "Point"}, {"coordinates", position(positions[static_cast<std::size_t>(path[0])])}};
    } else {
      RecordJson line = RecordJson::array();
      for (const int v : path) line.push_back(position(positions[static_cast<std::size_t>(v)]));
      geometry = {{"type", "LineString"}, {"coordinates", line}};
    }
    // A fresh copy for each route; an extra that is not an object, such as null, adds nothing. The
    // keys set below replace any of the same name in it.
    RecordJson properties = extra.is_object() ? extra : RecordJson::object();
    properties["rank"] = ++rank;
    properties["first"] = number_of(float_text(label.first));
    properties["second"] = number_of(float_text(label.second));
    properties["path"] = vertices;
    text += first ? "" : ",\n";
    // Changes only the local copy. A caller writing several sets must track for itself whether a
    // feature has been written; an empty set writes none.
    first = false;
    text += json_text(RecordJson{{"type", "Feature"}, {"geometry", geometry}, {"properties", properties}});
  }
  return text;
}

std::string geojson_head(const RecordJson& record) {
  return "{\"type\":\"FeatureCollection\",\"record\":" + json_text(record) + ",\"features\":[\n";
}

}  // namespace mospp
