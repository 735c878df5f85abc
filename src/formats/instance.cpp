// Instance files: the rules of a record, the reader and the writer.
#include <mospp/instance.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include <mospp/number_text.h>

#include "formats/arc_order.h"
#include "formats/instance_text.h"
#include "formats/reader_text.h"

namespace mospp {

namespace {

// The rules of a record's fields, for the reader and for the check of a
// skipped rest of a line alike. Each gives the field's value, or nothing
// when the field breaks its rule.

// A vertex number: an integer in 1..n.
std::optional<int> vertex_value(std::string_view t, int n) {
  if (!is_integer_text(t)) return std::nullopt;
  const long long v = clamped_integer(t);
  if (v < 1 || v > n) return std::nullopt;
  return static_cast<int>(v);
}

// A cost: a real that rounds to a finite, non-negative float.
std::optional<float> cost_value(std::string_view t) {
  if (!is_real_text(t)) return std::nullopt;
  const float value = nearest_float(t);
  if (!std::isfinite(value) || value < 0.0f) return std::nullopt;
  return value + 0.0f;  // -0 is 0
}

// The second cost of the arc from -> to: length * |to - from| in single
// precision, when it is finite.
std::optional<float> second_cost(float length, int from, int to) {
  const float second = length * static_cast<float>(std::abs(to - from));
  if (!std::isfinite(second)) return std::nullopt;
  return second;
}

// True when the first four fields of `text` (a part of one line) would be
// read as a record of a graph with n vertices.
bool holds_record(std::string_view text, int n) {
  const LineTokens<4> fields(text);
  if (fields.count < 4) return false;
  const auto from = vertex_value(fields.token[0], n);
  const auto to = vertex_value(fields.token[1], n);
  const auto distance = cost_value(fields.token[2]);
  const auto length = cost_value(fields.token[3]);
  return from && to && distance && length && second_cost(*length, *from, *to);
}

// Counts one more line of a kind in `count` and keeps the smallest in
// `first`.
void note(std::int64_t& count, std::int64_t& first, std::int64_t line) {
  if (count++ == 0 || line < first) first = line;
}

// Parses an instance and hands its vertex count and arc records to a sink:
// successor maps, or the records of a flat ArcGraph.
class Reader {
 public:
  // `text` must be null-terminated (a std::string's contents).
  Reader(std::string_view text, const std::string& name, ReadNotes& notes) : scan_(text), name_(name), notes_(notes) {}

  // Calls sink.vertices(n) once, then sink.arc(from, to, cost, line) for
  // every record in file order (0-based vertex indices, the record's first
  // line), then sink.count_problem(count text).
  template <class Sink>
  void read(Sink& sink) {
    if (!scan_.skip_space()) fail(scan_.line(), "the file is empty: expected the vertex count");
    const std::int64_t count_line = scan_.line();
    const std::string_view count_text = scan_.token();
    if (!is_integer_text(count_text)) fail("the vertex count is not an integer: " + quoted(count_text));
    const long long count = clamped_integer(count_text);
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
      const std::optional<float> second = second_cost(length, from, to);
      if (!second)
        fail(record_line, "the length " + quoted(length_text) + " times |to - from| = " +
                              std::to_string(std::abs(to - from)) + " is too large for a 32-bit float");
      if (scan_.line() != record_line) note(notes_.records_over_lines, notes_.first_record_over_lines, record_line);
      sink.arc(from - 1, to - 1, Label{distance, *second}, record_line);
      skip_rest_of_line(vertex_count);
    }
    if (const auto problem = sink.count_problem(count_text)) fail(count_line, *problem);
  }

 private:
  [[noreturn]] void fail(std::int64_t line, const std::string& what) const { throw InstanceError(name_, line, what); }
  [[noreturn]] void fail(const std::string& what) const { fail(scan_.line(), what); }

  // The format skips the rest of the count's line and of a record's line;
  // a rest that holds a further record is noted, since that record is lost,
  // and so is a rest that begins with a number, which looks like data.
  void skip_rest_of_line(int vertex_count) {
    const std::int64_t line = scan_.line();
    const std::string_view rest = scan_.rest_of_line();
    if (holds_record(rest, vertex_count)) {
      note(notes_.lost_record_lines, notes_.first_lost_record_line, line);
    } else if (const LineTokens<1> first(rest); first.count > 0 && is_real_text(first.token[0])) {
      note(notes_.stray_number_lines, notes_.first_stray_number_line, line);
    }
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
    const std::optional<int> v = vertex_value(t, vertex_count);
    if (!v)
      fail(std::string("vertex number ") + quoted(t) + " in the field '" + what + "' is outside 1.." +
           std::to_string(vertex_count));
    return *v;
  }

  float cost_field(const char* what, std::int64_t record_line, std::string_view* text = nullptr) {
    const std::string_view t = field(what, record_line);
    if (text != nullptr) *text = t;
    if (const std::optional<float> value = cost_value(t)) return *value;
    if (!is_real_text(t)) fail(std::string("the field '") + what + "' is not a number: " + quoted(t));
    if (!std::isfinite(nearest_float(t)))
      fail(std::string("the cost ") + quoted(t) + " in the field '" + what + "' is too large for a 32-bit float");
    fail(std::string("the cost ") + quoted(t) + " in the field '" + what + "' is negative");
  }

  TokenCursor scan_;
  const std::string& name_;
  ReadNotes& notes_;
};

// Arcs into successor maps; the first record of a pair wins.
struct GraphSink {
  static std::uint64_t bytes_per_vertex() { return vertex_bytes_for_maps(); }
  Graph graph;
  ReadNotes& notes;
  std::uint64_t records = 0;
  void vertices(int n) { graph.resize(static_cast<std::size_t>(n)); }
  void arc(int from, int to, Label cost, std::int64_t line) {
    ++records;
    if (!graph[static_cast<std::size_t>(from)].emplace(to, cost).second)
      note(notes.repeated_pair_records, notes.first_repeated_pair_line, line);
  }
  // The successor maps of the benchmark and of mospp_compare are refused a
  // vertex count far above their records' need as the tools' graphs are:
  // every one of those vertices would cost each run its copy of the maps and
  // the search's per-vertex state.
  std::optional<std::string> count_problem(std::string_view count_text) const {
    return vertex_count_far_above_arcs(count_text, graph.size(), records, "arc records");
  }
};

// Arcs into one flat array: the records in file order, then ordered by tail
// and head with the records of one pair in file order, and of those only the
// first kept: the same graph as flatten() of the successor maps, without the
// maps.
struct FlatSink {
  struct Record {
    int from;
    // The record's line, saturated (a file of 2^32 lines would be 16 GiB).
    std::uint32_t line;
    ArcGraph::Arc arc;
  };
  static std::uint64_t bytes_per_vertex() { return vertex_bytes_for_flat_reading(); }
  int n = 0;
  std::vector<Record> records;
  ReadNotes& notes;

  void vertices(int count) { n = count; }
  void arc(int from, int to, Label cost, std::int64_t line) {
    const auto saturated = static_cast<std::uint32_t>(std::min<std::int64_t>(line, UINT32_MAX));
    records.push_back(Record{from, saturated, ArcGraph::Arc{to, cost}});
  }
  // The tools' graphs are refused a vertex count far above their records'
  // need before any per-vertex array is made.
  std::optional<std::string> count_problem(std::string_view count_text) const {
    return vertex_count_far_above_arcs(count_text, static_cast<std::uint64_t>(n), records.size(), "arc records");
  }

  ArcGraph graph() {
    const std::vector<std::uint32_t> order = order_by_ends(
        records.size(), n, [this](std::size_t i) { return records[i].from; },
        [this](std::size_t i) { return records[i].arc.head; });
    ArcGraph flat;
    flat.first_out.assign(static_cast<std::size_t>(n) + 1, 0);
    flat.arcs.reserve(records.size());
    int tail = -1, head = -1;
    for (const std::uint32_t i : order) {
      const Record& r = records[i];
      if (r.from == tail && r.arc.head == head) {
        // A later record of the pair: the smallest line of those is the
        // first, as the records of a pair come in file order.
        note(notes.repeated_pair_records, notes.first_repeated_pair_line, r.line);
        continue;
      }
      tail = r.from;
      head = r.arc.head;
      flat.arcs.push_back(r.arc);
      ++flat.first_out[static_cast<std::size_t>(tail) + 1];
    }
    for (std::size_t v = 1; v < flat.first_out.size(); ++v) flat.first_out[v] += flat.first_out[v - 1];
    std::vector<Record>().swap(records);
    flat.arcs.shrink_to_fit();
    return flat;
  }
};

// The lines of `text` (ended by LF, CR LF or a CR alone) that hold a byte
// other than a blank: at least as many as the records the text holds.
std::size_t lines_with_text(std::string_view text) {
  std::size_t lines = 0;
  bool content = false;
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      lines += content ? 1 : 0;
      content = false;
    } else if (c != ' ' && c != '\t' && c != '\v' && c != '\f') {
      content = true;
    }
  }
  return lines + (content ? 1 : 0);
}

}  // namespace

Graph read_instance(std::istream& in, const std::string& name, ReadNotes* notes) {
  const std::string text = read_all(in, name);
  ReadNotes own;
  ReadNotes& kept = notes != nullptr ? *notes : own;
  GraphSink sink{Graph(), kept};
  Reader(text, name, kept).read(sink);
  return std::move(sink.graph);
}

Graph read_instance_file(const std::string& path, ReadNotes* notes) {
  std::ifstream in = open_input_file(path);
  return read_instance(in, path, notes);
}

ArcGraph instance_arcs_of_text(std::string text, const std::string& name, ReadNotes* notes) {
  ReadNotes own;
  ReadNotes& kept = notes != nullptr ? *notes : own;
  FlatSink sink{0, {}, kept};
  // One record per line, mostly: room for them at once, not by doubling;
  // but only for the lines that hold something, as every record begins on a
  // line of its own, so that blank lines reserve nothing.
  sink.records.reserve(lines_with_text(text));
  Reader(text, name, kept).read(sink);
  // The text goes before the flat form is built.
  std::string().swap(text);
  return sink.graph();
}

ArcGraph read_instance_arcs(std::istream& in, const std::string& name, ReadNotes* notes) {
  return instance_arcs_of_text(read_all(in, name), name, notes);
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

namespace {
constexpr std::size_t write_block = std::size_t{1} << 16;
}  // namespace

InstanceWriter::InstanceWriter(std::ostream& out, int vertex_count, std::string_view comment) : out_(out) {
  buffer_ = std::to_string(vertex_count);
  if (!comment.empty()) {
    buffer_ += ' ';
    buffer_ += comment;
  }
  buffer_ += '\n';
}

void InstanceWriter::record(int from, int to, float distance, float length) {
  buffer_ += std::to_string(from);
  buffer_ += ' ';
  buffer_ += std::to_string(to);
  buffer_ += ' ';
  // Never "-0", which other readers may take for a negative cost.
  buffer_ += float_text(distance + 0.0f);
  buffer_ += ' ';
  buffer_ += float_text(length + 0.0f);
  buffer_ += '\n';
  flush_if_full();
}

void InstanceWriter::record(int from, int to, std::int64_t distance, std::int64_t length) {
  buffer_ += std::to_string(from);
  buffer_ += ' ';
  buffer_ += std::to_string(to);
  buffer_ += ' ';
  buffer_ += std::to_string(distance);
  buffer_ += ' ';
  buffer_ += std::to_string(length);
  buffer_ += '\n';
  flush_if_full();
}

void InstanceWriter::flush_if_full() {
  if (buffer_.size() < write_block) return;
  out_ << buffer_;
  buffer_.clear();
}

void InstanceWriter::finish() {
  if (buffer_.empty()) return;
  out_ << buffer_;
  buffer_.clear();
}

InstanceLengths instance_lengths(const ArcGraph& graph) {
  InstanceLengths result;
  result.lengths.resize(graph.arcs.size());
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
      const float second = graph.arcs[i].cost.second;
      const float span = static_cast<float>(std::abs(graph.arcs[i].head - v));
      float length = second;
      bool exact = second == 0.0f;
      if (!exact && span > 0.0f) {
        // The quotient, or one of the floats next to it, whose product with
        // the span rounds back to the cost.
        const float quotient = second / span;
        length = quotient;
        float down = quotient, up = quotient;
        for (int step = 0; step < 4 && !exact; ++step) {
          for (const float candidate : {down, up}) {
            if (candidate * span == second) {
              length = candidate;
              exact = true;
              break;
            }
          }
          down = std::nextafter(down, 0.0f);
          up = std::nextafter(up, INFINITY);
        }
      }
      if (!exact) {
        if (result.inexact++ == 0) result.first_inexact = i;
      }
      result.lengths[i] = span > 0.0f ? length : 0.0f;
    }
  }
  return result;
}

void write_instance(std::ostream& out, const ArcGraph& graph, const std::vector<float>& lengths,
                    const std::string& comment) {
  InstanceWriter writer(out, graph.vertex_count(), comment);
  for (int v = 0; v < graph.vertex_count(); ++v)
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i)
      writer.record(v + 1, graph.arcs[i].head + 1, graph.arcs[i].cost.first, lengths[i]);
  writer.finish();
}

std::vector<std::string> read_warnings(const std::string& name, const ReadNotes& notes) {
  std::vector<std::string> warnings;
  if (std::string lost = lost_record_warning(name, notes); !lost.empty()) warnings.push_back(std::move(lost));
  const auto add = [&](std::int64_t count, std::int64_t first, const std::string& what, const char* one,
                       const char* many) {
    if (count == 0) return;
    warnings.push_back(name + ":" + std::to_string(first) + ": " + what + "; " + std::to_string(count) + " " +
                       (count == 1 ? one : many) + " in all");
  };
  add(notes.repeated_pair_records, notes.first_repeated_pair_line,
      "a further record of an ordered pair of vertices, which has no effect (the first record of a pair decides "
      "its arc)",
      "such record", "such records");
  add(notes.records_over_lines, notes.first_record_over_lines,
      "a record whose fields run over more than one line (a record missing a field takes the next line's first "
      "number)",
      "such record", "such records");
  add(notes.stray_number_lines, notes.first_stray_number_line,
      "the skipped rest of the line begins with a number but holds no complete record (one record a line, four "
      "fields)",
      "such line", "such lines");
  return warnings;
}

}  // namespace mospp
