// Binary graphs: the writer, the checked reader, and the reader of any graph
// file a tool takes.
#include <mospp/binary_graph.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "formats/instance_text.h"
#include "formats/reader_text.h"

namespace {

static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);

constexpr std::size_t header_size = 32;
constexpr std::size_t arc_size = 12;  // head, first cost, second cost

template <class T>
T byte_swapped(T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// The file is little-endian; a big-endian machine swaps every 32-bit word.
template <class T>
void to_file_order(T* words, std::size_t count) {
  static_assert(sizeof(T) == 4);
  if constexpr (std::endian::native == std::endian::big)
    for (std::size_t i = 0; i < count; ++i) words[i] = byte_swapped(words[i]);
}

template <class T>
T load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <class T>
T little_endian(T value) {
  if constexpr (std::endian::native == std::endian::big) return byte_swapped(value);
  return value;
}

class BinaryReader {
 public:
  BinaryReader(std::string_view bytes, const std::string& name) : bytes_(bytes), name_(name) {}

  ArcGraph read() {
    if (bytes_.size() < binary_graph_magic.size() || bytes_.substr(0, binary_graph_magic.size()) != binary_graph_magic)
      fail("not a binary graph: the file does not begin with the magic 'MOSPPBG'");
    if (bytes_.size() < header_size)
      fail("truncated: " + std::to_string(bytes_.size()) + " bytes, fewer than the header's " +
           std::to_string(header_size));
    const auto version = field<std::uint32_t>(8);
    if (version != binary_graph_version)
      fail("version " + std::to_string(version) + " of the binary graph format; this program reads version " +
           std::to_string(binary_graph_version));
    if (field<std::uint32_t>(12) != 0) fail("the reserved header field is not 0");
    const auto n = field<std::uint64_t>(16);
    const auto m = field<std::uint64_t>(24);
    if (n < 1 || n > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      fail("the vertex count " + std::to_string(n) + " is not in 1.." +
           std::to_string(std::numeric_limits<int>::max()));
    if (m > std::numeric_limits<std::uint32_t>::max())
      fail("the arc count " + std::to_string(m) + " is above " +
           std::to_string(std::numeric_limits<std::uint32_t>::max()));
    const std::string count_text = std::to_string(n);
    if (const auto problem = vertex_count_beyond_memory(count_text, n, vertex_bytes_for_flat_reading())) fail(*problem);
    if (const auto problem = vertex_count_far_above_arcs(count_text, n, m, "arcs")) fail(*problem);
    // The size follows from the counts, so a wrong count or a cut file is
    // found before anything is allocated.
    const std::uint64_t expected = header_size + 4 * (n + 1) + arc_size * m;
    if (bytes_.size() < expected)
      fail("truncated: " + std::to_string(bytes_.size()) + " bytes, but " + std::to_string(n) + " vertices and " +
           std::to_string(m) + " arcs take " + std::to_string(expected));
    if (bytes_.size() > expected)
      fail(std::to_string(bytes_.size() - expected) + " bytes after the arcs of " + std::to_string(n) +
           " vertices and " + std::to_string(m) + " arcs");

    ArcGraph graph;
    graph.first_out.resize(n + 1);
    std::memcpy(graph.first_out.data(), bytes_.data() + header_size, 4 * (n + 1));
    to_file_order(graph.first_out.data(), graph.first_out.size());
    graph.arcs.resize(m);
    const char* at = bytes_.data() + header_size + 4 * (n + 1);
    for (ArcGraph::Arc& arc : graph.arcs) {
      arc.head = little_endian(load<std::int32_t>(at));
      // -0 is 0, as in the text formats.
      arc.cost.first = little_endian(load<float>(at + 4)) + 0.0f;
      arc.cost.second = little_endian(load<float>(at + 8)) + 0.0f;
      at += arc_size;
    }
    check(graph);
    return graph;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw InstanceError(name_, what); }

  template <class T>
  T field(std::size_t offset) const {
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return little_endian(value);
  }

  // The rules of ArcGraph, and the costs the readers of text accept.
  void check(const ArcGraph& graph) const {
    const std::size_t n = graph.first_out.size() - 1;
    if (graph.first_out.front() != 0)
      fail("the first offset is " + std::to_string(graph.first_out.front()) + ", not 0");
    if (graph.first_out.back() != graph.arcs.size())
      fail("the last offset is " + std::to_string(graph.first_out.back()) + ", not the arc count " +
           std::to_string(graph.arcs.size()));
    // The offsets first: rising from 0 to m, they keep every vertex's arcs
    // within the array.
    for (std::size_t v = 0; v < n; ++v)
      if (graph.first_out[v + 1] < graph.first_out[v])
        fail("the offsets fall from " + std::to_string(graph.first_out[v]) + " to " +
             std::to_string(graph.first_out[v + 1]) + " at vertex " + std::to_string(v + 1));
    for (std::size_t v = 0; v < n; ++v) {
      const std::uint32_t begin = graph.first_out[v], end = graph.first_out[v + 1];
      for (std::uint32_t k = begin; k < end; ++k) {
        const ArcGraph::Arc& arc = graph.arcs[k];
        if (arc.head < 0 || static_cast<std::size_t>(arc.head) >= n)
          fail("arc " + std::to_string(k) + " leads to vertex number " + std::to_string(std::int64_t{arc.head} + 1) +
               ", outside 1.." + std::to_string(n));
        if (k > begin && arc.head < graph.arcs[k - 1].head)
          fail("the arcs of vertex " + std::to_string(v + 1) + " are not ascending by head at arc " +
               std::to_string(k));
        if (!(arc.cost.first >= 0.0f && arc.cost.second >= 0.0f && std::isfinite(arc.cost.first) &&
              std::isfinite(arc.cost.second)))
          fail("arc " + std::to_string(k) + " (" + std::to_string(v + 1) + " -> " + std::to_string(arc.head + 1) +
               ") has a cost that is negative, infinite or not a number");
      }
    }
  }

  std::string_view bytes_;
  const std::string& name_;
};

ArcGraph binary_graph_of(std::string_view bytes, const std::string& name) { return BinaryReader(bytes, name).read(); }

}  // namespace

void write_binary_graph(std::ostream& out, const ArcGraph& graph) {
  char header[header_size] = {};
  const auto put = [&header](std::size_t offset, auto value) {
    value = little_endian(value);
    std::memcpy(header + offset, &value, sizeof value);
  };
  std::memcpy(header, binary_graph_magic.data(), binary_graph_magic.size());
  put(8, binary_graph_version);
  put(12, std::uint32_t{0});
  put(16, static_cast<std::uint64_t>(graph.vertex_count()));
  put(24, static_cast<std::uint64_t>(graph.arcs.size()));
  out.write(header, header_size);
  // Offsets and arcs in blocks of bytes in the file's order.
  std::vector<char> block;
  block.reserve(std::size_t{1} << 16);
  const auto store = [&block, &out](auto value) {
    value = little_endian(value);
    const std::size_t at = block.size();
    block.resize(at + sizeof value);
    std::memcpy(block.data() + at, &value, sizeof value);
    if (block.size() >= (std::size_t{1} << 16) - arc_size) {
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      block.clear();
    }
  };
  for (const std::uint32_t offset : graph.first_out) store(offset);
  for (const ArcGraph::Arc& arc : graph.arcs) {
    store(std::int32_t{arc.head});
    // Never -0, which the reader takes as 0.
    store(arc.cost.first + 0.0f);
    store(arc.cost.second + 0.0f);
  }
  out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

ArcGraph read_binary_graph(std::istream& in, const std::string& name) {
  return binary_graph_of(read_all(in, name), name);
}

ArcGraph read_graph_arcs(std::istream& in, const std::string& name, ReadNotes* notes) {
  std::string bytes = read_all(in, name);
  if (std::string_view(bytes).substr(0, binary_graph_magic.size()) == binary_graph_magic)
    return binary_graph_of(bytes, name);
  return instance_arcs_of_text(std::move(bytes), name, notes);
}

ArcGraph read_graph_arcs_file(const std::string& path, ReadNotes* notes) {
  std::ifstream in = open_input_file(path);
  return read_graph_arcs(in, path, notes);
}
