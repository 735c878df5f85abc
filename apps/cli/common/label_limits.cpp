// Label limits on the command line.
#include "cli/common/label_limits.h"

#include <charconv>
#include <system_error>

#include "cli/common/exit_status.h"

namespace mospp {

namespace {

// More limits than this in one list are surely a typing error.
constexpr std::size_t most_limits = 100000;

int limit_value(std::string_view text, std::string_view item) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "5x" leaves end short of the text,
  // and a number too large for int sets ec; "-3" parses and is caught by the next check.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw UsageError("--limits: '" + std::string(item) + "' is not a limit or a range A:B of limits");
  if (value < 1) throw UsageError("--limits: the label limit " + std::string(text) + " is below 1");
  return value;
}

}  // namespace

std::string benchmark_limits() { return std::to_string(largest_benchmark_limit) + ":1"; }

std::vector<int> parse_limits(std::string_view text) {
  std::vector<int> limits;
  const auto add = [&limits](int k) {
    // Tested before each push, so a range such as 1:2000000000 stops at the 100001st limit instead
    // of filling memory.
    if (limits.size() == most_limits)
      throw UsageError("--limits: more than " + std::to_string(most_limits) + " limits");
    limits.push_back(k);
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      add(limit_value(item, item));
    } else {
      const int a = limit_value(item.substr(0, colon), item);
      const int b = limit_value(item.substr(colon + 1), item);
      const int step = a <= b ? 1 : -1;
      // Stops short of b, which is added afterwards: 5:3 adds 5 and 4, then 3, and 4:4 adds 4
      // once. Since k never steps past b, it cannot overflow.
      for (int k = a; k != b; k += step) add(k);
      add(b);
    }
    // Comes after the item is handled, so empty text or a trailing comma gives an empty item,
    // which limit_value rejects.
    if (comma == std::string_view::npos) return limits;
    start = comma + 1;
  }
}

}  // namespace mospp
