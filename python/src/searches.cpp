// Running searches for Python: the GIL released, time limits, signals and
// threads.
#include "searches.h"

#include <mospp/batch.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace mospp_python {

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration seconds(double s) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// Python's signal handlers for code that runs with the GIL released: a
// thread that polls takes the GIL for a moment and lets the handlers run.
// Python runs them only in its main thread, so elsewhere polling does
// nothing and never takes the GIL. The exception a handler raised is kept
// until rethrown with the GIL held.
class SignalPoll {
 public:
  // Polls when `main_thread` is true.
  explicit SignalPoll(bool main_thread) : main_thread_(main_thread) {}
  // Polls when the calling thread is Python's main thread. Call with the GIL
  // held.
  static SignalPoll here() {
    const py::object main = py::module_::import("threading").attr("main_thread")();
    return SignalPoll(main.attr("ident").cast<unsigned long>() == PyThread_get_thread_ident());
  }
  bool in_main_thread() const { return main_thread_; }

  // True when a handler has raised, now or before. Call without the GIL.
  bool raised() {
    if (error_) return true;
    if (!main_thread_) return false;
    const PyGILState_STATE state = PyGILState_Ensure();
    if (PyErr_CheckSignals() != 0) error_.emplace();
    PyGILState_Release(state);
    return error_.has_value();
  }

  // Raises the handler's exception, if one raised. Call with the GIL held.
  void rethrow() {
    if (error_) throw *error_;
  }

 private:
  bool main_thread_ = false;
  std::optional<py::error_already_set> error_;
};

// The watch of a search in the calling thread: stops at the time limit and
// at a raising signal handler, looking at the signals every poll_seconds.
// Returns nothing when neither applies, so that the search runs without a
// budget at all.
std::function<bool(const SearchProgress&)> watch_of(SignalPoll& signals, double time_limit, Clock::time_point begin,
                                                    const std::atomic<bool>* stop) {
  if (!signals.in_main_thread() && time_limit <= 0.0 && stop == nullptr) return {};
  const Clock::time_point deadline = time_limit > 0.0 ? begin + seconds(time_limit) : Clock::time_point::max();
  return [&signals, deadline, stop, next_poll = begin + seconds(poll_seconds)](const SearchProgress&) mutable {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    if (now >= next_poll) {
      next_poll = now + seconds(poll_seconds);
      if (signals.raised()) return false;
    }
    return true;
  };
}

}  // namespace

BoundedRun run_bounded(const ArcGraph& graph, Query query, int max_size, const SearchOptions& options,
                       double time_limit) {
  SignalPoll signals = SignalPoll::here();
  BoundedRun run;
  {
    const py::gil_scoped_release release;
    SearchBudget budget;
    budget.watch = watch_of(signals, time_limit, Clock::now(), nullptr);
    const double cpu = thread_cpu_seconds();
    run.result = mospp_search(graph, query.first, query.second, max_size, options, budget);
    run.cpu_seconds = thread_cpu_seconds() - cpu;
  }
  signals.rethrow();
  return run;
}

namespace {

// One query's bounded search on a thread of a batch, watched for the shared
// `stop` and its own time limit; it polls no signals, which the waiting
// thread does.
BoundedRun bounded_run_of(const ArcGraph& graph, Query query, int max_size, const SearchOptions& options,
                          double time_limit, const std::atomic<bool>& stop) {
  SignalPoll quiet(false);
  BoundedRun run;
  SearchBudget budget;
  budget.watch = watch_of(quiet, time_limit, Clock::now(), &stop);
  const double cpu = thread_cpu_seconds();
  run.result = mospp_search(graph, query.first, query.second, max_size, options, budget);
  run.cpu_seconds = thread_cpu_seconds() - cpu;
  return run;
}

}  // namespace

std::vector<BoundedRun> run_bounded_many(const ArcGraph& graph, const std::vector<Query>& queries, int max_size,
                                         const SearchOptions& options, double time_limit, int threads) {
  SignalPoll signals = SignalPoll::here();
  std::vector<BoundedRun> runs(queries.size());
  std::exception_ptr failure;
  {
    const py::gil_scoped_release release;
    std::atomic<bool> stop{false};
    // No more threads than the cores this process may run on: beyond them a
    // thread adds no speed, only a search's memory, and a stop would wait
    // for every one of them to be scheduled again (a stop of 512 threads took
    // seconds). The results do not depend on the number of threads.
    const std::size_t wanted =
        std::min({static_cast<std::size_t>(threads), queries.size(), static_cast<std::size_t>(available_cores())});
    // The searches run on threads of their own (the calling thread alone
    // when not one starts) while this one polls the signals.
    const BatchSettings settings{
        .threads = static_cast<int>(wanted),
        .stop = &stop,
        .poll =
            [&] {
              if (signals.raised()) stop = true;
            },
        .poll_interval = std::chrono::duration_cast<std::chrono::milliseconds>(seconds(poll_seconds)),
    };
    try {
      run_in_order(
          queries.size(), settings,
          [&] {
            return [&](std::size_t i) {
              try {
                return bounded_run_of(graph, queries[i], max_size, options, time_limit, stop);
              } catch (...) {
                // A failed search stops the others at once.
                stop = true;
                throw;
              }
            };
          },
          [&](std::size_t i, BoundedRun&& run) { runs[i] = std::move(run); });
    } catch (...) {
      failure = std::current_exception();
    }
  }
  signals.rethrow();
  if (failure) std::rethrow_exception(failure);
  return runs;
}

// With `timeout_raises` false, a search stopped at the time limit returns
// as one that ended (its result marked stopped).
void run_stoppable(std::function<void(const std::atomic<bool>*)> work, double time_limit, bool timeout_raises = true) {
  SignalPoll signals = SignalPoll::here();
  // Shared with the worker's thread, which this call joins before it returns
  // or raises: a search stopped by a time limit or a signal runs on no
  // further.
  struct Shared {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::atomic<bool> stop{false};
  };
  const auto shared = std::make_shared<Shared>();
  const auto run = [work = std::move(work), shared] {
    std::exception_ptr failure;
    try {
      work(&shared->stop);
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(shared->mutex);
    shared->failure = failure;
    shared->done = true;
    shared->finished.notify_all();
  };
  bool timed_out = false;
  {
    const py::gil_scoped_release release;
    std::thread worker;
    try {
      worker = std::thread(run);
    } catch (const std::system_error&) {
    }
    if (!worker.joinable()) {
      // No thread to be had: the work runs here, and nothing stops it.
      run();
    } else {
      const Clock::time_point deadline =
          time_limit > 0.0 ? Clock::now() + seconds(time_limit) : Clock::time_point::max();
      {
        std::unique_lock lock(shared->mutex);
        while (!shared->finished.wait_for(lock, seconds(poll_seconds), [&] { return shared->done; })) {
          lock.unlock();
          if (signals.raised()) break;
          if (Clock::now() >= deadline) {
            timed_out = true;
            break;
          }
          lock.lock();
        }
      }
      shared->stop.store(true, std::memory_order_relaxed);
      worker.join();
    }
  }
  signals.rethrow();
  if (timed_out && timeout_raises) {
    PyErr_SetString(PyExc_TimeoutError,
                    "the exact front was not complete within the time limit; the search was stopped");
    throw py::error_already_set();
  }
  const std::lock_guard lock(shared->mutex);
  if (shared->failure) std::rethrow_exception(shared->failure);
}

FrontRun run_exact(std::shared_ptr<const ArcGraph> graph, Query query, double time_limit, bool integer_sums,
                   std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int64_t>>> integer_costs) {
  const auto out = std::make_shared<FrontRun>();
  run_stoppable(
      [graph, query, integer_sums, integer_costs, out](const std::atomic<bool>* stop) {
        const double cpu = thread_cpu_seconds();
        ParetoFrontSearch search =
            integer_sums && integer_costs ? ParetoFrontSearch(*graph, *integer_costs) : ParetoFrontSearch(*graph);
        search.set_stop(stop);
        if (integer_sums)
          out->integer_result = search.run_integer(query.first, query.second);
        else
          out->result = search.run(query.first, query.second);
        out->cpu_seconds = thread_cpu_seconds() - cpu;
      },
      time_limit);
  return std::move(*out);
}

FrontRun run_approximate(std::shared_ptr<const ArcGraph> graph, Query query, double time_limit, bool integer_sums,
                         double epsilon,
                         std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int64_t>>> integer_costs) {
  const auto out = std::make_shared<FrontRun>();
  run_stoppable(
      [graph, query, integer_sums, epsilon, integer_costs, out](const std::atomic<bool>* stop) {
        const double cpu = thread_cpu_seconds();
        ParetoFrontSearch search =
            integer_sums && integer_costs ? ParetoFrontSearch(*graph, *integer_costs) : ParetoFrontSearch(*graph);
        search.set_stop(stop);
        if (integer_sums)
          out->integer_result = search.run_integer(query.first, query.second, ParetoFrontOptions{epsilon});
        else
          out->result = search.run(query.first, query.second, ParetoFrontOptions{epsilon});
        out->cpu_seconds = thread_cpu_seconds() - cpu;
      },
      time_limit, false);
  return std::move(*out);
}

AllFrontsRun run_all_exact(std::shared_ptr<const ArcGraph> graph, int origin, FrontRoutes routes, double time_limit) {
  const auto out = std::make_shared<AllFrontsRun>();
  run_stoppable(
      [graph, origin, routes, out](const std::atomic<bool>* stop) {
        const double cpu = thread_cpu_seconds();
        ParetoFrontSearch search(*graph);
        search.set_stop(stop);
        out->result = search.run_all(origin, routes);
        out->cpu_seconds = thread_cpu_seconds() - cpu;
      },
      time_limit);
  return std::move(*out);
}

void poll_signals_and_deadline(Clock::time_point deadline, const char* what) {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  if (Clock::now() >= deadline) {
    PyErr_SetString(PyExc_TimeoutError, what);
    throw py::error_already_set();
  }
}

}  // namespace mospp_python
