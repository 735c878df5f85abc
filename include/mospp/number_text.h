// Numbers as text: the shortest decimal text that reads back to the same
// number, as the tools write costs and the generator writes its options.
#pragma once

#include <string>

namespace mospp {

// The shortest decimal text that reads back to the same 32-bit float.
std::string float_text(float x);
// The shortest decimal text that reads back to the same double.
std::string double_text(double x);

}  // namespace mospp
