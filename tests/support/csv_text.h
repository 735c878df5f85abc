// Reading the CSV that the programs write, for the tests that check it.
#pragma once

#include <string>
#include <vector>

namespace mospp {

// The lines of `text`, each split at every comma (no quoting: a quoted
// field with a comma of its own comes apart).
std::vector<std::vector<std::string>> csv_rows(const std::string& text);

// `text` without the lines that open it with '#' (the record of a run).
std::string without_comment_lines(const std::string& text);

}  // namespace mospp
