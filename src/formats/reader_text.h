// What every text reader shares: the whole input as text, what white space
// and a line end are, lines and tokens with their line numbers, numbers
// parsed from a token, how a token appears in a message, and the check that
// a vertex count fits into the memory available.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <istream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include <mospp/available_memory.h>

namespace mospp {

// White space between fields: blank, tab, line end, vertical tab, form feed
// and carriage return.
inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A line ends with a line feed (LF), a carriage return and a line feed
// (CR LF) or a carriage return alone (CR). The length of the line end that
// begins at `pos`: 2 for CR LF, 1 for LF or a lone CR, 0 for anything else.
inline std::size_t line_end_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] != '\r') return 0;
  return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
}

// The whole stream as text, in one buffer: a stream that can seek (a file)
// is read at once into a buffer of its size, any other in growing blocks.
// The buffer is null-terminated (a std::string). A stream that begins with
// the gzip magic is inflated (formats/gzip.h): every text reader takes
// gzip-compressed input. Throws InstanceError ("NAME:1: read error") when
// reading fails, and as gunzip() does.
std::string read_all(std::istream& in, const std::string& name);

// The lines of a text, one after the other, without their line ends.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}

  // The next line, or false at the end of the text. A text that ends with a
  // line end has no empty line after it.
  bool next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    // The next LF, and a CR before it, found by memchr at memory speed.
    const char* const begin = text_.data() + pos_;
    const std::size_t rest = text_.size() - pos_;
    const void* lf = std::memchr(begin, '\n', rest);
    std::size_t length = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest;
    if (const void* cr = std::memchr(begin, '\r', length); cr != nullptr)
      length = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    const std::size_t end = pos_ + length;
    line = text_.substr(pos_, length);
    pos_ = end + line_end_at(text_, end);
    ++number_;
    return true;
  }

  // The number of the line last returned, counted from 1; 0 before the
  // first.
  std::int64_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::int64_t number_ = 0;
};

// The tokens of a text (runs of non-space characters) and the rests of its
// lines, with the number of the line the walk is on.
class TokenCursor {
 public:
  explicit TokenCursor(std::string_view text) : text_(text) {}

  // Skips white space, line ends included; false at the end of the text.
  bool skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) {
      const std::size_t end = line_end_at(text_, pos_);
      if (end > 0) {
        pos_ += end;
        ++line_;
      } else {
        ++pos_;
      }
    }
    return pos_ < text_.size();
  }

  // Skips the rest of the current line and its line end; returns that rest.
  std::string_view rest_of_line() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
    const std::string_view rest = text_.substr(start, pos_ - start);
    if (const std::size_t end = line_end_at(text_, pos_); end > 0) {
      pos_ += end;
      ++line_;
    }
    return rest;
  }

  // The next token; call after skip_space().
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

// Calls `visit` with each token of `text`, in order: the runs of characters
// between white space.
template <typename Visit>
inline void for_each_token(std::string_view text, Visit&& visit) {
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && is_space(text[i])) ++i;
    if (i == text.size()) return;
    const std::size_t start = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    visit(text.substr(start, i - start));
  }
}

// The first tokens of one line (which holds no line end), at most `Most`;
// `count` tells how many there are in all.
template <std::size_t Most>
struct LineTokens {
  std::string_view token[Most];
  std::size_t count = 0;

  explicit LineTokens(std::string_view line) {
    for_each_token(line, [this](std::string_view t) {
      if (count < Most) token[count] = t;
      ++count;
    });
  }
};

// Numbers from tokens. Each takes the whole token: "12x" is no number.

// An optional sign ('+' or '-') and one or more digits.
bool is_integer_text(std::string_view t);
// The value of integer text (is_integer_text), clamped to the range of long
// long.
long long clamped_integer(std::string_view t);
// The value of the whole token as a decimal integer without a '+' sign;
// nothing when it is not one or does not fit T.
template <class T>
std::optional<T> whole_integer(std::string_view t) {
  // Up to 18 digits, with a '-' where T has a sign, cannot overflow 64 bits:
  // the common case, without the library's general parser.
  const bool negative = std::is_signed_v<T> && !t.empty() && t[0] == '-';
  const std::string_view digits = negative ? t.substr(1) : t;
  if (!digits.empty() && digits.size() <= 18) {
    std::uint64_t magnitude = 0;
    bool all_digits = true;
    for (const char c : digits) {
      all_digits &= is_digit(c);
      magnitude = magnitude * 10 + static_cast<unsigned char>(c - '0');
    }
    if (all_digits) {
      const auto value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
      if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (value > 0 && static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
        return std::nullopt;
      return static_cast<T>(value);
    }
  }
  T value{};
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
  return value;
}

// Decimal notation: an optional sign, digits with an optional fraction (at
// least one digit in all), an optional exponent with at least one digit.
bool is_real_text(std::string_view t);
// The float nearest to real text (is_real_text): infinity beyond the range
// of a float, zero below it.
float nearest_float(std::string_view t);

// The whole token read as a 32-bit float by std::from_chars: its value and
// its error (std::errc::result_out_of_range beyond the range of a float);
// `complete` is false when the token is empty or not all of it was read.
struct FloatToken {
  float value = 0.0f;
  std::errc error = std::errc();
  bool complete = false;
};
FloatToken float_token(std::string_view t);

// The token in single quotes, at most 40 characters of it; bytes a terminal
// would not show as themselves appear as \xNN.
std::string quoted(std::string_view token);

// Bytes per vertex that reading a graph and searching it take before any
// arc or label: a successor map (Graph) or the offsets of the flat form built
// while reading (ArcGraph), the flat form's offsets and a copy of them (the
// benchmark and the sweep copy the graph for every run), and what the search
// keeps per vertex (search_bytes_per_vertex()).
std::uint64_t vertex_bytes_for_maps();
std::uint64_t vertex_bytes_for_flat_reading();

// What is wrong with a vertex count whose reading and search would need
// more than `available`, at `bytes_per_vertex`, or nothing when they fit (or
// the memory is unknown). Refusing at once spares the user minutes of
// swapping or the system killing the process.
std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count,
                                                      std::uint64_t bytes_per_vertex, const AvailableMemory& available);
// The same against available_memory().
std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count,
                                                      std::uint64_t bytes_per_vertex);

// What is wrong with a vertex count far above what `arcs` arcs need: above
// 2^20 and above 16 times the arcs (plus one), so that nearly all vertices
// would have no arc while each costs the tools' graph and search their
// per-vertex state; nothing when the count is fine. `arcs_what` names the
// arcs ("arc records", "declared arcs").
std::optional<std::string> vertex_count_far_above_arcs(std::string_view count_text, std::uint64_t count,
                                                       std::uint64_t arcs, std::string_view arcs_what);

}  // namespace mospp
