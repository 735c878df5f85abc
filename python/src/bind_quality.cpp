// The quality measures of a front against the exact one, and the best
// subsets of a front.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <mospp/quality.h>

#include "arrays.h"
#include "bindings.h"

namespace mospp {

namespace mospp_python {

namespace {

// The pointer to member says which field of Quality is wanted. measure_quality runs anew for each
// call, so asking for three measures of the same two fronts runs it three times.
std::optional<double> quality_of(py::handle approximation, py::handle front, std::optional<double> Quality::*measure) {
  // Both inputs are turned into C++ vectors while the GIL is still held, because reading Python
  // objects needs it. From there on the work touches nothing of Python's.
  const std::vector<Label> a = label_array(approximation, "approximation");
  const std::vector<Label> e = label_array(front, "front");
  // Held until the function returns. The result is a plain std::optional<double>, which becomes a
  // float or None only after the GIL is back.
  const py::gil_scoped_release release;
  return measure_quality(a, e).*measure;
}

// The measure `measure` of Quality as the module's function `name`
// (approximation, front).
void def_measure(py::module_& m, const char* name, std::optional<double> Quality::*measure, const char* doc) {
  // The lambda captures the pointer to member by value, so it stays valid after def_measure has
  // returned. An empty optional reaches Python as None through the conversions of pybind11/stl.h;
  // without that include these functions could not return their result.
  m.def(
      name, [measure](py::handle a, py::handle f) { return quality_of(a, f, measure); }, py::arg("approximation"),
      py::arg("front"), doc);
}

// The range is checked before the cast: a k of -1 turned straight into a std::size_t would become
// the largest possible size, in effect no limit. A k of 0 is accepted.
std::size_t subset_size(py::handle k) { return static_cast<std::size_t>(integer_in(k, "k", 0, INT64_MAX)); }

}  // namespace

// The functions bound here take arrays and numbers only, never a Graph, so they do not depend on
// the other areas' classes.
void bind_quality(py::module_& m) {
  // The three measures share one wrapper and differ in the field they name. In each the front is
  // the yardstick, so the two arguments cannot be swapped.
  def_measure(m, "hypervolume_ratio", &Quality::hypervolume_ratio,
              "hypervolume_ratio(approximation, front) -> float | None\n\n"
              "The hypervolume of approximation over that of front, both (n, 2) arrays of cost pairs, after scaling "
              "both objectives by front's ideal and nadir points (reference point 1.1, 1.1): 1 when approximation "
              "reaches the whole front. The same number as mospp_sweep's column; None when front is empty. Unitless.");
  def_measure(
      m, "epsilon_additive", &Quality::epsilon_additive,
      "epsilon_additive(approximation, front) -> float | None\n\n"
      "The additive epsilon indicator in the normalised space of front (both objectives scaled by its ideal and "
      "nadir points, so unitless): the least amount by which approximation must be shifted to weakly dominate "
      "every point of front. 0 for the front itself; inf when approximation is empty; None when front is "
      "empty. The same number as mospp_sweep's column.");
  def_measure(m, "epsilon_multiplicative", &Quality::epsilon_multiplicative,
              "epsilon_multiplicative(approximation, front) -> float | None\n\n"
              "The multiplicative epsilon indicator on the raw costs, minus 1: the least factor 1 + e by which "
              "approximation must be scaled to weakly dominate every point of front. 0 for the front itself; inf when "
              "approximation is empty; None when front is empty or a point of front has a zero cost. The same number "
              "as mospp_sweep's column.");
  m.def(
      "best_subset",
      [](py::handle front_value, py::handle k_value) {
        // Both arguments are read before the test for an empty front, so a bad k is refused even
        // when there is nothing to choose from.
        const std::vector<Label> front = label_array(front_value, "front");
        const std::size_t k = subset_size(k_value);
        // Stays empty for an empty front, which then gives an int64 array of length 0 and not
        // None, unlike best_hypervolume_ratio.
        std::vector<std::size_t> members;
        // The scaling comes from the front's own ideal and nadir points, and an empty front has
        // neither, so Normalisation::of is not asked for them.
        if (!front.empty()) {
          // The GIL is let go for this block alone. It must be held again before the NumPy array
          // below is made, as creating a Python object needs it.
          const py::gil_scoped_release release;
          members = best_subset(front, Normalisation::of(front), k).members;
        }
        // Sized by what was chosen, which can be fewer than k.
        py::array_t<std::int64_t> positions(static_cast<py::ssize_t>(members.size()));
        std::int64_t* out = positions.mutable_data();
        // Row numbers, not costs: members {0, 3} go out as array([0, 3]), ready to index the
        // caller's front.
        for (const std::size_t i : members) *out++ = static_cast<std::int64_t>(i);
        return positions;
      },
      py::arg("front"), py::arg("k"),
      "best_subset(front, k) -> numpy.ndarray\n\n"
      "The positions (0-based row indices, int64, ascending by first cost) of the at most k points of front, an "
      "(n, 2) array, that together reach the largest hypervolume, normalised by front itself; front[positions] "
      "are the points. Solved exactly. Dominated points, duplicates and points that add nothing never belong to "
      "it, so it holds fewer than k points when fewer add to the hypervolume. The same subset as mospp_solve "
      "--best-subset K.");
  m.def(
      "best_hypervolume_ratio",
      [](py::handle front_value, py::handle k_value) {
        const std::vector<Label> front = label_array(front_value, "front");
        const std::size_t k = subset_size(k_value);
        // Here the release can last to the end, because no Python object is made in this function;
        // the optional is converted after it returns.
        const py::gil_scoped_release release;
        return best_hypervolume_ratio(front, k);
      },
      py::arg("front"), py::arg("k"),
      "best_hypervolume_ratio(front, k) -> float | None\n\n"
      "How much of the hypervolume of front, an (n, 2) array, the best k of its points keep (normalised by "
      "front): the ceiling of hypervolume_ratio for any approximation of at most k points. 1 for k >= n; None "
      "when front is empty. The same number as mospp_sweep's best_hypervolume_ratio column for max_size k.");
}

}  // namespace mospp_python

}  // namespace mospp
