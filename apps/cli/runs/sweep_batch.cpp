// The batch of mospp_sweep: per query the exact front, the bounded search at
// every limit and rule, and the summary over the queries.
#include "cli/runs/sweep_batch.h"

#include "cli/runs/approximate_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include <mospp/instance.h>
#include <mospp/pareto_front.h>
#include <mospp/quality.h>
#include "cli/common/cpu_clock.h"
#include "cli/common/exit_status.h"
#include "cli/common/output_file.h"
#include "cli/common/text.h"
#include "cli/output/sweep_table.h"
#include "cli/runs/batch_resume.h"
#include "cli/runs/long_run.h"
#include "cli/runs/route_overflow.h"
#include "cli/runs/warnings.h"

namespace mospp {

namespace {

using Json = nlohmann::ordered_json;

// The header of the rows written before the record's columns; summarize
// still reads such parts.
constexpr const char* header_without_record =
    "query,from,to,max_size,rule,order,cpu_seconds,exact_cpu_seconds,time_ratio,solutions,exact_front_size,"
    "hypervolume_ratio,best_hypervolume_ratio,epsilon_additive,epsilon_multiplicative,offers,cycled,stopped,"
    "instance";

// The q-th quantile (0..1) of sorted values, interpolated linearly.
double quantile(const std::vector<double>& sorted, double q) {
  // Takes a position among the indices and blends the two values around it: for 1, 2, 3, 4 and q =
  // 0.25 the position is 0.75, which gives 1 + (2 - 1) * 0.75 = 1.75. `sorted` must not be empty,
  // since size() - 1 would wrap around; write_sweep_summary checks that before it calls.
  const double position = q * static_cast<double>(sorted.size() - 1);
  const std::size_t below = static_cast<std::size_t>(std::floor(position));
  // Held at the last index: with q = 1, or with a single value, below + 1 would lie past the end.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

struct RowResult {
  SweepRowFacts facts;
  std::string text;
};

}  // namespace

// Groups the rows by rule, order and max_size and writes one line per group, with the quartiles of
// four measures. The CSV header, the CSV cells and the JSON members are built in separate places,
// so a column added to one has to be added to the others at the same position. Without a record,
// its columns are left out.
void write_sweep_summary(std::ostream& out, const std::vector<SweepRowFacts>& rows, const RecordJson* record,
                         DataFormat format) {
  const bool json = format == DataFormat::json;
  const RecordCsv columns = record ? record_csv(*record) : RecordCsv{};
  // The names run parallel to the member pointers in the loop over the measures below, which index
  // `m` ties together; a change to one list needs the same change in the other.
  constexpr const char* measures[] = {"hypervolume_ratio", "best_hypervolume_ratio", "epsilon_multiplicative",
                                      "time_ratio"};
  // One name for each of the quantiles 0.25, 0.5 and 0.75 below, in that order.
  constexpr const char* parts[] = {"q1", "median", "q3"};
  if (!json) {
    out << "rule,order,max_size,rows,stopped" << columns.names;
    for (const char* measure : measures)
      for (const char* part : parts) out << ',' << measure << '_' << part;
    out << '\n';
  }
  using Key = std::tuple<std::string, std::string, int>;
  // Keeps the groups in the order in which their first rows appear; iterating the map would sort
  // them by rule name instead.
  std::vector<Key> order;
  // The groups point into `rows`, which must stay unchanged until the last line is written.
  std::map<Key, std::vector<const SweepRowFacts*>> groups;
  for (const SweepRowFacts& row : rows) {
    const Key key{row.rule, row.order, row.max_size};
    // The lookup has to come before groups[key], which creates the group and would make each key
    // look known already.
    if (groups.find(key) == groups.end()) order.push_back(key);
    groups[key].push_back(&row);
  }
  for (const auto& key : order) {
    const auto& members = groups[key];
    // Stopped rows are counted here but give no values to the quartiles below.
    const std::size_t stopped = static_cast<std::size_t>(
        std::count_if(members.begin(), members.end(), [](const SweepRowFacts* r) { return r->stopped; }));
    // The rows of an approximate front have no label limit.
    const bool approximate = std::get<0>(key).starts_with("epsilon=");
    // Approximate rows carry max_size 0 only as a placeholder in the key, so it is written as null
    // here and as an empty cell in the CSV.
    Json object{{"rule", std::get<0>(key)},
                {"order", std::get<1>(key)},
                {"max_size", approximate ? Json() : Json(std::get<2>(key))},
                {"rows", members.size()},
                {"stopped", stopped}};
    if (json && record)
      for (const auto& [name, value] : record->items()) object[name] = value;
    if (!json)
      out << std::get<0>(key) << ',' << std::get<1>(key) << ','
          << (approximate ? std::string() : std::to_string(std::get<2>(key))) << ',' << members.size() << ',' << stopped
          << columns.cells;
    std::size_t m = 0;
    for (std::optional<double> SweepRowFacts::*measure :
         {&SweepRowFacts::hypervolume_ratio, &SweepRowFacts::best_hypervolume_ratio,
          &SweepRowFacts::epsilon_multiplicative, &SweepRowFacts::time_ratio}) {
      std::vector<double> values;
      // Stopped rows, missing measures and infinite ones are passed over, so the quartiles can
      // rest on fewer rows than `rows` says: of 10 rows with 2 stopped and 1 other whose
      // epsilon_multiplicative is infinite, that measure's quartiles use 7.
      for (const SweepRowFacts* r : members)
        if (!r->stopped && (r->*measure) && std::isfinite(*(r->*measure))) values.push_back(*(r->*measure));
      std::sort(values.begin(), values.end());
      std::size_t p = 0;
      for (const double q : {0.25, 0.5, 0.75}) {
        // Both formats start from the same text, so a JSON number is read back from the digits the
        // CSV would show. No values at all give an empty cell or null.
        const std::string text = values.empty() ? std::string() : double_text(quantile(values, q));
        if (json)
          object[std::string(measures[m]) + '_' + parts[p]] = text.empty() ? Json(nullptr) : Json(number_of(text));
        else
          out << ',' << text;
        ++p;
      }
      ++m;
    }
    if (json)
      out << json_text(object) << '\n';
    else
      out << '\n';
  }
}

// Reads CSV rows back into the facts the summary needs. The first 18 fields are split at plain
// commas and picked by index; the fields after them, which may be quoted, go through a small
// parser of their own. A malformed row throws InstanceError with `name` and the line number, so no
// partial result is returned.
std::vector<SweepRowFacts> read_sweep_rows(std::istream& in, const std::string& name) {
  std::vector<SweepRowFacts> rows;
  const std::string header = batch_sweep_header(false);
  const std::string pair_header = batch_sweep_header(true);
  std::int64_t line_number = 0;
  // An empty cell is a missing measure, not an error. std::stod stops at the first character it
  // can't use, so `end` is compared with the length: "1.5x" ends at 3 of 4 and is refused. A
  // failed conversion sets `end` to 0, which never matches a text that isn't empty, and so reaches
  // the same error.
  const auto number = [&](const std::string& text) -> std::optional<double> {
    if (text.empty()) return std::nullopt;
    std::size_t end = 0;
    double value = 0.0;
    try {
      value = std::stod(text, &end);
    } catch (const std::exception&) {
      end = 0;
    }
    if (end != text.size()) throw InstanceError(name, line_number, "'" + text + "' is not a number");
    return value;
  };
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    // std::getline removes only the '\n', so a file with CRLF line ends would otherwise fail the
    // header comparison and keep a '\r' in its last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Headers are skipped wherever they occur, not just at the top, so row files joined end to end
    // can be read as one.
    if (line.empty() || line.front() == '#' || line == header || line == header_without_record || line == pair_header)
      continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The instance, the last field, may be quoted and hold commas.
    for (int i = 0; i < 18; ++i) {
      const std::size_t comma = line.find(',', start);
      if (comma == std::string::npos)
        throw InstanceError(name, line_number,
                            "not a row of mospp_sweep --queries (26 fields, header '" + header + "')");
      // After 18 rounds fields[17] holds `stopped`, and `start` is at the first field behind it.
      fields.push_back(line.substr(start, comma - start));
      start = comma + 1;
    }
    // The indices follow the column order of header_without_record: 3 is max_size, 8 time_ratio,
    // 11 and 12 the hypervolume ratios, 14 epsilon_multiplicative and 17 stopped. Moving a column
    // means changing them here.
    SweepRowFacts facts;
    facts.rule = fields[4];
    facts.order = fields[5];
    const std::optional<double> max_size = number(fields[3]);
    // Only approximate rows may lack a max_size. They get 0, as in facts_of, so that rows read
    // back fall into the same group as rows just computed.
    if (!max_size && !facts.rule.starts_with("epsilon=")) throw InstanceError(name, line_number, "no max_size");
    facts.max_size = max_size ? static_cast<int>(*max_size) : 0;
    facts.time_ratio = number(fields[8]);
    facts.hypervolume_ratio = number(fields[11]);
    facts.best_hypervolume_ratio = number(fields[12]);
    facts.epsilon_multiplicative = number(fields[14]);
    facts.stopped = fields[17] == "true";
    // The record after the four times: instance_sha256, version, commit,
    // instance and, for a DIMACS pair, instance_second and its digest.
    std::vector<std::string> rest;
    // Splits the rest of the line, with quoted fields: "a,b ""c""",x gives the two fields a,b "c"
    // and x. A comma at the very end of the line still yields one last empty field, because the
    // end is tested before stepping over the comma.
    for (std::size_t i = start;;) {
      std::string field;
      if (i < line.size() && line[i] == '"') {
        for (++i; i < line.size(); ++i) {
          // A quote closes the field unless another one follows it; a doubled quote stands for one
          // quote character, and the next line steps over its first half.
          if (line[i] == '"' && (i + 1 >= line.size() || line[i + 1] != '"')) break;
          if (line[i] == '"') ++i;
          field += line[i];
        }
        // Steps past the closing quote, so that `i` is at the comma or the end of the line, as
        // after an unquoted field.
        ++i;
      } else {
        const std::size_t comma = std::min(line.find(',', i), line.size());
        field = line.substr(i, comma - i);
        i = comma;
      }
      rest.push_back(std::move(field));
      if (i >= line.size()) break;
      ++i;
    }
    // The count tells the layouts apart: 4 times, a digest, version, commit and instance make 8,
    // and a second instance with its digest makes 10. With any other count, such as the lone
    // instance of a row under header_without_record, the record stays null and the measures are
    // still used.
    if (rest.size() == 8 || rest.size() == 10) {
      facts.record["version"] = rest[5];
      facts.record["commit"] = rest[6];
      if (rest.size() == 10) {
        // The digests are listed in the order of the names: rest[4] belongs to rest[7] and rest[9]
        // to rest[8].
        facts.record["instance"] = Json::array({rest[7], rest[8]});
        facts.record["instance_sha256"] = Json::array({rest[4], rest[9]});
      } else {
        facts.record["instance"] = rest[7];
        facts.record["instance_sha256"] = rest[4];
      }
    }
    rows.push_back(facts);
  }
  return rows;
}

// Gathers the rows of all files before grouping, so the quartiles are taken over all rows together
// and are not combined from quartiles per file.
int summarize_sweep_rows(const std::vector<std::string>& files, std::ostream& out) {
  if (files.empty())
    throw UsageError("summarize: name the row files (CSV of mospp_sweep --queries; '-' reads standard input)");
  std::vector<SweepRowFacts> rows;
  for (const std::string& file : files) {
    std::vector<SweepRowFacts> part;
    // Standard input is read to its end, so naming '-' a second time adds no rows.
    if (file == "-") {
      part = read_sweep_rows(std::cin, "standard input");
    } else {
      std::ifstream in = open_input_file(file);
      part = read_sweep_rows(in, file);
    }
    rows.insert(rows.end(), part.begin(), part.end());
  }
  // The rows' record; a cell the rows disagree on, or that some lack, is
  // left empty.
  RecordJson record;
  // The first row decides which members the summary's record has. If it has none, the summary is
  // written without a record, even when later rows carry one.
  if (!rows.empty() && !rows.front().record.is_null()) {
    record = rows.front().record;
    // A value once cleared stays cleared, since null differs from any text or array in a later
    // row. Two parts made at different commits thus lose `commit` but keep an `instance` they
    // share.
    for (const SweepRowFacts& row : rows)
      for (auto& [key, value] : record.items())
        if (row.record.is_null() || !row.record.contains(key) || row.record.at(key) != value) value = nullptr;
  }
  write_sweep_summary(out, rows, record.is_null() ? nullptr : &record);
  return 0;
}

namespace {

// The facts of the rows of one query kept from a stopped run.
std::vector<SweepRowFacts> kept_facts(const SweepBatchSettings& settings, const std::string& rows,
                                      const std::string& name) {
  // CSV rows go through the parser that `summarize` uses, with `name` for its errors; JSON rows
  // are read member by member below.
  if (settings.format == DataFormat::csv) {
    std::istringstream in(rows);
    return read_sweep_rows(in, name);
  }
  std::vector<SweepRowFacts> facts;
  std::istringstream in(rows);
  for (std::string line; std::getline(in, line);) {
    // With `false` the parser returns a discarded value instead of throwing, so a damaged line is
    // reported as an InstanceError that names the partial file.
    const Json o = Json::parse(line, nullptr, false);
    if (o.is_discarded() || !o.is_object()) throw InstanceError(name, "a kept row is not a JSON object");
    // A measure that is missing or null becomes no value, like an empty CSV cell.
    const auto measure = [&](const char* member) -> std::optional<double> {
      if (!o.contains(member) || !o.at(member).is_number()) return std::nullopt;
      return o.at(member).get<double>();
    };
    // The record is not filled in, because write_summaries takes it from the settings of the
    // current run.
    SweepRowFacts f;
    f.rule = o.value("rule", "");
    f.order = o.value("order", "");
    f.max_size = o.value("max_size", 0);
    f.hypervolume_ratio = measure("hypervolume_ratio");
    f.best_hypervolume_ratio = measure("best_hypervolume_ratio");
    f.epsilon_multiplicative = measure("epsilon_multiplicative");
    f.time_ratio = measure("time_ratio");
    f.stopped = o.value("stopped", false);
    facts.push_back(f);
  }
  return facts;
}

}  // namespace

namespace {

// Everything that changes a row beyond the record: a partial file of
// another batch cannot be resumed.
RecordJson batch_key(const SweepBatchSettings& settings, const BatchOptions& batch,
                     const std::vector<NumberedQuery>& queries) {
  // The lists go in with their order kept, since limit_rows writes its rows in that order and the
  // facts are stored by position.
  Json limits = Json::array(), rules = Json::array(), orders = Json::array();
  for (const int limit : settings.limits) limits.push_back(limit);
  for (const ReplacementRule rule : settings.rules) rules.push_back(rule_name(rule));
  for (const SearchOrder order : settings.orders) orders.push_back(order_name(order));
  return resume_key(settings.program, settings.record, batch, queries,
                    Json{{"format", settings.format == DataFormat::csv ? "csv" : "json"},
                         {"limits", limits},
                         {"rules", rules},
                         {"orders", orders},
                         {"epsilons", settings.epsilons},
                         {"runs", settings.runs},
                         {"time_limit", settings.time_limit},
                         {"instance", settings.instance}});
}

// The exact front of one query, and the CPU seconds it took.
struct QueryFront {
  std::vector<Label> front;
  std::vector<IntegerPoint> integer_front;  // --sums integer, in place of front
  double seconds = 0.0;
  // Only one of the two fronts is ever filled, so the size must come from the one that
  // `integer_sums` selects; the other is empty.
  std::size_t size(const SweepBatchSettings& settings) const {
    return settings.integer_sums ? integer_front.size() : front.size();
  }
};

// Every row of the query is measured against this front and timed against its seconds, so it has
// to be computed before them. No Stop is passed to the solver: the batch's time limit applies to
// the bounded and approximate searches, not to this one.
QueryFront exact_front_of(Solver& solver, const SolverOptions& exact_options, const ArcGraph& graph,
                          const SweepBatchSettings& settings, const NumberedQuery& q, const std::string& where) {
  QueryFront f;
  const double exact_begin = thread_cpu_seconds();
  // The worker's solver still has the options of the last row of the query before, so the exact
  // ones are set again each time.
  solver.set_options(exact_options);
  if (settings.integer_sums) {
    for (const IntegerSolution& s : solver.solve(q.query).integer_solutions)
      f.integer_front.push_back({s.first, s.second});
  } else {
    const Answer exact_result = solver.solve(q.query);
    refuse_overflowing_solutions(graph, exact_result.solutions, where);
    f.front = front_of(exact_result.solutions);
  }
  // The clock also covers setting the options, the overflow check and copying the front, not just
  // the search.
  f.seconds = thread_cpu_seconds() - exact_begin;
  return f;
}

// What the summary needs of a row.
SweepRowFacts facts_of(const SweepRow& row) {
  // The record isn't copied. A row without an order or max_size gets "" and 0, the same values
  // that read_sweep_rows gives an approximate row.
  SweepRowFacts f;
  f.rule = row.rule;
  f.order = row.order.value_or("");
  f.max_size = row.max_size.value_or(0);
  f.hypervolume_ratio = row.hypervolume_ratio;
  f.best_hypervolume_ratio = row.best_hypervolume_ratio;
  f.epsilon_multiplicative = row.epsilon_multiplicative;
  f.time_ratio = row.time_ratio;
  f.stopped = row.stopped;
  return f;
}

// Writes the rows of one query: each to the answer's data, its facts to
// `facts`, one after the other.
class QueryRows {
 public:
  // Keeps references to its arguments, so the front, the table and the answer must outlive it.
  // `facts` must have room for all rows of the query, as each write moves it on by one without a
  // check.
  QueryRows(const SweepBatchSettings& settings, const NumberedQuery& q, const QueryFront& front,
            const Table<SweepRow>& table, SweepRowFacts* facts, QueryAnswer& answer)
      : settings_(settings), q_(q), front_(front), table_(table), facts_(facts), answer_(answer) {}

  // A row with the query's columns and the measures of `quality`.
  SweepRow row(const Quality& quality, std::optional<double> best, const CallTimes& times) const {
    // Starts from the measures and adds what all rows of the query share; the caller fills in the
    // rule, limit and counts. Vertices are 0-based inside and 1-based in the output. The ratio
    // divides the mean CPU time by that of the exact front: 0.02 s against 0.5 s gives 0.04. The
    // row points to the record in the settings and doesn't own it.
    SweepRow row = measured_row(quality, best);
    row.query = static_cast<std::int64_t>(q_.number);
    row.from = q_.query.origin + 1;
    row.to = q_.query.destination + 1;
    row.times = times;
    row.exact_cpu_seconds = front_.seconds;
    // Times of a microsecond or less say nothing about a ratio.
    if (front_.seconds > 1e-6) row.time_ratio = times.cpu_mean / front_.seconds;
    row.exact_front_size = front_.size(settings_);
    row.record = &settings_.record;
    return row;
  }

  void write(const SweepRow& row) {
    *facts_++ = facts_of(row);
    // The text is appended in the order of the calls, and one stopped row marks the whole answer
    // as stopped.
    answer_.data += table_.row(row);
    answer_.stopped = answer_.stopped || row.stopped;
  }

 private:
  const SweepBatchSettings& settings_;
  const NumberedQuery& q_;
  const QueryFront& front_;
  const Table<SweepRow>& table_;
  SweepRowFacts* facts_;
  QueryAnswer& answer_;
};

// The bounded search's rows of one query: every limit, rule and order.
void limit_rows(Solver& solver, const ArcGraph& graph, const SweepBatchSettings& settings, const NumberedQuery& q,
                const QueryFront& exact, const std::vector<IntegerPoint>* given, const std::string& where,
                QueryRows& rows, QueryAnswer& answer) {
  // The nesting fixes the order of the rows and so the slot of each in `facts`: with 2 limits, 2
  // rules and 2 orders, the second limit with the first rule and the second order lands in slot 1
  // * 4 + 0 * 2 + 1 = 5.
  for (const int max_size : settings.limits) {
    for (const ReplacementRule rule : settings.rules) {
      for (const SearchOrder search_order : settings.orders) {
        const std::string name(rule_name(rule));
        const std::string order_text(order_name(search_order));
        // The solver is shared with the exact front and the other rows, so each combination has to
        // set its own options before it is timed.
        solver.set_options(bounded_row(settings.bounded, max_size, rule, search_order));
        auto [result, times] = timed_calls(
            settings.runs, thread_cpu_seconds,
            [&] {
              // This `answer` is the solver's and hides the QueryAnswer parameter of the same name
              // inside the lambda.
              Answer answer = solver.solve(q.query, Stop{.seconds = settings.time_limit});
              return SearchResult{std::move(answer.solutions), answer.search};
            },
            [&](const SearchResult& r) { refuse_overflowing_solutions(graph, r.solutions, where); });
        const SearchResult* const kept = &result;
        Quality quality;
        std::optional<double> best;
        // The exact front holds integer sums here, so the found routes are summed again in
        // integers, over the given costs or else the graph's. Comparing their single-precision
        // sums with it would count rounding as a loss of quality.
        if (settings.integer_sums) {
          std::vector<IntegerPoint> found;
          for (const Solution& s : kept->solutions)
            found.push_back(given ? route_integer_sums(graph, *given, s.second) : route_integer_sums(graph, s.second));
          quality = measure_quality_integer(found, exact.integer_front);
          // Takes only the exact front and the limit, not what the search found, so it is the bar
          // that every rule and order with this max_size is held to.
          best = best_hypervolume_ratio_integer(exact.integer_front, static_cast<std::size_t>(max_size));
        } else {
          quality = measure_quality(front_of(kept->solutions), exact.front);
          best = best_hypervolume_ratio(exact.front, static_cast<std::size_t>(max_size));
        }
        SweepRow row = rows.row(quality, best, times);
        row.max_size = max_size;
        row.rule = name;
        row.order = order_text;
        row.solutions = kept->solutions.size();
        row.offers = kept->stats.offers;
        row.cycled = kept->stats.cycled;
        row.stopped = kept->stats.stopped;
        // A stopped row is still written with what the search returned; its `stopped` flag keeps
        // it out of the summary's quartiles.
        if (kept->stats.stopped)
          answer.warnings.push_back(search_stopped_warning(
              double_text(settings.time_limit),
              "query " + std::to_string(q.number) + ": with max_size " + std::to_string(max_size) + ", rule " + name +
                  ", order " + order_text + " " +
                  search_stopped_text(double_text(settings.time_limit), "", row_holds_destination)));
        rows.write(row);
      }
    }
  }
}

// The approximate fronts' rows of one query, timed as the limits are, on
// the same search object as the exact front.
void epsilon_rows(Solver& solver, const SweepBatchSettings& settings, const NumberedQuery& q, const QueryFront& exact,
                  QueryRows& rows, QueryAnswer& answer) {
  for (const double epsilon : settings.epsilons) {
    const std::string name = epsilon_rule_name(epsilon);
    // Summed in single precision, with --sums integer too.
    solver.set_options(SolverOptions{.solver = SolverKind::epsilon, .epsilon = epsilon});
    auto [result, times] = timed_calls(
        settings.runs, thread_cpu_seconds,
        [&] { return timed_front(solver, q.query, settings.time_limit, settings.program); }, [](const auto&) {});
    const ParetoFrontResult* const kept = &result;
    const std::vector<Label> found = front_of(kept->solutions);
    // There is no label limit here, so the best ratio is asked for as many points as were found: a
    // front of 7 points is held against the best for 7.
    SweepRow row =
        rows.row(measure_quality(found, exact.front), best_hypervolume_ratio(exact.front, found.size()), times);
    // The summary and read_sweep_rows know these rows by a rule that begins with "epsilon=", which
    // is what lets them go without a max_size.
    row.rule = name;
    row.solutions = found.size();
    // The `offers` column holds the settled labels for these rows, so it doesn't compare with the
    // offers of the bounded rows.
    row.offers = kept->stats.labels_settled;
    row.stopped = kept->stats.stopped;
    if (kept->stats.stopped)
      answer.messages += warning_line(
          settings.program,
          "query " + std::to_string(q.number) + ": with " + name + " " +
              search_stopped_text(double_text(settings.time_limit), "",
                                  approximate_row_consequence(epsilon_text(kept->stats.guaranteed_epsilon))));
    rows.write(row);
  }
}

// The answer of a query whose rows a partial file kept: those rows, their
// facts to `facts`.
QueryAnswer kept_answer(const SweepBatchSettings& settings, const std::string& rows, const std::string& name,
                        std::size_t per_query, SweepRowFacts* facts) {
  // The kept text is passed on unchanged and nothing is searched again; it is parsed only to give
  // the summary its facts and to find out whether a row had stopped.
  QueryAnswer answer;
  answer.data = rows;
  const std::vector<SweepRowFacts> kept = kept_facts(settings, rows, name);
  // The bound keeps surplus rows from running into the slots of the next query, which another
  // thread may be writing.
  for (std::size_t k = 0; k < kept.size() && k < per_query; ++k) {
    facts[k] = kept[k];
    answer.stopped = answer.stopped || kept[k].stopped;
  }
  return answer;
}

// The answer of a query: its exact front, then its rows, their facts to
// `facts`.
QueryAnswer query_answer(const ArcGraph& graph, const SweepBatchSettings& settings, const NumberedQuery& q,
                         Solver& solver, const SolverOptions& exact_options, const std::vector<IntegerPoint>* given,
                         const Table<SweepRow>& table, SweepRowFacts* facts) {
  // The exact front comes first because the rows need its points and its time. The bounded rows
  // then come before the approximate ones, an order that both the output and the slots in `facts`
  // follow.
  const std::string where = query_place(q.number, q.query.line);
  const QueryFront front = exact_front_of(solver, exact_options, graph, settings, q, where);
  QueryAnswer answer;
  // A query without a route gets a warning but is not cut short: its rows are still written, so
  // each query keeps the same number of rows, which a resumed run counts on.
  if (front.size(settings) == 0)
    answer.warnings.push_back(
        unreachable_warning(where + unreachable_text(q.query.origin, q.query.destination, quality_columns_empty)));
  QueryRows rows(settings, q, front, table, facts, answer);
  limit_rows(solver, graph, settings, q, front, given, where, rows, answer);
  epsilon_rows(solver, settings, q, front, rows, answer);
  return answer;
}

// The summary over the queries: to --summary FILE, with the run's record,
// and to standard error.
void write_summaries(const SweepBatchSettings& settings, const std::vector<SweepRowFacts>& facts, DataOutput* summary) {
  if (summary) {
    // The summary's record: the run's, without a query (that of the rows,
    // which mospp_sweep summarize gives alike).
    RecordJson record;
    // at() throws if the run's record lacks one of these, so all four must be set before the batch
    // starts.
    for (const char* key : {"version", "commit", "instance", "instance_sha256"}) record[key] = settings.record.at(key);
    write_sweep_summary(summary->stream(), facts, &record, settings.format);
    summary->finish();
  }
  if (!settings.quiet) {
    std::ostringstream table;
    write_sweep_summary(table, facts);
    std::cerr << settings.program << ": summary over the queries (quartiles and median):\n" << table.str();
  }
}

}  // namespace

// Reads the kept rows, opens the outputs, lets run_batch answer the queries on several threads and
// writes the summaries once all are done. The workers share the graph, the settings and the kept
// rows for reading, and each has a solver of its own.
int run_sweep_batch(const ArcGraph& graph, const BatchOptions& batch, const SweepBatchSettings& settings,
                    DataOutput& data) {
  const std::vector<NumberedQuery> queries = shard_queries(batch, graph.vertex_count());
  // The number of rows of every query, reachable or not: 3 limits, 2 rules, 2 orders and 2
  // epsilons make 3 * 2 * 2 + 2 = 14. The slots in `facts` and the check of the kept rows both
  // depend on it.
  const std::size_t per_query =
      settings.limits.size() * settings.rules.size() * settings.orders.size() + settings.epsilons.size();
  const bool keyed = !batch.resume.empty() || keeps_partial(settings.output);
  // Without a partial file to read or write, the key stays empty and the work of building it is
  // saved.
  const RecordJson key = !keyed ? RecordJson() : batch_key(settings, batch, queries);
  KeptRows kept;
  if (!batch.resume.empty())
    kept = read_partial(batch.resume, key, [&](std::string_view line) -> std::optional<RowHead> {
      const std::optional<std::size_t> query = row_query(line);
      if (!query) return std::nullopt;
      // The number of rows is known beforehand, so unlike in the solve batch nothing more has to
      // be read from the line.
      return RowHead{*query, per_query};
    });
  const std::size_t kept_queries = kept_count(kept, queries);
  if (!batch.resume.empty() && !settings.quiet)
    std::cerr << settings.program << ": " << kept_queries << " of " << queries.size() << " queries kept in '"
              << batch.resume << "'\n";
  const int threads = batch_threads(batch, queries.size());
  check_batch_memory(threads, graph.vertex_count(), search_bytes_per_vertex());
  // Opened before the first search, so that an unwritable path fails at once.
  std::unique_ptr<DataOutput> summary;
  if (!settings.summary.empty()) summary = std::make_unique<DataOutput>(settings.summary);
  if (!settings.quiet)
    std::cerr << settings.program << ": " << counted(queries.size(), "query", "queries") << ", "
              << counted(settings.limits.size(), "limit", "limits") << ", "
              << counted(settings.rules.size(), "rule", "rules") << " on "
              << counted(static_cast<std::uint64_t>(threads), "thread", "threads") << '\n';
  // Has to follow read_partial, because it takes the number of queries kept.
  BatchPartial partial(settings.program, settings.output, batch.resume, key, kept_queries);
  std::ostream& out = partial.tee(data.stream());
  // For a DIMACS pair the instance is an array of two names, and the table needs the columns for
  // the second.
  const bool pair = settings.record.at("instance").is_array();
  const Table<SweepRow> table(sweep_columns(), batch_sweep_columns(pair), settings.format);
  out << table.header();
  // Sized once and not resized while the threads run, so they can write without a lock: the query
  // at index i owns the per_query slots from i * per_query on. With 14 rows per query, index 2 has
  // slots 28 to 41.
  std::vector<SweepRowFacts> facts(queries.size() * per_query);
  const auto make_worker = [&]() -> QueryWorker {
    // Null stands for the graph's own costs, for an empty list as well as for none.
    const std::vector<IntegerPoint>* given =
        settings.integer_sums && settings.integer_costs && !settings.integer_costs->empty() ? settings.integer_costs
                                                                                            : nullptr;
    // One solver for the exact front, the bounded searches and the
    // approximate fronts, which keeps the exact solver's per-graph state.
    const SolverOptions exact_options{.solver = SolverKind::exact,
                                      .sums = settings.integer_sums ? Sums::integer : Sums::single};
    auto solver = std::make_shared<Solver>(graph, exact_options, given);
    // The solver, options and `given` are locals of make_worker and are captured by value, so they
    // live as long as the worker. The rest is captured by reference and belongs to
    // run_sweep_batch, which outlasts run_batch.
    return [&, solver, exact_options, given](std::size_t i) {
      const NumberedQuery& q = queries[i];
      // The slot goes by the position in `queries`, while the kept rows are looked up by the
      // query's number; the two differ when a shard holds only part of the file.
      SweepRowFacts* query_facts = &facts[i * per_query];
      if (const auto it = kept.rows.find(q.number); it != kept.rows.end())
        return kept_answer(settings, it->second, batch.resume, per_query, query_facts);
      return query_answer(graph, settings, q, *solver, exact_options, given, table, query_facts);
    };
  };
  // Kept rows count too: kept_answer passes on their `stopped`, so a resumed run can report a
  // search that stopped in the earlier one.
  const bool stopped = run_batch(queries.size(), threads, make_worker, out, settings.program);
  out.flush();
  data.finish();
  write_summaries(settings, facts, summary.get());
  // Comes last, after the rows and the summary are finished, so an exception from either leaves
  // before the partial file is declared complete.
  partial.complete();
  return stopped ? stopped_exit_status : 0;
}

}  // namespace mospp
