// Instance reader: whitespace-separated fields, one arc record per line.
#include "instance.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include <unistd.h>

// Parses instance text into a graph in a single pass and stops at the first problem with an
// InstanceError that carries the name and the line. read_instance() loads the whole stream into
// one string; Reader takes tokens from Scanner, checks their spelling, converts them and checks
// their range. Tokens are views into that string, so it must live as long as the Reader. A line
// end inside a record counts as plain white space, so a record may spread over several lines.
InstanceError::InstanceError(const std::string& name, std::int64_t line, const std::string& what)
    : std::runtime_error(name + ":" + std::to_string(line) + ": " + what), line_(line) {}

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A token shown in a message: at most 40 characters of it.
std::string quoted(std::string_view token) {
  constexpr std::size_t shown = 40;
  std::string text(1, '\'');
  text.append(token.substr(0, shown));
  if (token.size() > shown) text.append("...");
  text.push_back('\'');
  return text;
}

// An optional sign and one or more digits.
bool is_integer_text(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // Refuses both an empty token and a sign on its own.
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (!is_digit(t[i])) return false;
  return true;
}

// Decimal notation: optional sign, digits with an optional fraction (at least
// one digit in all), optional exponent with at least one digit.
bool is_real_text(std::string_view t) {
  std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
  // Counts the digits on both sides of the point together, so "5." and ".5" pass but "." does not.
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
    if (exponent_digits == 0) return false;
  }
  // The whole token must be used up. This refuses "1.5x" and also "0x10", which strtof would
  // accept; "inf" and "nan" already fail above for want of a digit.
  return i == t.size();
}

// Walks the text token by token, counting lines.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Skips white space, line ends included; false at the end of the text.
  bool skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) {
      // Only '\n' counts, so a line ending in "\r\n" is counted once.
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    return pos_ < text_.size();
  }

  // Skips the rest of the current line and its line end.
  void skip_line() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size()) {
      ++pos_;
      ++line_;
    }
  }

  // The next run of non-space characters; call after skip_space().
  std::string_view token() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !is_space(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::int64_t line() const { return line_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::int64_t line_ = 1;
};

// Physical memory of this machine in bytes, or 0 when unknown.
std::uint64_t physical_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 for a value it cannot determine.
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

// Adding half a GiB before the shift rounds to the nearest: 1.5 GiB is shown as 2 GiB, and
// anything below half a GiB as 0 GiB.
std::string gibibytes(std::uint64_t bytes) { return std::to_string((bytes + (1ULL << 29)) >> 30) + " GiB"; }

// The value of integer text, clamped to the range of long long.
long long integer_value(std::string_view t) {
  // strtoll needs a terminating null character, which a view into the middle of the text does not
  // have.
  const std::string s(t);
  errno = 0;
  return std::strtoll(s.c_str(), nullptr, 10);
}

// Serves for one read(), since the scanner only moves forward.
class Reader {
 public:
  Reader(std::string_view text, const std::string& name) : scan_(text), name_(name) {}

  Graph read() {
    if (!scan_.skip_space()) fail(scan_.line(), "the file is empty: expected the vertex count");
    const std::string_view count_text = scan_.token();
    if (!is_integer_text(count_text)) fail("the vertex count is not an integer: " + quoted(count_text));
    const long long count = integer_value(count_text);
    if (count < 1) fail("the vertex count must be at least 1, not " + quoted(count_text));
    // Must come before the cast to int below. A count too long even for long long has been clamped
    // to its maximum and is refused here too.
    if (count > INT_MAX) fail("the vertex count " + quoted(count_text) + " is larger than " + std::to_string(INT_MAX));
    const int number_of_nodes = static_cast<int>(count);
    // Refuse at once what could only end in swapping or in the system
    // killing the process.
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * sizeof(Graph::value_type);
    // The estimate covers only the empty successor containers, not the arcs, so it is a lower
    // bound. When the physical memory is unknown, the check is skipped.
    const std::uint64_t available = physical_memory();
    if (available != 0 && needed > available)
      fail("the vertex count " + quoted(count_text) + " needs about " + gibibytes(needed) +
           " of memory, more than this machine has (" + gibibytes(available) + ")");
    Graph nodes(static_cast<std::size_t>(number_of_nodes));
    scan_.skip_line();

    while (scan_.skip_space()) {
      // Kept because the fields may lie on later lines: an incomplete record or an overflowing
      // product is reported at the line where the record starts, a bad field at the line of that
      // field.
      const std::int64_t record_line = scan_.line();
      const int from = vertex_field("from", record_line, number_of_nodes);
      const int to = vertex_field("to", record_line, number_of_nodes);
      const float distance = cost_field("distance", record_line);
      std::string_view length_text;
      const float length = cost_field("length", record_line, &length_text);
      // Both numbers lie in 1..INT_MAX, so the difference cannot overflow. An arc from a vertex to
      // itself has span 0 and thus second cost 0.
      const float span = static_cast<float>(std::abs(to - from));
      // The record "3 7 1.5 2.5" has span 4 and second cost 10; it is stored at nodes[2] under key
      // 6 with the costs (1.5, 10).
      const float second = length * span;
      // Two finite factors can still overflow: a length of 1e38 times a span of 4 is beyond the
      // largest float.
      if (!std::isfinite(second))
        fail(record_line, "the length " + quoted(length_text) + " times |to - from| = " + std::to_string(std::abs(to - from)) +
                              " is too large for a 32-bit float");
      // emplace leaves an existing entry alone, which is what makes the first record of a pair
      // win.
      nodes[static_cast<std::size_t>(from - 1)].emplace(to - 1, Label{distance, second});
      scan_.skip_line();
    }
    return nodes;
  }

 private:
  [[noreturn]] void fail(std::int64_t line, const std::string& what) const { throw InstanceError(name_, line, what); }
  // Uses the scanner's current line. A token never contains a line end, so right after field()
  // this is the line of the token just read.
  [[noreturn]] void fail(const std::string& what) const { fail(scan_.line(), what); }

  // The next field of the record that began on `record_line`.
  std::string_view field(const char* what, std::int64_t record_line) {
    if (!scan_.skip_space())
      fail(record_line, std::string("incomplete record: the file ends before the field '") + what + "'");
    return scan_.token();
  }

  int vertex_field(const char* what, std::int64_t record_line, int number_of_nodes) {
    const std::string_view t = field(what, record_line);
    if (!is_integer_text(t)) fail(std::string("the field '") + what + "' is not an integer: " + quoted(t));
    const long long v = integer_value(t);
    // Also catches numbers that integer_value() clamped, and makes the cast to int below lossless.
    if (v < 1 || v > number_of_nodes)
      fail(std::string("vertex number ") + quoted(t) + " in the field '" + what + "' is outside 1.." +
           std::to_string(number_of_nodes));
    return static_cast<int>(v);
  }

  float cost_field(const char* what, std::int64_t record_line, std::string_view* text = nullptr) {
    const std::string_view t = field(what, record_line);
    // Hands the original spelling back before any check, so that the caller can quote it in a
    // later message.
    if (text != nullptr) *text = t;
    if (!is_real_text(t)) fail(std::string("the field '") + what + "' is not a number: " + quoted(t));
    const std::string s(t);
    const float value = std::strtof(s.c_str(), nullptr);
    // strtof returns infinity for a number too large, so "1e99" ends here.
    if (!std::isfinite(value))
      fail(std::string("the cost ") + quoted(t) + " in the field '" + what + "' is too large for a 32-bit float");
    // "-0" passes, as negative zero does not compare below zero.
    if (value < 0.0f) fail(std::string("the cost ") + quoted(t) + " in the field '" + what + "' is negative");
    return value;
  }

  Scanner scan_;
  // A reference, so the caller's string must outlive the Reader.
  const std::string& name_;
};

}  // namespace

Graph read_instance(std::istream& in, const std::string& name) {
  // Braces rather than parentheses, which could make this line read as a function declaration.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw InstanceError(name, 1, "read error");
  return Reader(text, name).read();
}

Graph read_instance_file(const std::string& path) {
  // Binary mode leaves the bytes as they are; a '\r' before a line end is then skipped as white
  // space.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw InstanceOpenError("cannot open '" + path + "': " + std::strerror(errno));
  return read_instance(in, path);
}
