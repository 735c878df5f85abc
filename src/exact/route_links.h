// The exact front's routes: every extended label leaves a link to the label
// it was extended from, and a route is read back along the links.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace mospp {

namespace exact_front {

// Names no link: the parent of the origin's label.
constexpr std::uint32_t no_link = std::numeric_limits<std::uint32_t>::max();

// A step back along a label's route: the vertex it was settled at and the
// link of the label it was extended from (no_link at the origin).
struct RouteLink {
  std::uint32_t parent;
  int vertex;
};

// The vertices of the route whose last label has the link r, origin first;
// `vertex_of` turns a link's vertex into the graph's number.
template <class Links, class VertexOf>
std::vector<int> route_of(const Links& links, std::uint32_t r, VertexOf vertex_of) {
  std::vector<int> path;
  for (; r != no_link; r = links[r].parent) path.push_back(vertex_of(links[r].vertex));
  std::reverse(path.begin(), path.end());
  return path;
}

// Links in blocks of fixed size, so that the store grows without copying
// what it holds and without touching twice the memory it needs.
class RouteLinkStore {
 public:
  std::size_t size() const { return size_; }
  void push_back(const RouteLink& r) {
    if ((size_ & mask) == 0 && (size_ >> bits) == blocks_.size())
      blocks_.push_back(std::make_unique_for_overwrite<RouteLink[]>(block));
    blocks_[size_ >> bits][size_ & mask] = r;
    ++size_;
  }
  // Forgets the links, keeping their memory for the next search.
  void clear() { size_ = 0; }
  const RouteLink& operator[](std::uint32_t i) const { return blocks_[i >> bits][i & mask]; }

 private:
  static constexpr int bits = 16;
  static constexpr std::size_t block = std::size_t{1} << bits;
  static constexpr std::size_t mask = block - 1;
  std::vector<std::unique_ptr<RouteLink[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace exact_front

}  // namespace mospp
