// Writes a road network as a DIMACS pair with coordinates and OSM node ids.
#include "cli/output/osm_output.h"

#include <ostream>

namespace mospp {

namespace {

// Ten-millionths of a degree to millionths, rounded half away from zero.
std::int64_t millionths(std::int32_t tenth_millionths) {
  // Widened before the arithmetic, so that neither adding 5 nor negating the smallest 32-bit value
  // can overflow.
  const std::int64_t x = tenth_millionths;
  // Integer division drops the fraction, so adding 5 first rounds: 14 gives 1 and 15 gives 2.
  // Negative values are rounded as positives and negated, so -15 gives -2.
  return x >= 0 ? (x + 5) / 10 : -((-x + 5) / 10);
}

// Gathers text and passes it to the stream in blocks of at least 65536 bytes, to save a stream
// write for each piece. The stream must outlive the object, because the destructor writes what is
// left.
class Lines {
 public:
  explicit Lines(std::ostream& out) : out_(out) {}
  ~Lines() { out_ << text_; }
  Lines& operator<<(const std::string& more) {
    text_ += more;
    if (text_.size() >= std::size_t{1} << 16) {
      out_ << text_;
      text_.clear();
    }
    return *this;
  }

 private:
  std::ostream& out_;
  std::string text_;
};

}  // namespace

void write_road_network(OutputFiles& files, const std::string& prefix, const RoadNetwork& network,
                        const std::string& source) {
  // The node ids set the number of vertices; longitude and latitude are read at the same indices
  // and must be as long.
  const std::string n = std::to_string(network.osm_ids.size());
  const std::string m = std::to_string(network.arcs.size());
  const std::string from = "c from " + source + " (OpenStreetMap, car profile) by mospp_convert osm\n";
  Lines distance(files.open(prefix + ".d.gr")), time(files.open(prefix + ".t.gr"));
  distance << from << "c distance in metres\np sp " + n + ' ' + m + '\n';
  time << from << "c travel time in tenths of a second\np sp " + n + ' ' + m + '\n';
  for (const RoadArc& arc : network.arcs) {
    const std::string ends = "a " + std::to_string(arc.from + 1) + ' ' + std::to_string(arc.to + 1) + ' ';
    // The + binds tighter than <<, so the line is joined into one string first.
    distance << ends + std::to_string(arc.metres) + '\n';
    time << ends + std::to_string(arc.tenths) + '\n';
  }
  // The last text of all four files is written only when these objects are destroyed on return.
  Lines coordinates(files.open(prefix + ".co"));
  coordinates << from << "c longitude and latitude in millionths of a degree\np aux sp co " + n + '\n';
  Lines ids(files.open(prefix + ".ids"));
  ids << from << "c the OpenStreetMap node of every vertex\np aux sp ids " + n + '\n';
  for (std::size_t v = 0; v < network.osm_ids.size(); ++v) {
    const std::string id = std::to_string(v + 1);
    coordinates << "v " + id + ' ' + std::to_string(millionths(network.longitude[v])) + ' ' +
                       std::to_string(millionths(network.latitude[v])) + '\n';
    ids << "v " + id + ' ' + std::to_string(network.osm_ids[v]) + '\n';
  }
}

}  // namespace mospp
