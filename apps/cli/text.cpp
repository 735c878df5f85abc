// The programs' number and route formats.
#include "text.h"

#include <charconv>
#include <cstdio>

std::string seconds_text(double seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9f", seconds);
  return buffer;
}

double number_of(const std::string& text) {
  double value = 0.0;
  // from_chars ignores the locale and leaves value untouched when it fails, so text that doesn't
  // start with a number gives 0; characters after the number are ignored.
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
