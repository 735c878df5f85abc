// Batches of independent items (queries) on several threads: the runner
// that delivers their results in item order as they complete, shards of a
// list, the cores this process may use and the CPU clocks that time one
// item of a batch.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace mospp {

// The cores this process may run on (sched_getaffinity of the calling
// thread), at least 1.
int available_cores();

// CPU time of the process in seconds (CLOCK_PROCESS_CPUTIME_ID).
double process_cpu_seconds();
// CPU time of the calling thread in seconds (CLOCK_THREAD_CPUTIME_ID): the
// time of one item of a batch that runs on several threads.
double thread_cpu_seconds();

// The positions, ascending, of a list of `count` items that shard `shard`
// of `shards` takes: shard, shard + shards, shard + 2 shards, ... The shards
// 0..shards-1 together take every position once. Throws
// std::invalid_argument unless 0 <= shard < shards.
std::vector<std::size_t> shard_positions(std::size_t count, int shard, int shards);

// A thread of a batch that the system would not start (no memory for its
// stack, no more threads for this user).
struct ThreadStartFailure {
  int thread = 0;             // 0-based, among the threads asked for
  std::error_code code = {};  // the system's reason
  int started = 0;            // the threads that run the batch; 0: the calling thread alone
};

struct BatchSettings {
  // The threads that run the items, never more than the items; 1 or less:
  // the calling thread runs them itself (unless `poll` is set).
  int threads = 1;
  // Once true, no further item begins; the items begun finish (their work
  // may watch the same flag to end early) and are delivered, and the run
  // returns the count delivered.
  const std::atomic<bool>* stop = nullptr;
  // Told, on the calling thread, of the first thread that could not start;
  // no further thread is started and the batch goes on with those that run,
  // or on the calling thread. Empty: nobody is told.
  std::function<void(const ThreadStartFailure&)> thread_failed = {};
  // Called on the calling thread at least every `poll_interval` while it
  // waits for an item (for a caller that must watch something meanwhile,
  // such as signals, and set `stop`). With a poll even a single thread's
  // items run on a thread of their own, so that the calling thread is free.
  std::function<void()> poll = {};
  std::chrono::milliseconds poll_interval{50};
  // Starts a thread running its argument and returns it; empty:
  // std::thread. A std::system_error it throws is a thread that cannot
  // start.
  std::function<std::thread(std::function<void()>)> start_thread = {};
};

namespace batch_detail {

// The runner without the type of the results: on each thread
// `make_worker()` gives the function that does an item there and keeps its
// result; `deliver(i)` hands that result on, on the calling thread.
std::size_t run(std::size_t count, const BatchSettings& settings,
                const std::function<std::function<void(std::size_t)>()>& make_worker,
                const std::function<void(std::size_t)>& deliver);

}  // namespace batch_detail

// Does items 0..count-1, each on one thread (settings.threads of them).
// `make_worker()` is called once on each thread, there, and gives the
// function that does an item there: worker(i) returns item i's result, and
// may keep state across the items of its thread; make_worker must be safe
// to call from several threads at once. `deliver(i, result)` is called on
// the calling thread in item order, for each item as soon as it and every
// item before it are done. The first item that throws has its exception
// rethrown in its turn, after the results before it are delivered; the
// items after it are abandoned (a worker that cannot be made fails the
// batch at the next item the calling thread turns to). Every thread has
// ended when the call returns or throws. Returns the count of items
// delivered: `count` unless settings.stop stopped the batch.
template <class MakeWorker, class Deliver>
std::size_t run_in_order(std::size_t count, const BatchSettings& settings, MakeWorker&& make_worker,
                         Deliver&& deliver) {
  using Worker = std::invoke_result_t<MakeWorker&>;
  using Result = std::decay_t<std::invoke_result_t<Worker&, std::size_t>>;
  std::vector<std::optional<Result>> results(count);
  return batch_detail::run(
      count, settings,
      [&results, &make_worker]() -> std::function<void(std::size_t)> {
        return [&results, worker = make_worker()](std::size_t i) mutable { results[i].emplace(worker(i)); };
      },
      [&results, &deliver](std::size_t i) {
        Result result = std::move(*results[i]);
        results[i].reset();
        deliver(i, std::move(result));
      });
}

}  // namespace mospp
