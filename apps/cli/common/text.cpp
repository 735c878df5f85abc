// The programs' number and route formats.
#include "cli/common/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace mospp {

// Turns numbers, vertex lists and long texts into the forms the programs print. The formatters
// share no state. Wrapping works in layers: wrap_text cuts the text at its line ends, wrap_line
// breaks each piece that is too long, and hanging_indent picks the column where the continuation
// lines start.
std::string seconds_text(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9f", seconds);
  return buffer;
}

// A text that does not parse leaves the initial 0.0, and characters after the number are ignored.
double number_of(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string path_text(const std::vector<int>& path) {
  std::string text;
  for (const int v : path) {
    if (!text.empty()) text.push_back(' ');
    text += std::to_string(v + 1);
  }
  return text;
}

namespace {

// Where the continuation lines of `line` begin.
std::size_t hanging_indent(const std::string& line) {
  // A usage line goes on under the program's name.
  if (line.rfind("Usage: ", 0) == 0) return 7;
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  // Two spaces end the option's name: in "  -o FILE  Output" the gap is at column 9 and the
  // description at 11, so lines go on at column 11. A description at column 40 or beyond falls
  // back to the first word's column.
  const std::size_t gap = line.find("  ", first);
  if (gap != std::string::npos && gap < 40) {
    const std::size_t description = line.find_first_not_of(' ', gap);
    if (description != std::string::npos && description < 40) return description;
  }
  return first;
}

void wrap_line(const std::string& line, std::size_t width, std::string& out) {
  if (line.size() <= width) {
    out += line;
    return;
  }
  const std::size_t indent = hanging_indent(line);
  std::size_t pos = line.find_first_not_of(' ', indent);
  std::string current = line.substr(0, std::min(pos, line.size()));
  bool fresh = true;  // nothing but the indent on `current` yet
  while (pos < line.size()) {
    std::size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(pos, end - pos);
    // The 1 is the joining space. A line that holds only the indent takes the word whatever its
    // length, so an overlong word cannot stall the loop.
    if (!fresh && current.size() + 1 + word.size() > width) {
      out += current + '\n';
      current = std::string(indent, ' ');
      fresh = true;
    }
    if (!fresh) current += ' ';
    current += word;
    fresh = false;
    pos = line.find_first_not_of(' ', end);
    if (pos == std::string::npos) break;
  }
  out += current;
}

}  // namespace

std::string wrap_text(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool has_end = end != std::string::npos;
    if (!has_end) end = text.size();
    wrap_line(text.substr(start, end - start), width, out);
    if (has_end) out += '\n';
    // For a last line without a line end this passes text.size() and ends the loop.
    start = end + 1;
  }
  return out;
}

std::string measure_text(const std::optional<double>& value) {
  // NaN gives an empty field too.
  return value && std::isfinite(*value) ? double_text(*value) : std::string();
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // For example, a"b becomes "a""b".
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  return quoted + '"';
}

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace mospp
