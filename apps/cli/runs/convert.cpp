// What the conversions of mospp_convert share.
#include "cli/runs/convert.h"

#include <algorithm>

namespace mospp {

int tail_of(const ArcGraph& graph, std::size_t index) {
  const auto next = std::upper_bound(graph.first_out.begin(), graph.first_out.end(), index);
  return static_cast<int>(next - graph.first_out.begin()) - 1;
}

}  // namespace mospp
