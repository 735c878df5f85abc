// The conversions of mospp_convert between the instance format and DIMACS
// pairs, and the writers of both formats.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <mospp/graph.h>

// Writes `graph` as a DIMACS pair: "p sp N M", then "a U V W" for every arc
// in the graph's order, the first cost to `first` and the second to
// `second`, each weight as the shortest text that reads back to the same
// float. `comment` (one line, may be empty) opens each file as a "c" line.
void write_dimacs_pair(std::ostream& first, std::ostream& second, const ArcGraph& graph, const std::string& comment);

// The lengths that an instance file needs for the second costs of `graph`:
// the arc from -> to gets length * |to - from|, rounded to a float, which
// must give back its second cost. A self-loop's second cost is always 0, and
// not every float is the product of a float with |to - from|.
struct InstanceLengths {
  std::vector<float> lengths;                // per arc of the graph; the nearest when not exact
  std::size_t inexact = 0;                   // arcs whose second cost no length gives
  std::optional<std::size_t> first_inexact;  // the first of them, an index into graph.arcs
};
InstanceLengths instance_lengths(const ArcGraph& graph);

// Writes `graph` as an instance file: the vertex count followed by
// `comment` (one line, may be empty) on the first line, then one record
// "from to distance length" an arc, with `lengths` from instance_lengths().
void write_instance(std::ostream& out, const ArcGraph& graph, const std::vector<float>& lengths,
                    const std::string& comment);

// The tail of arc `index` of `graph` (0-based).
int tail_of(const ArcGraph& graph, std::size_t index);
