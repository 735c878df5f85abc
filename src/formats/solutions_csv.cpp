// Solutions as CSV: the writer and the reader.
#include <mospp/solutions_csv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <mospp/number_text.h>

#include "formats/reader_text.h"

namespace mospp {

namespace {

// The fields of a line between commas.
std::vector<std::string_view> fields_of(std::string_view line) {
  // The fields are views into the line and live no longer than its text. Empty fields count:
  // "a,,b" gives three, "a," gives two and an empty line gives one.
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// Checks one solution row at a time and keeps only its two costs; the path is verified against the
// query and then dropped. The origin and destination are held 0-based, while the numbers in the
// text are 1-based. The name is held by reference and must outlive the reader.
class RowReader {
 public:
  RowReader(const std::string& name, int vertex_count, int origin, int destination)
      : name_(name), vertex_count_(vertex_count), origin_(origin), destination_(destination) {}

  Label point(std::string_view line, std::int64_t number) {
    // Set before anything can fail, because fail() takes the line of its message from here.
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
    // Tested before the general case, so that "1e99" is reported as too large and not as text that
    // is no number.
    if (value.complete && value.error == std::errc::result_out_of_range)
      fail("the cost " + quoted(text) + " in the field '" + field + "' is out of the range of a 32-bit float");
    // from_chars reads "nan" without an error, and every comparison with NaN is false, so the test
    // for negative costs below would let it through.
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
    // The bound includes text.size(), so an empty path or a space at the end yields an empty word,
    // which is then refused. For "3 7 5" the starts are 0, 2 and 4, then 6 ends the loop with from
    // = 3 and to = 5.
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
    // Only the ends are compared with the query; whether the vertices between them are joined by
    // arcs is not tested here. A path of one vertex fits a query whose origin is its destination.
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

// The CSV fields of `line`: separated by commas, each possibly in double
// quotes (a quote inside doubled); nothing when a quoted field is not
// closed or is followed by anything but a comma.
std::optional<std::vector<std::string>> csv_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (true) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') {
          // A doubled quote is one quote of the content, and a single one closes the field: "x""y"
          // in quotes reads as x"y. The second quote is skipped here, or it would be taken for the
          // closing one.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += line[i];
      }
      // After the closing quote only a comma or the end may follow, so "a"b is refused. A quote
      // inside an unquoted field is an ordinary character.
      if (i < line.size() && line[i] != ',') return std::nullopt;
    } else {
      const std::size_t comma = std::min(line.find(',', i), line.size());
      field = std::string(line.substr(i, comma - i));
      i = comma;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return fields;
    // After a comma at the very end the loop runs once more and adds an empty field, so "a," has
    // two fields, as in fields_of().
    ++i;  // the comma
  }
}

// Whether `t` is a JSON number: an optional '-', an integer part without
// leading zeros, an optional fraction and exponent.
bool is_json_number(std::string_view t) {
  std::size_t i = 0;
  // Moves the shared position past a run of digits and returns its length, so each part of the
  // number can demand at least one.
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    return i - start;
  };
  if (i < t.size() && t[i] == '-') ++i;
  const std::size_t start = i;
  const std::size_t whole = digits();
  // A lone 0 is allowed, as in "0.5", but "007" is not a number in JSON. Such a cell becomes a
  // string and keeps its zeros.
  if (whole == 0 || (whole > 1 && t[start] == '0')) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == t.size();
}

// A record cell as the JSON text of the member it stands for: empty is
// null, true, false and numbers stand as they are, anything else is a
// string.
std::string json_text_of_cell(const std::string& cell) {
  if (cell.empty()) return "null";
  if (cell == "true" || cell == "false" || is_json_number(cell)) return cell;
  std::string text = "\"";
  for (const char c : cell) {
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      constexpr char hex[] = "0123456789abcdef";
      text += "\\u00";
      text += hex[static_cast<unsigned char>(c) >> 4];
      text += hex[c & 0xf];
    } else {
      text += c;
    }
  }
  return text + '"';
}

}  // namespace

void write_solutions_csv(std::ostream& out, const SolutionSet& solutions,
                         const std::vector<SolutionsCsvComment>& comments) {
  std::string text;
  // Keys and values go out unescaped. The reader takes one comment a line and ends the key at the
  // first ": ", so a line end in either, or ": " in a key, would not read back as written.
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
      // Paths hold 0-based vertices; the file numbers them from 1, as RowReader expects.
      text += std::to_string(path[i] + 1);
    }
    text += '\n';
    // Out in blocks, so that a large front is not held twice.
    if (text.size() >= (std::size_t{1} << 16)) {
      out << text;
      text.clear();
    }
  }
  // Writes what has gathered since the last full block, which for a small set is the whole file.
  out << text;
}

std::vector<Label> read_solutions_csv(
    std::istream& in, const std::string& name, int vertex_count, int origin, int destination,
    std::vector<SolutionsCsvComment>* comments,
    const std::function<void(const std::vector<SolutionsCsvComment>&)>& check_comments) {
  // The cursor and each line are views into this string, so it has to stay alive and unchanged
  // until the function returns.
  const std::string text = read_all(in, name);
  const std::string header(solutions_csv_header);
  LineCursor lines(text);
  std::string_view line;
  std::vector<SolutionsCsvComment> read_comments;
  bool any = false;
  // The loop ends on the first line that is no comment, with any true and the line still to be
  // tested as the header, or at the end of the text with any false.
  while ((any = lines.next(line)) && !line.empty() && line.front() == '#') {
    const std::size_t colon = line.find(": ");
    // Takes "# KEY: VALUE" with a key that is not empty; other comment lines are skipped without
    // an error. In "# seed: 7" the colon is at 6, so the key is the 4 characters from 2 and the
    // value starts at 8.
    if (line.size() > 2 && line[1] == ' ' && colon != std::string_view::npos && colon > 2)
      read_comments.push_back(
          {lines.number(), std::string(line.substr(2, colon - 2)), std::string(line.substr(colon + 2))});
  }
  if (!any) {
    // Number 0 means that not even one line was read. Otherwise there were only comments, and the
    // error names the line after the last.
    if (lines.number() == 0) throw InstanceError(name, 1, "the file is empty: expected the header '" + header + "'");
    throw InstanceError(name, lines.number() + 1, "expected the header '" + header + "' after the comment lines");
  }
  // The size is tested first, so that the index of the comma exists.
  const bool record_columns =
      line.size() > header.size() && line.substr(0, header.size()) == header && line[header.size()] == ',';
  if (line != solutions_csv_header && !record_columns)
    throw InstanceError(name, lines.number(), "expected the header '" + header + "', not " + quoted(line));
  RowReader reader(name, vertex_count, origin, destination);
  std::vector<Label> points;
  if (!record_columns) {
    // The check runs before any row is parsed, so a caller can reject the file by its comments
    // first. It must also come before the move, which empties the list.
    if (check_comments) check_comments(read_comments);
    if (comments != nullptr) *comments = std::move(read_comments);
    while (lines.next(line))
      if (!line.empty()) points.push_back(reader.point(line, lines.number()));
    return points;
  }
  // The record in columns after the path, the same in every row: its
  // members are the cells of the first row.
  std::vector<std::string> names;
  for (std::string_view rest = line.substr(header.size() + 1);;) {
    const std::size_t comma = std::min(rest.find(','), rest.size());
    names.emplace_back(rest.substr(0, comma));
    // An empty name also comes from a comma at the end of the header. A name with ": " could not
    // stand as a key in the comment form, where the key ends there. The names already include the
    // refused one, so the first extra column is reported as column 4.
    if (names.back().empty() || names.back().find(": ") != std::string::npos)
      throw InstanceError(name, lines.number(),
                          "the header's column " + std::to_string(3 + names.size()) + " " +
                              quoted(std::string_view(names.back())) + " is no name of a record member");
    if (comma == rest.size()) break;
    rest = rest.substr(comma + 1);
  }
  bool first_row = true;
  while (lines.next(line)) {
    if (line.empty()) continue;
    // first, second and path hold no comma or quote; the cells after them
    // may be quoted.
    std::size_t end = std::string_view::npos;
    // Finds the third comma, where the record begins. In "1,2,1 5,x" the commas are at 1, 3 and 7:
    // the point is the first 7 characters and the cells start at 8. With fewer than three commas
    // end is npos and the row is refused below.
    for (std::size_t k = 0, from = 0; k < 3; ++k, from = end + 1)
      if ((end = line.find(',', from)) == std::string_view::npos) break;
    const std::optional<std::vector<std::string>> cells =
        end == std::string_view::npos ? std::nullopt : csv_fields(line.substr(end + 1));
    if (!cells || cells->size() != names.size())
      throw InstanceError(name, lines.number(),
                          "expected the " + std::to_string(3 + names.size()) +
                              " fields of the header, found another number: " + quoted(line));
    // Only the first row supplies the record; later rows are checked for their number of cells.
    // The record is handed to the check before this row's costs and path are parsed, so the check
    // comes first here too.
    if (first_row) {
      first_row = false;
      for (std::size_t k = 0; k < names.size(); ++k)
        read_comments.push_back({lines.number(), names[k], json_text_of_cell((*cells)[k])});
      if (check_comments) check_comments(read_comments);
    }
    // The row of a query without a solution: the record alone.
    const std::string_view data = line.substr(0, end);
    // Comes after the record is taken, because such a row can be the only one and still carries
    // the record.
    if (data == ",,") continue;
    points.push_back(reader.point(data, lines.number()));
  }
  // With no data row the check has not run yet, so it runs here on the comment lines alone.
  if (first_row && check_comments) check_comments(read_comments);
  if (comments != nullptr) *comments = std::move(read_comments);
  return points;
}

}  // namespace mospp
