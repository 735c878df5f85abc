// Fuzz target: arbitrary bytes as the partial file of a stopped batch
// (what --resume reads). Every input must either give rows of which each
// query's lines all open with its number, as many as its first line says,
// or end in an InstanceError naming the input or a UsageError (a key of
// another run); any other outcome is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <mospp/input.h>
#include "cli/common/exit_status.h"
#include "cli/output/partial_rows.h"

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_partial_file: %s\n", what.c_str());
  std::abort();
}

// A query's rows take (number % 3) + 1 lines.
std::optional<RowHead> head_of(std::string_view line) {
  const std::optional<std::size_t> query = row_query(line);
  if (!query) return std::nullopt;
  return RowHead{*query, *query % 3 + 1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const nlohmann::ordered_json key = {{"program", "fuzz"}, {"shard", "0/1"}};
  try {
    const KeptRows kept = read_partial_text(text, "fuzz", key, head_of);
    for (const auto& [query, rows] : kept.rows) {
      std::istringstream lines(rows);
      std::size_t count = 0;
      for (std::string line; std::getline(lines, line); ++count)
        if (row_query(line) != query) finding("a kept line of another query");
      if (count != query % 3 + 1) finding("a query kept without all its lines");
      if (rows.empty() || rows.back() != '\n') finding("kept rows without their line end");
    }
  } catch (const InstanceError& e) {
    if (std::string(e.what()).rfind("fuzz:", 0) != 0) finding(std::string("an error that names no input: ") + e.what());
  } catch (const UsageError& e) {
    if (std::string(e.what()).find("belong to another run") == std::string::npos)
      finding(std::string("a usage error that is not a mismatch: ") + e.what());
  } catch (const std::exception& e) {
    finding(std::string("an unexpected exception: ") + e.what());
  }
  return 0;
}

}  // namespace mospp
