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

#include <mospp/solver.h>

namespace mospp {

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

// The stop of a search in the calling thread: at the time limit, at the
// flag `stop` (when not null) and at a raising signal handler, looking at
// the signals every poll_seconds. Empty when none applies, so that the
// search runs without a budget at all.
Stop stop_of(SignalPoll& signals, double time_limit, const std::atomic<bool>* stop) {
  Stop result{.seconds = time_limit, .flag = stop};
  if (signals.in_main_thread())
    result.callback = [&signals, next_poll = Clock::now() + seconds(poll_seconds)]() mutable {
      const Clock::time_point now = Clock::now();
      if (now < next_poll) return false;
      next_poll = now + seconds(poll_seconds);
      return signals.raised();
    };
  return result;
}

// One bounded search, single-threaded, timed in the CPU seconds of its
// thread; what run_bounded and each query of run_bounded_many run.
BoundedRun bounded_run(const ArcGraph& graph, Query query, const BoundedSettings& settings, const Stop& stop) {
  Solver solver(graph, SolverOptions{.solver = SolverKind::bounded, .bounded = settings});
  BoundedRun run;
  const double cpu = thread_cpu_seconds();
  Answer answer = solver.solve(mospp::Query{query.first, query.second}, stop);
  run.cpu_seconds = thread_cpu_seconds() - cpu;
  run.result = SearchResult{std::move(answer.solutions), answer.search};
  return run;
}

}  // namespace

BoundedRun run_bounded(const ArcGraph& graph, Query query, const BoundedSettings& settings, double time_limit) {
  SignalPoll signals = SignalPoll::here();
  BoundedRun run;
  {
    const py::gil_scoped_release release;
    run = bounded_run(graph, query, settings, stop_of(signals, time_limit, nullptr));
  }
  signals.rethrow();
  return run;
}

namespace {

// One query's bounded search on a thread of a batch, watched for the shared
// `stop` and its own time limit; it polls no signals, which the waiting
// thread does.
BoundedRun bounded_run_of(const ArcGraph& graph, Query query, const BoundedSettings& settings, double time_limit,
                          const std::atomic<bool>& stop) {
  SignalPoll quiet(false);
  return bounded_run(graph, query, settings, stop_of(quiet, time_limit, &stop));
}

}  // namespace

std::vector<BoundedRun> run_bounded_many(const ArcGraph& graph, const std::vector<Query>& queries,
                                         const BoundedSettings& bounded, double time_limit, int threads) {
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
                return bounded_run_of(graph, queries[i], bounded, time_limit, stop);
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

// TimeoutError: the exact front was stopped at its time limit.
[[noreturn]] void raise_front_timeout() {
  PyErr_SetString(PyExc_TimeoutError, "the exact front was not complete within the time limit; the search was stopped");
  throw py::error_already_set();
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
  if (timed_out && timeout_raises) raise_front_timeout();
  const std::lock_guard lock(shared->mutex);
  if (shared->failure) std::rethrow_exception(shared->failure);
}

namespace {

// The exact or approximate front of `query` on a thread of its own, stopped
// at the time limit by the solver's own clock and at a signal by the
// waiting thread; `timed_out` says whether the time limit stopped it.
FrontRun front_run(std::shared_ptr<const ArcGraph> graph, Query query, double time_limit, bool integer_sums,
                   double epsilon, bool approximate,
                   std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int64_t>>> integer_costs,
                   bool& timed_out) {
  const auto out = std::make_shared<FrontRun>();
  const SolverOptions options{.solver = approximate ? SolverKind::epsilon : SolverKind::exact,
                              .sums = integer_sums ? Sums::integer : Sums::single,
                              .epsilon = epsilon};
  run_stoppable(
      [graph, query, options, time_limit, integer_costs, out](const std::atomic<bool>* stop) {
        const double cpu = thread_cpu_seconds();
        Solver solver(*graph, options, options.sums == Sums::integer && integer_costs ? integer_costs.get() : nullptr);
        Answer answer =
            solver.solve(mospp::Query{query.first, query.second}, Stop{.seconds = time_limit, .flag = stop});
        if (options.sums == Sums::integer)
          out->integer_result = IntegerFrontResult{std::move(answer.integer_solutions), answer.front};
        else
          out->result = ParetoFrontResult{std::move(answer.solutions), answer.front};
        out->cpu_seconds = thread_cpu_seconds() - cpu;
      },
      0.0);
  // A signal raised above; what stopped the search here is the time limit.
  timed_out = integer_sums ? out->integer_result.stats.stopped : out->result.stats.stopped;
  return std::move(*out);
}

}  // namespace

FrontRun run_exact(std::shared_ptr<const ArcGraph> graph, Query query, double time_limit, bool integer_sums,
                   std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int64_t>>> integer_costs) {
  bool timed_out = false;
  FrontRun run =
      front_run(std::move(graph), query, time_limit, integer_sums, 0.0, false, std::move(integer_costs), timed_out);
  if (timed_out) raise_front_timeout();
  return run;
}

FrontRun run_approximate(std::shared_ptr<const ArcGraph> graph, Query query, double time_limit, bool integer_sums,
                         double epsilon,
                         std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int64_t>>> integer_costs) {
  bool timed_out = false;
  return front_run(std::move(graph), query, time_limit, integer_sums, epsilon, true, std::move(integer_costs),
                   timed_out);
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

}  // namespace mospp
