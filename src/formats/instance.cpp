// Instance reader: whitespace-separated fields, one arc record per line.
#include <mospp/instance.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "formats/reader_text.h"

InstanceError::InstanceError(const std::string& name, std::int64_t line, const std::string& what)
    : std::runtime_error(name + ":" + std::to_string(line) + ": " + what), line_(line) {}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign and one or more digits.
bool is_integer_text(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!is_digit(t[i])) return false;
  return true;
}

// Decimal notation: optional sign, digits with an optional fraction (at least
// one digit in all), optional exponent with at least one digit.
bool is_real_text(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  std::size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == t.size();
}

// Walks the text token by token, counting lines.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Skips white space, line ends included; false at the end of the text.
  // A line ends with a line feed, a carriage return and a line feed, or a
  // carriage return alone.
  bool skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) {
      if (text_[pos_] == '\n' || (text_[pos_] == '\r' && !line_feed_follows())) ++line_;
      ++pos_;
    }
    return pos_ < text_.size();
  }

  // Skips the rest of the current line and its line end; returns that rest.
  std::string_view rest_of_line() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    const std::string_view rest = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) {
      if (text_[pos_] == '\r' && line_feed_follows()) ++pos_;
      ++pos_;
      ++line_;
    }
    return rest;
  }

  // The next run of non-space characters; call after skip_space().
  std::string_view token() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::int64_t line() const { return line_; }

 private:
  bool line_feed_follows() const { return pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n'; }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::int64_t line_ = 1;
};

// The value of integer text, clamped to the range of long long. The text
// lies in a null-terminated buffer and is followed by white space or its
// end, so strtoll reads exactly the token without a copy.
long long integer_value(std::string_view t) {
  errno = 0;
  return std::strtoll(t.data(), nullptr, 10);
}

// The float nearest to real text. Up to seven digits without a sign or a
// fraction are an integer below 2^24, which converts exactly: the common case
// of generated files, done without strtof. As in integer_value, the token is
// followed by white space or the end of a null-terminated buffer.
float float_value(std::string_view t) {
  constexpr std::size_t exact_digits = 7;
  if (!t.empty() && t.size() <= exact_digits && std::all_of(t.begin(), t.end(), is_digit)) {
    std::int32_t value = 0;
    for (const char c : t) value = value * 10 + (c - '0');
    return static_cast<float>(value);
  }
  return std::strtof(t.data(), nullptr);
}

// The vertex number of `t` when it is one in 1..n.
std::optional<int> vertex_value(std::string_view t, int n) {
  if (!is_integer_text(t)) return std::nullopt;
  const long long v = integer_value(t);
  if (v < 1 || v > n) return std::nullopt;
  return static_cast<int>(v);
}

// The cost of `t` when it is a number that a record accepts.
std::optional<float> cost_value(std::string_view t) {
  if (!is_real_text(t)) return std::nullopt;
  const float value = float_value(t);
  if (!std::isfinite(value) || value < 0.0f) return std::nullopt;
  return value;
}

// True when the first four fields of `text` (a part of one line) would be
// read as a record of a graph with n vertices.
bool holds_record(std::string_view text, int n) {
  std::string_view fields[4];
  std::size_t pos = 0;
  for (std::string_view& field : fields) {
    while (pos < text.size() && is_space(text[pos])) ++pos;
    if (pos == text.size()) return false;
    const std::size_t start = pos;
    while (pos < text.size() && !is_space(text[pos])) ++pos;
    field = text.substr(start, pos - start);
  }
  const auto from = vertex_value(fields[0], n);
  const auto to = vertex_value(fields[1], n);
  const auto distance = cost_value(fields[2]);
  const auto length = cost_value(fields[3]);
  return from && to && distance && length && std::isfinite(*length * static_cast<float>(std::abs(*to - *from)));
}

// Parses an instance and hands its vertex count and arc records to a sink:
// successor maps, or the records of a flat ArcGraph.
class Reader {
 public:
  // `text` must be null-terminated (a std::string's contents).
  Reader(std::string_view text, const std::string& name, ReadNotes& notes) : scan_(text), name_(name), notes_(notes) {}

  // Calls sink.vertices(n) once, then sink.arc(from, to, cost) for every
  // record in file order (0-based vertex indices).
  template <class Sink>
  void read(Sink& sink) {
    if (!scan_.skip_space()) fail(scan_.line(), "the file is empty: expected the vertex count");
    const std::string_view count_text = scan_.token();
    if (!is_integer_text(count_text)) fail("the vertex count is not an integer: " + quoted(count_text));
    const long long count = integer_value(count_text);
    if (count < 1) fail("the vertex count must be at least 1, not " + quoted(count_text));
    if (count > INT_MAX) fail("the vertex count " + quoted(count_text) + " is larger than " + std::to_string(INT_MAX));
    const int vertex_count = static_cast<int>(count);
    // Refuse at once what could only end in swapping or in the system
    // killing the process.
    if (const auto problem =
            vertex_count_beyond_memory(count_text, static_cast<std::uint64_t>(count), Sink::bytes_per_vertex()))
      fail(*problem);
    sink.vertices(vertex_count);
    skip_rest_of_line(vertex_count);

    while (scan_.skip_space()) {
      const std::int64_t record_line = scan_.line();
      const int from = vertex_field("from", record_line, vertex_count);
      const int to = vertex_field("to", record_line, vertex_count);
      const float distance = cost_field("distance", record_line);
      std::string_view length_text;
      const float length = cost_field("length", record_line, &length_text);
      const float span = static_cast<float>(std::abs(to - from));
      const float second = length * span;
      if (!std::isfinite(second))
        fail(record_line, "the length " + quoted(length_text) + " times |to - from| = " +
                              std::to_string(std::abs(to - from)) + " is too large for a 32-bit float");
      sink.arc(from - 1, to - 1, Label{distance, second});
      skip_rest_of_line(vertex_count);
    }
  }

 private:
  [[noreturn]] void fail(std::int64_t line, const std::string& what) const { throw InstanceError(name_, line, what); }
  [[noreturn]] void fail(const std::string& what) const { fail(scan_.line(), what); }

  // The format skips the rest of the count's line and of a record's line;
  // a rest that holds a further record is noted, since that record is lost.
  void skip_rest_of_line(int vertex_count) {
    const std::int64_t line = scan_.line();
    if (!holds_record(scan_.rest_of_line(), vertex_count)) return;
    if (notes_.lost_record_lines++ == 0) notes_.first_lost_record_line = line;
  }

  // The next field of the record that began on `record_line`.
  std::string_view field(const char* what, std::int64_t record_line) {
    if (!scan_.skip_space())
      fail(record_line, std::string("incomplete record: the file ends before the field '") + what + "'");
    return scan_.token();
  }

  int vertex_field(const char* what, std::int64_t record_line, int vertex_count) {
    const std::string_view t = field(what, record_line);
    if (!is_integer_text(t)) fail(std::string("the field '") + what + "' is not an integer: " + quoted(t));
    const long long v = integer_value(t);
    if (v < 1 || v > vertex_count)
      fail(std::string("vertex number ") + quoted(t) + " in the field '" + what + "' is outside 1.." +
           std::to_string(vertex_count));
    return static_cast<int>(v);
  }

  float cost_field(const char* what, std::int64_t record_line, std::string_view* text = nullptr) {
    const std::string_view t = field(what, record_line);
    if (text != nullptr) *text = t;
    if (!is_real_text(t)) fail(std::string("the field '") + what + "' is not a number: " + quoted(t));
    const float value = float_value(t);
    if (!std::isfinite(value))
      fail(std::string("the cost ") + quoted(t) + " in the field '" + what + "' is too large for a 32-bit float");
    if (value < 0.0f) fail(std::string("the cost ") + quoted(t) + " in the field '" + what + "' is negative");
    return value;
  }

  Scanner scan_;
  const std::string& name_;
  ReadNotes& notes_;
};

// Arcs into successor maps; the first record of a pair wins.
struct GraphSink {
  static std::uint64_t bytes_per_vertex() { return vertex_bytes_for_maps(); }
  Graph graph;
  void vertices(int n) { graph.resize(static_cast<std::size_t>(n)); }
  void arc(int from, int to, Label cost) { graph[static_cast<std::size_t>(from)].emplace(to, cost); }
};

// Arcs into one flat array: the records in file order, then grouped by tail
// (a counting sort that keeps file order), each group sorted by head, and of
// the records of one pair only the first kept: the same graph as flatten()
// of the successor maps, without the maps.
struct FlatSink {
  struct Record {
    int from;
    ArcGraph::Arc arc;
  };
  static std::uint64_t bytes_per_vertex() { return vertex_bytes_for_flat_reading(); }
  int n = 0;
  std::vector<Record> records;

  void vertices(int count) { n = count; }
  void arc(int from, int to, Label cost) { records.push_back(Record{from, ArcGraph::Arc{to, cost}}); }

  ArcGraph graph() {
    if (records.size() > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many arcs");
    ArcGraph flat;
    std::vector<std::uint32_t> next(static_cast<std::size_t>(n) + 1, 0);
    for (const Record& r : records) ++next[static_cast<std::size_t>(r.from) + 1];
    for (std::size_t v = 1; v < next.size(); ++v) next[v] += next[v - 1];
    flat.first_out = next;
    flat.arcs.resize(records.size());
    for (const Record& r : records) flat.arcs[next[static_cast<std::size_t>(r.from)]++] = r.arc;
    std::vector<Record>().swap(records);
    std::vector<std::uint32_t>().swap(next);
    // Sort each group by head, keep the first record of a pair, close the gaps.
    std::uint32_t kept = 0;
    for (std::size_t v = 0; v < static_cast<std::size_t>(n); ++v) {
      const auto begin = flat.arcs.begin() + flat.first_out[v];
      const auto end = flat.arcs.begin() + flat.first_out[v + 1];
      std::stable_sort(begin, end, [](const ArcGraph::Arc& x, const ArcGraph::Arc& y) { return x.head < y.head; });
      const auto last =
          std::unique(begin, end, [](const ArcGraph::Arc& x, const ArcGraph::Arc& y) { return x.head == y.head; });
      flat.first_out[v] = kept;
      kept = static_cast<std::uint32_t>(std::move(begin, last, flat.arcs.begin() + kept) - flat.arcs.begin());
    }
    flat.first_out[static_cast<std::size_t>(n)] = kept;
    flat.arcs.resize(kept);
    flat.arcs.shrink_to_fit();
    return flat;
  }
};

// The whole stream as text. A stream that can seek (a file) is read into a
// buffer of its size at once; any other grows its buffer by doubling.
std::string read_text(std::istream& in, const std::string& name) {
  std::string text;
  const std::streampos start = in.tellg();
  if (start != std::streampos(-1) && in.seekg(0, std::ios::end)) {
    const std::streampos end = in.tellg();
    in.seekg(start);
    if (end != std::streampos(-1) && end > start) text.resize(static_cast<std::size_t>(end - start));
  }
  in.clear();
  constexpr std::size_t block = std::size_t{1} << 16;
  std::size_t size = 0;
  while (true) {
    if (size == text.size()) {
      if (in.peek() == std::char_traits<char>::eof()) break;
      text.resize(size + std::max(block, size));
    }
    in.read(text.data() + size, static_cast<std::streamsize>(text.size() - size));
    size += static_cast<std::size_t>(in.gcount());
    if (!in) break;
  }
  if (in.bad()) throw InstanceError(name, 1, "read error");
  text.resize(size);
  return text;
}

}  // namespace

std::ifstream open_input_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw InstanceOpenError("cannot open '" + path + "': " + std::strerror(errno));
  // A directory opens, but reading it fails, and its end position is no size.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored))
    throw InstanceOpenError("cannot open '" + path + "': " + std::strerror(EISDIR));
  return in;
}

Graph read_instance(std::istream& in, const std::string& name, ReadNotes* notes) {
  const std::string text = read_text(in, name);
  GraphSink sink;
  ReadNotes own;
  Reader(text, name, notes != nullptr ? *notes : own).read(sink);
  return std::move(sink.graph);
}

Graph read_instance_file(const std::string& path, ReadNotes* notes) {
  std::ifstream in = open_input_file(path);
  return read_instance(in, path, notes);
}

ArcGraph read_instance_arcs(std::istream& in, const std::string& name, ReadNotes* notes) {
  FlatSink sink;
  {
    const std::string text = read_text(in, name);
    // One record per line, mostly: room for them at once, not by doubling.
    auto lines = std::count(text.begin(), text.end(), '\n');
    if (lines == 0) lines = std::count(text.begin(), text.end(), '\r');
    sink.records.reserve(static_cast<std::size_t>(lines));
    ReadNotes own;
    Reader(text, name, notes != nullptr ? *notes : own).read(sink);
  }
  return sink.graph();
}

ArcGraph read_instance_arcs_file(const std::string& path, ReadNotes* notes) {
  std::ifstream in = open_input_file(path);
  return read_instance_arcs(in, path, notes);
}

std::string lost_record_warning(const std::string& name, const ReadNotes& notes) {
  if (notes.lost_record_lines == 0) return "";
  const std::int64_t k = notes.lost_record_lines;
  return name + ":" + std::to_string(notes.first_lost_record_line) +
         ": the rest of the line holds another record, which is skipped (one record a line, none on the count "
         "line); " +
         std::to_string(k) + (k == 1 ? " such line" : " such lines") + " in all";
}
