// Binary graphs: the flat form of a graph as a compact file that loads in
// milliseconds, and the one reader for every graph a tool takes where an
// instance is expected (an instance file or a binary graph, told apart by
// the binary graph's magic).
//
// The file, all numbers little-endian:
//   bytes  0..7   magic "MOSPPBG\n"
//   bytes  8..11  version, an unsigned 32-bit integer: 1
//   bytes 12..15  reserved, 0
//   bytes 16..23  vertex count n, unsigned 64-bit, 1..2^31-1
//   bytes 24..31  arc count m, unsigned 64-bit, at most 2^32-1
//   then n + 1 unsigned 32-bit offsets (ArcGraph::first_out: 0 first, m
//   last, never falling), then m arcs of 12 bytes each: the head (signed
//   32-bit, 0..n-1, ascending within a vertex), the first and the second
//   cost (IEEE 32-bit floats, finite and non-negative); nothing after them.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include <mospp/graph.h>
#include <mospp/input.h>
#include <mospp/instance.h>

namespace mospp {

inline constexpr std::string_view binary_graph_magic{"MOSPPBG\n", 8};
inline constexpr std::uint32_t binary_graph_version = 1;

// Writes `graph` (which keeps the rules of ArcGraph) as a binary graph.
void write_binary_graph(std::ostream& out, const ArcGraph& graph);

// Writes a binary graph piece by piece, for graphs that are made as they are
// written: the header at construction, then the out-degree of every vertex
// in order, then every arc in order (each vertex's arcs ascending by head).
// The caller keeps the rules of ArcGraph; finish() checks only the counts
// and throws std::logic_error when they differ from those announced.
class BinaryGraphWriter {
 public:
  BinaryGraphWriter(std::ostream& out, std::uint64_t vertex_count, std::uint64_t arc_count);
  BinaryGraphWriter(const BinaryGraphWriter&) = delete;
  BinaryGraphWriter& operator=(const BinaryGraphWriter&) = delete;
  void out_degree(std::uint32_t degree);
  void arc(int head, float first, float second);
  // Writes out what is buffered.
  void finish();

 private:
  template <class T>
  void store(T value);
  std::ostream& out_;
  std::uint64_t vertex_count_, arc_count_;
  std::uint64_t degrees_ = 0, arcs_ = 0;
  std::uint32_t offset_ = 0;
  std::string block_;
};

// Reads a binary graph. Throws InstanceError ("NAME: what is wrong") for a
// file that is not one (wrong magic or version), that is truncated or too
// long, or whose counts, offsets, heads or costs break the rules above;
// std::bad_alloc when memory runs out.
ArcGraph read_binary_graph(std::istream& in, const std::string& name);

// A graph where a tool expects an instance: a binary graph when the stream
// begins with its magic, otherwise an instance file (read_instance_arcs,
// which fills `notes`). Throws as those readers do.
ArcGraph read_graph_arcs(std::istream& in, const std::string& name, ReadNotes* notes = nullptr);
ArcGraph read_graph_arcs_file(const std::string& path, ReadNotes* notes = nullptr);

}  // namespace mospp
