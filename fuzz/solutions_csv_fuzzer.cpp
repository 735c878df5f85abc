// Fuzz target: arbitrary bytes as a solutions CSV read back as a front, for
// a graph whose vertex count the first byte picks (2..257), from its first
// vertex to its last; the record in comment lines or in columns after the
// path. Every input must either give points whose costs are
// non-negative finite numbers (never -0), with every comment line's key and value as the
// format allows, or end in an InstanceError naming the input and a line;
// any other outcome is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <mospp/solutions_csv.h>

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_solutions_csv: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int n = data[0] + 2;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::istringstream in(text);
  std::vector<SolutionsCsvComment> comments;
  try {
    const std::vector<Label> points = read_solutions_csv(in, "fuzz", n, 0, n - 1, &comments);
    for (const Label& point : points) {
      if (!(point.first >= 0) || !(point.second >= 0)) finding("a cost that is negative or not a number");
      if (!std::isfinite(point.first) || !std::isfinite(point.second)) finding("a cost that is not finite");
      if (std::signbit(point.first) || std::signbit(point.second)) finding("a cost of -0");
    }
    for (const SolutionsCsvComment& comment : comments) {
      if (comment.key.empty() || comment.key.find(": ") != std::string::npos)
        finding("a comment key the format refuses");
      if (comment.value.find_first_of("\r\n") != std::string::npos) finding("a line end inside a comment's value");
    }
  } catch (const InstanceError& e) {
    if (std::string(e.what()).rfind("fuzz:", 0) != 0) finding(std::string("an error that names no input: ") + e.what());
  }
  return 0;
}

}  // namespace mospp
