// The record of a tool's run in its output, and its check when read back.
#include "cli/output/run_record.h"

#include "cli/common/version.h"

namespace mospp {

// The JSON type keeps members in the order they are added, so this order is also that of the
// comment lines and columns made from the record.
RecordJson run_record(const QueryOptions& options, const GraphSource& source, const Query& query) {
  RecordJson record;
  record["version"] = std::string(project_version());
  record["commit"] = std::string(build_commit());
  record["instance"] = options.dimacs.empty() ? RecordJson(options.instance) : RecordJson(options.dimacs);
  // One digest is stored as a plain string, not as an array of one. front_mismatch compares this
  // member by equality, so its shape matters as much as its text.
  record["instance_sha256"] = source.sha256.size() == 1 ? RecordJson(source.sha256.front()) : RecordJson(source.sha256);
  // Vertices are counted from 0 inside the program and from 1 in the record.
  record["from"] = query.origin + 1;
  record["to"] = query.destination + 1;
  return record;
}

// The replace handler keeps dump from throwing on a string that is not valid UTF-8, such as a path
// may be. Without indentation the text stays on one line, as a comment line needs.
std::string json_text(const RecordJson& value) {
  return value.dump(-1, ' ', false, RecordJson::error_handler_t::replace);
}

std::vector<SolutionsCsvComment> comment_lines(const RecordJson& record) {
  // The line number is 0 because these comments were made here and not read from a file.
  std::vector<SolutionsCsvComment> lines;
  for (const auto& [key, value] : record.items()) lines.push_back({0, key, json_text(value)});
  return lines;
}

namespace {

// The member `key` of the comment lines, its value read as JSON (null when
// absent or not JSON), and its line.
std::pair<RecordJson, std::int64_t> member_of(const std::vector<SolutionsCsvComment>& members, std::string_view key) {
  // The first line with the key wins; later duplicates are ignored.
  for (const SolutionsCsvComment& m : members)
    if (m.key == key) return {RecordJson::parse(m.value, nullptr, false), m.line};
  return {nullptr, 0};
}

}  // namespace

// The checks run from instance to query to exactness, and the first that fails is reported with
// its line. A member that is absent or not JSON reads as null and passes its check, so a file with
// few comment lines is judged only by what it has.
std::optional<FrontMismatch> front_mismatch(const std::vector<SolutionsCsvComment>& members, const RecordJson& record) {
  auto [sha256, sha256_line] = member_of(members, "instance_sha256");
  auto instance = member_of(members, "instance").first;
  // In columns, a DIMACS pair's second file has columns of its own.
  if (const RecordJson second = member_of(members, "instance_second_sha256").first; !second.is_null())
    sha256 = RecordJson::array({sha256, second});
  // The two paths are joined into an array, the shape run_record gives a pair, so that the message
  // names both files.
  if (const RecordJson second = member_of(members, "instance_second").first; !second.is_null())
    instance = RecordJson::array({instance, second});
  if (!sha256.is_null() && sha256 != record.at("instance_sha256"))
    return FrontMismatch{sha256_line, "the front was recorded for another instance (" + json_text(instance) +
                                          ", SHA-256 " + json_text(sha256) + "), not for this one (SHA-256 " +
                                          json_text(record.at("instance_sha256")) + ")"};
  // Either end may be the one that differs. The message gives both, while the line is that of the
  // differing one.
  for (const char* end : {"from", "to"}) {
    const auto [value, line] = member_of(members, end);
    if (!value.is_null() && value != record.at(end))
      return FrontMismatch{line, "the front was recorded for the query from " +
                                     json_text(member_of(members, "from").first) + " to " +
                                     json_text(member_of(members, "to").first) + ", not from " +
                                     json_text(record.at("from")) + " to " + json_text(record.at("to"))};
  }
  // A negative max_size is let through; 0 and above count as a label limit.
  if (const auto [max_size, line] = member_of(members, "max_size");
      max_size.is_number_integer() && max_size.get<long long>() >= 0)
    return FrontMismatch{
        line, "the front was recorded with --max-size " + json_text(max_size) + ": it is not an exact front"};
  if (const auto [best, line] = member_of(members, "best_subset"); !best.is_null())
    return FrontMismatch{line,
                         "the front was recorded with --best-subset " + json_text(best) + ": it is not an exact front"};
  // Comparing with true lets both an absent member (null) and a recorded false pass.
  if (const auto [stopped, line] = member_of(members, "stopped"); stopped == true)
    return FrontMismatch{line,
                         "the front was recorded from a search stopped at the time limit: it is not an "
                         "exact front"};
  return std::nullopt;
}

}  // namespace mospp
