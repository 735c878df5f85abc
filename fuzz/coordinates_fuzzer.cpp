// Fuzz target: arbitrary bytes as a DIMACS coordinate file, for a graph
// whose vertex count the first byte picks (1..256). Every input must either
// give one position per vertex, each within the range of degrees, or end in
// an InstanceError naming the input and a line; any other outcome is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <mospp/coordinates.h>
#include <mospp/input.h>

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_coordinates: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int n = data[0] + 1;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::istringstream in(text);
  try {
    const std::vector<VertexPosition> positions = read_coordinates(in, "fuzz", n);
    if (positions.size() != static_cast<std::size_t>(n)) finding("not one position per vertex");
    for (const VertexPosition& p : positions)
      if (p.longitude < -180000000 || p.longitude > 180000000 || p.latitude < -90000000 || p.latitude > 90000000)
        finding("a position outside the range of degrees");
  } catch (const InstanceError& e) {
    if (std::string(e.what()).rfind("fuzz:", 0) != 0) finding(std::string("an error that names no input: ") + e.what());
  }
  return 0;
}

}  // namespace mospp
