// The column table of mospp_sweep's rows.
#include "cli/output/sweep_table.h"

#include <algorithm>

namespace mospp {

namespace {

using Columns = std::vector<Column<SweepRow>>;

// Cells of the row's fields, by kind.
template <class Field>
std::function<Cell(const SweepRow&)> count(Field field) {
  // Takes a pointer to a member of SweepRow and returns the function that makes its cell. The
  // choice between the branches is made at compile time by whether the field has has_value(), so
  // plain integers and optionals share this helper. An optional without a value is passed on as an
  // empty optional and not as 0, which would read as a real count.
  return [field](const SweepRow& row) {
    const auto& value = row.*field;
    if constexpr (requires { value.has_value(); })
      return value ? count_cell(static_cast<std::int64_t>(*value)) : count_cell(std::optional<std::int64_t>());
    else
      return count_cell(static_cast<std::int64_t>(value));
  };
}

// These fields lie in the row's `times`, one level deeper than the others, so the pointer is to a
// member of CallTimes.
std::function<Cell(const SweepRow&)> seconds(double CallTimes::*field) {
  return [field](const SweepRow& row) { return seconds_cell(row.times.*field); };
}

// The optional is handed on whole, which leaves it to measure_cell to show a missing measure.
std::function<Cell(const SweepRow&)> measure(std::optional<double> SweepRow::*field) {
  return [field](const SweepRow& row) { return measure_cell(row.*field); };
}

std::function<Cell(const SweepRow&)> flag(bool SweepRow::*field) {
  return [field](const SweepRow& row) { return flag_cell(row.*field); };
}

// The row's `record` must be set before the cell is made, and the member must be there and be a
// string; otherwise at() or get() throws. Only the pointer `key` is captured, so the text it
// points to must live as long as the columns, as the literals used below do.
std::function<Cell(const SweepRow&)> record_text(const char* key) {
  return [key](const SweepRow& row) { return text_cell(row.record->at(key).get<std::string>()); };
}

// For members that hold one value for a single file and an array of two for a DIMACS pair. This
// helper and record_second take the same key and fill separate columns from it.
std::function<Cell(const SweepRow&)> record_first(const char* key) {
  return [key](const SweepRow& row) { return record_first_cell(*row.record, key); };
}

std::function<Cell(const SweepRow&)> record_second(const char* key) {
  return [key](const SweepRow& row) { return record_second_cell(*row.record, key); };
}

}  // namespace

// Both lists must hold at least one time: an empty one would divide by zero, and an empty `cpu`
// has no front or back. `cpu` is taken by value because it is sorted here, which leaves the
// caller's order alone. Each mean is divided by the size of its own list. CPU times 3, 1, 2, 6
// give mean 3, least 1, most 6 and median 2.5.
CallTimes call_times(std::vector<double> cpu, const std::vector<double>& wall) {
  CallTimes t{};
  const std::size_t n = cpu.size();
  for (const double x : cpu) t.cpu_mean += x;
  for (const double x : wall) t.wall_mean += x;
  t.cpu_mean /= static_cast<double>(n);
  t.wall_mean /= static_cast<double>(wall.size());
  std::sort(cpu.begin(), cpu.end());
  t.cpu_min = cpu.front();
  t.cpu_max = cpu.back();
  // This relies on the sort above. Five times give cpu[2]; four give the mean of cpu[1] and
  // cpu[2].
  t.cpu_median = n % 2 == 1 ? cpu[n / 2] : (cpu[n / 2 - 1] + cpu[n / 2]) / 2.0;
  return t;
}

// Fills only the quality measures. The caller must still set the query's ends, the counts, the
// times and above all `record`, which the record columns dereference.
SweepRow measured_row(const Quality& quality, std::optional<double> best_hypervolume_ratio) {
  SweepRow row;
  row.hypervolume_ratio = quality.hypervolume_ratio;
  row.best_hypervolume_ratio = best_hypervolume_ratio;
  row.epsilon_additive = quality.epsilon_additive;
  row.epsilon_multiplicative = quality.epsilon_multiplicative;
  return row;
}

// The one place where a column's name, cell and meaning are defined. The functions below choose
// from it by name, so a name they list must be spelled as here, and the order here need not be the
// order of an output. A new column also has to be added to the list of each output that should
// show it.
const std::vector<Column<SweepRow>>& sweep_columns() {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // and may be held.
  static const Columns columns = {
      {"query", count(&SweepRow::query), "the query's number in the query file (--queries)"},
      {"max_size", count(&SweepRow::max_size), "the label limit (empty in the rows of --epsilons)"},
      {"cpu_seconds", seconds(&CallTimes::cpu_mean),
       "mean process CPU seconds of one call, of the search alone (with --queries the thread's)"},
      {"exact_cpu_seconds", [](const SweepRow& row) { return seconds_cell(row.exact_cpu_seconds); },
       "CPU seconds of the exact front of the query (--queries)"},
      {"time_ratio", measure(&SweepRow::time_ratio), "cpu_seconds / exact_cpu_seconds (--queries)"},
      {"solutions", count(&SweepRow::solutions), "solutions under the limit: the limited front A"},
      {"hypervolume_ratio", measure(&SweepRow::hypervolume_ratio),
       "HV(A) / HV(E), E the exact front, both normalised by E; empty when E is empty"},
      {"best_hypervolume_ratio", measure(&SweepRow::best_hypervolume_ratio),
       "the best ratio that any max_size points of E reach; empty when E is empty"},
      {"epsilon_additive", measure(&SweepRow::epsilon_additive),
       "the smallest normalised shift that lets A weakly dominate E; empty when E or A is empty"},
      {"epsilon_multiplicative", measure(&SweepRow::epsilon_multiplicative),
       "the smallest factor minus 1 that lets A cover E; empty when E or A is empty or E has a zero cost"},
      {"offers", count(&SweepRow::offers),
       "labels offered to a successor's set in one call (rows of --epsilons: labels settled)"},
      {"cycled", flag(&SweepRow::cycled),
       "true when the search came back to a state and was finished under the limit 1"},
      {"stopped", flag(&SweepRow::stopped),
       "true when a call stopped at --time-limit: the row holds what the destination held then"},
      {"exact_front_size", count(&SweepRow::exact_front_size), "points of E"},
      {"rule", [](const SweepRow& row) { return text_cell(row.rule); },
       "the replacement rule, or epsilon=E for the approximate front within (1 + E) (--epsilons)"},
      {"order", [](const SweepRow& row) { return text_cell(row.order); },
       "the bounded search's order of work (absent when every row is of the index order)"},
      {"from", count(&SweepRow::from), "the origin, counted from 1"},
      {"to", count(&SweepRow::to), "the destination, counted from 1"},
      {"cpu_seconds_median", seconds(&CallTimes::cpu_median), "median process CPU seconds of the calls"},
      {"cpu_seconds_min", seconds(&CallTimes::cpu_min), "least process CPU seconds of a call"},
      {"cpu_seconds_max", seconds(&CallTimes::cpu_max), "most process CPU seconds of a call"},
      {"wall_seconds", seconds(&CallTimes::wall_mean), "mean wall-clock seconds of one call"},
      {"peak_rss_kib", count(&SweepRow::peak_rss_kib), "the process's peak resident memory so far, in KiB"},
      {"instance_sha256", record_first("instance_sha256"),
       "the SHA-256 of the instance file (of the first DIMACS file)"},
      {"version", record_text("version"), "the version of mospp_sweep"},
      {"commit", record_text("commit"), "the git commit it was built from, or unknown"},
      {"instance", record_first("instance"), "the instance path (the first DIMACS path)"},
      {"instance_second", record_second("instance"), "the second DIMACS path (only for a DIMACS pair)", true},
      {"instance_second_sha256", record_second("instance_sha256"),
       "the SHA-256 of the second DIMACS file (only for a DIMACS pair)", true},
  };
  return columns;
}

// The columns of a sweep over a single query. Those that only make sense with --queries (query,
// exact_cpu_seconds, time_ratio) are left out. The views point to string literals, so they stay
// valid after the function returns.
std::vector<std::string_view> single_sweep_columns(bool order_column, bool pair) {
  std::vector<std::string_view> names = {"max_size",
                                         "cpu_seconds",
                                         "solutions",
                                         "hypervolume_ratio",
                                         "best_hypervolume_ratio",
                                         "epsilon_additive",
                                         "epsilon_multiplicative",
                                         "offers",
                                         "cycled",
                                         "stopped",
                                         "exact_front_size",
                                         "rule"};
  // Added here and not at the end, so that the order stands beside the rule it belongs to; without
  // it, "from" follows "rule" directly.
  if (order_column) names.push_back("order");
  for (const char* name : {"from", "to", "cpu_seconds_median", "cpu_seconds_min", "cpu_seconds_max", "wall_seconds",
                           "peak_rss_kib", "instance_sha256", "version", "commit",
                           // Last, since it is the one field that may need CSV quotes.
                           "instance"})
    names.push_back(name);
  // The names of the second file come after "instance", so the columns before them keep their
  // places whether or not there is a pair.
  if (pair) names.insert(names.end(), {"instance_second", "instance_second_sha256"});
  return names;
}

// With many queries in one table, each row opens with the query's number and ends. The order
// column is always present here, unlike in single_sweep_columns, and peak_rss_kib is not listed.
// `pair` must be the same for the header and for the rows beneath it, or their numbers of fields
// differ.
std::vector<std::string_view> batch_sweep_columns(bool pair) {
  std::vector<std::string_view> names = {"query",
                                         "from",
                                         "to",
                                         "max_size",
                                         "rule",
                                         "order",
                                         "cpu_seconds",
                                         "exact_cpu_seconds",
                                         "time_ratio",
                                         "solutions",
                                         "exact_front_size",
                                         "hypervolume_ratio",
                                         "best_hypervolume_ratio",
                                         "epsilon_additive",
                                         "epsilon_multiplicative",
                                         "offers",
                                         "cycled",
                                         "stopped",
                                         "cpu_seconds_median",
                                         "cpu_seconds_min",
                                         "cpu_seconds_max",
                                         "wall_seconds",
                                         "instance_sha256",
                                         "version",
                                         "commit",
                                         "instance"};
  if (pair) names.insert(names.end(), {"instance_second", "instance_second_sha256"});
  return names;
}

// The header is made from the same column list as batch_sweep_columns gives for rows, so a change
// to that list reaches both.
std::string batch_sweep_header(bool pair) {
  std::string header = Table<SweepRow>(sweep_columns(), batch_sweep_columns(pair), DataFormat::csv).header();
  // Cuts the last character off the table's header text, so the text must not be empty, and a
  // caller that writes the result has to end the line itself.
  header.pop_back();
  return header;
}

// Every name must be in sweep_columns(), since its meaning is looked up there. Lines come out in
// the order of `names`, so the help follows the order of the list it is given.
std::string sweep_columns_help(const std::vector<std::string_view>& names) {
  std::string text = "\nColumns of the output (CSV header; the members of each JSON row):\n";
  for (const std::string_view name : names) {
    std::string line = "  " + std::string(name);
    // Meanings start at column 27, or two spaces after a longer name. "query" takes 7 characters
    // with its indent and is padded to 27; "epsilon_multiplicative" takes 24, and 26 is still
    // below 27. A name of more than 23 characters would push its meaning out of line. The template
    // argument is needed because size() and 27 have different types.
    line.resize(std::max<std::size_t>(line.size() + 2, 27), ' ');
    text += line + Table<SweepRow>::find(sweep_columns(), name).meaning + '\n';
  }
  return text;
}

}  // namespace mospp
