// Reading the partial file of a stopped batch (batch_resume.h): its marks,
// the key of its run, and the rows of each query that are all there.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mospp {

// The first two lines of a partial file: "# batch: \"stopped\"" and
// "# resume: KEY".
inline constexpr std::string_view partial_batch_line = "# batch: \"stopped\"";
inline constexpr std::string_view partial_key_prefix = "# resume: ";

// What a line of a batch's output says when it opens a query's rows: the
// query's number and how many lines its rows take; nothing when it is no
// row (a header).
struct RowHead {
  std::size_t query = 0;
  std::size_t lines = 0;
};
using RowHeads = std::function<std::optional<RowHead>(std::string_view line)>;
// The query number that a row opens with: "N,..." in CSV, the member
// "query" of a JSON line; nothing for any other line.
std::optional<std::size_t> row_query(std::string_view line);

// The rows of a partial file, by query number (counted over the query
// file, from 1): the text of each query whose rows are all there.
struct KeptRows {
  std::map<std::size_t, std::string> rows;
};

// The rows of the partial file `text` (`name` in messages) when its key is
// `key`. Throws UsageError when the key differs (naming the first member
// that does), InstanceError when `text` is no partial file. A query whose
// rows are not all there (the last one of a run killed mid-write) is left
// out, and so is everything after it.
KeptRows read_partial_text(const std::string& text, const std::string& name, const nlohmann::ordered_json& key,
                           const RowHeads& heads);

}  // namespace mospp
