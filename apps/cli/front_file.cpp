// Reading an exact front from mospp_solve's CSV.
#include "front_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>
#include <system_error>

#include <mospp/instance.h>
#include "formats/reader_text.h"
#include "run_record.h"

namespace {

// The fields of a line between commas.
std::vector<std::string_view> fields_of(std::string_view line) {
  // The views point into `line` and are valid only as long as its text. There is at least one
  // field: an empty line gives one empty field, and "1,2," gives three, the last empty.
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// Checks the data lines of one file against one query. It keeps references to the name and the
// query, so both must outlive it.
class FrontReader {
 public:
  FrontReader(const std::string& name, const Query& query, int vertex_count)
      : name_(name), query_(query), vertex_count_(vertex_count) {}

  Label point(std::string_view line, std::int64_t number) {
    // Set before any check, because fail() puts this number in its message.
    line_ = number;
    const std::vector<std::string_view> fields = fields_of(line);
    if (fields.size() != 3)
      fail("expected the three fields 'first,second,path', found " + std::to_string(fields.size()) + ": " +
           quoted(line));
    const float first = cost(fields[0], "first");
    const float second = cost(fields[1], "second");
    // The path is checked but not kept; the label holds the two costs alone.
    check_path(fields[2]);
    return {first, second};
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw InstanceError(name_, line_, what); }

  float cost(std::string_view text, const char* field) const {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "1.5x" ends early and is
    // refused. The test for empty text is needed because there the end equals the start.
    const bool complete = !text.empty() && end == text.data() + text.size();
    // A well-formed number such as 1e99 is read to its end but does not fit a float, so it gets
    // its own message before the general one.
    if (complete && ec == std::errc::result_out_of_range)
      fail("the cost " + quoted(text) + " in the field '" + field + "' is out of the range of a 32-bit float");
    if (!complete || ec != std::errc() || std::isnan(value))
      fail("the field '" + std::string(field) + "' is not a number: " + quoted(text));
    // signbit also refuses "-0", which a comparison with zero would let through.
    if (std::signbit(value)) fail("the cost " + quoted(text) + " in the field '" + field + "' is negative");
    return value;
  }

  // Vertex numbers 1..n separated by single spaces, from the origin to the
  // destination.
  void check_path(std::string_view text) const {
    std::vector<int> vertices;
    // The bound is <= so that an empty field or a trailing space yields one more, empty word,
    // which is refused. "3 7" ends with start at 4, past its size of 3. After the loop `vertices`
    // thus has at least one entry.
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t space = std::min(text.find(' ', start), text.size());
      const std::string_view word = text.substr(start, space - start);
      int v = 0;
      const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
      if (word.empty() || ec != std::errc() || end != word.data() + word.size())
        fail("the field 'path' is not a list of vertex numbers: " + quoted(text));
      if (v < 1 || v > vertex_count_)
        fail("vertex number " + quoted(word) + " in the field 'path' is outside 1.." + std::to_string(vertex_count_));
      vertices.push_back(v);
      start = space + 1;
    }
    // The query's vertices are 0-based, so origin 0 must appear as 1. Between the ends only the
    // range of the numbers is checked, not whether arcs join them.
    const int from = vertices.front(), to = vertices.back();
    if (from != query_.origin + 1 || to != query_.destination + 1)
      fail("the path runs from vertex " + std::to_string(from) + " to vertex " + std::to_string(to) +
           ", but the query is from " + std::to_string(query_.origin + 1) + " to " +
           std::to_string(query_.destination + 1));
  }

  const std::string& name_;
  const Query& query_;
  int vertex_count_;
  std::int64_t line_ = 0;
};

// The points that no other point dominates or equals, ascending by first.
std::vector<Label> non_dominated(std::vector<Label> points) {
  // The sweep needs ascending first costs: a point then stays only if its second cost is strictly
  // below that of the last one kept. (3,4), (1,5), (2,3) sort to (1,5), (2,3), (3,4), and (3,4) is
  // dropped because 4 is not below 3. Equal points are dropped by the same test.
  std::sort(points.begin(), points.end());
  std::vector<Label> front;
  for (const Label& p : points)
    if (front.empty() || p.second < front.back().second) front.push_back(p);
  return front;
}

}  // namespace

// Reads in one pass: record lines, then the header, then the points. `check_record` may be empty;
// otherwise it runs at the header, before any point is read, so by throwing it can stop the
// reading there.
FrontFile read_front_file(const std::string& path, const Query& query, int vertex_count,
                          const std::function<void(const RecordedMembers&)>& check_record) {
  std::ifstream in = open_input_file(path);
  FrontReader reader(path, query, vertex_count);
  FrontFile file;
  std::vector<Label> points;
  std::int64_t number = 0;
  bool header = false;
  for (std::string line; std::getline(in, line);) {
    // Counts blank and record lines too, so that messages give the line's place in the file.
    ++number;
    // Accepts files with CRLF line ends; a '\r' left in place would spoil the header comparison
    // and the last path number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!header) {
      // The record of the run that wrote the file (run_record.h).
      std::pair<std::string, std::string> member;
      // Record lines count only before the header. A '#' line that comment_member does not take
      // goes on to the header comparison and is refused there.
      if (!line.empty() && line.front() == '#' && comment_member(std::string_view(line).substr(1), member)) {
        file.recorded.push_back({number, std::move(member.first), std::move(member.second)});
        continue;
      }
      if (line != front_file_header)
        throw InstanceError(
            path, number,
            "expected the header '" + std::string(front_file_header) + "', not " + quoted(std::string_view(line)));
      header = true;
      if (check_record) check_record(file.recorded);
      continue;
    }
    if (line.empty()) continue;
    points.push_back(reader.point(line, number));
  }
  // getline ends the loop alike at the end of the file and on a failed read. This test comes
  // before the one for the header, so that a read error is not reported as an empty file.
  if (in.bad()) throw InstanceError(path, number + 1, "read error");
  if (!header)
    throw InstanceError(path, 1, "the file is empty: expected the header '" + std::string(front_file_header) + "'");
  // Counts the points as read, dominated and repeated ones included, and must come before they are
  // moved away.
  file.rows = points.size();
  file.front = non_dominated(std::move(points));
  return file;
}
