// Binary graphs: the writer, the checked reader, and the reader of any graph
// file a tool takes.
#include <mospp/binary_graph.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "formats/instance_text.h"
#include "formats/reader_text.h"

namespace mospp {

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

// The checks of a binary graph: the header against the file's size, then
// the graph read from it.
class BinaryReader {
 public:
  // `head`: the file's first bytes, at most header_size of them; `size`: the
  // bytes of the whole file.
  BinaryReader(std::string_view head, std::uint64_t size, const std::string& name)
      : bytes_(head), size_(size), name_(name) {}

  // The vertex and arc counts of a header that holds and that fits the
  // file's size, checked before anything is allocated.
  std::pair<std::uint64_t, std::uint64_t> counts() const {
    if (bytes_.size() < binary_graph_magic.size() || bytes_.substr(0, binary_graph_magic.size()) != binary_graph_magic)
      fail("not a binary graph: the file does not begin with the magic 'MOSPPBG'");
    if (size_ < header_size)
      fail("truncated: " + std::to_string(size_) + " bytes, fewer than the header's " + std::to_string(header_size));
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
    if (size_ < expected)
      fail("truncated: " + std::to_string(size_) + " bytes, but " + std::to_string(n) + " vertices and " +
           std::to_string(m) + " arcs take " + std::to_string(expected));
    if (size_ > expected)
      fail(std::to_string(size_ - expected) + " bytes after the arcs of " + std::to_string(n) + " vertices and " +
           std::to_string(m) + " arcs");

    return {n, m};
  }

  // The rules of ArcGraph, and the costs the readers of text accept.
  void check(const ArcGraph& graph) const;

 private:
  [[noreturn]] void fail(const std::string& what) const { throw InstanceError(name_, what); }

  template <class T>
  T field(std::size_t offset) const {
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return little_endian(value);
  }

  std::string_view bytes_;
  std::uint64_t size_;
  const std::string& name_;
};

void BinaryReader::check(const ArcGraph& graph) const {
  const std::size_t n = graph.first_out.size() - 1;
  if (graph.first_out.front() != 0) fail("the first offset is " + std::to_string(graph.first_out.front()) + ", not 0");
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
        fail("the arcs of vertex " + std::to_string(v + 1) + " are not ascending by head at arc " + std::to_string(k));
      if (!(arc.cost.first >= 0.0f && arc.cost.second >= 0.0f && std::isfinite(arc.cost.first) &&
            std::isfinite(arc.cost.second)))
        fail("arc " + std::to_string(k) + " (" + std::to_string(v + 1) + " -> " + std::to_string(arc.head + 1) +
             ") has a cost that is negative, infinite or not a number");
    }
  }
}

// The arcs of `count` records of the file at `at`.
void decode_arcs(const char* at, ArcGraph::Arc* arcs, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, at += arc_size) {
    arcs[i].head = little_endian(load<std::int32_t>(at));
    // -0 is 0, as in the text formats.
    arcs[i].cost.first = little_endian(load<float>(at + 4)) + 0.0f;
    arcs[i].cost.second = little_endian(load<float>(at + 8)) + 0.0f;
  }
}

ArcGraph binary_graph_of(std::string_view bytes, const std::string& name) {
  const BinaryReader reader(bytes.substr(0, header_size), bytes.size(), name);
  const auto [n, m] = reader.counts();
  ArcGraph graph;
  graph.first_out.resize(n + 1);
  std::memcpy(graph.first_out.data(), bytes.data() + header_size, 4 * (n + 1));
  to_file_order(graph.first_out.data(), graph.first_out.size());
  graph.arcs.resize(m);
  decode_arcs(bytes.data() + header_size + 4 * (n + 1), graph.arcs.data(), m);
  reader.check(graph);
  return graph;
}

// The bytes from the stream's position to its end, when it can tell (a file
// or a string), without moving the position.
std::optional<std::uint64_t> bytes_left(std::istream& in) {
  const std::streampos start = in.tellg();
  if (start == std::streampos(-1) || !in.seekg(0, std::ios::end)) {
    in.clear();
    return std::nullopt;
  }
  const std::streampos end = in.tellg();
  in.seekg(start);
  if (end == std::streampos(-1) || end < start || !in) {
    in.clear();
    in.seekg(start);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(end - start);
}

// A binary graph read from a stream whose size is known, straight into the
// graph's arrays, so that the file's bytes are never held whole beside the
// graph. Nothing when the stream does not begin with the magic (its position
// is then where it was) or cannot tell its size.
std::optional<ArcGraph> read_sized_binary_graph(std::istream& in, const std::string& name) {
  const std::optional<std::uint64_t> size = bytes_left(in);
  if (!size) return std::nullopt;
  const std::streampos start = in.tellg();
  char head[header_size];
  in.read(head, static_cast<std::streamsize>(std::min<std::uint64_t>(*size, header_size)));
  const std::string_view head_bytes(head, static_cast<std::size_t>(in.gcount()));
  if (head_bytes.substr(0, binary_graph_magic.size()) != binary_graph_magic) {
    in.clear();
    in.seekg(start);
    return std::nullopt;
  }
  const BinaryReader reader(head_bytes, *size, name);
  const auto [n, m] = reader.counts();
  const auto fill = [&in, &name](char* to, std::size_t bytes) {
    in.read(to, static_cast<std::streamsize>(bytes));
    if (static_cast<std::size_t>(in.gcount()) != bytes) throw InstanceError(name, 1, "read error");
  };
  ArcGraph graph;
  graph.first_out.resize(n + 1);
  fill(reinterpret_cast<char*>(graph.first_out.data()), 4 * (n + 1));
  to_file_order(graph.first_out.data(), graph.first_out.size());
  graph.arcs.resize(m);
  constexpr std::size_t block_arcs = std::size_t{1} << 16;
  std::vector<char> block(block_arcs * arc_size);
  for (std::size_t done = 0; done < m;) {
    const std::size_t count = std::min<std::size_t>(block_arcs, m - done);
    fill(block.data(), count * arc_size);
    decode_arcs(block.data(), graph.arcs.data() + done, count);
    done += count;
  }
  reader.check(graph);
  return graph;
}

}  // namespace

BinaryGraphWriter::BinaryGraphWriter(std::ostream& out, std::uint64_t vertex_count, std::uint64_t arc_count)
    : out_(out), vertex_count_(vertex_count), arc_count_(arc_count) {
  char header[header_size] = {};
  const auto put = [&header](std::size_t offset, auto value) {
    value = little_endian(value);
    std::memcpy(header + offset, &value, sizeof value);
  };
  std::memcpy(header, binary_graph_magic.data(), binary_graph_magic.size());
  put(8, binary_graph_version);
  put(12, std::uint32_t{0});
  put(16, vertex_count);
  put(24, arc_count);
  out_.write(header, header_size);
  block_.reserve(std::size_t{1} << 16);
  store(std::uint32_t{0});
}

// Offsets and arcs go out in blocks of bytes in the file's order.
template <class T>
void BinaryGraphWriter::store(T value) {
  value = little_endian(value);
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  block_.append(bytes, sizeof value);
  if (block_.size() >= (std::size_t{1} << 16) - arc_size) {
    out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.clear();
  }
}

void BinaryGraphWriter::out_degree(std::uint32_t degree) {
  ++degrees_;
  offset_ += degree;
  store(offset_);
}

void BinaryGraphWriter::arc(int head, float first, float second) {
  ++arcs_;
  store(std::int32_t{head});
  // Never -0, which the reader takes as 0.
  store(first + 0.0f);
  store(second + 0.0f);
}

void BinaryGraphWriter::finish() {
  if (degrees_ != vertex_count_ || arcs_ != arc_count_ || offset_ != arc_count_)
    throw std::logic_error("BinaryGraphWriter: " + std::to_string(degrees_) + " vertices and " + std::to_string(arcs_) +
                           " arcs written, " + std::to_string(vertex_count_) + " and " + std::to_string(arc_count_) +
                           " announced");
  out_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
  block_.clear();
}

void write_binary_graph(std::ostream& out, const ArcGraph& graph) {
  BinaryGraphWriter writer(out, static_cast<std::uint64_t>(graph.vertex_count()), graph.arcs.size());
  for (int v = 0; v < graph.vertex_count(); ++v) {
    const auto i = static_cast<std::size_t>(v);
    writer.out_degree(graph.first_out[i + 1] - graph.first_out[i]);
  }
  for (const ArcGraph::Arc& arc : graph.arcs) writer.arc(arc.head, arc.cost.first, arc.cost.second);
  writer.finish();
}

ArcGraph read_binary_graph(std::istream& in, const std::string& name) {
  if (std::optional<ArcGraph> graph = read_sized_binary_graph(in, name)) return std::move(*graph);
  return binary_graph_of(read_all(in, name), name);
}

ArcGraph read_graph_arcs(std::istream& in, const std::string& name, ReadNotes* notes) {
  if (std::optional<ArcGraph> graph = read_sized_binary_graph(in, name)) return std::move(*graph);
  std::string bytes = read_all(in, name);
  if (std::string_view(bytes).substr(0, binary_graph_magic.size()) == binary_graph_magic)
    return binary_graph_of(bytes, name);
  return instance_arcs_of_text(std::move(bytes), name, notes);
}

ArcGraph read_graph_arcs_file(const std::string& path, ReadNotes* notes) {
  std::ifstream in = open_input_file(path);
  return read_graph_arcs(in, path, notes);
}

}  // namespace mospp
