// mospp_sweep --queries FILE: for every query of a file, the exact front
// and the bounded search at every label limit and rule, one row each, and a
// summary per limit and rule over the queries.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <mospp/mospp.h>
#include "data_output.h"
#include "query_batch.h"
#include "run_record.h"

struct SweepBatchSettings {
  std::vector<int> limits;
  // The exact front solver's approximate fronts, one row each after the
  // limits' rows of a query (rule 'epsilon=E', max_size empty).
  std::vector<double> epsilons;
  std::vector<ReplacementRule> rules;
  std::vector<SearchOrder> orders = {SearchOrder::index};
  int runs = 1;             // timed calls per limit and rule
  double time_limit = 0.0;  // wall-clock seconds per bounded search; 0: none
  DataFormat format = DataFormat::csv;
  std::string instance;  // the graph's name in every row
  std::string summary;   // --summary FILE; empty: none
  std::string program;
  bool quiet = false;
  // version, commit and instance_sha256 of run_record: the columns of
  // every row, as in the single sweep's rows.
  RecordJson record;
};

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
};

// Writes the summary table (CSV): per rule, order and limit, in the order first
// met, the number of rows and of stopped searches, and the first quartile,
// median and third quartile (linear interpolation between order
// statistics) of each measure over the rows that have it and whose search
// did not stop at the time limit (what a stopped search held says nothing
// about its limit).
void write_sweep_summary(std::ostream& out, const std::vector<SweepRowFacts>& rows);

// The facts of the CSV rows that mospp_sweep --queries writes (several
// parts, each with its header, may follow one another; lines that open
// with '#' and the header of the rows written before the columns
// instance_sha256, version and commit are skipped too). Throws
// InstanceError ("NAME:LINE: ...") on a line that is not such a row.
std::vector<SweepRowFacts> read_sweep_rows(std::istream& in, const std::string& name);

// mospp_sweep summarize FILE...: the summary of the rows of the files
// (parts of one batch, concatenated), written to `out`. Returns the exit
// status.
int summarize_sweep_rows(const std::vector<std::string>& files, std::ostream& out);

// Runs the batch; returns the exit status (3 when a search stopped).
int run_sweep_batch(const ArcGraph& graph, const BatchOptions& batch, const SweepBatchSettings& settings,
                    std::ostream& out);
