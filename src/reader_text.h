// Pieces the instance and DIMACS readers share: what white space is, how a
// token appears in a message, and the check that a vertex count fits into
// the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// White space between fields: blank, tab, line end, vertical tab, form feed
// and carriage return (a carriage return before a line end is white space).
inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The token in single quotes, at most 40 characters of it; bytes a terminal
// would not show as themselves appear as \xNN.
std::string quoted(std::string_view token);

// What is wrong with a vertex count whose table of successor maps would not
// fit into this machine's physical memory, or nothing when it fits (or the
// memory is unknown). Refusing at once spares the user minutes of swapping.
std::optional<std::string> vertex_count_beyond_memory(std::string_view count_text, std::uint64_t count);
