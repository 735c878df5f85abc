// Fuzz target: arbitrary bytes as OpenStreetMap XML. Every input must either
// become a road network that keeps the reader's promises (vertices by
// ascending OSM id, arcs sorted, one per pair, no self-loop, every vertex
// reaching every other) or end in an OsmError that names the input; any
// other outcome (a crash, another exception, undefined behaviour, a leak, a
// hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <mospp/osm.h>

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_osm_reader: %s\n", what.c_str());
  std::abort();
}

std::size_t reached(int n, const std::vector<RoadArc>& arcs, bool reverse) {
  std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
  for (const RoadArc& arc : arcs) next[reverse ? arc.to : arc.from].push_back(reverse ? arc.from : arc.to);
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  std::vector<int> stack = {0};
  seen[0] = true;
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

void check(const RoadNetwork& network) {
  const int n = static_cast<int>(network.osm_ids.size());
  if (n < 2) finding("fewer than two vertices");
  if (network.longitude.size() != network.osm_ids.size() || network.latitude.size() != network.osm_ids.size())
    finding("a coordinate list of the wrong length");
  for (int v = 1; v < n; ++v)
    if (network.osm_ids[v - 1] >= network.osm_ids[v]) finding("vertices not by ascending OSM id");
  for (std::size_t i = 0; i < network.arcs.size(); ++i) {
    const RoadArc& arc = network.arcs[i];
    if (arc.from < 0 || arc.from >= n || arc.to < 0 || arc.to >= n) finding("an arc end outside the vertices");
    if (arc.from == arc.to) finding("a self-loop");
    if (arc.metres < 0 || arc.tenths < 0) finding("a negative cost");
    if (i > 0 && std::pair(network.arcs[i - 1].from, network.arcs[i - 1].to) >= std::pair(arc.from, arc.to))
      finding("arcs not sorted, or two for one pair");
  }
  if (reached(n, network.arcs, false) != static_cast<std::size_t>(n) ||
      reached(n, network.arcs, true) != static_cast<std::size_t>(n))
    finding("not strongly connected");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = "fuzz.osm";
  try {
    check(read_osm_buffer(reinterpret_cast<const char*>(data), size, "osm", name));
  } catch (const OsmError& e) {
    if (std::string(e.what()).rfind(name + ":", 0) != 0)
      finding(std::string("an error that names no input: ") + e.what());
  }
  return 0;
}

}  // namespace mospp
