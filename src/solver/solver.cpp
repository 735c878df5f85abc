// One object that answers queries with the solver its options name.
#include <mospp/solver.h>

#include <mospp/generate.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace mospp {

namespace {

using Clock = std::chrono::steady_clock;

// Answers a query with the bounded search or the Pareto front search, as the options choose, and
// turns a `Stop` into something each can obey. The bounded search calls a closure that tests flag,
// deadline and callback itself. The front search takes an atomic flag, so a background thread
// raises one when a deadline, a callback or the caller's own flag asks for it. That thread and the
// queries share the alarms under one mutex; an alarm is armed before a run and disarmed after it,
// also when the run throws.
Clock::duration clock_duration(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

StopClock::~StopClock() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so the thread cannot miss it between testing `done_` and going to
    // sleep. The lock is given up before the join, because the thread needs it to wake and leave.
    done_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

StopClock::Alarm& StopClock::alarm() {
  const std::lock_guard lock(mutex_);
  // Each alarm is allocated on its own, so the returned reference stays good when more are added.
  alarms_.push_back(std::make_unique<Alarm>());
  return *alarms_.back();
}

bool StopClock::arm(Alarm& alarm, const Stop& stop) {
  {
    const std::lock_guard lock(mutex_);
    // Lowers the flag that an earlier run may have left raised.
    alarm.stop_.store(false, std::memory_order_relaxed);
    if (!thread_.joinable() && !failed_) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        // Tried once: a clock without its thread stops nothing.
        failed_ = true;
      }
    }
    if (failed_) return false;
    const Clock::time_point now = Clock::now();
    alarm.armed_ = true;
    alarm.deadline_ = stop.seconds > 0.0 ? now + clock_duration(stop.seconds) : Clock::time_point::max();
    alarm.callback_ = stop.callback;
    alarm.other_ = stop.flag;
    // Polls are at least 0.1 ms apart; with an interval of zero the thread would find the next
    // poll due at once and spin.
    alarm.poll_ = clock_duration(std::max(stop.poll_seconds, 1e-4));
    alarm.next_poll_ = alarm.callback_ || alarm.other_ ? now + alarm.poll_ : Clock::time_point::max();
  }
  // The thread may be asleep until a later time, or with no time at all, and has to take in the
  // new alarm.
  changed_.notify_one();
  return true;
}

void StopClock::disarm(Alarm& alarm) {
  const std::lock_guard lock(mutex_);
  alarm.armed_ = false;
  alarm.deadline_ = Clock::time_point::max();
  alarm.next_poll_ = Clock::time_point::max();
  alarm.callback_ = nullptr;
  alarm.other_ = nullptr;
}

void StopClock::run() {
  std::unique_lock lock(mutex_);
  while (!done_) {
    // Each pass rings or polls the armed alarms and finds the earliest time one of them needs
    // attention. A wake-up for whatever reason just starts another pass.
    Clock::time_point next = Clock::time_point::max();
    for (const auto& alarm : alarms_) {
      if (!alarm->armed_) continue;
      const Clock::time_point now = Clock::now();
      bool ring = alarm->deadline_ <= now;
      if (!ring && alarm->next_poll_ <= now) {
        // Under the lock, so that disarm waits for a callback that runs.
        ring = (alarm->other_ != nullptr && alarm->other_->load(std::memory_order_relaxed)) ||
               (alarm->callback_ && alarm->callback_());
        // Counted from the end of the callback: with an interval of 0.1 s, one that runs from 1.0
        // to 1.3 s is next called at 1.4 s, not at once.
        alarm->next_poll_ = Clock::now() + alarm->poll_;
      }
      if (ring) {
        alarm->stop_.store(true, std::memory_order_relaxed);
        // The raised flag stays up until the next `arm`, and the alarm no longer counts towards
        // `next`.
        alarm->armed_ = false;
        continue;
      }
      next = std::min({next, alarm->deadline_, alarm->next_poll_});
    }
    if (next == Clock::time_point::max())
      changed_.wait(lock);
    else
      changed_.wait_until(lock, next);
  }
}

Solver::Solver(const ArcGraph& graph, const SolverOptions& options, const std::vector<IntegerPoint>* integer_costs)
    : graph_(&graph), integer_costs_(integer_costs) {
  set_options(options);
}

Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;
Solver::~Solver() = default;

// The check comes before the assignment, so refused options leave the old ones in force.
void Solver::set_options(const SolverOptions& options) {
  if (options.solver == SolverKind::bounded && options.sums == Sums::integer)
    throw std::invalid_argument("the bounded search sums in single precision only");
  options_ = options;
  // Built here rather than within the first query, which then need not wait for it.
  if (options_.solver != SolverKind::bounded) front_search();
}

ParetoFrontSearch& Solver::front_search() {
  if (!front_)
    front_.emplace(integer_costs_ != nullptr ? ParetoFrontSearch(*graph_, *integer_costs_)
                                             : ParetoFrontSearch(*graph_));
  return *front_;
}

Answer Solver::solve(Query query, const Stop& stop, const std::function<void(const SearchProgress&)>& progress) {
  return options_.solver == SolverKind::bounded ? solve_bounded(query, stop, progress) : solve_front(query, stop);
}

Answer Solver::solve_bounded(Query query, const Stop& stop,
                             const std::function<void(const SearchProgress&)>& progress) {
  SearchBudget budget;
  // With nothing to watch, the budget keeps its empty `watch`.
  if (!stop.none() || progress) {
    const bool timed = stop.seconds > 0.0;
    const Clock::time_point deadline = timed ? Clock::now() + clock_duration(stop.seconds) : Clock::time_point::max();
    // `stop` and `progress` are held by reference, which is enough because the search ends before
    // this call returns. Progress is reported only after all the stop tests have passed.
    budget.watch = [&stop, &progress, timed, deadline](const SearchProgress& now) {
      if (stop.flag != nullptr && stop.flag->load(std::memory_order_relaxed)) return false;
      if (timed && Clock::now() >= deadline) return false;
      if (stop.callback && stop.callback()) return false;
      if (progress) progress(now);
      return true;
    };
  }
  const BoundedSettings& bounded = options_.bounded;
  SearchResult result = mospp_search(*graph_, query.origin, query.destination, bounded.max_size,
                                     SearchOptions{bounded.rule, bounded.order}, budget);
  Answer answer;
  answer.solutions = std::move(result.solutions);
  answer.search = result.stats;
  answer.stopped = result.stats.stopped;
  return answer;
}

Answer Solver::solve_front(Query query, const Stop& stop) {
  ParetoFrontSearch& search = front_search();
  Answer answer;
  // A caller's flag alone goes straight to the search, without a thread. If arming fails below,
  // this flag still works and `stop_unwatched` tells that the rest does not.
  const std::atomic<bool>* flag = stop.flag;
  bool armed = false;
  if (stop.seconds > 0.0 || stop.callback) {
    if (!clock_) clock_ = std::make_unique<StopClock>();
    if (alarm_ == nullptr) alarm_ = &clock_->alarm();
    armed = clock_->arm(*alarm_, stop);
    if (armed)
      flag = alarm_->flag();
    else
      answer.stop_unwatched = true;
  }
  const auto done = [&] {
    // Lets go of the caller's callback and flag, waiting for a callback that is just running, so
    // that neither is used after the query.
    if (armed) clock_->disarm(*alarm_);
    search.set_stop(nullptr);
  };
  search.set_stop(flag);
  try {
    const bool integer = options_.sums == Sums::integer;
    if (options_.solver == SolverKind::exact) {
      if (integer) {
        IntegerFrontResult result = search.run_integer(query.origin, query.destination);
        answer.integer_solutions = std::move(result.solutions);
        answer.front = result.stats;
      } else {
        ParetoFrontResult result = search.run(query.origin, query.destination);
        answer.solutions = std::move(result.solutions);
        answer.front = result.stats;
      }
    } else {
      const ParetoFrontOptions front_options{options_.epsilon};
      if (integer) {
        IntegerFrontResult result = search.run_integer(query.origin, query.destination, front_options);
        answer.integer_solutions = std::move(result.solutions);
        answer.front = result.stats;
      } else {
        ParetoFrontResult result = search.run(query.origin, query.destination, front_options);
        answer.solutions = std::move(result.solutions);
        answer.front = result.stats;
      }
    }
  } catch (...) {
    done();
    throw;
  }
  done();
  answer.stopped = answer.front.stopped;
  return answer;
}

std::vector<Query> random_query_list(const ArcGraph& graph, std::int64_t count, std::uint64_t seed) {
  std::vector<Query> queries;
  for (const auto& [origin, destination] : random_queries(graph, count, seed)) queries.push_back({origin, destination});
  return queries;
}

}  // namespace mospp
