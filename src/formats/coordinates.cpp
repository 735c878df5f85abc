// The reader of DIMACS coordinate files.
#include <mospp/coordinates.h>

#include <mospp/input.h>
#include "formats/reader_text.h"

namespace mospp {

namespace {

// One pass over the text: the problem line sizes the arrays, each vertex line then fills one slot,
// and completeness is checked at the end. An object serves for a single read, since the positions
// are moved out and problem_line_ stays set.
class CoordinateReader {
 public:
  CoordinateReader(const std::string& name, int vertex_count) : name_(name), n_(vertex_count) {}

  std::vector<VertexPosition> read(std::istream& in) {
    const std::string text = read_all(in, name_);
    LineCursor lines(text);
    std::string_view line;
    while (lines.next(line)) {
      line_ = lines.number();
      const LineTokens<5> fields(line);
      if (fields.count == 0 || fields.token[0] == "c") continue;
      if (fields.token[0] == "p")
        problem(fields);
      else if (fields.token[0] == "v")
        vertex(fields);
      else
        fail("unknown line type " + quoted(fields.token[0]) + " (a coordinate file holds 'c', 'p' and 'v' lines)");
    }
    if (problem_line_ == 0) fail("no problem line 'p aux sp co N'");
    // A repeated vertex is refused on its line, so given_ counts distinct vertices and equals n_
    // only when each has a position.
    if (given_ != static_cast<std::size_t>(n_)) {
      // The scan needs no bounds test, as seen_[n_] is true. With n_ = 3 and vertices 1 and 3
      // given, it stops at index 1 and the message names vertex 2.
      std::size_t missing = 0;
      while (seen_[missing]) ++missing;
      fail("no position for vertex " + std::to_string(missing + 1) + " (" + std::to_string(given_) + " of " +
           std::to_string(n_) + " vertices have one)");
    }
    // A member is not moved implicitly on return; without std::move the whole array would be
    // copied.
    return std::move(positions_);
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw InstanceError(name_, line_, what); }

  void problem(const LineTokens<5>& fields) {
    if (problem_line_ != 0) fail("a second problem line (the first is line " + std::to_string(problem_line_) + ")");
    // The last token is parsed only when all five fields are there; otherwise count stays empty.
    const std::optional<int> count = fields.count == 5 ? whole_integer<int>(fields.token[4]) : std::nullopt;
    if (fields.count != 5 || fields.token[1] != "aux" || fields.token[2] != "sp" || fields.token[3] != "co" || !count)
      fail("the problem line of a coordinate file must read 'p aux sp co N'");
    if (*count != n_)
      fail("the problem line declares " + std::to_string(*count) + " vertices, but the graph has " +
           std::to_string(n_));
    problem_line_ = line_;
    positions_.assign(static_cast<std::size_t>(n_), VertexPosition{});
    seen_.assign(static_cast<std::size_t>(n_) + 1, false);  // a sentinel past the end
    seen_[static_cast<std::size_t>(n_)] = true;
  }

  void vertex(const LineTokens<5>& fields) {
    if (problem_line_ == 0) fail("a vertex line before the problem line 'p aux sp co N'");
    if (fields.count != 4) fail("a vertex line must read 'v ID LONGITUDE LATITUDE'");
    const std::optional<int> id = whole_integer<int>(fields.token[1]);
    if (!id || *id < 1 || *id > n_)
      fail("the vertex " + quoted(fields.token[1]) + " is not a vertex: the graph has vertices 1.." +
           std::to_string(n_));
    // IDs are 1-based in the file, so v lies in 0..n_-1 and never reaches the sentinel.
    const std::size_t v = static_cast<std::size_t>(*id - 1);
    if (seen_[v]) fail("a second position for vertex " + std::to_string(*id));
    positions_[v] =
        VertexPosition{degrees(fields.token[2], "longitude", 180), degrees(fields.token[3], "latitude", 90)};
    seen_[v] = true;
    ++given_;
  }

  // Both limits are inclusive: for a latitude, 90000000 passes and 90000001 is refused. The
  // largest product, 180 * 1000000, fits in 32 bits.
  std::int32_t degrees(std::string_view t, const char* what, std::int32_t most) const {
    const std::optional<std::int32_t> x = whole_integer<std::int32_t>(t);
    if (!x || *x < -most * 1000000 || *x > most * 1000000)
      fail(std::string("the ") + what + " " + quoted(t) + " is not an integer in millionths of a degree within -" +
           std::to_string(most) + ".." + std::to_string(most) + " degrees");
    return *x;
  }

  // Held by reference, so the caller's string must outlive the reader.
  const std::string& name_;
  int n_;
  // Starts at 1 so that a failure on a text without lines still names a line.
  std::int64_t line_ = 1;
  std::int64_t problem_line_ = 0;
  std::size_t given_ = 0;
  std::vector<VertexPosition> positions_;
  std::vector<bool> seen_;
};

}  // namespace

std::vector<VertexPosition> read_coordinates(std::istream& in, const std::string& name, int vertex_count) {
  return CoordinateReader(name, vertex_count).read(in);
}

std::vector<VertexPosition> read_coordinates_file(const std::string& path, int vertex_count) {
  std::ifstream in = open_input_file(path);
  return read_coordinates(in, path, vertex_count);
}

}  // namespace mospp
