// DIMACS coordinate files (.co): the position of every vertex of a road
// network, as `mospp_convert osm` writes them and the DIMACS challenge
// distributes them.
//
//   c a comment, to the end of the line; blank lines are skipped
//   p aux sp co N             the problem line: N vertices follow
//   v ID X Y                  vertex ID (1..N) at longitude X, latitude Y,
//                             integers in millionths of a degree
//
// A line ends with LF, CR LF or a CR alone.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace mospp {

// The position of a vertex in millionths of a degree.
struct VertexPosition {
  std::int32_t longitude = 0;
  std::int32_t latitude = 0;
  bool operator==(const VertexPosition&) const = default;
};

// Reads the positions of `in` for a graph of `vertex_count` vertices, indexed
// 0..vertex_count-1; `name` appears in messages. The problem line must come
// first and declare vertex_count, and every vertex must have exactly one
// position, each within -180..180 degrees of longitude and -90..90 of
// latitude. Throws InstanceError ("NAME:LINE: what is wrong") otherwise.
std::vector<VertexPosition> read_coordinates(std::istream& in, const std::string& name, int vertex_count);

// Opens `path` and reads it. Throws InstanceOpenError when it cannot be
// opened.
std::vector<VertexPosition> read_coordinates_file(const std::string& path, int vertex_count);

}  // namespace mospp
