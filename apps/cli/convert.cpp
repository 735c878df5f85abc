// Writers of the instance format and of DIMACS pairs, and the lengths that
// let an instance file hold a graph's second costs.
#include "convert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <mospp/number_text.h>

namespace {

// Appends to `out` in chunks, so that a large graph is not held twice.
class ChunkedText {
 public:
  explicit ChunkedText(std::ostream& out) : out_(out) {}
  // Writes what is left below the chunk size. The end of the text therefore reaches the stream
  // only when this object goes out of scope, and the stream must outlive it.
  ~ChunkedText() { out_ << buffer_; }
  std::string& text() { return buffer_; }
  void maybe_flush() {
    // Called after a record has been appended, so the buffer can pass the chunk size by that
    // record, and records are not split between writes.
    if (buffer_.size() >= chunk) {
      out_ << buffer_;
      buffer_.clear();
    }
  }

 private:
  static constexpr std::size_t chunk = std::size_t{1} << 16;
  std::ostream& out_;
  std::string buffer_;
};

}  // namespace

// The tail is the last vertex whose first_out is not above `index`. With first_out {0, 2, 2, 5},
// index 2 finds the 5 at position 3 and gives vertex 2, passing over vertex 1, which has no arcs.
// `index` must be below the number of arcs.
int tail_of(const ArcGraph& graph, std::size_t index) {
  const auto next = std::upper_bound(graph.first_out.begin(), graph.first_out.end(), index);
  return static_cast<int>(next - graph.first_out.begin()) - 1;
}

void write_dimacs_pair(std::ostream& first, std::ostream& second, const ArcGraph& graph, const std::string& comment) {
  ChunkedText a(first), b(second);
  const std::string problem =
      "p sp " + std::to_string(graph.vertex_count()) + ' ' + std::to_string(graph.arcs.size()) + '\n';
  for (ChunkedText* text : {&a, &b}) {
    if (!comment.empty()) text->text() += "c " + comment + '\n';
    text->text() += problem;
  }
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
      const ArcGraph::Arc& arc = graph.arcs[i];
      // Both files take the same start of the line, so line k of one describes the same arc as
      // line k of the other. Vertices are 0-based in the graph and 1-based in the text.
      const std::string ends = "a " + std::to_string(v + 1) + ' ' + std::to_string(arc.head + 1) + ' ';
      a.text() += ends + float_text(arc.cost.first) + '\n';
      b.text() += ends + float_text(arc.cost.second) + '\n';
      a.maybe_flush();
      b.maybe_flush();
    }
  }
}

InstanceLengths instance_lengths(const ArcGraph& graph) {
  InstanceLengths result;
  result.lengths.resize(graph.arcs.size());
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
      const float second = graph.arcs[i].cost.second;
      const float span = static_cast<float>(std::abs(graph.arcs[i].head - v));
      float length = second;
      // A zero cost needs no search: length 0 gives it for any span. A self-loop with another cost
      // skips the search as well and is counted as inexact.
      bool exact = second == 0.0f;
      if (!exact && span > 0.0f) {
        // The quotient, or one of the floats next to it, whose product with
        // the span rounds back to the cost.
        const float quotient = second / span;
        length = quotient;
        float down = quotient, up = quotient;
        // The first step tries the quotient itself, the next three the floats one, two and three
        // places away on each side, the lower one first. For cost 6 and span 3 the quotient 2 fits
        // at once. When none fits, `length` stays the quotient.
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
        // Arcs are visited in index order, so the first one counted has the lowest index.
        if (result.inexact++ == 0) result.first_inexact = i;
      }
      // For a self-loop `length` still holds the cost itself, which is no quotient, so 0 is stored
      // instead.
      result.lengths[i] = span > 0.0f ? length : 0.0f;
    }
  }
  return result;
}

// `lengths` is indexed like graph.arcs and must have an entry for each arc. A line break in
// `comment` would start a false record.
void write_instance(std::ostream& out, const ArcGraph& graph, const std::vector<float>& lengths,
                    const std::string& comment) {
  ChunkedText text(out);
  text.text() += std::to_string(graph.vertex_count());
  if (!comment.empty()) text.text() += ' ' + comment;
  text.text() += '\n';
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
      const ArcGraph::Arc& arc = graph.arcs[i];
      text.text() += std::to_string(v + 1) + ' ' + std::to_string(arc.head + 1) + ' ' + float_text(arc.cost.first) +
                     ' ' + float_text(lengths[i]) + '\n';
      text.maybe_flush();
    }
  }
}
