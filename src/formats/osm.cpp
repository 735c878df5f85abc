// The OpenStreetMap reader: the car profile, ways split at shared nodes,
// degree-two nodes contracted, and the largest strongly connected component.
#include <mospp/osm.h>

#include <mospp/graph.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <map>
#include <numeric>
#include <osmium/handler.hpp>
#include <osmium/io/any_compression.hpp>
#include <osmium/io/pbf_input.hpp>
#include <osmium/io/xml_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/thread/pool.hpp>
#include <osmium/visitor.hpp>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace mospp {

namespace {

// One drivable way: its nodes and how a car may drive it.
struct DrivableWay {
  std::int64_t id;
  std::vector<std::int64_t> nodes;  // OSM node ids
  double speed_kmh;
  bool forward;
  bool backward;
};

std::string_view tag(const osmium::Way& way, const char* key) {
  const char* value = way.tags().get_value_by_key(key);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// The way as the car profile sees it, or nothing when a car may not drive it.
std::optional<DrivableWay> drivable(const osmium::Way& way, OsmSummary& summary) {
  const std::string_view highway = tag(way, "highway");
  const std::optional<double> speed = class_speed(highway);
  if (!speed || way.nodes().size() < 2) return std::nullopt;
  if (tag(way, "area") == "yes") return std::nullopt;
  // The most specific access tag that is set decides.
  for (const char* key : {"motorcar", "motor_vehicle", "vehicle", "access"}) {
    const std::string_view value = tag(way, key);
    if (value.empty()) continue;
    if (access_denies(value)) return std::nullopt;
    break;
  }
  DrivableWay result{way.id(), {}, *speed, true, true};
  const std::string_view junction = tag(way, "junction");
  bool oneway =
      highway == "motorway" || highway == "motorway_link" || junction == "roundabout" || junction == "circular";
  bool reverse = false;
  const std::string_view given = tag(way, "oneway");
  if (given == "yes" || given == "true" || given == "1") {
    oneway = true;
  } else if (given == "-1" || given == "reverse") {
    oneway = true;
    reverse = true;
  } else if (given == "no" || given == "false" || given == "0") {
    oneway = false;
  } else if (given == "reversible" || given == "alternating") {
    // The direction changes with the time of day: no fixed arc to give.
    return std::nullopt;
  }
  if (oneway) {
    result.forward = !reverse;
    result.backward = reverse;
  }
  const std::string_view maxspeed = tag(way, "maxspeed");
  if (!maxspeed.empty()) {
    if (const std::optional<double> value = maxspeed_value(maxspeed)) {
      result.speed_kmh = *value;
    } else if (maxspeed != "none" && maxspeed != "signals" && maxspeed != "variable") {
      if (summary.unreadable_maxspeeds++ == 0)
        summary.first_unreadable_maxspeed = "way " + std::to_string(way.id()) + ": '" + std::string(maxspeed) + "'";
    }
  }
  result.nodes.reserve(way.nodes().size());
  for (const osmium::NodeRef& node : way.nodes()) result.nodes.push_back(node.ref());
  return result;
}

// The drivable ways of the input, then the locations of their nodes.
class WayCollector : public osmium::handler::Handler {
 public:
  explicit WayCollector(OsmSummary& summary) : summary_(summary) {}
  void way(const osmium::Way& way) {
    ++summary_.ways;
    if (std::optional<DrivableWay> found = drivable(way, summary_)) ways.push_back(std::move(*found));
  }
  std::vector<DrivableWay> ways;

 private:
  OsmSummary& summary_;
};

class NodeCollector : public osmium::handler::Handler {
 public:
  // `ids`: sorted, unique.
  explicit NodeCollector(const std::vector<std::int64_t>& ids)
      : ids_(ids), locations(ids.size()), found(ids.size(), false) {}
  void node(const osmium::Node& node) {
    const auto it = std::lower_bound(ids_.begin(), ids_.end(), node.id());
    if (it == ids_.end() || *it != node.id()) return;
    const std::size_t i = static_cast<std::size_t>(it - ids_.begin());
    locations[i] = node.location();
    found[i] = true;
  }

 private:
  const std::vector<std::int64_t>& ids_;

 public:
  std::vector<osmium::Location> locations;
  std::vector<bool> found;
};

// Runs `handler` over the entities `bits` of `file`, with the failures of
// the reader as OsmError.
template <typename Handler>
void read_into(const osmium::io::File& file, const std::string& name, osmium::osm_entity_bits::type bits,
               Handler& handler) {
  try {
    osmium::thread::Pool pool(1);
    osmium::io::Reader reader(file, bits, pool);
    while (osmium::memory::Buffer buffer = reader.read()) osmium::apply(buffer, handler);
    reader.close();
  } catch (const osmium::xml_error& e) {
    if (e.line > 0) throw OsmError(name, e.line, e.column, "not OpenStreetMap XML: " + e.error_string);
    throw OsmError(name, "not OpenStreetMap XML: " + e.error_string);
  } catch (const osmium::bzip2_error& e) {
    if (e.bzip2_error_code == BZ_UNEXPECTED_EOF) throw OsmError(name, "the bzip2 data ends early: truncated");
    throw OsmError(name, std::string("damaged bzip2 data (") + e.what() + ")");
  } catch (const std::system_error& e) {
    const std::error_category& category = e.code().category();
    const bool from_system = category == std::system_category() || category == std::generic_category();
    throw OsmError(name, e.what(), from_system ? e.code().value() : 0);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw OsmError(name, e.what());
  }
}

// The drivable ways of the file, or an error when a car may drive none.
std::vector<DrivableWay> read_drivable_ways(const osmium::io::File& file, const std::string& name,
                                            OsmSummary& summary) {
  WayCollector ways(summary);
  read_into(file, name, osmium::osm_entity_bits::way, ways);
  summary.drivable_ways = static_cast<std::int64_t>(ways.ways.size());
  if (ways.ways.empty())
    throw OsmError(name,
                   "no way a car may drive on (of " + std::to_string(summary.ways) +
                       " ways): the car profile takes the highway classes motorway to service, without access=no");
  return std::move(ways.ways);
}

// Every node of a drivable way by index (ascending OSM id), each way as its
// node indices, and the nodes that are vertices: the ends of a way, a node
// more than one way passes (or one way twice), or every node where the
// options keep them all.
struct NodeIndex {
  std::vector<std::int64_t> ids;  // sorted, unique
  std::vector<std::vector<int>> way_nodes;
  std::vector<bool> is_vertex;
};

NodeIndex index_nodes(const std::vector<DrivableWay>& ways, bool keep_all_nodes) {
  NodeIndex index;
  std::vector<std::int64_t>& ids = index.ids;
  for (const DrivableWay& way : ways) ids.insert(ids.end(), way.nodes.begin(), way.nodes.end());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  const auto index_of = [&ids](std::int64_t id) {
    return static_cast<int>(std::lower_bound(ids.begin(), ids.end(), id) - ids.begin());
  };
  index.way_nodes.resize(ways.size());
  std::vector<int> passes(ids.size(), 0);
  index.is_vertex.assign(ids.size(), keep_all_nodes);
  for (std::size_t w = 0; w < ways.size(); ++w) {
    std::vector<int>& list = index.way_nodes[w];
    for (const std::int64_t id : ways[w].nodes) list.push_back(index_of(id));
    for (const int v : list) ++passes[v];
    index.is_vertex[list.front()] = index.is_vertex[list.back()] = true;
  }
  for (std::size_t v = 0; v < ids.size(); ++v)
    if (passes[v] > 1) index.is_vertex[v] = true;
  return index;
}

// The location of every indexed node, or an error naming the first node of a
// way that the file lacks or places nowhere.
std::vector<osmium::Location> read_locations(const osmium::io::File& file, const std::string& name,
                                             const std::vector<DrivableWay>& ways, const NodeIndex& index) {
  NodeCollector nodes(index.ids);
  read_into(file, name, osmium::osm_entity_bits::node, nodes);
  for (std::size_t w = 0; w < ways.size(); ++w) {
    for (const int v : index.way_nodes[w]) {
      if (!nodes.found[v])
        throw OsmError(name, "way " + std::to_string(ways[w].id) + " names node " + std::to_string(index.ids[v]) +
                                 ", which is not in the file");
      if (!nodes.locations[v].valid())
        throw OsmError(name, "node " + std::to_string(index.ids[v]) + " (of way " + std::to_string(ways[w].id) +
                                 ") has no valid location");
    }
  }
  return std::move(nodes.locations);
}

// A street between two vertices (node indices) along one way, from way
// position `begin` to `end`.
struct Chain {
  std::size_t way;
  std::size_t begin;
  std::size_t end;
  int from;  // node indices
  int to;
  double metres;
  double seconds;
};

// The streets between vertices. Two streets between the same two vertices
// in the same direction would be one arc of the output: where one of them
// passes a contracted node, its middle one becomes a vertex (in `index`) and
// the street two arcs, so that no route is lost; a street from a vertex to
// itself likewise. Repeats until no such street passes a contracted node.
std::vector<Chain> streets(const std::vector<DrivableWay>& ways, NodeIndex& index,
                           const std::vector<osmium::Location>& locations) {
  const auto segment_metres = [&locations](int a, int b) {
    const osmium::Location& p = locations[a];
    const osmium::Location& q = locations[b];
    return haversine_metres(p.lat(), p.lon(), q.lat(), q.lon());
  };
  std::vector<Chain> chains;
  while (true) {
    chains.clear();
    for (std::size_t w = 0; w < ways.size(); ++w) {
      const std::vector<int>& list = index.way_nodes[w];
      const double metres_per_second = ways[w].speed_kmh / 3.6;
      std::size_t begin = 0;
      double metres = 0.0;
      for (std::size_t i = 1; i < list.size(); ++i) {
        metres += segment_metres(list[i - 1], list[i]);
        if (!index.is_vertex[list[i]]) continue;
        chains.push_back(Chain{w, begin, i, list[begin], list[i], metres, metres / metres_per_second});
        begin = i;
        metres = 0.0;
      }
    }
    std::map<std::pair<int, int>, int> uses;
    const auto directed = [&](const Chain& c, auto&& visit) {
      if (ways[c.way].forward) visit(c.from, c.to);
      if (ways[c.way].backward) visit(c.to, c.from);
    };
    for (const Chain& c : chains) directed(c, [&uses](int a, int b) { ++uses[{a, b}]; });
    bool promoted = false;
    for (const Chain& c : chains) {
      if (c.end - c.begin < 2) continue;
      bool clash = c.from == c.to;
      directed(c, [&](int a, int b) { clash = clash || uses[{a, b}] > 1; });
      if (!clash) continue;
      index.is_vertex[index.way_nodes[c.way][(c.begin + c.end) / 2]] = true;
      promoted = true;
    }
    if (!promoted) return chains;
  }
}

// Arcs between node indices, (seconds, metres) each, ordered by (tail, head).
using FastestArcs = std::map<std::pair<int, int>, std::pair<double, double>>;

// One arc per directed pair of the streets, the fastest.
FastestArcs fastest_arcs(const std::vector<DrivableWay>& ways, const std::vector<Chain>& chains, OsmSummary& summary) {
  FastestArcs best;
  for (const Chain& c : chains) {
    if (c.from == c.to) continue;
    const auto add = [&](int a, int b) {
      const std::pair<double, double> cost{c.seconds, c.metres};
      const auto [it, inserted] = best.emplace(std::pair(a, b), cost);
      if (!inserted) {
        ++summary.parallel_arcs;
        it->second = std::min(it->second, cost);
      }
    };
    if (ways[c.way].forward) add(c.from, c.to);
    if (ways[c.way].backward) add(c.to, c.from);
  }
  return best;
}

// Into `network`, the vertices and arcs of the largest strongly connected
// component of the arcs (of equal ones, the one with the smallest OSM id),
// vertices by ascending OSM id; an error when no two vertices reach each
// other.
void keep_largest_component(const std::string& name, const std::vector<std::int64_t>& ids,
                            const std::vector<osmium::Location>& locations, const FastestArcs& best,
                            RoadNetwork& network) {
  OsmSummary& summary = network.summary;
  // Vertices that an arc touches, by ascending OSM id (the order of ids).
  std::vector<int> vertex_of(ids.size(), -1);
  for (const auto& [ends, cost] : best) vertex_of[ends.first] = vertex_of[ends.second] = 0;
  int n = 0;
  for (int& v : vertex_of)
    if (v == 0) v = n++;
  summary.vertices_before = n;
  summary.arcs_before = static_cast<std::int64_t>(best.size());
  std::vector<std::uint32_t> first_out(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> heads;
  heads.reserve(best.size());
  for (const auto& [ends, cost] : best) ++first_out[vertex_of[ends.first] + 1];
  std::partial_sum(first_out.begin(), first_out.end(), first_out.begin());
  // `best` is ordered by (tail, head) index, and vertex numbers keep that order.
  for (const auto& [ends, cost] : best) heads.push_back(vertex_of[ends.second]);

  ArcGraph shape;  // the arcs without their costs
  shape.first_out = first_out;
  for (const int head : heads) shape.arcs.push_back(ArcGraph::Arc{head, Label{0.0f, 0.0f}});
  int components = 0;
  const std::vector<int> component = strong_components(shape, components);
  std::vector<int> size(components, 0);
  for (const int c : component) ++size[c];
  int largest = n > 0 ? component[0] : 0;
  for (int v = 0; v < n; ++v)
    if (size[component[v]] > size[largest]) largest = component[v];
  if (n == 0 || size[largest] < 2)
    throw OsmError(
        name, "no two vertices of the " + std::to_string(summary.drivable_ways) + " drivable ways reach each other");

  std::vector<int> renumbered(n, -1);
  for (std::size_t node = 0; node < ids.size(); ++node) {
    const int v = vertex_of[node];
    if (v < 0 || component[v] != largest) continue;
    renumbered[v] = static_cast<int>(network.osm_ids.size());
    network.osm_ids.push_back(ids[node]);
    network.longitude.push_back(locations[node].x());
    network.latitude.push_back(locations[node].y());
  }
  for (const auto& [ends, cost] : best) {
    const int a = renumbered[vertex_of[ends.first]], b = renumbered[vertex_of[ends.second]];
    if (a < 0 || b < 0) continue;
    network.arcs.push_back(RoadArc{a, b, std::llround(cost.second), std::llround(cost.first * 10.0)});
  }
}

RoadNetwork build(const osmium::io::File& file, const std::string& name, const OsmOptions& options) {
  RoadNetwork network;
  const std::vector<DrivableWay> ways = read_drivable_ways(file, name, network.summary);
  NodeIndex index = index_nodes(ways, options.keep_all_nodes);
  const std::vector<osmium::Location> locations = read_locations(file, name, ways, index);
  const std::vector<Chain> chains = streets(ways, index, locations);
  keep_largest_component(name, index.ids, locations, fastest_arcs(ways, chains, network.summary), network);
  return network;
}

// "50", "50 km/h", "30 mph": the number and the unit, or nothing.
std::optional<double> number_with_unit(std::string_view text) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data() || !(value > 0.0) || !std::isfinite(value)) return std::nullopt;
  std::string_view unit = text.substr(static_cast<std::size_t>(end - text.data()));
  while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
  if (unit.empty() || unit == "km/h" || unit == "kmh" || unit == "kph") return value;
  if (unit == "mph") return value * 1.609344;
  if (unit == "knots") return value * 1.852;
  return std::nullopt;
}

}  // namespace

std::optional<double> class_speed(std::string_view highway) {
  // km/h where a way gives no maxspeed.
  static const std::unordered_map<std::string_view, double> speeds = {
      {"motorway", 110.0},     {"motorway_link", 60.0}, {"trunk", 90.0},        {"trunk_link", 50.0},
      {"primary", 70.0},       {"primary_link", 50.0},  {"secondary", 60.0},    {"secondary_link", 50.0},
      {"tertiary", 50.0},      {"tertiary_link", 40.0}, {"unclassified", 40.0}, {"residential", 30.0},
      {"living_street", 10.0}, {"service", 15.0},       {"road", 30.0},
  };
  const auto it = speeds.find(highway);
  if (it == speeds.end()) return std::nullopt;
  return it->second;
}

std::optional<double> maxspeed_value(std::string_view text) {
  if (text == "walk") return 5.0;
  // Country rules: CC:urban, CC:rural and the like.
  if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    const std::string_view zone = text.substr(colon + 1);
    if (zone == "urban") return 50.0;
    if (zone == "rural") return 90.0;
    if (zone == "living_street") return 10.0;
    return std::nullopt;
  }
  const std::optional<double> value = number_with_unit(text);
  if (!value || *value > 300.0) return std::nullopt;
  return value;
}

bool access_denies(std::string_view value) {
  for (const char* denied :
       {"no", "private", "agricultural", "forestry", "emergency", "psv", "bus", "delivery", "military", "permit"})
    if (value == denied) return true;
  return false;
}

double haversine_metres(double latitude1, double longitude1, double latitude2, double longitude2) {
  constexpr double radius = 6371008.8;
  constexpr double radians = 3.14159265358979323846 / 180.0;
  const double dlat = (latitude2 - latitude1) * radians;
  const double dlon = (longitude2 - longitude1) * radians;
  const double a = std::sin(dlat / 2) * std::sin(dlat / 2) + std::cos(latitude1 * radians) *
                                                                 std::cos(latitude2 * radians) * std::sin(dlon / 2) *
                                                                 std::sin(dlon / 2);
  return 2.0 * radius * std::asin(std::min(1.0, std::sqrt(a)));
}

namespace {

// The format of an extract by the end of its name in any case (WO.OSM,
// map.OSM.PBF), as libosmium names it; empty when the name does not say.
std::string format_of_name(const std::string& path) {
  std::string name = path;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto ends = [&name](std::string_view end) {
    return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  };
  for (const char* format : {"osm.bz2", "osm.gz", "osm.pbf", "osm"})
    if (ends(std::string(".") + format)) return std::string(format) == "osm.pbf" ? "pbf" : format;
  if (ends(".pbf")) return "pbf";
  return "";
}

}  // namespace

OsmError::OsmError(const std::string& name, const std::string& what) : InputError(name, 0, what) {}

OsmError::OsmError(const std::string& name, std::int64_t line, std::int64_t column, const std::string& what)
    : InputError(name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what, name, line, 0),
      column_(column) {}

OsmError::OsmError(const std::string& name, const std::string& what, int error_number)
    : InputError(name + ": " + what, name, 0, error_number) {}

RoadNetwork read_osm_file(const std::string& path, const OsmOptions& options) {
  osmium::io::File file;
  try {
    file = osmium::io::File(path, format_of_name(path));
    file.check();
  } catch (const std::exception&) {
    throw OsmError(path, "cannot tell the format from the name; an extract ends in .osm, .osm.bz2, .osm.gz or .pbf");
  }
  return build(file, path, options);
}

RoadNetwork read_osm_buffer(const char* data, std::size_t size, const std::string& format, const std::string& name,
                            const OsmOptions& options) {
  return build(osmium::io::File(data, size, format), name, options);
}

}  // namespace mospp
