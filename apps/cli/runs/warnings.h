// The warnings the tools share: a destination that cannot be reached, a
// search stopped at the time limit, a search that came back to a state.
// Each tool adds where it happened (a query, a limit) and what it means
// for its output; the words themselves stand here once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/runs/query_batch.h"

namespace mospp {

// The line "PROGRAM: warning: TEXT\n".
std::string warning_line(std::string_view program, std::string_view text);

// "query N (line L): ", the opening of a batch's warning about one query.
std::string query_place(std::size_t number, std::int64_t line);

// What follows the warnings of a missing answer.
inline constexpr std::string_view no_solution = "there is no solution";
inline constexpr std::string_view quality_columns_empty = "the quality columns stay empty";
// What a sweep's row of a stopped search holds.
inline constexpr std::string_view row_holds_destination = "its row holds what the destination held then";

// "vertex T cannot be reached from vertex O; CONSEQUENCE", of 0-based
// vertices, counted from 1 in the text.
std::string unreachable_text(int origin, int destination, std::string_view consequence);

// " at the time limit of SECONDS s".
std::string at_time_limit(std::string_view seconds);

// " after N vertices taken" and " after N labels settled": how far a
// stopped search had come.
std::string after_vertices_taken(std::uint64_t vertices);
std::string after_labels_settled(std::uint64_t labels);

// "the search stopped at the time limit of SECONDS sAFTER; CONSEQUENCE";
// `after` may be empty.
std::string search_stopped_text(std::string_view seconds, std::string_view after, std::string_view consequence);

// "the exact front solver stopped at the time limit of SECONDS s; CONSEQUENCE".
std::string exact_stopped_text(std::string_view seconds, std::string_view consequence);

// "the search came back to a state it had been inAFTER and was finished
// under the rule of a limit of 1"; `after` may be empty.
std::string cycled_text(std::string_view after);

// The consequence of an approximate front stopped early, as a sweep's row
// gives it: "its row holds what it had found, within epsilon E".
std::string approximate_row_consequence(std::string_view guaranteed_epsilon);

// The warnings of a batch (warnings_line counts them by kind): each kind's
// names for one and for many, and the text of the first.
QueryWarning unreachable_warning(std::string text);
QueryWarning search_stopped_warning(std::string_view seconds, std::string text);
QueryWarning exact_stopped_warning(std::string_view seconds, std::string text);
QueryWarning approximate_stopped_warning(std::string_view seconds, std::string text);
QueryWarning cycled_warning(std::string text);

}  // namespace mospp
