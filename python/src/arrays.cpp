// Checks of the module's arguments and the conversions at its boundary.
#include "arrays.h"

#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>

#include <mospp/number_text.h>

namespace mospp {

namespace mospp_python {

namespace {

std::string range_text(std::int64_t lo, std::int64_t hi) { return std::to_string(lo) + ".." + std::to_string(hi); }

// The name of the value's Python class without its module, as the error messages show it.
std::string type_name(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// The value as a Python int, or nothing when it is no integer or does not
// fit 64 bits (`overflow` tells which).
bool as_int64(py::handle value, const char* what, std::int64_t& out, bool& overflow) {
  // True and False are integers to Python, but no vertex or count.
  if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
    throw py::type_error(std::string(what) + " must be an integer, not " + type_name(value));
  // PyNumber_Index hands back a new reference, so it is stolen here and released on every way out.
  // It runs the object's own __index__, which lets integer scalars of other libraries pass and may
  // itself raise.
  const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
  if (!index) throw py::error_already_set();
  int too_large = 0;
  // A value outside 64 bits sets too_large and returns -1 without raising. A result of -1 can thus
  // be the number itself, an overflow or an error, and only PyErr_Occurred tells the error apart.
  const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &too_large);
  if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
  overflow = too_large != 0;
  out = v;
  // After an overflow `out` holds -1, which may lie inside a caller's range. Callers therefore
  // have to look at this result before they compare `out`.
  return !overflow;
}

// An array of `value` (numpy.asarray), or TypeError.
py::array array_of(py::handle value, const char* what) {
  // ensure gives an empty handle and clears the Python error when the conversion fails, so the
  // TypeError below is the only one raised. A plain number converts to an array of 0 dimensions
  // and is refused with it.
  py::array a = py::array::ensure(value);
  if (!a || a.ndim() == 0)
    throw py::type_error(std::string(what) + " must be an array or a sequence of numbers, not " + type_name(value));
  return a;
}

char kind_of(const py::array& a) { return a.dtype().kind(); }

std::string dtype_text(const py::array& a) { return py::str(a.dtype()); }

// A number as a message shows it.
template <class Real>
std::string number_text(Real x) {
  if constexpr (std::is_integral_v<Real>)
    return std::to_string(x);
  else
    return double_text(static_cast<double>(x));
}

// The float nearest to `x`, a real number, or an error that names it.
template <class Real>
float checked_float(Real x, const std::string& where, bool allow_negative) {
  if constexpr (std::is_floating_point_v<Real>) {
    if (std::isnan(x)) throw py::value_error(where + " is NaN");
    // The range is tested in the source type, before the cast, because a double beyond the range
    // of float has no defined conversion. Integers skip this block: even 2^64 is far below
    // FLT_MAX.
    if (!(std::fabs(x) <= static_cast<Real>(FLT_MAX)))
      throw py::value_error(where + " (" + number_text(x) + ") does not fit a finite 32-bit float");
  }
  // Unsigned sources have no negative values to test. A floating -0.0 is not below 0 and passes.
  if constexpr (std::is_signed_v<Real>)
    if (!allow_negative && x < 0) throw py::value_error(where + " (" + number_text(x) + ") is negative");
  // The one rounding step: the integer 16777217 (2^24 + 1) becomes 16777216, and a positive value
  // too small for a float becomes 0.
  return static_cast<float>(x);
}

// The values of a real array as floats, in C order, each rounded once to the
// nearest float and checked by checked_float; `where(i)` names element i in
// a message.
template <class Where>
std::vector<float> floats_of(const py::array& a, const char* what, bool allow_negative, Where where) {
  const char kind = kind_of(a);
  std::vector<float> out(static_cast<std::size_t>(a.size()));
  // An empty array returns before its dtype is looked at, so it passes whatever its element type.
  if (a.size() == 0) return out;
  // The argument is only a tag that picks Source. The array is brought to that type in contiguous
  // C order, so that p[i] is element i even for a strided or transposed input; `v` owns the memory
  // that `p` reads.
  const auto convert = [&]<class Source>(Source) {
    const auto v = py::array_t<Source, py::array::c_style | py::array::forcecast>::ensure(a);
    const Source* p = v.data();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = checked_float(p[i], where(i), allow_negative);
  };
  // Integers go through 64-bit integers and not through double, which would round large ones a
  // first time before the cast to float. Booleans, complex numbers and objects match no branch and
  // end in the TypeError.
  if (kind == 'i')
    convert(std::int64_t{});
  else if (kind == 'u')
    convert(std::uint64_t{});
  else if (kind == 'f' && a.itemsize() <= 8)
    convert(double{});  // float16, float32 and float64 are exact as doubles
  else if (kind == 'f')
    convert(static_cast<long double>(0));
  else
    throw py::type_error(std::string(what) + " must hold real numbers, not dtype " + dtype_text(a));
  return out;
}

}  // namespace

std::int64_t integer_in(py::handle value, const char* what, std::int64_t lo, std::int64_t hi) {
  std::int64_t v = 0;
  bool overflow = false;
  // The order of the tests matters: v is meaningful only once as_int64 has returned true. The
  // message prints the Python value itself, so an integer beyond 64 bits is still shown in full.
  if (!as_int64(value, what, v, overflow) || v < lo || v > hi)
    throw py::value_error(std::string(what) + ": " + std::string(py::str(value)) + " is not in " + range_text(lo, hi));
  return v;
}

// Turns a vertex number counted from 1 into an index counted from 0: with 5 vertices, 1 gives 0, 5
// gives 4, and 0 or 6 raises IndexError. The cast cannot overflow, since v is at most
// vertex_count.
int vertex_index(py::handle value, const char* what, int vertex_count) {
  std::int64_t v = 0;
  bool overflow = false;
  if (!as_int64(value, what, v, overflow) || v < 1 || v > vertex_count)
    throw py::index_error(std::string(what) + ": vertex " + std::string(py::str(value)) + " is not in " +
                          range_text(1, vertex_count));
  return static_cast<int>(v - 1);
}

// Negative values pass, because the search reads them as no limit; only what does not fit an int
// is refused.
int label_limit(py::handle value) { return static_cast<int>(integer_in(value, "max_size", INT_MIN, INT_MAX)); }

double time_limit_seconds(py::handle value) {
  // None becomes 0.0, the value that means no limit in Stop::seconds. A 0 given by the caller is
  // refused below, so it cannot turn into an unlimited search unnoticed.
  if (value.is_none()) return 0.0;
  const double seconds = PyFloat_AsDouble(value.ptr());
  // -1.0 is both a possible value and the error mark. The pending Python error has to be cleared
  // before another exception is thrown in its place.
  if (seconds == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::type_error("time_limit must be a number of seconds or None, not " + type_name(value));
  }
  if (!std::isfinite(seconds) || seconds <= 0.0)
    throw py::value_error("time_limit: " + std::string(py::str(value)) + " is not a number of seconds above 0");
  return seconds;
}

std::string path_argument(py::handle value, const char* what) {
  const py::module_ os = py::module_::import("os");
  py::object path;
  try {
    path = os.attr("fsencode")(value);
  } catch (const py::error_already_set&) {
    throw py::type_error(std::string(what) + " must be a path (str or os.PathLike), not " + type_name(value));
  }
  std::string text = path.cast<std::string>();
  // C functions end a path at its first null byte and would open a different file from the one
  // named.
  if (text.find('\0') != std::string::npos) throw py::value_error(std::string(what) + ": embedded null character");
  return text;
}

py::array_t<std::int64_t> integer_array(py::handle value, const char* what) {
  const py::array a = array_of(value, what);
  if (a.ndim() != 1)
    throw py::value_error(std::string(what) + " must be one-dimensional, not of " + std::to_string(a.ndim()) +
                          " dimensions");
  const char kind = kind_of(a);
  // This comes before the test of the kind because numpy makes a float64 array of an empty list,
  // which would otherwise be refused as not holding integers.
  if (a.size() == 0) return py::array_t<std::int64_t>(0);
  if (kind != 'i' && kind != 'u')
    throw py::type_error(std::string(what) + " must hold integers, not dtype " + dtype_text(a));
  // Unsigned values above 2^63 - 1 turn negative, which no vertex number is.
  return py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(a);
}

py::array_t<float> cost_array(py::handle value, const char* what) {
  const py::array a = array_of(value, what);
  if (a.ndim() != 1)
    throw py::value_error(std::string(what) + " must be one-dimensional, not of " + std::to_string(a.ndim()) +
                          " dimensions");
  // Costs of arcs must be finite and not negative, which the search requires of its graph; the
  // first element that breaks this is named by its index.
  const std::vector<float> v =
      floats_of(a, what, false, [what](std::size_t i) { return std::string(what) + "[" + std::to_string(i) + "]"; });
  py::array_t<float> out(static_cast<py::ssize_t>(v.size()));
  std::copy(v.begin(), v.end(), out.mutable_data());
  return out;
}

std::vector<Label> label_array(py::handle value, const char* what) {
  const py::array a = array_of(value, what);
  // Empty input is accepted in the shapes (0,), (0, k) and (0, 2). A shape such as (5, 0) holds no
  // elements either, but its rows are not pairs, so it goes on to the error below.
  if (a.size() == 0 && a.ndim() <= 2 && (a.ndim() < 2 || a.shape(1) == 2 || a.shape(0) == 0)) return {};
  if (a.ndim() != 2 || a.shape(1) != 2) {
    std::string shape;
    for (py::ssize_t d = 0; d < a.ndim(); ++d) shape += (d > 0 ? ", " : "") + std::to_string(a.shape(d));
    throw py::value_error(std::string(what) + " must be an (n, 2) array of cost pairs, not of shape (" + shape + ")");
  }
  // Negative values are allowed here, unlike in cost_array. The flat index is turned back into row
  // and column for the message: element 5 is [2, 1].
  const std::vector<float> v = floats_of(a, what, true, [what](std::size_t i) {
    return std::string(what) + "[" + std::to_string(i / 2) + ", " + std::to_string(i % 2) + "]";
  });
  std::vector<Label> labels(v.size() / 2);
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = {v[2 * i], v[2 * i + 1]};
  return labels;
}

// Sums of finite arc costs can still overflow to infinity in single precision. The error names the
// route with vertices counted from 1; when both costs are infinite it names the first.
void refuse_infinite_cost(Label cost, const std::vector<int>& route) {
  if (std::isfinite(cost.first) && std::isfinite(cost.second)) return;
  std::string text = route.empty() ? "a route" : "the route";
  for (const int v : route) text += ' ' + std::to_string(v + 1);
  throw std::overflow_error(text + " sums the " + (std::isfinite(cost.first) ? "second" : "first") +
                            " costs of its arcs beyond the largest 32-bit float to infinity, which is no cost");
}

py::array_t<float> costs_of(const SolutionSet& solutions) {
  // Every solution is checked before the array is made, so the caller gets either all the costs or
  // an error.
  for (const auto& [label, path] : solutions) refuse_infinite_cost(label, path);
  py::array_t<float> costs({static_cast<py::ssize_t>(solutions.size()), py::ssize_t{2}});
  float* out = costs.mutable_data();
  // Rows follow the set's order, as the list of paths_of does, so row i and path i belong to the
  // same solution.
  for (const auto& [label, path] : solutions) {
    *out++ = label.first;
    *out++ = label.second;
  }
  return costs;
}

py::list paths_of(const SolutionSet& solutions) {
  py::list paths;
  for (const auto& [label, path] : solutions) {
    py::array_t<std::int64_t> vertices(static_cast<py::ssize_t>(path.size()));
    std::int64_t* out = vertices.mutable_data();
    // The search counts vertices from 0, Python callers from 1.
    for (const int v : path) *out++ = std::int64_t{v} + 1;
    paths.append(std::move(vertices));
  }
  return paths;
}

ArcGraph arc_graph_of(py::handle n_value, py::handle tails_value, py::handle heads_value, py::handle first_value,
                      py::handle second_value, bool keep_parallel) {
  // first_out has n + 1 entries, and its size minus one must fit an int.
  const int n = static_cast<int>(integer_in(n_value, "n", 1, INT_MAX - 1));
  // A search needs search_bytes_per_vertex() a vertex before it stores any
  // label: refuse a graph that no search on this machine could hold, rather
  // than let the system kill the interpreter.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a value it cannot tell; the check is then left out. The comparison is
  // with the whole physical memory, not with what is free.
  if (pages > 0 && page_size > 0) {
    const double needed = static_cast<double>(n) * static_cast<double>(search_bytes_per_vertex() + 8);
    const double memory = static_cast<double>(pages) * static_cast<double>(page_size);
    if (needed > memory) {
      // The error is set through the C API and then picked up by error_already_set, so that Python
      // sees a MemoryError. The size is cut, not rounded, to one decimal: 16.78 GB reads 16.7.
      PyErr_SetString(PyExc_MemoryError, ("n: a search over " + std::to_string(n) + " vertices needs more than the " +
                                          double_text(std::floor(memory / 1e9 * 10) / 10) + " GB of this machine")
                                             .c_str());
      throw py::error_already_set();
    }
  }
  const auto tails = integer_array(tails_value, "tails");
  const auto heads = integer_array(heads_value, "heads");
  const auto first = cost_array(first_value, "first");
  const auto second = cost_array(second_value, "second");
  const py::ssize_t m = tails.size();
  if (heads.size() != m || first.size() != m || second.size() != m)
    throw py::value_error("tails, heads, first and second must have the same length, not " + std::to_string(m) + ", " +
                          std::to_string(heads.size()) + ", " + std::to_string(first.size()) + " and " +
                          std::to_string(second.size()));
  // Arc positions in `order` and the offsets in first_out are 32-bit, so a larger count would
  // wrap.
  if (static_cast<std::uint64_t>(m) > std::numeric_limits<std::uint32_t>::max())
    throw py::value_error("a graph holds at most 2^32 - 1 arcs, not " + std::to_string(m));
  const std::int64_t* t = tails.data();
  const std::int64_t* h = heads.data();
  // Runs on the 64-bit value before it is narrowed to int; it also catches the unsigned values
  // that integer_array turned negative.
  const auto check = [n](const char* what, py::ssize_t i, std::int64_t v) {
    if (v < 1 || v > n)
      throw py::index_error(std::string(what) + "[" + std::to_string(i) + "]: vertex " + std::to_string(v) +
                            " is not in " + range_text(1, n));
  };
  // (tail, head, position), sorted: each vertex's arcs by successor, and of
  // equal pairs the first given first.
  std::vector<std::tuple<int, int, std::uint32_t>> order(static_cast<std::size_t>(m));
  for (py::ssize_t i = 0; i < m; ++i) {
    check("tails", i, t[i]);
    check("heads", i, h[i]);
    order[static_cast<std::size_t>(i)] = {static_cast<int>(t[i] - 1), static_cast<int>(h[i] - 1),
                                          static_cast<std::uint32_t>(i)};
  }
  std::sort(order.begin(), order.end());
  const float* f = first.data();
  const float* s = second.data();
  ArcGraph graph;
  // Until the summing pass at the end, entry v + 1 holds the number of arcs of vertex v, and entry
  // 0 stays 0.
  graph.first_out.assign(static_cast<std::size_t>(n) + 1, 0);
  graph.arcs.reserve(order.size());
  std::vector<Label> pair;  // the costs of one ordered pair of vertices, with keep_parallel
  // Each round handles one run of equal (tail, head), from k up to `end`. Runs come in ascending
  // order of tail, so the arcs of a vertex are appended next to each other, as first_out needs.
  for (std::size_t k = 0; k < order.size();) {
    const auto [tail, head, i] = order[k];
    std::size_t end = k + 1;
    while (end < order.size() && std::get<0>(order[end]) == tail && std::get<1>(order[end]) == head) ++end;
    const std::size_t before = graph.arcs.size();
    if (!keep_parallel) {
      // The first given wins.
      graph.arcs.push_back({head, Label{f[i], s[i]}});
    } else {
      // The staircase of the pair: ascending by cost, each kept when its
      // second cost is below that of every one before it, so that no kept
      // arc dominates another or equals it.
      pair.clear();
      for (std::size_t j = k; j < end; ++j) pair.push_back({f[std::get<2>(order[j])], s[std::get<2>(order[j])]});
      std::sort(pair.begin(), pair.end());
      // The costs (1, 5), (2, 3), (2, 5), (4, 4) keep (1, 5) and (2, 3), since neither 5 nor 4 is
      // below 3. The last kept arc has the smallest second cost so far, so one comparison is
      // enough. The test for j == 0 keeps the first from being compared with an arc of the
      // previous run.
      for (std::size_t j = 0; j < pair.size(); ++j)
        if (j == 0 || pair[j].second < graph.arcs.back().cost.second) graph.arcs.push_back({head, pair[j]});
    }
    // Adds, because a tail has one run for each of its heads, and counts what was kept rather than
    // what was given.
    graph.first_out[static_cast<std::size_t>(tail) + 1] += static_cast<std::uint32_t>(graph.arcs.size() - before);
    k = end;
  }
  // Turns the counts into offsets: with 2, 0 and 1 arcs, [0, 2, 0, 1] becomes [0, 2, 2, 3]. The
  // arcs of v then stand from first_out[v] up to, but not including, first_out[v + 1]. It has to
  // run upwards, as each entry adds the finished one before it.
  for (std::size_t v = 0; v < static_cast<std::size_t>(n); ++v) graph.first_out[v + 1] += graph.first_out[v];
  return graph;
}

}  // namespace mospp_python

}  // namespace mospp
