// What the conversions of mospp_convert share beyond the formats' writers
// (<mospp/instance.h>, <mospp/dimacs.h>).
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <mospp/dimacs.h>
#include <mospp/graph.h>
#include <mospp/instance.h>

namespace mospp {

// The tail of arc `index` of `graph` (0-based).
int tail_of(const ArcGraph& graph, std::size_t index);

}  // namespace mospp
