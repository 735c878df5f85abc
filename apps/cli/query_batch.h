// Batches of queries on one graph: the options --queries, --threads and
// --shard, and the run that answers the queries on several threads and
// writes their answers in query order as they complete.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/query_file.h"
#include "query_options.h"
#include "same_file.h"

namespace CLI {
class App;
}

struct BatchOptions {
  std::string queries;  // --queries FILE; empty: one query from --from and --to
  int threads = 0;      // --threads N; 0: the cores this process may use
  int shard = 0;        // --shard I/N: the queries I, I + N, I + 2N, ... (0-based position in the file)
  int shards = 1;
  std::string resume;  // --resume PARTIAL: the rows of a stopped run of the same batch; empty: none
};

// Registers --queries, --threads and --shard on `app`, writing into
// `options`, which must outlive the parsing.
void add_batch_options(CLI::App& app, BatchOptions& options);

// After parsing: --queries excludes --from and --to, --threads, --shard and
// --resume need --queries. Throws UsageError.
void check_batch_options(const CLI::App& app, const BatchOptions& options);

// The files a tool reads: the instance or the DIMACS pair, the query file
// and the --resume file (for refuse_outputs_over_inputs).
std::vector<NamedFile> graph_inputs(const QueryOptions& query, const BatchOptions& batch);

// The cores this process may run on (sched_getaffinity), at least 1.
int available_cores();

// The queries of the file that this shard takes, each with its number in
// the file (1-based, counted over all queries of the file).
struct NumberedQuery {
  std::size_t number;
  QueryPair query;
};
std::vector<NumberedQuery> shard_queries(const BatchOptions& options, int vertex_count);

// The threads a batch of `queries` queries runs on: --threads, or the
// available cores, never more than the queries.
int batch_threads(const BatchOptions& options, std::size_t queries);

// Throws std::length_error when `threads` searches over `vertex_count`
// vertices, at `bytes_per_vertex` each, would not fit into the memory this
// process can use, and says how many threads would.
void check_batch_memory(int threads, int vertex_count, std::size_t bytes_per_vertex);

// What answering one query gave: its data (written in query order), what
// goes to standard error with it, and whether it was cut short.
struct QueryAnswer {
  std::string data;
  std::string messages;
  bool stopped = false;
};

// Answers queries 0..count-1 on `threads` threads, each query on one
// thread: `make_worker()` is called once on each thread, there, and gives
// the function that answers a query there (it may keep state across its
// queries); it must be safe to call from several threads at once. The
// answers are written to `out` (and their messages to standard error) in
// query order, each as soon as it and every one before it are done. A
// failure of a query is rethrown in its turn, after the answers before it
// are written; the queries after it are abandoned. Returns true when some
// answer was stopped.
using QueryWorker = std::function<QueryAnswer(std::size_t)>;
bool run_batch(std::size_t count, int threads, const std::function<QueryWorker()>& make_worker, std::ostream& out);
