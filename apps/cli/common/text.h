// The programs' number and route formats. The shortest text of a float or a
// double (float_text, double_text) is the library's (number_text.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <mospp/number_text.h>

namespace mospp {

// Seconds in fixed notation with nine decimals ("%.9f").
std::string seconds_text(double seconds);
// The double that a number text of this file (or number_text.h) reads as,
// so that a JSON number shows the same digits as the CSV.
double number_of(const std::string& text);
// A route's vertices as 1-based numbers separated by single spaces.
std::string path_text(const std::vector<int>& path);
// A quality measure as CSV text: empty when undefined, and when infinite
// (the epsilons of an empty front), as the JSON writes null for both.
std::string measure_text(const std::optional<double>& value);
// `count` and the noun for it: "1 query", "2 queries".
std::string counted(std::uint64_t count, const char* one, const char* many);
// A CSV field: quoted, with quotes doubled, when it holds a comma, a quote or
// a line end.
std::string csv_field(const std::string& text);

// `text` with every line longer than `width` broken at spaces into lines of
// at most `width` (a word longer than that stands alone). Continuation
// lines are indented as the line's text: under its description where the
// line is an option followed by two or more spaces and a description (as
// CLI11 lays out a help), else under its first word.
std::string wrap_text(const std::string& text, std::size_t width = 80);

}  // namespace mospp
