// The batch of mospp_solve: one search per query, the answers in order.
#include "solve_batch.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include <mospp/pareto_front.h>
#include "batch_resume.h"
#include "cpu_clock.h"
#include "long_run.h"
#include "text.h"

namespace {

using Json = nlohmann::ordered_json;

// Answers each query of a batch with one exact or bounded search and writes the result as CSV rows
// or one JSON line. run_solve_batch first reads the rows kept from an earlier run and opens the
// partial file, then writes the CSV header, and run_batch drives the workers. A worker hands back
// a query's kept rows or fills an Answered, which becomes row text and warnings. The row readers,
// row_head and kept_rows_stopped, find columns by position, so they must change together with the
// header and the row writer.
struct Answered {
  SolutionSet solutions;
  double cpu_seconds = 0.0;
  std::uint64_t labels_settled = 0;  // exact
  SearchStats stats;                 // bounded
};

std::string csv_header(const SolveBatchSettings& settings) {
  return settings.exact ? "query,from,to,front_size,cpu_seconds,labels_settled,first,second,path\n"
                        : "query,from,to,front_size,cpu_seconds,vertices_taken,offers,cycled,stopped,first,second,"
                          "path\n";
}

// The rows of one query: one per solution, or one with empty costs when
// there is none, each beginning with the query's own columns.
std::string csv_rows(const SolveBatchSettings& settings, const NumberedQuery& q, const Answered& a) {
  std::string head = std::to_string(q.number) + ',' + std::to_string(q.query.origin + 1) + ',' +
                     std::to_string(q.query.destination + 1) + ',' + std::to_string(a.solutions.size()) + ',' +
                     seconds_text(a.cpu_seconds) + ',';
  if (settings.exact)
    head += std::to_string(a.labels_settled) + ',';
  else
    head += std::to_string(a.stats.vertices_taken) + ',' + std::to_string(a.stats.offers) + ',' +
            (a.stats.cycled ? "true" : "false") + ',' + (a.stats.stopped ? "true" : "false") + ',';
  // `head` already ends in a comma, so two more leave first, second and path empty and keep the
  // column count of the header. front_size is 0 here although one row is written.
  if (a.solutions.empty()) return head + ",,\n";
  std::string rows;
  for (const auto& [label, path] : a.solutions)
    rows += head + float_text(label.first) + ',' + float_text(label.second) + ',' + path_text(path) + '\n';
  return rows;
}

std::string json_line(const SolveBatchSettings& settings, const NumberedQuery& q, const Answered& a) {
  // The copy of the record puts its members into every line; a CSV file gives them once, in
  // comment lines above the header.
  Json doc = settings.record;
  doc["query"] = q.number;
  doc["from"] = q.query.origin + 1;
  doc["to"] = q.query.destination + 1;
  doc["front_size"] = a.solutions.size();
  doc["cpu_seconds"] = number_of(seconds_text(a.cpu_seconds));
  if (settings.exact) {
    doc["labels_settled"] = a.labels_settled;
  } else {
    doc["vertices_taken"] = a.stats.vertices_taken;
    doc["offers"] = a.stats.offers;
    doc["cycled"] = a.stats.cycled;
    doc["stopped"] = a.stats.stopped;
  }
  Json solutions = Json::array();
  for (const auto& [label, path] : a.solutions) {
    Json vertices = Json::array();
    for (const int v : path) vertices.push_back(v + 1);
    solutions.push_back(Json{{"first", number_of(float_text(label.first))},
                             {"second", number_of(float_text(label.second))},
                             {"path", vertices}});
  }
  doc["solutions"] = solutions;
  return json_text(doc) + '\n';
}

// Warnings of one query, each naming it and its line.
std::string messages(const SolveBatchSettings& settings, const NumberedQuery& q, const Answered& a) {
  const std::string which = settings.program + ": warning: query " + std::to_string(q.number) + " (line " +
                            std::to_string(q.query.line) + "): ";
  std::string text;
  if (a.stats.stopped)
    text += which + "the search stopped at the time limit of " + settings.time_limit_text + " s after " +
            std::to_string(a.stats.vertices_taken) + " vertices taken; its solutions are what the destination held\n";
  if (a.stats.cycled)
    text += which + "the search came back to a state it had been in and was finished under the rule of a limit of 1\n";
  // A stopped search without solutions proves nothing about reachability, so this warning is kept
  // for searches that ran to their end.
  if (a.solutions.empty() && !a.stats.stopped)
    text += which + "vertex " + std::to_string(q.query.destination + 1) + " cannot be reached from vertex " +
            std::to_string(q.query.origin + 1) + "; there is no solution\n";
  return text;
}

// Whether the rows of a query kept from a stopped run say that its
// search stopped at the time limit.
bool kept_rows_stopped(const SolveBatchSettings& settings, const std::string& rows) {
  if (settings.exact) return false;
  if (settings.format == DataFormat::json) {
    // With exceptions turned off, text that does not parse gives a discarded value, which counts
    // as not stopped.
    const Json row = Json::parse(rows, nullptr, false);
    return !row.is_discarded() && row.value("stopped", false);
  }
  // query,from,to,front_size,cpu_seconds,vertices_taken,offers,cycled,stopped,...
  std::size_t at = 0;
  // Passing eight commas leads to the ninth column, stopped. The first row is enough, since
  // csv_rows opens each row of a query with the same head.
  for (int field = 0; field < 8 && at != std::string::npos; ++field) at = rows.find(',', at) + 1;
  return at != std::string::npos && at != 0 && rows.compare(at, 5, "true,") == 0;
}

// A query's rows: one CSV row per solution (one when there is none), or one
// JSON line.
std::optional<RowHead> row_head(const SolveBatchSettings& settings, std::string_view line) {
  const std::optional<std::size_t> query = row_query(line);
  if (!query) return std::nullopt;
  if (settings.format == DataFormat::json) return RowHead{*query, 1};
  // Passing three commas leads to front_size. A size of 0 marks a line that names a query but has
  // no readable front_size; a whole row never gives it, because the last return yields at least 1.
  std::size_t at = 0;
  for (int field = 0; field < 3; ++field) {
    at = line.find(',', at);
    if (at == std::string_view::npos) return RowHead{*query, 0};
    ++at;
  }
  std::size_t size = 0;
  const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), size);
  // The number must be followed by a comma, or a row cut off inside it would pass with a wrong
  // size: "7,1,5,1", cut from a front_size of 12, would read as 1.
  if (ec != std::errc() || end == line.data() + line.size() || *end != ',') return RowHead{*query, 0};
  // An empty front still takes one row, so a front_size of 0 counts as 1.
  return RowHead{*query, std::max<std::size_t>(size, 1)};
}

}  // namespace

RecordJson batch_record(RecordJson single_run, const std::string& queries, const SolveBatchSettings& settings) {
  // The endpoints differ from query to query and stand in the rows, so the batch's record names
  // the query file instead.
  single_run.erase("from");
  single_run.erase("to");
  single_run["queries"] = queries;
  single_run["solver"] = settings.exact ? "exact" : "bounded";
  if (!settings.exact) {
    single_run["max_size"] = settings.max_size;
    single_run["rule"] = rule_name(settings.rule);
    if (settings.order != SearchOrder::index) single_run["order"] = order_name(settings.order);
  }
  return single_run;
}

int run_solve_batch(const ArcGraph& graph, const BatchOptions& batch, const SolveBatchSettings& settings,
                    DataOutput& data) {
  const std::vector<NumberedQuery> queries = shard_queries(batch, graph.vertex_count());
  // Everything that changes a row beyond the record; the query file is
  // hashed only when a partial file is read or written.
  const bool keyed = !batch.resume.empty() || keeps_partial(settings.output);
  const RecordJson key = !keyed ? RecordJson()
                                : resume_key(settings.program, settings.record, batch, queries,
                                             Json{{"format", settings.format == DataFormat::csv ? "csv" : "json"},
                                                  {"time_limit", settings.time_limit_text}});
  KeptRows kept;
  // row_head tells the reader how many rows a query should have, by which a block that was cut
  // short can be told from a whole one.
  if (!batch.resume.empty())
    kept = read_partial(batch.resume, key, [&](std::string_view line) { return row_head(settings, line); });
  const std::size_t kept_queries = kept_count(kept, queries);
  if (!batch.resume.empty() && !settings.quiet)
    std::cerr << settings.program << ": " << kept_queries << " of " << queries.size() << " queries kept in '"
              << batch.resume << "'\n";
  BatchPartial partial(settings.program, settings.output, batch.resume, key, kept_queries);
  // Everything below goes through `out` rather than straight to data.stream(), so that the partial
  // file can receive the rows as well.
  std::ostream& out = partial.tee(data.stream());
  const int threads = batch_threads(batch, queries.size());
  check_batch_memory(threads, graph.vertex_count(), search_bytes_per_vertex());
  if (!settings.quiet)
    std::cerr << settings.program << ": " << queries.size() << " queries on " << threads
              << (threads == 1 ? " thread\n" : " threads\n");
  if (settings.format == DataFormat::csv) {
    for (const SolutionsCsvComment& line : comment_lines(settings.record))
      out << "# " << line.key << ": " << line.value << '\n';
    out << csv_header(settings);
  }
  const auto make_worker = [&]() -> QueryWorker {
    // The exact solver's per-graph state, made once per thread.
    auto exact = settings.exact ? std::make_shared<ParetoFrontSearch>(graph) : nullptr;
    // `exact` is captured by value, so the worker keeps its search alive after make_worker has
    // returned. The rest is captured by reference and outlives the workers' use of it, as
    // run_batch is called within this function. A null `exact` selects the bounded search.
    return [&, exact](std::size_t i) {
      const NumberedQuery& q = queries[i];
      // Kept rows are returned unchanged and without messages, so their warnings are not given
      // again. Whether their search stopped is read back from the rows, so that it still counts
      // towards the exit status. The lookup is by the query's number, not by its index `i` in the
      // list.
      if (const auto it = kept.rows.find(q.number); it != kept.rows.end()) {
        QueryAnswer answer;
        answer.data = it->second;
        answer.stopped = kept_rows_stopped(settings, it->second);
        return answer;
      }
      Answered a;
      // The clock counts this thread's CPU time, so it must be read before and after the search on
      // the same thread; turning the answer into text is left out of the measure.
      const double begin = thread_cpu_seconds();
      if (exact) {
        ParetoFrontResult result = exact->run(q.query.origin, q.query.destination);
        a.cpu_seconds = thread_cpu_seconds() - begin;
        a.solutions = std::move(result.solutions);
        a.labels_settled = result.stats.labels_settled;
      } else {
        SearchBudget budget;
        // The limit runs on wall-clock time while cpu_seconds is CPU time, so on a busy machine a
        // search stopped at 10 s can report fewer seconds.
        const auto start = std::chrono::steady_clock::now();
        // The watch returns true while time remains and false once the limit is reached. With a
        // time_limit of 0 it is not set at all, so no clock ends the search.
        if (settings.time_limit > 0.0)
          budget.watch = [&](const SearchProgress&) {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
                   settings.time_limit;
          };
        SearchResult result = mospp_search(graph, q.query.origin, q.query.destination, settings.max_size,
                                           SearchOptions{settings.rule, settings.order}, budget);
        a.cpu_seconds = thread_cpu_seconds() - begin;
        a.solutions = std::move(result.solutions);
        a.stats = result.stats;
      }
      QueryAnswer answer;
      answer.data = settings.format == DataFormat::csv ? csv_rows(settings, q, a) : json_line(settings, q, a);
      answer.messages = messages(settings, q, a);
      answer.stopped = a.stats.stopped;
      return answer;
    };
  };
  const bool stopped = run_batch(queries.size(), threads, make_worker, out);
  // The order matters: the output is flushed and finished before the partial file is told that the
  // run is complete. If finishing throws, complete() is not reached.
  out.flush();
  data.finish();
  partial.complete();
  return stopped ? stopped_exit_status : 0;
}
