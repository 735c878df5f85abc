// The query file reader: pairs, DIMACS .p2p lines and comments.
#include <mospp/query_file.h>

#include <charconv>
#include <climits>
#include <fstream>
#include <iostream>
#include <string_view>

#include <mospp/instance.h>
#include "formats/reader_text.h"

namespace mospp {

namespace {

// Turns a text of origin and destination numbers into query pairs with 0-based vertices and their
// line numbers, and throws InstanceError at the first line that breaks the format. The functions
// at the end build a reader for one stream; read() cuts the input into lines, line() drops
// comments and picks the form by the first field, and query() or problem() stores what it held.
// They share one line counter, so messages and stored pairs agree. A declared count is compared
// only after the stream has ended. A reader serves a single read(), which moves the pairs out and
// resets no counter.
class QueryReader {
 public:
  QueryReader(const std::string& name, int vertex_count) : name_(name), n_(vertex_count) {}

  std::vector<QueryPair> read(std::istream& in) {
    std::string text;
    while (std::getline(in, text)) {
      // What getline gives may hold several lines that end with a CR.
      std::string_view rest(text);
      while (true) {
        const std::size_t cr = rest.find('\r');
        line(rest.substr(0, cr));
        if (cr == std::string_view::npos) break;
        rest.remove_prefix(cr + 1);
        // A CR LF line leaves nothing behind its CR once getline has taken the LF. Stopping here
        // keeps that nothing from counting as a line: "1 2\r" is one line, "1 2\r3 4\r" is two.
        if (rest.empty()) break;
      }
    }
    if (in.bad()) fail(line_, "read error");
    // Line numbers start at 1, so problem_line_ also tells whether there was a problem line;
    // without one, no count is checked.
    if (problem_line_ != 0 && static_cast<long long>(queries_.size()) != declared_)
      fail(problem_line_, "the problem line declares " + std::to_string(declared_) +
                              (declared_ == 1 ? " query" : " queries") + ", but the file holds " +
                              std::to_string(queries_.size()));
    // A file that declares 0 queries and holds none passes the count check and is still refused
    // here.
    if (queries_.empty())
      fail(line_, "no query in the file (a query reads 'ORIGIN DESTINATION' or 'q ORIGIN DESTINATION')");
    return std::move(queries_);
  }

 private:
  [[noreturn]] void fail(std::int64_t line, const std::string& what) const { throw InstanceError(name_, line, what); }

  void line(std::string_view text) {
    ++line_;
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    std::vector<std::string_view> fields;
    for_each_token(text, [&fields](std::string_view field) { fields.push_back(field); });
    if (fields.empty() || fields[0] == "c") return;
    if (fields[0] == "p") return problem(fields);
    if (fields[0] == "q") {
      if (fields.size() != 3) fail(line_, "a DIMACS query line must read 'q ORIGIN DESTINATION'");
      return query(fields[1], fields[2]);
    }
    if (fields.size() != 2)
      fail(line_, "a query must read 'ORIGIN DESTINATION' (or 'q ORIGIN DESTINATION'), not " +
                      std::to_string(fields.size()) + " fields");
    query(fields[0], fields[1]);
  }

  void problem(const std::vector<std::string_view>& fields) {
    if (problem_line_ != 0)
      fail(line_, "a second problem line (the first is line " + std::to_string(problem_line_) + ")");
    long long count = 0;
    if (fields.size() != 5 || fields[1] != "aux" || fields[2] != "sp" || fields[3] != "p2p" ||
        !integer(fields[4], count) || count < 0)
      fail(line_, "the problem line of a query file must read 'p aux sp p2p K'");
    // This also keeps declared_ from changing once pairs are stored.
    if (!queries_.empty()) fail(line_, "the problem line must come before the first query");
    problem_line_ = line_;
    declared_ = count;
  }

  void query(std::string_view origin, std::string_view destination) {
    // The braces evaluate from left to right, so when both numbers are wrong the origin is
    // reported.
    queries_.push_back(QueryPair{vertex(origin, "origin"), vertex(destination, "destination"), line_});
  }

  static bool integer(std::string_view t, long long& value) {
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Both tests are needed: from_chars reads 12 from "12x" without an error and only its end
    // pointer shows the rest.
    return ec == std::errc() && end == t.data() + t.size();
  }

  int vertex(std::string_view t, const char* what) const {
    long long v = 0;
    if (!integer(t, v)) fail(line_, std::string("the ") + what + " " + quoted(t) + " is not a vertex number");
    if (v < 1 || v > n_)
      fail(line_, std::string("the ") + what + " " + std::string(t) + " is not a vertex: the graph has vertices 1.." +
                      std::to_string(n_));
    // The range check against an int makes the cast lossless; vertex 1 becomes 0 and vertex n
    // becomes n - 1.
    return static_cast<int>(v - 1);
  }

  const std::string& name_;
  int n_;
  std::int64_t line_ = 0;
  std::int64_t problem_line_ = 0;
  long long declared_ = 0;
  std::vector<QueryPair> queries_;
};

}  // namespace

std::vector<QueryPair> read_queries(std::istream& in, const std::string& name, int vertex_count) {
  return QueryReader(name, vertex_count).read(in);
}

std::vector<QueryPair> read_query_file(const std::string& path, int vertex_count) {
  if (path == "-") return read_queries(std::cin, "standard input", vertex_count);
  std::ifstream in = open_input_file(path);
  return read_queries(in, path, vertex_count);
}

}  // namespace mospp
