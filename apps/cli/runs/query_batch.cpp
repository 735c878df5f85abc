// Query batches: options, shards, the memory check, and the ordered run on
// several threads.
#include "cli/runs/query_batch.h"

#include <pthread.h>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <mospp/available_memory.h>
#include "cli/common/exit_status.h"
#include "cli/options/query_options.h"

namespace mospp {

void add_batch_options(CLI::App& app, BatchOptions& options) {
  app.add_option("--queries", options.queries,
                 "Answer every query of FILE ('ORIGIN DESTINATION' or DIMACS 'q ORIGIN DESTINATION' a line, "
                 "counted from 1, '#' comments) in place of --from and --to")
      ->type_name("FILE");
  // The range starts at 1, so 0 cannot be typed and keeps its meaning of "not given", which
  // batch_threads turns into the available cores.
  add_integer_option(
      app, "--threads", [&options](int n) { options.threads = n; }, 1, 4096,
      "Answer the queries on N threads, each query on one [default: the cores this process may use]")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--shard",
         [&options](const std::string& text) {
           // CLI11 runs the check below before this callback, so the slash is there and both
           // halves are whole numbers of at most 1000000. Without that check, std::stoi would
           // accept "1x" as 1 and throw its own exceptions on other text.
           const std::size_t slash = text.find('/');
           options.shard = std::stoi(text.substr(0, slash));
           options.shards = std::stoi(text.substr(slash + 1));
         },
         "Take only every N-th query of the file, starting at the I-th (I in 0..N-1), for one part of a batch "
         "split across machines")
      ->type_name("I/N")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // Both numbers must fill their half of the text: "1/4" passes as I = 1, N = 4, while
            // "4/4" fails on I >= N, "1/4x" on the character left over and "/4" on the empty half.
            const std::size_t slash = text.find('/');
            long long i = -1, n = 0;
            const auto whole = [](std::string_view t, long long& v) {
              const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
              return !t.empty() && ec == std::errc() && end == t.data() + t.size();
            };
            if (slash == std::string::npos || !whole(std::string_view(text).substr(0, slash), i) ||
                !whole(std::string_view(text).substr(slash + 1), n) || n < 1 || n > 1'000'000 || i < 0 || i >= n)
              return "'" + text + "' is not I/N with N in 1..1000000 and I in 0..N-1";
            return std::string();
          },
          ""));
  app.add_option("--resume", options.resume,
                 "Continue the stopped batch whose complete rows are in PARTIAL (OUT.partial, left beside -o OUT): "
                 "only the queries it lacks are answered; give the same instance, query file, --shard and options")
      ->type_name("PARTIAL");
}

void check_batch_options(const CLI::App& app, const BatchOptions& options) {
  // An empty name stands for a run without a batch. With a file the method returns early, since
  // --threads, --shard and --resume are then allowed; without one, any of those three is refused.
  if (!options.queries.empty()) {
    for (const char* name : {"--from", "--to"})
      if (app.count(name) > 0)
        throw UsageError(std::string(name) +
                         " does not go with --queries: the file gives every origin and destination");
    return;
  }
  for (const char* name : {"--threads", "--shard", "--resume"})
    if (app.count(name) > 0) throw UsageError(std::string(name) + " needs --queries FILE");
}

std::vector<NamedFile> graph_inputs(const QueryOptions& query, const BatchOptions& batch) {
  std::vector<NamedFile> inputs = {{"the instance", query.instance}};
  for (const std::string& file : query.dimacs) inputs.push_back({"the DIMACS file", file});
  inputs.push_back({"--queries", batch.queries});
  inputs.push_back({"--resume", batch.resume});
  return inputs;
}

std::vector<NumberedQuery> shard_queries(const BatchOptions& options, int vertex_count) {
  const std::vector<QueryPair> all = read_query_file(options.queries, vertex_count);
  std::vector<NumberedQuery> taken;
  // The number kept is the position in the whole file plus 1, not the position in the shard, so
  // rows and messages of different shards name the same query alike. With --shard 1/3 and seven
  // queries, positions 1 and 4 are taken, numbered 2 and 5.
  for (const std::size_t i : shard_positions(all.size(), options.shard, options.shards))
    taken.push_back(NumberedQuery{i + 1, all[i]});
  return taken;
}

int batch_threads(const BatchOptions& options, std::size_t queries) {
  const int wanted = options.threads > 0 ? options.threads : available_cores();
  // The cap comes first and the floor of 1 last, so an empty shard still gives one thread. With 8
  // cores and 3 queries the result is 3.
  return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(wanted), queries)));
}

std::uint64_t thread_stack_bytes() {
  pthread_attr_t attr;
  std::size_t size = 0;
  // A successful call initialises `attr`, so it is destroyed only inside this branch. A failed
  // size query sets 0, which selects the fallback below.
  if (pthread_getattr_default_np(&attr) == 0) {
    if (pthread_attr_getstacksize(&attr, &size) != 0) size = 0;
    pthread_attr_destroy(&attr);
  }
  // glibc's default where it cannot be asked.
  constexpr std::size_t fallback = std::size_t{8} << 20;
  return size > 0 ? size : fallback;
}

std::optional<std::uint64_t> address_space_left() {
  rlimit limit{};
  // No limit and an unreadable statm both give nullopt, so batch_memory_problem then skips its
  // address-space check instead of refusing the batch on a guess.
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  // The address space taken now: the first field of /proc/self/statm, in pages.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  if (!(statm >> pages)) return std::nullopt;
  const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
  // The values are unsigned: a process already at or over its limit gets 0, where a plain
  // subtraction would wrap round to a huge amount left.
  return used < cap ? cap - used : 0;
}

// Makes two independent checks, the search arrays against available memory and then arrays plus
// stacks against the address space, and returns the first that fails. It reads nothing from the
// system, so the answer depends only on the figures that check_batch_memory collects.
std::optional<std::string> batch_memory_problem(const BatchMemory& m) {
  if (m.threads <= 1) return std::nullopt;
  const auto threads = static_cast<std::uint64_t>(m.threads);
  const std::uint64_t search = m.bytes_per_vertex * static_cast<std::uint64_t>(m.vertex_count);
  const std::string head = "--threads " + std::to_string(m.threads) + ": " + std::to_string(m.threads);
  const auto mib = [](std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; };
  // An available amount of 0 means unknown and skips this check. For example, 100 bytes a vertex
  // over 1000000 vertices is 100000000 bytes a search; 16 threads need 1525 MiB, which is over
  // 1024 MiB available, and the message says that 10 threads would fit.
  if (m.available_bytes > 0 && search * threads > m.available_bytes)
    return head + " searches over " + std::to_string(m.vertex_count) + " vertices need about " +
           std::to_string((search * threads) >> 20) + " MiB before any label, more than the " +
           std::to_string(m.available_bytes >> 20) + " MiB available; " +
           std::to_string(search > 0 ? m.available_bytes / search : 0) + " threads would fit";
  // Every thread takes its stack of the address space at its start, and its
  // search's arrays as it begins.
  if (m.address_space_left) {
    const std::uint64_t each = search + m.stack_bytes;
    const std::uint64_t left = *m.address_space_left;
    // Passing this test means that `each` is above 0, so the division in the message is defined.
    // With nothing left it reports that 0 threads would fit.
    if (each * threads > left)
      return head + " threads need about " + mib(each * threads) + " of address space (" + mib(m.stack_bytes) +
             " of stack each, and " + mib(search) + " for a search over " + std::to_string(m.vertex_count) +
             " vertices), more than the " + mib(left) + " left under this process's address-space limit (ulimit -v); " +
             std::to_string(left / each) + " threads would fit";
  }
  return std::nullopt;
}

void check_batch_memory(int threads, int vertex_count, std::size_t bytes_per_vertex) {
  BatchMemory m;
  m.threads = threads;
  m.vertex_count = vertex_count;
  m.bytes_per_vertex = bytes_per_vertex;
  m.available_bytes = available_memory().bytes;
  m.address_space_left = address_space_left();
  m.stack_bytes = thread_stack_bytes();
  // The figures are a snapshot taken just before this test; nothing is reserved for the threads
  // that start later.
  if (const auto problem = batch_memory_problem(m)) throw std::length_error(*problem);
}

std::string warnings_line(const std::string& program, const std::vector<QueryWarning>& warnings) {
  if (warnings.empty()) return "";
  if (warnings.size() == 1) return program + ": warning: " + warnings.front().text + '\n';
  // The kinds in the order they first appear, each with its count.
  std::vector<std::pair<const QueryWarning*, std::size_t>> kinds;
  // Warnings are grouped by their singular wording, compared as text. The pointers refer to
  // elements of `warnings`, which does not change while they are in use. Two stopped searches and
  // one warning of another kind give the plural words with 2, then the singular words with 1, and
  // last the full text of the first warning.
  for (const QueryWarning& w : warnings) {
    auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first->one == w.one; });
    if (kind == kinds.end())
      kinds.emplace_back(&w, 1);
    else
      ++kind->second;
  }
  std::string line = program + ": warning: ";
  for (std::size_t k = 0; k < kinds.size(); ++k)
    line += (k == 0 ? "" : ", ") + std::to_string(kinds[k].second) + ' ' +
            (kinds[k].second == 1 ? kinds[k].first->one : kinds[k].first->many);
  return line + "; the first: " + warnings.front().text + '\n';
}

bool run_batch(std::size_t count, int threads, const std::function<QueryWorker()>& make_worker, std::ostream& out,
               const std::string& program) {
  std::vector<QueryWarning> warnings;
  // Both this flag and `warnings` are changed by the output callback without a lock, so
  // run_in_order has to make those calls one at a time.
  bool stopped = false;
  const BatchSettings settings{
      .threads = threads,
      .thread_failed =
          [&](const ThreadStartFailure& failure) {
            std::cerr << program << ": warning: --threads " << threads << ": thread " << failure.thread + 1
                      << " could not start (" << failure.code.message() << "); the batch goes on with "
                      << (failure.started == 0 ? std::string("the main thread alone")
                                               : std::to_string(failure.started) + " threads")
                      << '\n';
          },
  };
  try {
    // Messages go out before the row they belong to, and each row is flushed at once, so a run
    // that is interrupted later leaves the finished rows in the stream. Warnings are only
    // collected here, to be summed up on one line.
    run_in_order(count, settings, make_worker, [&](std::size_t, QueryAnswer&& answer) {
      std::cerr << answer.messages;
      warnings.insert(warnings.end(), answer.warnings.begin(), answer.warnings.end());
      out << answer.data << std::flush;
      stopped = stopped || answer.stopped;
    });
  } catch (...) {
    // The warnings of the answers already written would be lost with the exception, so they are
    // printed before it goes on to the caller.
    std::cerr << warnings_line(program, warnings);
    throw;
  }
  std::cerr << warnings_line(program, warnings);
  return stopped;
}

}  // namespace mospp
