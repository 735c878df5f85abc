// What every text reader shares, and the error every reader throws.
#include "formats/reader_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <mospp/input.h>
#include <mospp/mospp.h>

#include "formats/gzip.h"

namespace mospp {

namespace fs = std::filesystem;

namespace {

// Bytes in GiB, with one decimal below 10 GiB.
std::string gibibytes(std::uint64_t bytes) {
  // The test below uses the unrounded value, so 9.97 GiB still gets its decimal and prints as
  // "10.0 GiB".
  const double gib = static_cast<double>(bytes) / static_cast<double>(1ULL << 30);
  char text[32];
  std::snprintf(text, sizeof text, gib < 10 ? "%.1f GiB" : "%.0f GiB", gib);
  return text;
}

}  // namespace

namespace {

// "NAME:LINE: WHAT", or "NAME: WHAT" for line 0: no line to blame (an empty
// file has none).
std::string placed(const std::string& name, std::int64_t line, const std::string& what) {
  return line > 0 ? name + ":" + std::to_string(line) + ": " + what : name + ": " + what;
}

}  // namespace

InputError::InputError(const std::string& file, std::int64_t line, const std::string& what)
    : InputError(placed(file, line, what), file, line, 0) {}

InputError::InputError(const std::string& message, std::string file, std::int64_t line, int error_number)
    : std::runtime_error(message), file_(std::move(file)), line_(line), error_number_(error_number) {}

InstanceError::InstanceError(const std::string& name, std::int64_t line, const std::string& what)
    : InputError(name, line, what) {}

InstanceError::InstanceError(const std::string& name, const std::string& what) : InputError(name, 0, what) {}

InstanceOpenError::InstanceOpenError(const std::string& path, int error_number)
    : InputError("cannot open '" + path + "': " + std::strerror(error_number), path, 0, error_number) {}

// Rewords an open error: the message is replaced, while file, line and error number are carried
// over for callers that look at them.
InstanceOpenError::InstanceOpenError(const InstanceOpenError& error, const std::string& message)
    : InputError(message, error.file(), error.line(), error.error_number()) {}

std::ifstream open_input_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw InstanceOpenError(path, errno);
  // A directory opens, but reading it fails, and its end position is no size.
  std::error_code ignored;
  // The overload with an error code does not throw; when the status cannot be read, the path
  // counts as no directory and the stream is returned.
  if (fs::is_directory(path, ignored)) throw InstanceOpenError(path, EISDIR);
  return in;
}

std::string read_all(std::istream& in, const std::string& name) {
  std::string text;
  const std::streampos start = in.tellg();
  // The size found by seeking is only a first guess for the buffer; the loop below decides where
  // the input really ends. It is counted from the current position, so a stream that was partly
  // read gives only its remainder.
  if (start != std::streampos(-1) && in.seekg(0, std::ios::end)) {
    const std::streampos end = in.tellg();
    in.seekg(start);
    if (end != std::streampos(-1) && end > start) text.resize(static_cast<std::size_t>(end - start));
  }
  // A failed tellg or seekg leaves the stream in a failed state, in which the reads below would
  // deliver nothing. Clearing it is what lets a pipe be read.
  in.clear();
  constexpr std::size_t block = std::size_t{1} << 16;
  std::size_t size = 0;
  while (true) {
    if (size == text.size()) {
      // A full buffer does not prove the end, so one byte is peeked. A file of the expected size
      // stops here without growing the buffer; otherwise the size doubles, with 64 KiB at least:
      // 0, 64 KiB, 128 KiB, 256 KiB.
      if (in.peek() == std::char_traits<char>::eof()) break;
      text.resize(size + std::max(block, size));
    }
    in.read(text.data() + size, static_cast<std::streamsize>(text.size() - size));
    // A short last read sets the fail bit but still delivers bytes, so they are counted before the
    // stream is tested.
    size += static_cast<std::size_t>(in.gcount());
    if (!in) break;
  }
  if (in.bad()) throw InstanceError(name, 1, "read error");
  // Cuts the unfilled tail of the last block, or of a file that turned out shorter than its size.
  // The gzip test must see the real length.
  text.resize(size);
  if (is_gzip(text)) return gunzip(text, name);
  return text;
}

bool is_integer_text(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // Covers the empty token and a sign alone: "" gives 0 == 0 and "-" gives 1 == 1.
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!is_digit(t[i])) return false;
  return true;
}

long long clamped_integer(std::string_view t) {
  // from_chars takes a '-' but no '+', so the plus sign has to go first.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // On overflow from_chars leaves the value untouched, so the sign decides the limit: twenty nines
  // give LLONG_MAX, the same with a '-' give LLONG_MIN. The token cannot be empty here, as an
  // empty one is a different error.
  if (ec == std::errc::result_out_of_range) return t[0] == '-' ? LLONG_MIN : LLONG_MAX;
  return value;
}

bool is_real_text(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // One counter serves both sides of the point, so "5." and ".5" pass while "." and "-." fail.
  std::size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < t.size() && is_digit(t[i])) ++i, ++exponent_digits;
    // An 'e' commits the token to an exponent: "1e" and "1e+" are refused rather than read as 1.
    if (exponent_digits == 0) return false;
  }
  return i == t.size();
}

float nearest_float(std::string_view t) {
  // Up to seven digits without a sign or a fraction are an integer below
  // 2^24, which converts exactly: the common case of generated files.
  constexpr std::size_t exact_digits = 7;
  if (!t.empty() && t.size() <= exact_digits && std::all_of(t.begin(), t.end(), is_digit)) {
    std::int32_t value = 0;
    for (const char c : t) value = value * 10 + (c - '0');
    return static_cast<float>(value);
  }
  const std::string_view digits = !t.empty() && t[0] == '+' ? t.substr(1) : t;
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Text that is no number also leaves here, with the 0 set above, so callers must test with
  // is_real_text first.
  if (ec != std::errc::result_out_of_range) return value;
  // Beyond the range of a float: strtof gives infinity or zero, with the
  // token's sign (rare, so the copy that null-terminates it costs nothing).
  return std::strtof(std::string(t).c_str(), nullptr);
}

// Callers must look at both error and complete. "1.5x" gives 1.5 without an error but is not
// complete; "1e99" is complete but out of range, and its value stays 0. "inf" and "nan" are
// accepted as from_chars accepts them, so a caller that needs a finite number tests for that
// itself.
FloatToken float_token(std::string_view t) {
  FloatToken result;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), result.value);
  result.error = ec;
  result.complete = !t.empty() && end == t.data() + t.size();
  return result;
}

std::string quoted(std::string_view token) {
  constexpr std::size_t shown = 40;
  std::string text(1, '\'');
  for (const char c : token.substr(0, shown)) {
    // Where char is signed, a byte above 0x7f is negative and its shift would index before the hex
    // digits. As unsigned, 0xe9 gives 14 and 9, shown as \xe9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      text.push_back(c);
    } else {
      constexpr const char* hex = "0123456789abcdef";
      text += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
    }
  }
  if (token.size() > shown) text.append("...");
  text.push_back('\'');
  return text;
}

std::uint64_t vertex_bytes_for_maps() {
  return sizeof(Graph::value_type) + 2 * sizeof(std::uint32_t) + search_bytes_per_vertex();
}

std::uint64_t vertex_bytes_for_flat_reading() {
  // The flat reader counts the arcs of every vertex in a second array of
  // offsets while it builds the first.
  return 3 * sizeof(std::uint32_t) + search_bytes_per_vertex();
}

std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count,
                                                      std::uint64_t bytes_per_vertex,
                                                      const AvailableMemory& available) {
  const std::uint64_t needed = count * bytes_per_vertex;
  // Zero available bytes stand for an unknown amount, and then no count is refused. A need equal
  // to what is available still fits.
  if (available.bytes == 0 || needed <= available.bytes) return std::nullopt;
  return "the vertex count " + quoted(count_text) + " needs about " + gibibytes(needed) +
         " of memory to be read and searched (" + std::to_string(bytes_per_vertex) +
         " bytes a vertex), more than is available (" + gibibytes(available.bytes) +
         (available.cgroup_limit ? ", the memory limit of this process's control group)" : ")");
}

std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count,
                                                      std::uint64_t bytes_per_vertex) {
  return vertex_count_beyond_memory(count_text, count, bytes_per_vertex, available_memory());
}

std::optional<std::string> vertex_count_far_above_arcs(std::string_view count_text, std::uint64_t count,
                                                       std::uint64_t arcs, std::string_view arcs_what) {
  constexpr std::uint64_t always_fine = std::uint64_t{1} << 20;
  constexpr std::uint64_t most_vertices_an_arc = 16;
  // Both limits must be exceeded. Up to 65535 arcs the fixed 2^20 decides, since 16 * 65536 just
  // reaches it. Beyond that the arcs decide: 2000000 vertices are refused with 100000 arcs (limit
  // 1600016) and accepted with 125000 (limit 2000016).
  if (count <= always_fine || count <= most_vertices_an_arc * (arcs + 1)) return std::nullopt;
  return "the vertex count " + quoted(count_text) + " is far above what the " + std::to_string(arcs) + " " +
         std::string(arcs_what) + " need (at most " + std::to_string(2 * arcs) +
         " vertices can have an arc): counts above " + std::to_string(always_fine) + " and above " +
         std::to_string(most_vertices_an_arc) + " times the arcs are refused, since nearly every vertex would " +
         "take memory and time without an arc";
}

}  // namespace mospp
