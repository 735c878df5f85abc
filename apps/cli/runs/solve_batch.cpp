// The batch of mospp_solve: one search per query, the answers in order.
#include "cli/runs/solve_batch.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include <mospp/pareto_front.h>
#include "cli/common/cpu_clock.h"
#include "cli/common/text.h"
#include "cli/output/geojson.h"
#include "cli/output/solutions_output.h"
#include "cli/output/table.h"
#include "cli/runs/approximate_run.h"
#include "cli/runs/batch_resume.h"
#include "cli/runs/long_run.h"
#include "cli/runs/route_overflow.h"
#include "cli/runs/single_precision.h"
#include "cli/runs/warnings.h"

namespace mospp {

namespace {

using Json = nlohmann::ordered_json;

struct Answered {
  SolutionSet solutions;
  std::vector<IntegerSolution> integer_solutions;  // --sums integer
  double cpu_seconds = 0.0;
  std::uint64_t labels_settled = 0;  // exact
  bool exact_stopped = false;        // exact, at the time limit
  ParetoFrontStats exact_stats;      // exact
  SearchStats stats;                 // bounded
};

// With a time limit, the exact solver's rows say whether it stopped there.
bool exact_may_stop(const SolveBatchSettings& settings) { return settings.exact() && settings.time_limit > 0.0; }

// One query's answer, for the columns before its solutions.
struct AnswerRow {
  const NumberedQuery& q;
  const Answered& a;
  std::size_t size;  // of the front
};

const std::vector<Column<AnswerRow>>& answer_columns() {
  using Row = AnswerRow;
  static const std::vector<Column<Row>> columns = {
      {"query", [](const Row& r) { return count_cell(static_cast<std::int64_t>(r.q.number)); }},
      {"from", [](const Row& r) { return count_cell(std::int64_t{r.q.query.origin} + 1); }},
      {"to", [](const Row& r) { return count_cell(std::int64_t{r.q.query.destination} + 1); }},
      {"front_size", [](const Row& r) { return count_cell(static_cast<std::int64_t>(r.size)); }},
      {"cpu_seconds", [](const Row& r) { return seconds_cell(r.a.cpu_seconds); }},
      {"labels_settled", [](const Row& r) { return count_cell(static_cast<std::int64_t>(r.a.labels_settled)); }},
      {"vertices_taken", [](const Row& r) { return count_cell(static_cast<std::int64_t>(r.a.stats.vertices_taken)); }},
      {"offers", [](const Row& r) { return count_cell(static_cast<std::int64_t>(r.a.stats.offers)); }},
      {"cycled", [](const Row& r) { return flag_cell(r.a.stats.cycled); }},
      // Of the bounded search or of the exact front solver, whichever ran.
      {"stopped", [](const Row& r) { return flag_cell(r.a.stats.stopped || r.a.exact_stopped); }},
      {"guaranteed_epsilon",
       [](const Row& r) {
         const double epsilon = r.a.exact_stats.guaranteed_epsilon;
         return Cell{epsilon_text(epsilon), epsilon_json(epsilon)};
       }},
  };
  return columns;
}

// The columns of the batch's solver, before the solutions'.
std::vector<std::string_view> answer_column_names(const SolveBatchSettings& settings) {
  std::vector<std::string_view> names = {"query", "from", "to", "front_size", "cpu_seconds"};
  if (settings.epsilon())
    names.insert(names.end(), {"labels_settled", "stopped", "guaranteed_epsilon"});
  else if (exact_may_stop(settings))
    names.insert(names.end(), {"labels_settled", "stopped"});
  else if (settings.exact())
    names.push_back("labels_settled");
  else
    names.insert(names.end(), {"vertices_taken", "offers", "cycled", "stopped"});
  return names;
}

// The header of the rows: the query's columns, then the solutions'.
std::string csv_header(const Table<AnswerRow>& table) {
  std::string header = table.header();
  header.pop_back();
  return header + ',' + std::string(solutions_csv_header);
}

// The rows of one query: one per solution, or one with empty costs when
// there is none, each beginning with the query's own columns and ending with
// `tail` (the record's cells, or nothing).
std::string csv_rows(const SolveBatchSettings& settings, const Table<AnswerRow>& table, const NumberedQuery& q,
                     const Answered& a, const std::string& tail) {
  const std::size_t size = settings.integer_sums() ? a.integer_solutions.size() : a.solutions.size();
  return solution_rows(table.csv_cells(AnswerRow{q, a, size}) + ',',
                       settings.integer_sums() ? solution_cells(a.integer_solutions) : solution_cells(a.solutions),
                       tail, true);
}

// The record, then the query's own members, then its solutions.
std::string json_line(const SolveBatchSettings& settings, const Table<AnswerRow>& table, const NumberedQuery& q,
                      const Answered& a) {
  Json doc = settings.record;
  table.add_members(AnswerRow{q, a, settings.integer_sums() ? a.integer_solutions.size() : a.solutions.size()}, doc);
  doc["solutions"] = settings.integer_sums() ? solutions_json(a.integer_solutions) : solutions_json(a.solutions);
  return json_text(doc) + '\n';
}

// The features of one query, each with the query's number and vertices.
std::string geojson_rows(const SolveBatchSettings& settings, const NumberedQuery& q, const Answered& a) {
  const RecordJson which{{"query", q.number}, {"from", q.query.origin + 1}, {"to", q.query.destination + 1}};
  return geojson_features(a.solutions, *settings.positions, which, false);
}

// A stream onto another that leaves out the first character written: the
// features of a batch each begin with their separator, and the first of
// the collection, whichever query it comes from, must not.
class FirstDropped : public std::streambuf {
 public:
  explicit FirstDropped(std::ostream& out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (n > 0 && !dropped_) {
      dropped_ = true;
      out_.write(s + 1, n - 1);
    } else {
      out_.write(s, n);
    }
    return out_ ? n : 0;
  }
  int sync() override { return out_.flush() ? 0 : -1; }

 private:
  std::ostream& out_;
  bool dropped_ = false;
};

// Warnings of one query, each naming it and its line.
std::vector<QueryWarning> warnings(const SolveBatchSettings& settings, const NumberedQuery& q, const Answered& a) {
  const std::string which = query_place(q.number, q.query.line);
  const std::string& seconds = settings.time_limit_text;
  std::vector<QueryWarning> found;
  if (a.stats.stopped)
    found.push_back(search_stopped_warning(
        seconds, which + search_stopped_text(seconds, after_vertices_taken(a.stats.vertices_taken),
                                             "its solutions are what the destination held")));
  if (a.exact_stopped)
    found.push_back(exact_stopped_warning(
        seconds, which + exact_stopped_text(seconds,
                                            "its solutions are the points of the front it had found, not the whole "
                                            "front")));
  if (a.stats.cycled) found.push_back(cycled_warning(which + cycled_text("")));
  if (settings.epsilon() && a.exact_stopped)
    found.push_back(approximate_stopped_warning(
        seconds, which + search_stopped_text(seconds, after_labels_settled(a.exact_stats.labels_settled),
                                             "its solutions are within epsilon " +
                                                 epsilon_text(a.exact_stats.guaranteed_epsilon) + " of the front")));
  if (a.solutions.empty() && a.integer_solutions.empty() && !a.stats.stopped && !a.exact_stopped)
    found.push_back(unreachable_warning(which + unreachable_text(q.query.origin, q.query.destination, no_solution)));
  return found;
}

// Whether the rows of a query kept from a stopped run say that its
// search stopped at the time limit.
bool kept_rows_stopped(const SolveBatchSettings& settings, const std::string& rows) {
  if (settings.exact()) return false;
  if (settings.format == DataFormat::json) {
    const Json row = Json::parse(rows, nullptr, false);
    return !row.is_discarded() && row.value("stopped", false);
  }
  // query,from,to,front_size,cpu_seconds,vertices_taken,offers,cycled,stopped,...
  std::size_t at = 0;
  for (int field = 0; field < 8 && at != std::string::npos; ++field) at = rows.find(',', at) + 1;
  return at != std::string::npos && at != 0 && rows.compare(at, 5, "true,") == 0;
}

// A query's rows: one CSV row per solution (one when there is none), or one
// JSON line.
std::optional<RowHead> row_head(const SolveBatchSettings& settings, std::string_view line) {
  const std::optional<std::size_t> query = row_query(line);
  if (!query) return std::nullopt;
  if (settings.format == DataFormat::json) return RowHead{*query, 1};
  std::size_t at = 0;
  for (int field = 0; field < 3; ++field) {
    at = line.find(',', at);
    if (at == std::string_view::npos) return RowHead{*query, 0};
    ++at;
  }
  std::size_t size = 0;
  const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), size);
  if (ec != std::errc() || end == line.data() + line.size() || *end != ',') return RowHead{*query, 0};
  return RowHead{*query, std::max<std::size_t>(size, 1)};
}

}  // namespace

RecordJson batch_record(RecordJson single_run, const std::string& queries, const SolveBatchSettings& settings) {
  single_run.erase("from");
  single_run.erase("to");
  single_run["queries"] = queries;
  single_run["solver"] = settings.exact() ? "exact" : "bounded";
  if (settings.integer_sums()) single_run["sums"] = "integer";
  if (settings.epsilon()) single_run["epsilon"] = *settings.epsilon();
  if (!settings.exact()) {
    single_run["max_size"] = settings.solver.bounded.max_size;
    single_run["rule"] = rule_name(settings.solver.bounded.rule);
    single_run["order"] = order_name(settings.solver.bounded.order);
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
  if (!batch.resume.empty())
    kept = read_partial(batch.resume, key, [&](std::string_view line) { return row_head(settings, line); });
  const std::size_t kept_queries = kept_count(kept, queries);
  if (!batch.resume.empty() && !settings.quiet)
    std::cerr << settings.program << ": " << kept_queries << " of " << queries.size() << " queries kept in '"
              << batch.resume << "'\n";
  BatchPartial partial(settings.program, settings.output, batch.resume, key, kept_queries);
  std::ostream& out = partial.tee(data.stream());
  const int threads = batch_threads(batch, queries.size());
  check_batch_memory(threads, graph.vertex_count(), search_bytes_per_vertex());
  if (!settings.quiet)
    std::cerr << settings.program << ": " << counted(queries.size(), "query", "queries") << " on "
              << counted(static_cast<std::uint64_t>(threads), "thread", "threads") << '\n';
  // The query's columns: as CSV, or as JSON members (also in the CSV's
  // format, whose header they begin).
  const Table<AnswerRow> answer_table(answer_columns(), answer_column_names(settings), DataFormat::csv);
  RecordCsv record_columns;  // empty with the record in comment lines
  if (settings.format == DataFormat::csv) {
    record_columns = begin_record_csv(out, settings.record, settings.record_placement);
    out << csv_header(answer_table) << record_columns.names << '\n';
  }
  std::atomic<std::size_t> first_large{queries.size()};  // the least query with a sum at or above 2^24
  if (settings.format == DataFormat::geojson) out << geojson_head(settings.record);
  const auto make_worker = [&]() -> QueryWorker {
    // The solver (the exact solvers' per-graph state), made once per thread.
    const bool given = settings.integer_sums() && settings.integer_costs && !settings.integer_costs->empty();
    auto solver = std::make_shared<Solver>(graph, settings.solver, given ? settings.integer_costs : nullptr);
    return [&, solver](std::size_t i) {
      const NumberedQuery& q = queries[i];
      if (const auto it = kept.rows.find(q.number); it != kept.rows.end()) {
        QueryAnswer answer;
        answer.data = it->second;
        answer.stopped = kept_rows_stopped(settings, it->second);
        return answer;
      }
      Answered a;
      const double begin = thread_cpu_seconds();
      Answer solved = solver->solve(q.query, Stop{.seconds = settings.time_limit});
      a.cpu_seconds = thread_cpu_seconds() - begin;
      warn_unwatched(settings.program, solved);
      a.solutions = std::move(solved.solutions);
      a.integer_solutions = std::move(solved.integer_solutions);
      if (settings.exact()) {
        a.exact_stopped = solved.front.stopped;
        a.labels_settled = solved.front.labels_settled;
        a.exact_stats = solved.front;
      } else {
        a.stats = solved.search;
      }
      if (settings.warn_large_sums && first_large_sum(a.solutions)) {
        // The least such query, whichever thread answers first.
        std::size_t seen = first_large.load(std::memory_order_relaxed);
        while (i < seen && !first_large.compare_exchange_weak(seen, i, std::memory_order_relaxed)) {
        }
      }
      refuse_overflowing_solutions(
          graph, a.solutions, "query " + std::to_string(q.number) + " (line " + std::to_string(q.query.line) + "): ");
      QueryAnswer answer;
      answer.data = settings.format == DataFormat::csv    ? csv_rows(settings, answer_table, q, a, record_columns.cells)
                    : settings.format == DataFormat::json ? json_line(settings, answer_table, q, a)
                                                          : geojson_rows(settings, q, a);
      answer.warnings = warnings(settings, q, a);
      answer.stopped = a.stats.stopped || a.exact_stopped;
      return answer;
    };
  };
  bool stopped = false;
  if (settings.format != DataFormat::geojson) {
    stopped = run_batch(queries.size(), threads, make_worker, out, settings.program);
  } else {
    FirstDropped features(out);
    std::ostream features_out(&features);
    stopped = run_batch(queries.size(), threads, make_worker, features_out, settings.program);
    out << geojson_tail;
  }
  if (const std::size_t i = first_large.load(); i < queries.size()) {
    const NumberedQuery& q = queries[i];
    std::cerr << single_precision_warning(
        settings.program,
        "query " + std::to_string(q.number) + " (line " + std::to_string(q.query.line) + ") has a sum of its front",
        !settings.exact());
  }
  out.flush();
  data.finish();
  partial.complete();
  return stopped ? stopped_exit_status : 0;
}

}  // namespace mospp
