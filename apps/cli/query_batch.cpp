// Query batches: options, shards, the memory check, and the ordered run on
// several threads.
#include "query_batch.h"

#include <sched.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "exit_status.h"
#include "formats/reader_text.h"
#include "query_options.h"

// Parses the options of a query batch, selects the queries of one shard and answers them on
// several threads while the output keeps their order. Parsing checks single values, and
// check_batch_options then rejects combinations. The thread count is capped by the number of
// queries, and the memory check takes that count. In run_batch, workers draw indices from a shared
// counter and fill one slot per query, and the calling thread alone writes the slots out, by
// ascending index.
void add_batch_options(CLI::App& app, BatchOptions& options) {
  app.add_option("--queries", options.queries,
                 "Answer every query of FILE ('ORIGIN DESTINATION' or DIMACS 'q ORIGIN DESTINATION' a line, "
                 "counted from 1, '#' comments) in place of --from and --to")
      ->type_name("FILE");
  add_integer_option(
      app, "--threads", [&options](int n) { options.threads = n; }, 1, 4096,
      "Answer the queries on N threads, each query on one [default: the cores this process may use]")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--shard",
         [&options](const std::string& text) {
           // CLI11 runs the validator below before this callback, so the slash is there and both
           // numbers fit an int.
           const std::size_t slash = text.find('/');
           options.shard = std::stoi(text.substr(0, slash));
           options.shards = std::stoi(text.substr(slash + 1));
         },
         "Take only every N-th query of the file, starting at the I-th (I in 0..N-1), for one part of a batch "
         "split across machines")
      ->type_name("I/N")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            const std::size_t slash = text.find('/');
            long long i = -1, n = 0;
            const auto whole = [](std::string_view t, long long& v) {
              const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
              // The whole text must be consumed: "1/4x" and "/4" fail here instead of being read
              // in part.
              return !t.empty() && ec == std::errc() && end == t.data() + t.size();
            };
            // With N = 4, "0/4" to "3/4" pass and "4/4" fails. In CLI11 a non-empty result is the
            // error message and an empty one means accepted.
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
  // Added even when the option was not given, so the path of these last two entries may be empty.
  inputs.push_back({"--queries", batch.queries});
  inputs.push_back({"--resume", batch.resume});
  return inputs;
}

int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask comes first because it respects a process pinned to some of the cores. The
  // call can fail, for instance when the kernel's mask is larger than cpu_set_t.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  // hardware_concurrency() may return 0 when the number is unknown.
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

std::vector<NumberedQuery> shard_queries(const BatchOptions& options, int vertex_count) {
  const std::vector<QueryPair> all = read_query_file(options.queries, vertex_count);
  std::vector<NumberedQuery> taken;
  // Shard 1 of 3 over 8 queries takes indices 1, 4 and 7, numbered 2, 5 and 8. The number is the
  // place in the whole list, so rows of different shards never share one. A shard index past the
  // end gives an empty list.
  for (std::size_t i = static_cast<std::size_t>(options.shard); i < all.size();
       i += static_cast<std::size_t>(options.shards))
    taken.push_back(NumberedQuery{i + 1, all[i]});
  return taken;
}

int batch_threads(const BatchOptions& options, std::size_t queries) {
  const int wanted = options.threads > 0 ? options.threads : available_cores();
  // Threads beyond the number of queries would have nothing to do: 8 wanted for 3 queries gives 3.
  // An empty batch still gives 1.
  return static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(wanted), queries)));
}

void check_batch_memory(int threads, int vertex_count, std::size_t bytes_per_vertex) {
  const std::uint64_t per_thread = static_cast<std::uint64_t>(bytes_per_vertex);
  const std::uint64_t n = static_cast<std::uint64_t>(vertex_count);
  const AvailableMemory available = available_memory();
  // Zero available bytes counts as unknown and skips the check, and a single thread is never
  // refused.
  if (available.bytes == 0 || threads <= 1) return;
  const std::uint64_t needed = per_thread * n * static_cast<std::uint64_t>(threads);
  if (needed <= available.bytes) return;
  // With 40 bytes for each of 1,000,000 vertices, 64 threads need 2441 MiB; if 1024 MiB are
  // available, 26 threads would fit. The division rounds down and may give 0.
  const std::uint64_t fitting = per_thread * n > 0 ? available.bytes / (per_thread * n) : 0;
  throw std::length_error("--threads " + std::to_string(threads) + ": " + std::to_string(threads) + " searches over " +
                          std::to_string(vertex_count) + " vertices need about " + std::to_string(needed >> 20) +
                          " MiB before any label, more than the " + std::to_string(available.bytes >> 20) +
                          " MiB available; " + std::to_string(fitting) + " threads would fit");
}

bool run_batch(std::size_t count, int threads, const std::function<QueryWorker()>& make_worker, std::ostream& out) {
  struct Slot {
    std::optional<QueryAnswer> answer;
    std::exception_ptr failure;
  };
  // Sized once and never resized, so a slot's index stays valid for every thread.
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable done;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> abandon{false};

  std::exception_ptr worker_failure;  // a worker that could not be made

  // Each thread makes its own worker, so that the per-thread state (the
  // exact solver's arrays over the graph) is built in parallel.
  const auto work = [&]() {
    QueryWorker answer;
    try {
      answer = make_worker();
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!worker_failure) worker_failure = std::current_exception();
      }
      // The other workers stop drawing queries, and the notification wakes the writer, which may
      // be waiting for a slot that nobody will fill.
      abandon = true;
      done.notify_all();
      return;
    }
    while (!abandon.load()) {
      // fetch_add gives each index to exactly one worker, and queries start in ascending order
      // although they may finish in any order.
      const std::size_t i = next.fetch_add(1);
      if (i >= count) return;
      Slot result;
      try {
        result.answer = answer(i);
      } catch (...) {
        // Kept in the slot, not thrown: an exception leaving a thread's function would end the
        // program. The writer rethrows it when it reaches this query.
        result.failure = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> lock(mutex);
        // Stored under the mutex that the writer holds while testing its condition, so the
        // notification after it cannot be missed.
        slots[i] = std::move(result);
      }
      done.notify_all();
    }
  };

  std::vector<std::thread> pool;
  bool stopped = false;
  std::exception_ptr failure;
  try {
    if (threads == 1) {
      // One thread: the queries are answered here, one after the other.
      const QueryWorker answer = make_worker();
      for (std::size_t i = 0; i < count; ++i) {
        const QueryAnswer result = answer(i);
        std::cerr << result.messages;
        // Flushed after each query, so the rows of finished queries are out before the next one
        // starts.
        out << result.data << std::flush;
        // A stopped query does not end the batch; it only makes the final result true.
        stopped = stopped || result.stopped;
      }
    } else {
      for (int t = 0; t < threads; ++t) pool.emplace_back(work);
      for (std::size_t i = 0; i < count; ++i) {
        Slot slot;
        {
          std::unique_lock<std::mutex> lock(mutex);
          // Waits for slot i in particular: if query 3 finishes before query 2, its answer stays
          // in its slot until query 2 has been written.
          done.wait(lock, [&] { return slots[i].answer || slots[i].failure || worker_failure; });
          // Tested before the slot, so a worker that could not be made ends the batch even when
          // answer i is ready.
          if (worker_failure) std::rethrow_exception(worker_failure);
          // Moved out so that the writing below happens without the lock and workers can go on
          // storing results.
          slot = std::move(slots[i]);
        }
        // The answers of all earlier queries have been written by now, and none after this one
        // will be.
        if (slot.failure) std::rethrow_exception(slot.failure);
        std::cerr << slot.answer->messages;
        out << slot.answer->data << std::flush;
        stopped = stopped || slot.answer->stopped;
      }
    }
  } catch (...) {
    failure = std::current_exception();
    // Workers finish the query in hand and then leave their loop, so the joins below do not wait
    // for the rest of the batch.
    abandon = true;
  }
  // Joined before rethrowing, also when starting a thread failed partway: destroying a joinable
  // std::thread terminates the program, and the workers use this function's locals by reference.
  for (std::thread& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
  return stopped;
}
