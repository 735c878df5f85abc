// The shortest decimal text of a number.
#include <mospp/number_text.h>

#include <charconv>

namespace mospp {

namespace {

template <class T>
std::string shortest_text(T x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string float_text(float x) { return shortest_text(x); }
std::string double_text(double x) { return shortest_text(x); }

}  // namespace mospp
