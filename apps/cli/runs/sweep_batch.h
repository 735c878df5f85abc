// mospp_sweep --queries FILE: for every query of a file, the exact front
// and the bounded search at every label limit and rule, one row each, and a
// summary per limit and rule over the queries.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/mospp.h>
#include <mospp/solver.h>
#include "cli/output/data_output.h"
#include "cli/output/record_columns.h"
#include "cli/output/run_record.h"
#include "cli/runs/query_batch.h"

namespace mospp {

struct SweepBatchSettings {
  std::vector<int> limits;
  // The exact front solver's approximate fronts, one row each after the
  // limits' rows of a query (rule 'epsilon=E', max_size empty).
  std::vector<double> epsilons;
  std::vector<ReplacementRule> rules;
  std::vector<SearchOrder> orders = {SearchOrder::lexicographic};
  int runs = 1;             // timed calls per limit and rule
  double time_limit = 0.0;  // wall-clock seconds per bounded search; 0: none
  DataFormat format = DataFormat::csv;
  std::string instance;  // the graph's name
  std::string summary;   // --summary FILE; empty: none
  std::string program;
  bool quiet = false;
  // version, commit and instance_sha256 of run_record: the columns of
  // every row, as in the single sweep's rows.
  RecordJson record;
  // --sums integer: the exact front in 64-bit integer sums (over the given
  // costs by arc, or the graph's where they are empty), and each limit's
  // solutions summed again in integers along their routes.
  bool integer_sums = false;
  const std::vector<std::pair<std::int64_t, std::int64_t>>* integer_costs = nullptr;
  std::string output;  // -o FILE, beside which OUT.partial keeps the rows of a stopped run; empty: standard output
  // What the bounded search's rows share beside their limit, rule and
  // order, which each row sets (bounded_row).
  BoundedSettings bounded;
};

// The solver of one bounded row of a sweep: `shared` with the row's limit,
// rule and order.
inline SolverOptions bounded_row(BoundedSettings shared, int max_size, ReplacementRule rule, SearchOrder order) {
  shared.max_size = max_size;
  shared.rule = rule;
  shared.order = order;
  return {.solver = SolverKind::bounded, .bounded = shared};
}

// What the summary needs of one row.
struct SweepRowFacts {
  std::string rule;
  std::string order;
  int max_size = 0;
  std::optional<double> hypervolume_ratio;
  std::optional<double> best_hypervolume_ratio;
  std::optional<double> epsilon_multiplicative;
  std::optional<double> time_ratio;  // cpu_seconds over the exact front's
  bool stopped = false;
  // The record of the row's run (version, commit, instance, instance_sha256,
  // a DIMACS pair's as arrays of two); null when the row has none.
  RecordJson record;
};

// Writes the summary table (CSV): per rule, order and limit, in the order first
// met, the number of rows and of stopped searches, and the first quartile,
// median and third quartile (linear interpolation between order
// statistics) of each measure over the rows that have it and whose search
// did not stop at the time limit (what a stopped search held says nothing
// about its limit). With `record`, its members follow `stopped` as columns of
// every row (record_csv), or, as JSON Lines, as members of every object.
void write_sweep_summary(std::ostream& out, const std::vector<SweepRowFacts>& rows, const RecordJson* record = nullptr,
                         DataFormat format = DataFormat::csv);

// The facts of the CSV rows that mospp_sweep --queries writes (several
// parts, each with its header, may follow one another; lines that open
// with '#' and the header of the rows written before the columns
// instance_sha256, version and commit are skipped too), each with its
// record when it has one. Throws
// InstanceError ("NAME:LINE: ...") on a line that is not such a row.
std::vector<SweepRowFacts> read_sweep_rows(std::istream& in, const std::string& name);

// mospp_sweep summarize FILE...: the summary of the rows of the files
// (parts of one batch, concatenated), written to `out`, with the record
// of the rows (its cells empty where the rows' records differ). Returns the
// exit status.
int summarize_sweep_rows(const std::vector<std::string>& files, std::ostream& out);

// Runs the batch, writes its rows to `data` and finishes it; returns the
// exit status (3 when a search stopped). The complete rows also go to the
// partial file beside settings.output while the batch runs
// (batch_resume.h), and with --resume the queries whose rows it holds are
// not answered again (their rows count in the summary as they are).
int run_sweep_batch(const ArcGraph& graph, const BatchOptions& batch, const SweepBatchSettings& settings,
                    DataOutput& data);

}  // namespace mospp
