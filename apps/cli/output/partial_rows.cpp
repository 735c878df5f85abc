// The partial file of a stopped batch, read back.
#include "cli/output/partial_rows.h"

#include <charconv>
#include <sstream>

#include <mospp/input.h>
#include "cli/common/exit_status.h"

namespace mospp {

using Json = nlohmann::ordered_json;

// A JSON row needs an object whose "query" is an unsigned integer, so -1 or 1.0 gives nothing. A
// CSV row needs digits followed at once by a comma: "12,0.5" gives 12, while "12", a header that
// starts with a letter and a number too large for size_t give nothing.
std::optional<std::size_t> row_query(std::string_view line) {
  if (line.empty()) return std::nullopt;
  if (line.front() == '{') {
    // With exceptions turned off, a damaged line comes back as a discarded value and counts as no
    // row instead of ending the read.
    const Json row = Json::parse(line, nullptr, false);
    if (row.is_discarded() || !row.is_object() || !row.contains("query") || !row.at("query").is_number_unsigned())
      return std::nullopt;
    return row.at("query").get<std::size_t>();
  }
  std::size_t number = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
  if (ec != std::errc() || end == line.data() || end == line.data() + line.size() || *end != ',') return std::nullopt;
  return number;
}

namespace {

std::string text_of(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The first member in which `found` and `wanted` differ, for the message.
std::string first_difference(const Json& found, const Json& wanted) {
  for (const auto& [member, value] : wanted.items()) {
    // An absent member is read as null, so a member wanted as null is not reported here when the
    // file lacks it; such a record can fall through to the general message at the end.
    const Json there = found.is_object() && found.contains(member) ? found.at(member) : Json(nullptr);
    if (there != value) return member + " is " + text_of(there) + " there and " + text_of(value) + " here";
  }
  if (found.is_object())
    for (const auto& [member, value] : found.items())
      if (!wanted.contains(member)) return member + " is " + text_of(value) + " there and absent here";
  return "its record differs";
}

}  // namespace

KeptRows read_partial_text(const std::string& whole, const std::string& name, const Json& key, const RowHeads& heads) {
  std::string text = whole;
  // A last line without its line end was cut short.
  if (!text.empty() && text.back() != '\n') {
    // "1,a\n2,b" becomes "1,a\n". Text with no line end at all becomes empty and is then refused
    // for want of a key.
    const std::size_t end = text.rfind('\n');
    text.erase(end == std::string::npos ? 0 : end + 1);
  }
  std::istringstream lines(text);
  std::int64_t line_number = 0;
  bool keyed = false;
  KeptRows kept;
  std::optional<RowHead> open;  // the query whose rows are being gathered
  std::string gathered;
  std::size_t gathered_lines = 0;
  for (std::string line; std::getline(lines, line);) {
    ++line_number;
    if (!keyed) {
      if (line == partial_batch_line) continue;
      if (line.rfind(partial_key_prefix, 0) != 0)
        throw InstanceError(name, line_number,
                            "not the partial file of a stopped batch (it opens with '# batch: \"stopped\"' and "
                            "'# resume: {...}')");
      const Json found = Json::parse(line.substr(partial_key_prefix.size()), nullptr, false);
      if (found.is_discarded()) throw InstanceError(name, line_number, "the resume record is not JSON");
      // The key is compared before any row is taken, so rows of another run never reach the
      // result.
      if (found != key)
        throw UsageError("--resume '" + name + "': its rows belong to another run: " + first_difference(found, key) +
                         " (give the same instance, query file, --shard and options as the stopped run)");
      keyed = true;
      continue;
    }
    // `heads` is asked only about the first line of a query. The lines after it need just the same
    // query number, until as many as the head announced have been gathered.
    if (open) {
      if (row_query(line) != open->query) break;  // the query's rows end early: it and what follows are not kept
      gathered += line + '\n';
      if (++gathered_lines == open->lines) {
        // Rows are stored only once complete, so a query still open when the text ends is left
        // out.
        kept.rows[open->query] = gathered;
        open.reset();
      }
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    const std::optional<RowHead> head = heads(line);
    if (!head) continue;  // a header
    if (head->lines == 0) break;
    gathered = line + '\n';
    gathered_lines = 1;
    if (head->lines == 1)
      kept.rows[head->query] = gathered;
    else
      open = head;
  }
  if (!keyed) throw InstanceError(name, "not the partial file of a stopped batch (no '# resume:' line)");
  return kept;
}

}  // namespace mospp
