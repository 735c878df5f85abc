// The reader of DIMACS coordinate files: what mospp_convert osm writes reads
// back, and every fault is named by its line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <mospp/coordinates.h>
#include <mospp/input.h>

namespace mospp {

namespace {

// Parses text held in memory, so no file is needed; "map.co" is only the name that messages start
// with, and n is the vertex count of the graph the positions must fit.
std::vector<VertexPosition> read(const std::string& text, int n) {
  std::istringstream in(text);
  return read_coordinates(in, "map.co", n);
}

TEST(CoordinatesTest, ReadsPositionsInAnyOrder) {
  const std::vector<VertexPosition> positions = read(
      "c longitude and latitude\r\np aux sp co 3\n\nv 3 -180000000 90000000\nv 1 -122271234 37804567\r"
      "v 2 180000000 -90000000\n",
      3);
  // The result is ordered by ID and not by line: the position of vertex ID is at index ID - 1, so
  // the "v 3" line, read first, comes last. The values for 2 and 3 are the extremes of both
  // ranges, which are still accepted.
  EXPECT_EQ(positions,
            (std::vector<VertexPosition>{{-122271234, 37804567}, {180000000, -90000000}, {-180000000, 90000000}}));
}

TEST(CoordinatesTest, NamesTheLineOfEachFault) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "map.co:1: no problem line 'p aux sp co N'"},
      {"v 1 0 0\n", "map.co:1: a vertex line before the problem line"},
      {"p aux sp co 3\n", "map.co:1: the problem line declares 3 vertices, but the graph has 2"},
      {"p aux sp gr 2\n", "map.co:1: the problem line of a coordinate file must read 'p aux sp co N'"},
      {"p aux sp co 2\np aux sp co 2\n", "map.co:2: a second problem line (the first is line 1)"},
      {"p aux sp co 2\nv 1 0 0\nv 1 0 0\n", "map.co:3: a second position for vertex 1"},
      {"p aux sp co 2\nv 3 0 0\n", "map.co:2: the vertex '3' is not a vertex"},
      {"p aux sp co 2\nv 1 0\n", "map.co:2: a vertex line must read 'v ID LONGITUDE LATITUDE'"},
      {"p aux sp co 2\nv 1 180000001 0\n", "map.co:2: the longitude '180000001' is not an integer"},
      {"p aux sp co 2\nv 1 0 -90000001\n", "map.co:2: the latitude '-90000001' is not an integer"},
      {"p aux sp co 2\nv 1 0 1.5\n", "map.co:2: the latitude '1.5' is not an integer"},
      {"p aux sp co 2\nv 2 0 0\n", "map.co:2: no position for vertex 1 (1 of 2 vertices have one)"},
      {"p aux sp co 2\nx\n", "map.co:2: unknown line type 'x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // Each text is read for a graph of 2 vertices, which is why "v 3" and a declared count of 3
      // are faults.
      read(c.text, 2);
      ADD_FAILURE() << "no error";
    } catch (const InstanceError& e) {
      // rfind with position 0 tests only whether the message starts with the expected text, so a
      // reader may add detail after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0U) << e.what();
    }
  }
}

}  // namespace

}  // namespace mospp
