// Fuzz target: arbitrary bytes as a query file, for a graph whose vertex
// count the first byte picks (1..256). Every input must either give queries
// whose vertices lie in the graph, on ascending lines within the file, or
// end in an InstanceError naming the input and a line; any other outcome
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <mospp/instance.h>
#include <mospp/query_file.h>

namespace mospp {

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz_query_file: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int n = data[0] + 1;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::istringstream in(text);
  try {
    const std::vector<QueryPair> queries = read_queries(in, "fuzz", n);
    if (queries.empty()) finding("no query and no error");
    std::int64_t previous = 0;
    for (const QueryPair& q : queries) {
      if (q.origin < 0 || q.origin >= n || q.destination < 0 || q.destination >= n) finding("a vertex outside");
      if (q.line <= previous) finding("lines not ascending");
      previous = q.line;
    }
  } catch (const InstanceError& e) {
    if (std::string(e.what()).rfind("fuzz:", 0) != 0) finding(std::string("an error that names no input: ") + e.what());
  }
  return 0;
}

}  // namespace mospp
