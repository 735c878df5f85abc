// DIMACS shortest-path pairs: the reader (one file per cost, arcs matched by
// end vertices) and the writer.
#include <mospp/dimacs.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <mospp/number_text.h>

#include "formats/arc_order.h"
#include "formats/reader_text.h"

namespace mospp {

namespace {

struct DimacsArc {
  int from;  // 1-based, as in the file
  int to;
  float weight;
  // The arc's line, saturated: a file of 2^32 lines would be 32 GiB. Kept
  // in 32 bits, the arcs of a road network take a third less memory.
  std::uint32_t line;
};

std::uint32_t saturated_line(std::int64_t line) {
  return static_cast<std::uint32_t>(std::min<std::int64_t>(line, std::numeric_limits<std::uint32_t>::max()));
}

struct DimacsFile {
  int vertex_count = 0;
  std::int64_t declared_arcs = 0;
  std::int64_t problem_line = 0;  // 0: none seen
  std::vector<DimacsArc> arcs;
  // Read as integers (read_dimacs_pair_integer_arcs): the weights that no
  // float holds exactly, by arc position, ascending; every other arc's
  // weight is its float. Empty otherwise.
  std::vector<std::pair<std::size_t, std::int64_t>> inexact;

  // The weight of arc i as an integer (read as integers).
  std::int64_t integer(std::size_t i) const {
    if (!inexact.empty()) {
      const auto at =
          std::lower_bound(inexact.begin(), inexact.end(), i,
                           [](const std::pair<std::size_t, std::int64_t>& e, std::size_t k) { return e.first < k; });
      if (at != inexact.end() && at->first == i) return at->second;
    }
    return static_cast<std::int64_t>(arcs[i].weight);
  }
  void add_integer(int from, int to, std::int64_t value, std::uint32_t line) {
    const float weight = static_cast<float>(value);
    if (static_cast<std::int64_t>(weight) != value) inexact.emplace_back(arcs.size(), value);
    arcs.push_back(DimacsArc{from, to, weight, line});
  }
};

class FileReader {
 public:
  FileReader(std::istream& in, const std::string& name, DimacsNotes* notes, bool integers = false)
      : in_(in), name_(name), notes_(notes), integers_(integers) {}

  DimacsFile read() {
    const std::string text = read_all(in_, name_);
    // Arc lines in one pass each; any other line found whole first.
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t end = quick_arc(text, pos);
      if (end == std::string::npos) {
        end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        bytes_left_ = static_cast<long long>(text.size() - end);
        line(std::string_view(text).substr(pos, end - pos));
      } else {
        ++line_;
      }
      pos = end + line_end_at(text, end);
    }
    if (file_.problem_line == 0) fail(line_, "no problem line 'p sp N M'");
    if (static_cast<std::int64_t>(file_.arcs.size()) != file_.declared_arcs)
      fail(file_.problem_line, "the problem line declares " + std::to_string(file_.declared_arcs) +
                                   " arcs, but the file holds " + std::to_string(file_.arcs.size()));
    return std::move(file_);
  }

 private:
  [[noreturn]] void fail(std::int64_t line, const std::string& what) const { throw InstanceError(name_, line, what); }

  // The first tokens of a line: a line type and at most four fields.
  using Tokens = LineTokens<5>;

  void line(std::string_view text) {
    ++line_;
    const Tokens tokens(text);
    if (tokens.count == 0 || tokens.token[0][0] == 'c') return;
    if (tokens.token[0] == "p") {
      problem(tokens);
    } else if (tokens.token[0] == "a") {
      arc(tokens);
    } else {
      fail(line_, "unknown line type " + quoted(tokens.token[0]) + ": expected 'c', 'p' or 'a'");
    }
  }

  void problem(const Tokens& line_tokens) {
    const std::string_view* tokens = line_tokens.token;
    if (file_.problem_line != 0)
      fail(line_, "a second problem line (the first is line " + std::to_string(file_.problem_line) + ")");
    if (line_tokens.count != 4) fail(line_, "the problem line must read 'p sp N M'");
    if (tokens[1] != "sp") fail(line_, "the problem type is " + quoted(tokens[1]) + ", not 'sp'");
    const std::optional<long long> vertices = whole_integer<long long>(tokens[2]);
    const std::optional<long long> arcs = whole_integer<long long>(tokens[3]);
    if (!vertices || *vertices < 1 || *vertices > INT_MAX)
      fail(line_, "the vertex count " + quoted(tokens[2]) + " is not an integer in 1.." + std::to_string(INT_MAX));
    if (!arcs || *arcs < 0) fail(line_, "the arc count " + quoted(tokens[3]) + " is not a non-negative integer");
    const long long n = *vertices, m = *arcs;
    // As in instance files, a vertex count whose reading and search would
    // not fit is refused at once.
    if (const auto problem =
            vertex_count_beyond_memory(tokens[2], static_cast<std::uint64_t>(n), vertex_bytes_for_maps()))
      fail(line_, *problem);
    if (const auto problem = vertex_count_far_above_arcs(tokens[2], static_cast<std::uint64_t>(n),
                                                         static_cast<std::uint64_t>(m), "declared arcs"))
      fail(line_, *problem);
    file_.vertex_count = static_cast<int>(n);
    file_.declared_arcs = m;
    file_.problem_line = line_;
    // Room for the declared arcs, but never for more than the rest of the
    // file can hold ("a 1 2 0" and a line end, 8 bytes each).
    constexpr long long least_arc_bytes = 8;
    file_.arcs.reserve(static_cast<std::size_t>(std::min<long long>(m, bytes_left_ / least_arc_bytes + 1)));
  }

  void arc(const Tokens& line_tokens) {
    const std::string_view* tokens = line_tokens.token;
    if (file_.problem_line == 0) fail(line_, "an arc line before the problem line");
    if (line_tokens.count != 4) fail(line_, "an arc line must read 'a U V W'");
    const int from = vertex(tokens[1]), to = vertex(tokens[2]);
    const std::string_view w = tokens[3];
    if (integers_) {
      const std::optional<long long> whole = whole_integer<long long>(w);
      if (!whole || *whole > largest_integer)
        fail(line_, "the weight " + quoted(w) + " is not a whole number in 0..2^62 (weights read as integers)");
      if (*whole < 0) fail(line_, "the weight " + quoted(w) + " is negative");
      file_.add_integer(from, to, *whole, saturated_line(line_));
      return;
    }
    const FloatToken weight = float_token(w);
    if (weight.complete && weight.error == std::errc::result_out_of_range) {
      // Out of range either way: beyond the largest float, or a number
      // other than 0 nearer to 0 than the smallest.
      if (is_real_text(w) && nearest_float(w) == 0.0f)
        fail(line_, "the weight " + quoted(w) +
                        " is too small for a 32-bit float: not 0, but nearer to 0 than the smallest positive float "
                        "(about 1.4e-45); DIMACS weights are integers");
      fail(line_, "the weight " + quoted(w) + " is too large for a 32-bit float");
    }
    if (!weight.complete || weight.error != std::errc() || !std::isfinite(weight.value))
      fail(line_, "the weight " + quoted(w) + " is not a number");
    if (weight.value < 0.0f) fail(line_, "the weight " + quoted(w) + " is negative");
    note_form(w, line_);
    // -0 is 0.
    file_.arcs.push_back(DimacsArc{from, to, weight.value + 0.0f, saturated_line(line_)});
  }

  // An arc line "a U V W" at `pos` of `text`, with blanks or tabs between
  // the fields, as nearly every line of a road network is, read in one pass:
  // gives the position of its line end (or of the text's end). Gives npos,
  // having read nothing, for anything else, which the general way reads with
  // the same result or refuses with its message.
  std::size_t quick_arc(std::string_view text, std::size_t pos) {
    constexpr std::size_t no = std::string_view::npos;
    if (file_.problem_line == 0 || pos + 1 >= text.size() || text[pos] != 'a' || !is_blank(text[pos + 1])) return no;
    std::size_t i = pos + 1;
    const auto blanks = [&] {
      const std::size_t start = i;
      while (i < text.size() && is_blank(text[i])) ++i;
      return i > start;
    };
    const auto number = [&](long long& value) {
      const std::size_t start = i;
      value = 0;
      while (i < text.size() && is_digit(text[i]) && i - start < 10) value = value * 10 + (text[i++] - '0');
      return i > start && value >= 1 && value <= file_.vertex_count;
    };
    long long from = 0, to = 0;
    if (!blanks() || !number(from) || !blanks() || !number(to) || !blanks()) return no;
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    const std::string_view w = text.substr(start, i - start);
    blanks();
    if (w.empty() || (i < text.size() && text[i] != '\n' && text[i] != '\r')) return no;
    float weight = 0.0f;
    if (integers_) {
      // Exact integers: up to 18 digits here, anything else the general way.
      if (w.size() > 18 || !std::all_of(w.begin(), w.end(), is_digit)) return no;
      std::int64_t value = 0;
      for (const char c : w) value = value * 10 + (c - '0');
      if (value > largest_integer) return no;
      file_.add_integer(static_cast<int>(from), static_cast<int>(to), value, saturated_line(line_ + 1));
      return i;
    }
    if (w.size() <= 7 && std::all_of(w.begin(), w.end(), is_digit)) {
      // Below 2^24: exact, as std::from_chars gives it.
      std::int32_t value = 0;
      for (const char c : w) value = value * 10 + (c - '0');
      weight = static_cast<float>(value);
    } else {
      const FloatToken token = float_token(w);
      if (!token.complete || token.error != std::errc() || !std::isfinite(token.value) || token.value < 0.0f) return no;
      note_form(w, line_ + 1);
      weight = token.value + 0.0f;  // -0 is 0
    }
    file_.arcs.push_back(DimacsArc{static_cast<int>(from), static_cast<int>(to), weight, saturated_line(line_ + 1)});
    return i;
  }

  static bool is_blank(char c) { return c == ' ' || c == '\t'; }

  // Counts a weight that is read but not in plain digits.
  void note_form(std::string_view w, std::int64_t line) {
    if (notes_ == nullptr || std::all_of(w.begin(), w.end(), is_digit)) return;
    if (notes_->weights_not_in_digits++ == 0) {
      notes_->first_file = name_;
      notes_->first_line = line;
      notes_->first_weight = std::string(w.substr(0, 40));
    }
  }

  int vertex(std::string_view t) const {
    const std::optional<long long> v = whole_integer<long long>(t);
    if (!v || *v < 1 || *v > file_.vertex_count)
      fail(line_, "vertex number " + quoted(t) + " is outside 1.." + std::to_string(file_.vertex_count));
    return static_cast<int>(*v);
  }

  // Weights read as integers stay below 2^62, so that the sums of the exact
  // solver, n times the largest, can be checked against 2^62.
  static constexpr std::int64_t largest_integer = std::int64_t{1} << 62;

  std::istream& in_;
  const std::string& name_;
  DimacsNotes* notes_;
  const bool integers_;
  std::int64_t line_ = 0;
  long long bytes_left_ = 0;  // after the line being read
  DimacsFile file_;
};

// Arc positions ordered by end vertices; arcs of one pair keep file order.
std::vector<std::uint32_t> by_end_vertices(const std::vector<DimacsArc>& arcs, int vertex_count) {
  return order_by_ends(
      arcs.size(), vertex_count, [&arcs](std::size_t i) { return arcs[i].from - 1; },
      [&arcs](std::size_t i) { return arcs[i].to; });
}

[[noreturn]] void no_counterpart(const DimacsArc& arc, int occurrence, const std::string& name,
                                 const std::string& other_name) {
  std::string what = "the arc " + std::to_string(arc.from) + " -> " + std::to_string(arc.to);
  if (occurrence > 1) what += " (occurrence " + std::to_string(occurrence) + " of that pair)";
  throw InstanceError(name, arc.line, what + " has no counterpart in '" + other_name + "'");
}

// Reads both files, matches their arcs, calls `vertices(n)` and hands the
// arcs to `arc(from, to, cost)` (0-based) ordered by end vertices, the arcs
// of one pair in file order.
// With `integers`, the weights are read as integers, and `arc` gets them as
// a fourth argument (first, second).
template <class VertexSink, class ArcSink>
void read_matched_arcs(std::istream& first, const std::string& first_name, std::istream& second,
                       const std::string& second_name, DimacsNotes* notes, VertexSink&& vertices, ArcSink&& arc,
                       bool integers = false) {
  const DimacsFile a = FileReader(first, first_name, notes, integers).read();
  const DimacsFile b = FileReader(second, second_name, notes, integers).read();
  const auto give = [&](std::size_t i, std::size_t j) {
    const DimacsArc& x = a.arcs[i];
    if constexpr (std::is_invocable_v<ArcSink, int, int, Label, std::pair<std::int64_t, std::int64_t>>)
      arc(x.from - 1, x.to - 1, Label{x.weight, b.arcs[j].weight}, std::pair{a.integer(i), b.integer(j)});
    else
      arc(x.from - 1, x.to - 1, Label{x.weight, b.arcs[j].weight});
  };
  if (a.vertex_count != b.vertex_count)
    throw InstanceError(second_name, b.problem_line,
                        "the problem line declares " + std::to_string(b.vertex_count) + " vertices, but '" +
                            first_name + "' declares " + std::to_string(a.vertex_count));

  vertices(a.vertex_count);
  // Files written together list the same arcs in the same order: then the
  // k-th arc of one is the k-th of the other, and one order serves both.
  const bool same_order = a.arcs.size() == b.arcs.size() && std::equal(a.arcs.begin(), a.arcs.end(), b.arcs.begin(),
                                                                       [](const DimacsArc& x, const DimacsArc& y) {
                                                                         return x.from == y.from && x.to == y.to;
                                                                       });
  if (same_order) {
    for (const std::uint32_t k : by_end_vertices(a.arcs, a.vertex_count)) give(k, k);
    return;
  }
  const std::vector<std::uint32_t> order_a = by_end_vertices(a.arcs, a.vertex_count);
  const std::vector<std::uint32_t> order_b = by_end_vertices(b.arcs, b.vertex_count);
  std::size_t i = 0, j = 0;
  int occurrence = 0;
  std::pair<int, int> previous{0, 0};
  // Walk both sorted lists together; the first pair that differs has no
  // counterpart on the side where it sorts lower.
  while (i < order_a.size() || j < order_b.size()) {
    const DimacsArc* x = i < order_a.size() ? &a.arcs[order_a[i]] : nullptr;
    const DimacsArc* y = j < order_b.size() ? &b.arcs[order_b[j]] : nullptr;
    const auto key = [](const DimacsArc* arc) { return std::pair(arc->from, arc->to); };
    const DimacsArc* lower = (y == nullptr || (x != nullptr && key(x) < key(y))) ? x : y;
    occurrence = key(lower) == previous ? occurrence + 1 : 1;
    if (x == nullptr || y == nullptr || key(x) != key(y)) {
      if (lower == x) no_counterpart(*x, occurrence, first_name, second_name);
      no_counterpart(*y, occurrence, second_name, first_name);
    }
    previous = key(x);
    give(order_a[i], order_b[j]);
    ++i;
    ++j;
  }
}

// The arcs of one pair of vertices that no other arc of the pair dominates,
// ascending by cost, each cost once: a staircase.
void keep_staircase(std::vector<ArcGraph::Arc>& arcs, std::size_t begin) {
  const auto first = arcs.begin() + static_cast<std::ptrdiff_t>(begin);
  if (arcs.end() - first < 2) return;
  std::sort(first, arcs.end(), [](const ArcGraph::Arc& x, const ArcGraph::Arc& y) { return x.cost < y.cost; });
  auto kept = first + 1;
  for (auto a = first + 1; a != arcs.end(); ++a)
    if (a->cost.second < (kept - 1)->cost.second) *kept++ = *a;
  arcs.erase(kept, arcs.end());
}

// The tails' first arcs of an ArcGraph filled from arcs that come tail by
// tail, and the runs of arcs between one pair of end vertices: each run is
// handed to a `keep` (by the index of its first arc) once it is complete, so
// that it can be cut to its staircase.
class PairRuns {
 public:
  explicit PairRuns(ArcGraph& graph) : graph_(graph) {}
  void vertices(int n) {
    n_ = n;
    graph_.first_out.reserve(static_cast<std::size_t>(n) + 1);
  }
  // Before the arc from `from` to `to` is added: where it begins a new pair,
  // `keep` with the run of the pair before, which is then complete.
  template <typename Keep>
  void arc(int from, int to, Keep&& keep) {
    if (from == tail_ && to == head_) return;
    keep(pair_begin_);
    start_tails_up_to(from);
    tail_ = from;
    head_ = to;
    pair_begin_ = graph_.arcs.size();
  }
  // After the last arc: `keep` for the last pair, and the tails to the end.
  template <typename Keep>
  void finish(Keep&& keep) {
    keep(pair_begin_);
    start_tails_up_to(n_);
  }

 private:
  // Every tail's first arc once the arcs before it are final.
  void start_tails_up_to(int v) {
    while (graph_.first_out.size() <= static_cast<std::size_t>(v))
      graph_.first_out.push_back(static_cast<std::uint32_t>(graph_.arcs.size()));
  }

  ArcGraph& graph_;
  int n_ = 0;
  int tail_ = -1, head_ = -1;  // of the arcs from pair_begin_ on
  std::size_t pair_begin_ = 0;
};

}  // namespace

Graph read_dimacs_pair(std::istream& first, const std::string& first_name, std::istream& second,
                       const std::string& second_name, DimacsNotes* notes) {
  Graph graph;
  read_matched_arcs(
      first, first_name, second, second_name, notes, [&graph](int n) { graph.resize(static_cast<std::size_t>(n)); },
      [&graph](int from, int to, Label cost) { graph[static_cast<std::size_t>(from)].emplace(to, cost); });
  return graph;
}

Graph read_dimacs_pair_files(const std::string& first_path, const std::string& second_path) {
  std::ifstream first = open_input_file(first_path);
  std::ifstream second = open_input_file(second_path);
  return read_dimacs_pair(first, first_path, second, second_path);
}

ArcGraph read_dimacs_pair_arcs(std::istream& first, const std::string& first_name, std::istream& second,
                               const std::string& second_name, DimacsNotes* notes) {
  ArcGraph graph;
  PairRuns runs(graph);
  const auto keep = [&graph](std::size_t begin) { keep_staircase(graph.arcs, begin); };
  read_matched_arcs(
      first, first_name, second, second_name, notes, [&runs](int vertices) { runs.vertices(vertices); },
      [&](int from, int to, Label cost) {
        runs.arc(from, to, keep);
        graph.arcs.push_back(ArcGraph::Arc{to, cost});
      });
  runs.finish(keep);
  return graph;
}

ArcGraph read_dimacs_pair_arcs_files(const std::string& first_path, const std::string& second_path,
                                     DimacsNotes* notes) {
  std::ifstream first = open_input_file(first_path);
  std::ifstream second = open_input_file(second_path);
  return read_dimacs_pair_arcs(first, first_path, second, second_path, notes);
}

ArcGraph read_dimacs_pair_integer_arcs(std::istream& first, const std::string& first_name, std::istream& second,
                                       const std::string& second_name,
                                       std::vector<std::pair<std::int64_t, std::int64_t>>& costs) {
  using Cost = std::pair<std::int64_t, std::int64_t>;
  struct IntegerArc {
    int head;
    Cost cost;
  };
  ArcGraph graph;
  costs.clear();
  PairRuns runs(graph);
  // The staircase of one pair of vertices (rare: most pairs have one arc),
  // judged on the integers; the floats follow them.
  const auto keep = [&](std::size_t begin) {
    if (costs.size() - begin < 2) return;
    std::vector<IntegerArc> pair;
    for (std::size_t k = begin; k < costs.size(); ++k) pair.push_back({graph.arcs[k].head, costs[k]});
    std::sort(pair.begin(), pair.end(), [](const IntegerArc& x, const IntegerArc& y) { return x.cost < y.cost; });
    std::size_t kept = begin;
    for (std::size_t j = 0; j < pair.size(); ++j) {
      if (j > 0 && !(pair[j].cost.second < costs[kept - 1].second)) continue;
      costs[kept] = pair[j].cost;
      graph.arcs[kept] = {pair[j].head,
                          {static_cast<float>(pair[j].cost.first), static_cast<float>(pair[j].cost.second)}};
      ++kept;
    }
    costs.resize(kept);
    graph.arcs.resize(kept);
  };
  read_matched_arcs(
      first, first_name, second, second_name, nullptr, [&runs](int vertices) { runs.vertices(vertices); },
      [&](int from, int to, Label cost, Cost integers) {
        runs.arc(from, to, keep);
        graph.arcs.push_back(ArcGraph::Arc{to, cost});
        costs.push_back(integers);
      },
      true);
  runs.finish(keep);
  return graph;
}

ArcGraph read_dimacs_pair_integer_arcs_files(const std::string& first_path, const std::string& second_path,
                                             std::vector<std::pair<std::int64_t, std::int64_t>>& costs) {
  std::ifstream first = open_input_file(first_path);
  std::ifstream second = open_input_file(second_path);
  return read_dimacs_pair_integer_arcs(first, first_path, second, second_path, costs);
}

void write_dimacs_pair(std::ostream& first, std::ostream& second, const ArcGraph& graph, const std::string& comment) {
  constexpr std::size_t block = std::size_t{1} << 16;
  std::string a, b;
  const auto flush = [&](std::size_t least) {
    if (a.size() < least && b.size() < least) return;
    first << a;
    second << b;
    a.clear();
    b.clear();
  };
  const std::string problem =
      "p sp " + std::to_string(graph.vertex_count()) + ' ' + std::to_string(graph.arcs.size()) + '\n';
  for (std::string* text : {&a, &b}) {
    if (!comment.empty()) *text += "c " + comment + '\n';
    *text += problem;
  }
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
      const ArcGraph::Arc& arc = graph.arcs[i];
      const std::string ends = "a " + std::to_string(v + 1) + ' ' + std::to_string(arc.head + 1) + ' ';
      a += ends + dimacs_weight_text(arc.cost.first) + '\n';
      b += ends + dimacs_weight_text(arc.cost.second) + '\n';
      flush(block);
    }
  }
  flush(0);
}

std::string dimacs_notes_warning(const DimacsNotes& notes) {
  if (notes.weights_not_in_digits == 0) return "";
  const std::int64_t k = notes.weights_not_in_digits;
  return notes.first_file + ":" + std::to_string(notes.first_line) + ": the weight " +
         mospp::quoted(notes.first_weight) +
         " is not written in plain digits; it is read here as the number it denotes, but DIMACS weights are "
         "integers in digits and other DIMACS solvers misread such a file (one that takes integers reads '2e+05' "
         "as 2); " +
         std::to_string(k) + (k == 1 ? " such weight" : " such weights") + " in all";
}

std::string dimacs_weight_text(float weight) {
  if (!std::isfinite(weight) || std::trunc(weight) != weight) return float_text(weight);
  if (std::fabs(weight) < 0x1p63f) return std::to_string(static_cast<std::int64_t>(weight));
  // Every float at or above 2^63 is an integer: its exact digits.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, weight, std::chars_format::fixed, 0);
  return std::string(buffer, result.ptr);
}

namespace {

void count_problem(DimacsWeightProblem& problem, std::size_t arc, int tail, int cost, float weight) {
  if (problem.arcs++ == 0) problem = {1, arc, tail, cost, weight};
}

}  // namespace

DimacsWeightCheck check_dimacs_weights(const ArcGraph& graph) {
  DimacsWeightCheck check;
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
      const Label cost = graph.arcs[i].cost;
      bool fraction = false, large = false, above_32 = false;
      int fraction_cost = 0, large_cost = 0, above_32_cost = 0;
      for (int k = 1; k >= 0; --k) {  // the first cost named where both are alike
        const float w = k == 0 ? cost.first : cost.second;
        if (!std::isfinite(w) || std::trunc(w) != w) {
          fraction = true;
          fraction_cost = k;
        } else if (std::fabs(static_cast<double>(w)) >= dimacs_weight_bound) {
          large = true;
          large_cost = k;
        } else if (std::fabs(static_cast<double>(w)) > largest_32_bit_dimacs_weight) {
          above_32 = true;
          above_32_cost = k;
        }
      }
      const auto weight = [&](int k) { return k == 0 ? cost.first : cost.second; };
      if (fraction) count_problem(check.not_integer, i, v, fraction_cost, weight(fraction_cost));
      if (large) count_problem(check.too_large, i, v, large_cost, weight(large_cost));
      if (above_32) count_problem(check.above_32_bits, i, v, above_32_cost, weight(above_32_cost));
    }
  }
  return check;
}

DimacsRounding round_dimacs_weights(ArcGraph& graph) {
  DimacsRounding rounding;
  for (int v = 0; v < graph.vertex_count(); ++v) {
    for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
      bool changed = false;
      for (int k = 0; k < 2; ++k) {
        float& w = k == 0 ? graph.arcs[i].cost.first : graph.arcs[i].cost.second;
        if (!std::isfinite(w) || std::trunc(w) == w) continue;
        const float rounded = std::round(w);
        const double change = std::fabs(static_cast<double>(rounded) - static_cast<double>(w));
        if (change > rounding.largest_change) {
          rounding.largest_change = change;
          rounding.first = {0, i, v, k, w};
        }
        w = rounded + 0.0f;
        changed = true;
      }
      if (changed) ++rounding.arcs;
    }
  }
  rounding.first.arcs = rounding.arcs;
  return rounding;
}

}  // namespace mospp
