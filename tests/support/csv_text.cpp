/*
 * Splits CSV text into rows of raw fields and strips the '#' lines at its head; neither function
 * keeps state, and text with such lines must lose them first, or csv_rows returns them as rows.
 */
#include "support/csv_text.h"

#include <sstream>

namespace mospp {

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(line.substr(start, comma - start));
    // What follows the last comma is a field too: "a,b," gives three, the last one empty, and an
    // empty line gives one empty field.
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

std::string without_comment_lines(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == '#') {
    const std::size_t end = text.find('\n', start);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return text.substr(start);
}

}  // namespace mospp
