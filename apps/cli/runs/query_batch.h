// Batches of queries on one graph: the options --queries, --threads and
// --shard, and the run that answers the queries on several threads and
// writes their answers in query order as they complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <mospp/batch.h>
#include <mospp/query_file.h>
#include "cli/common/same_file.h"
#include "cli/options/query_options.h"

namespace CLI {
class App;
}

namespace mospp {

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

// The cores a batch may use are available_cores() of <mospp/batch.h>.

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

// What a batch needs of memory before any label: per thread, its search's
// arrays over the graph (`bytes_per_vertex` a vertex) and its stack.
struct BatchMemory {
  int threads = 1;
  int vertex_count = 0;
  std::uint64_t bytes_per_vertex = 0;
  std::uint64_t available_bytes = 0;                // available_memory(); 0: unknown
  std::optional<std::uint64_t> address_space_left;  // under RLIMIT_AS; none: no limit
  std::uint64_t stack_bytes = 0;                    // of a thread, as the system gives it
};
// What is wrong with a batch that would not fit, saying how many threads
// would: the searches' arrays beyond the available memory, or arrays and
// stacks beyond the address space left under the limit; nothing when one
// thread (the main one) answers the queries or everything fits.
std::optional<std::string> batch_memory_problem(const BatchMemory& memory);

// The stack of a new thread, in bytes (the system's default for threads).
std::uint64_t thread_stack_bytes();
// What is left of the address-space limit (RLIMIT_AS) beside what this
// process takes now; nothing when there is no limit.
std::optional<std::uint64_t> address_space_left();

// Throws std::length_error with batch_memory_problem's words when `threads`
// searches over `vertex_count` vertices, at `bytes_per_vertex` each, and
// their stacks would not fit into what this process can use.
void check_batch_memory(int threads, int vertex_count, std::size_t bytes_per_vertex);

// A warning about one query: its kind, in the words for one and for many
// ("search stopped at the time limit of 1 s", "searches stopped ..."), and
// the whole warning, naming the query ("query 3 (line 3): ...").
struct QueryWarning {
  std::string one;
  std::string many;
  std::string text;
};

// What answering one query gave: its data (written in query order), what
// goes to standard error with it, its warnings, and whether it was cut
// short.
struct QueryAnswer {
  std::string data;
  std::string messages;
  std::vector<QueryWarning> warnings;
  bool stopped = false;
};

// The warnings of a batch on one line, "PROGRAM: warning: ...\n": a single
// one as it stands, more as the count of each kind and the first of them;
// empty without warnings.
std::string warnings_line(const std::string& program, const std::vector<QueryWarning>& warnings);

// Answers queries 0..count-1 on `threads` threads, each query on one
// thread: `make_worker()` is called once on each thread, there, and gives
// the function that answers a query there (it may keep state across its
// queries); it must be safe to call from several threads at once. The
// answers are written to `out` (and their messages to standard error) in
// query order, each as soon as it and every one before it are done; their
// warnings go to standard error at the end, on one line (warnings_line). A
// failure of a query is rethrown in its turn, after the answers before it
// are written; the queries after it are abandoned. Returns true when some
// answer was stopped. A thread that cannot start (std::system_error) is
// no failure: the batch goes on with the threads that started, or on the
// calling thread, after a warning that begins with `program`.
using QueryWorker = std::function<QueryAnswer(std::size_t)>;
bool run_batch(std::size_t count, int threads, const std::function<QueryWorker()>& make_worker, std::ostream& out,
               const std::string& program);

}  // namespace mospp
