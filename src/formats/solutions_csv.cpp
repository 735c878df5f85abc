// Solutions as CSV: the writer and the reader.
#include <mospp/solutions_csv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include <mospp/number_text.h>

#include "formats/reader_text.h"

namespace {

// The fields of a line between commas.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

class RowReader {
 public:
  RowReader(const std::string& name, int vertex_count, int origin, int destination)
      : name_(name), vertex_count_(vertex_count), origin_(origin), destination_(destination) {}

  Label point(std::string_view line, std::int64_t number) {
    line_ = number;
    const std::vector<std::string_view> fields = fields_of(line);
    if (fields.size() != 3)
      fail("expected the three fields 'first,second,path', found " + std::to_string(fields.size()) + ": " +
           quoted(line));
    const float first = cost(fields[0], "first");
    const float second = cost(fields[1], "second");
    check_path(fields[2]);
    return {first, second};
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw InstanceError(name_, line_, what); }

  float cost(std::string_view text, const char* field) const {
    const FloatToken value = float_token(text);
    if (value.complete && value.error == std::errc::result_out_of_range)
      fail("the cost " + quoted(text) + " in the field '" + field + "' is out of the range of a 32-bit float");
    if (!value.complete || value.error != std::errc() || std::isnan(value.value))
      fail("the field '" + std::string(field) + "' is not a number: " + quoted(text));
    if (std::isinf(value.value))
      fail("the cost " + quoted(text) + " in the field '" + field +
           "' is not finite: no route costs infinity, and no quality figure can be measured against it");
    if (value.value < 0.0f) fail("the cost " + quoted(text) + " in the field '" + field + "' is negative");
    return value.value + 0.0f;  // -0 is 0
  }

  // Vertex numbers 1..n separated by single spaces, from the origin to the
  // destination.
  void check_path(std::string_view text) const {
    int from = 0, to = 0;
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t space = std::min(text.find(' ', start), text.size());
      const std::string_view word = text.substr(start, space - start);
      const std::optional<int> v = whole_integer<int>(word);
      if (!v) fail("the field 'path' is not a list of vertex numbers: " + quoted(text));
      if (*v < 1 || *v > vertex_count_)
        fail("vertex number " + quoted(word) + " in the field 'path' is outside 1.." + std::to_string(vertex_count_));
      if (start == 0) from = *v;
      to = *v;
      start = space + 1;
    }
    if (from != origin_ + 1 || to != destination_ + 1)
      fail("the path runs from vertex " + std::to_string(from) + " to vertex " + std::to_string(to) +
           ", but the query is from " + std::to_string(origin_ + 1) + " to " + std::to_string(destination_ + 1));
  }

  const std::string& name_;
  int vertex_count_;
  int origin_;
  int destination_;
  std::int64_t line_ = 0;
};

}  // namespace

void write_solutions_csv(std::ostream& out, const SolutionSet& solutions,
                         const std::vector<SolutionsCsvComment>& comments) {
  std::string text;
  for (const SolutionsCsvComment& comment : comments) text += "# " + comment.key + ": " + comment.value + '\n';
  text += solutions_csv_header;
  text += '\n';
  for (const auto& [label, path] : solutions) {
    text += float_text(label.first);
    text += ',';
    text += float_text(label.second);
    text += ',';
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (i > 0) text += ' ';
      text += std::to_string(path[i] + 1);
    }
    text += '\n';
    // Out in blocks, so that a large front is not held twice.
    if (text.size() >= (std::size_t{1} << 16)) {
      out << text;
      text.clear();
    }
  }
  out << text;
}

std::vector<Label> read_solutions_csv(
    std::istream& in, const std::string& name, int vertex_count, int origin, int destination,
    std::vector<SolutionsCsvComment>* comments,
    const std::function<void(const std::vector<SolutionsCsvComment>&)>& check_comments) {
  const std::string text = read_all(in, name);
  const std::string header(solutions_csv_header);
  LineCursor lines(text);
  std::string_view line;
  std::vector<SolutionsCsvComment> read_comments;
  bool any = false;
  while ((any = lines.next(line)) && !line.empty() && line.front() == '#') {
    const std::size_t colon = line.find(": ");
    if (line.size() > 2 && line[1] == ' ' && colon != std::string_view::npos && colon > 2)
      read_comments.push_back(
          {lines.number(), std::string(line.substr(2, colon - 2)), std::string(line.substr(colon + 2))});
  }
  if (!any) {
    if (lines.number() == 0) throw InstanceError(name, 1, "the file is empty: expected the header '" + header + "'");
    throw InstanceError(name, lines.number() + 1, "expected the header '" + header + "' after the comment lines");
  }
  if (line != solutions_csv_header)
    throw InstanceError(name, lines.number(), "expected the header '" + header + "', not " + quoted(line));
  if (check_comments) check_comments(read_comments);
  if (comments != nullptr) *comments = std::move(read_comments);
  RowReader reader(name, vertex_count, origin, destination);
  std::vector<Label> points;
  while (lines.next(line))
    if (!line.empty()) points.push_back(reader.point(line, lines.number()));
  return points;
}
