// The batch of mospp_solve: one search per query, the answers in order.
#include "solve_batch.h"

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

#include <mospp/pareto_front.h>
#include "approximate_run.h"
#include "cpu_clock.h"
#include "long_run.h"
#include "text.h"

namespace {

using Json = nlohmann::ordered_json;

struct Answered {
  SolutionSet solutions;
  double cpu_seconds = 0.0;
  std::uint64_t labels_settled = 0;  // exact
  ParetoFrontStats exact_stats;      // exact
  SearchStats stats;                 // bounded
};

std::string csv_header(const SolveBatchSettings& settings) {
  if (settings.epsilon)
    return "query,from,to,front_size,cpu_seconds,labels_settled,stopped,guaranteed_epsilon,first,second,path\n";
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
  if (settings.epsilon)
    head += std::to_string(a.labels_settled) + ',' + (a.exact_stats.stopped ? "true" : "false") + ',' +
            epsilon_text(a.exact_stats.guaranteed_epsilon) + ',';
  else if (settings.exact)
    head += std::to_string(a.labels_settled) + ',';
  else
    head += std::to_string(a.stats.vertices_taken) + ',' + std::to_string(a.stats.offers) + ',' +
            (a.stats.cycled ? "true" : "false") + ',' + (a.stats.stopped ? "true" : "false") + ',';
  if (a.solutions.empty()) return head + ",,\n";
  std::string rows;
  for (const auto& [label, path] : a.solutions)
    rows += head + float_text(label.first) + ',' + float_text(label.second) + ',' + path_text(path) + '\n';
  return rows;
}

std::string json_line(const SolveBatchSettings& settings, const NumberedQuery& q, const Answered& a) {
  Json doc = settings.record;
  doc["query"] = q.number;
  doc["from"] = q.query.origin + 1;
  doc["to"] = q.query.destination + 1;
  doc["front_size"] = a.solutions.size();
  doc["cpu_seconds"] = number_of(seconds_text(a.cpu_seconds));
  if (settings.exact) {
    doc["labels_settled"] = a.labels_settled;
    if (settings.epsilon) {
      doc["stopped"] = a.exact_stats.stopped;
      doc["guaranteed_epsilon"] = epsilon_json(a.exact_stats.guaranteed_epsilon);
    }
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
  if (a.exact_stats.stopped)
    text += which + "the search stopped at the time limit of " + settings.time_limit_text + " s after " +
            std::to_string(a.exact_stats.labels_settled) + " labels settled; its solutions are within epsilon " +
            epsilon_text(a.exact_stats.guaranteed_epsilon) + " of the front\n";
  if (a.solutions.empty() && !a.stats.stopped && !a.exact_stats.stopped)
    text += which + "vertex " + std::to_string(q.query.destination + 1) + " cannot be reached from vertex " +
            std::to_string(q.query.origin + 1) + "; there is no solution\n";
  return text;
}

}  // namespace

RecordJson batch_record(RecordJson single_run, const std::string& queries, const SolveBatchSettings& settings) {
  single_run.erase("from");
  single_run.erase("to");
  single_run["queries"] = queries;
  single_run["solver"] = settings.exact ? "exact" : "bounded";
  if (settings.epsilon) single_run["epsilon"] = *settings.epsilon;
  if (!settings.exact) {
    single_run["max_size"] = settings.max_size;
    single_run["rule"] = rule_name(settings.rule);
    if (settings.order != SearchOrder::index) single_run["order"] = order_name(settings.order);
  }
  return single_run;
}

int run_solve_batch(const ArcGraph& graph, const BatchOptions& batch, const SolveBatchSettings& settings,
                    std::ostream& out) {
  const std::vector<NumberedQuery> queries = shard_queries(batch, graph.vertex_count());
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
    return [&, exact](std::size_t i) {
      const NumberedQuery& q = queries[i];
      Answered a;
      const double begin = thread_cpu_seconds();
      if (exact) {
        ParetoFrontResult result = settings.epsilon
                                       ? timed_front(*exact, q.query.origin, q.query.destination,
                                                     ParetoFrontOptions{*settings.epsilon}, settings.time_limit)
                                       : exact->run(q.query.origin, q.query.destination);
        a.cpu_seconds = thread_cpu_seconds() - begin;
        a.solutions = std::move(result.solutions);
        a.labels_settled = result.stats.labels_settled;
        a.exact_stats = result.stats;
      } else {
        SearchBudget budget;
        const auto start = std::chrono::steady_clock::now();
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
      answer.stopped = a.stats.stopped || a.exact_stats.stopped;
      return answer;
    };
  };
  const bool stopped = run_batch(queries.size(), threads, make_worker, out);
  return stopped ? stopped_exit_status : 0;
}
