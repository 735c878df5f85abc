// The programs' number and route formats. The shortest text of a float or a
// double (float_text, double_text) is the library's (number_text.h).
#pragma once

#include <string>
#include <vector>

#include <mospp/number_text.h>

// Seconds in fixed notation with nine decimals ("%.9f").
std::string seconds_text(double seconds);
// The double that a number text of this file (or number_text.h) reads as,
// so that a JSON number shows the same digits as the CSV.
double number_of(const std::string& text);
// A route's vertices as 1-based numbers separated by single spaces.
std::string path_text(const std::vector<int>& path);
