// Pieces the instance and DIMACS readers share.
#include "reader_text.h"

#include <unistd.h>

#include "mospp.h"

namespace {

// Physical memory of this machine in bytes, or 0 when unknown.
std::uint64_t physical_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf reports failure as -1, so this test has to come before the casts, which would turn it
  // into a huge unsigned size.
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

// Adding 2^29, half a GiB, before the shift rounds to the nearest unit: 1.5 GiB gives "2 GiB".
std::string gibibytes(std::uint64_t bytes) { return std::to_string((bytes + (1ULL << 29)) >> 30) + " GiB"; }

}  // namespace

std::string quoted(std::string_view token) {
  constexpr std::size_t shown = 40;
  std::string text(1, '\'');
  for (const char c : token.substr(0, shown)) {
    // Where char is signed, bytes from 0x80 up are negative and would index `hex` out of bounds
    // below.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      text.push_back(c);
    } else {
      constexpr const char* hex = "0123456789abcdef";
      // A tab, 0x09, becomes \x09; the limit counts input bytes, so 40 escaped ones take 160
      // characters.
      text += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
    }
  }
  if (token.size() > shown) text.append("...");
  text.push_back('\'');
  return text;
}

std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count) {
  const std::uint64_t needed = count * sizeof(Graph::value_type);
  const std::uint64_t available = physical_memory();
  // Without the zero test, unknown memory would refuse every nonzero count.
  if (available == 0 || needed <= available) return std::nullopt;
  return "the vertex count " + quoted(count_text) + " needs about " + gibibytes(needed) +
         " of memory, more than this machine has (" + gibibytes(available) + ")";
}
