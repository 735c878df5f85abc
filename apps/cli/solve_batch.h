// mospp_solve --queries FILE: every query of a file on one graph, exact or
// bounded, answered on several threads, as CSV rows or JSON lines in query
// order.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include <mospp/mospp.h>
#include "data_output.h"
#include "query_batch.h"
#include "run_record.h"

struct SolveBatchSettings {
  int max_size = -1;
  bool exact = false;
  ReplacementRule rule = ReplacementRule::geometric;
  DataFormat format = DataFormat::csv;
  double time_limit = 0.0;  // wall-clock seconds per bounded search; 0: none
  std::string time_limit_text;
  std::string program;
  bool quiet = false;
  SearchOrder order = SearchOrder::index;
  // --epsilon: the exact front solver's approximate front, stopped at
  // time_limit when there is one.
  std::optional<double> epsilon;
  // What holds for the whole batch (version, commit, instance, its SHA-256,
  // the query file, the solver and its settings): the CSV's comment lines,
  // the first members of every JSON line.
  RecordJson record;
};

// The record of a batch: that of run_record without the query, then
// `queries` (the query file's name), `solver`, and for the bounded search
// `max_size`, `rule` and `order` (when not index).
RecordJson batch_record(RecordJson single_run, const std::string& queries, const SolveBatchSettings& settings);

// Answers the queries of `batch` on `graph` and writes them to `out`.
// Returns the exit status: 0, or 3 when a bounded search stopped at the
// time limit. Throws InstanceError for a bad query file, std::length_error
// when the threads would not fit into memory.
int run_solve_batch(const ArcGraph& graph, const BatchOptions& batch, const SolveBatchSettings& settings,
                    std::ostream& out);
