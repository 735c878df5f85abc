// mospp_solve --queries FILE: every query of a file on one graph, exact or
// bounded, answered on several threads, as CSV rows or JSON lines in query
// order.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <mospp/coordinates.h>
#include <mospp/mospp.h>
#include <mospp/solver.h>
#include "cli/output/data_output.h"
#include "cli/output/record_columns.h"
#include "cli/output/run_record.h"
#include "cli/runs/query_batch.h"

namespace mospp {

struct SolveBatchSettings {
  // The solver and its settings, as a single query of mospp_solve runs it.
  SolverOptions solver;
  DataFormat format = DataFormat::csv;
  double time_limit = 0.0;  // wall-clock seconds per search, bounded or exact; 0: none
  std::string time_limit_text;
  std::string program;
  bool quiet = false;
  // What holds for the whole batch (version, commit, instance, its SHA-256,
  // the query file, the solver and its settings): the CSV's comment lines,
  // the first members of every JSON line.
  RecordJson record;
  // How the CSV carries the record: columns after the data, or comment lines.
  RecordPlacement record_placement = RecordPlacement::columns;
  // With --sums integer (solver.sums): the costs the exact front sums, by
  // arc; empty: the graph's.
  const std::vector<std::pair<std::int64_t, std::int64_t>>* integer_costs = nullptr;
  // Warn, once after the batch, naming the first query (in the file's
  // order) whose front holds a sum at or above 2^24.
  bool warn_large_sums = false;
  // With --format geojson: the position of every vertex.
  const std::vector<VertexPosition>* positions = nullptr;
  std::string output;  // -o FILE, beside which OUT.partial keeps the rows of a stopped run; empty: standard output

  bool exact() const { return solver.solver != SolverKind::bounded; }
  bool integer_sums() const { return solver.sums == Sums::integer; }
  // --epsilon: the exact front solver's approximate front, stopped at
  // time_limit when there is one.
  std::optional<double> epsilon() const {
    return solver.solver == SolverKind::epsilon ? std::optional<double>(solver.epsilon) : std::nullopt;
  }
};

// The record of a batch: that of run_record without the query, then
// `queries` (the query file's name), `solver`, and for the bounded search
// `max_size`, `rule` and `order`.
RecordJson batch_record(RecordJson single_run, const std::string& queries, const SolveBatchSettings& settings);

// Answers the queries of `batch` on `graph`, writes them to `data` and
// finishes it; the complete rows also go to the partial file beside
// settings.output while the batch runs (batch_resume.h), and with --resume
// the queries whose rows it holds are not answered again. Returns the exit
// status: 0, or 3 when a bounded search stopped at the time limit. Throws
// InstanceError for a bad query file, std::length_error when the threads
// would not fit into memory, UsageError when the --resume file belongs to
// another run.
int run_solve_batch(const ArcGraph& graph, const BatchOptions& batch, const SolveBatchSettings& settings,
                    DataOutput& data);

}  // namespace mospp
