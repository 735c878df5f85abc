// The batch runner: results in item order under random delays, each worker
// made and used on its own thread, a failure in its turn, threads that
// cannot start, the stop flag and its poll; the shards of a list and the
// cores of the affinity mask.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <mospp/batch.h>

namespace mospp {

namespace {

using namespace std::chrono_literals;

// Waits up to 10 s for `flag`; false when it never came (the runner would
// have hung).
bool await(const std::atomic<bool>& flag) {
  for (int i = 0; i < 10'000 && !flag.load(); ++i) std::this_thread::sleep_for(1ms);
  return flag.load();
}

// What a batch did: the items delivered, in the order delivered, and
// whether each result is its item's.
struct Delivered {
  std::vector<std::size_t> items;
  bool results_match = true;
  bool on_calling_thread = true;
};

class BatchOrderTest : public ::testing::TestWithParam<int> {};

// Items that take random times still arrive in item order, each with its
// own result, on the calling thread; each worker runs only the items of the
// thread that made it.
TEST_P(BatchOrderTest, DeliversEveryResultInItemOrder) {
  const int threads = GetParam();
  constexpr std::size_t count = 200;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> workers{0};
  std::atomic<bool> worker_moved{false};
  Delivered got;
  const std::size_t delivered = run_in_order(
      count, BatchSettings{.threads = threads},
      [&] {
        ++workers;
        return [&, made_on = std::this_thread::get_id(),
                random = std::mt19937(static_cast<unsigned>(workers.load()))](std::size_t i) mutable {
          if (std::this_thread::get_id() != made_on) worker_moved = true;
          std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
          return std::to_string(i);
        };
      },
      [&](std::size_t i, std::string result) {
        got.items.push_back(i);
        got.results_match = got.results_match && result == std::to_string(i);
        got.on_calling_thread = got.on_calling_thread && std::this_thread::get_id() == caller;
      });
  EXPECT_EQ(delivered, count);
  std::vector<std::size_t> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = i;
  EXPECT_EQ(got.items, all);
  EXPECT_TRUE(got.results_match);
  EXPECT_TRUE(got.on_calling_thread);
  EXPECT_FALSE(worker_moved);
  EXPECT_EQ(workers.load(), threads);
}

INSTANTIATE_TEST_SUITE_P(Threads, BatchOrderTest, ::testing::Values(1, 2, 3, 8));

// A result is delivered as soon as it and those before it are done, not at
// the end: the last item waits for the first one's delivery.
TEST(BatchRunTest, DeliversEachResultAsSoonAsItsTurnComes) {
  std::atomic<bool> first_delivered{false};
  bool last_saw_it = false;
  run_in_order(
      2, BatchSettings{.threads = 2},
      [&] {
        return [&](std::size_t i) {
          if (i == 1) last_saw_it = await(first_delivered);
          return i;
        };
      },
      [&](std::size_t i, std::size_t) {
        if (i == 0) first_delivered = true;
      });
  EXPECT_TRUE(last_saw_it);
}

// The first failing item's exception comes in its turn, after every result
// before it, even when a later item failed first; nothing after it is
// delivered.
TEST(BatchRunTest, RethrowsTheFirstFailureInItsTurn) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<bool> later_failed{false};
    std::vector<std::size_t> got;
    try {
      run_in_order(
          50, BatchSettings{.threads = threads},
          [&] {
            return [&](std::size_t i) {
              if (i == 5) {
                if (threads > 1) await(later_failed);
                throw std::runtime_error("item 5");
              }
              if (i == 6) {
                later_failed = true;
                throw std::runtime_error("item 6");
              }
              return i;
            };
          },
          [&](std::size_t i, std::size_t) { got.push_back(i); });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 5");
    }
    EXPECT_EQ(got, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  }
}

// Workers that cannot be made fail the batch, on the calling thread and on
// threads of their own.
TEST(BatchRunTest, RethrowsAWorkerThatCannotBeMade) {
  for (const int threads : {1, 3}) {
    std::atomic<int> made{0};
    EXPECT_THROW(run_in_order(
                     10, BatchSettings{.threads = threads},
                     [&]() -> std::function<int(std::size_t)> {
                       ++made;
                       throw std::bad_alloc();
                     },
                     [](std::size_t, int) {}),
                 std::bad_alloc)
        << threads;
    EXPECT_GE(made.load(), 1) << threads;
  }
}

// Threads that the system refuses: the batch goes on with those that
// started, or on the calling thread, and the caller hears of the first
// refusal alone.
TEST(BatchRunTest, GoesOnWithTheThreadsThatStarted) {
  for (const int startable : {0, 1, 2}) {
    SCOPED_TRACE(startable);
    int starts = 0;
    std::vector<ThreadStartFailure> failures;
    std::set<std::thread::id> item_threads;
    std::mutex mutex;
    std::vector<std::size_t> got;
    const BatchSettings settings{
        .threads = 4,
        .thread_failed = [&](const ThreadStartFailure& failure) { failures.push_back(failure); },
        .start_thread =
            [&](std::function<void()> work) {
              if (starts++ >= startable)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
              return std::thread(std::move(work));
            }};
    const std::size_t delivered = run_in_order(
        30, settings,
        [&] {
          return [&](std::size_t i) {
            const std::lock_guard lock(mutex);
            item_threads.insert(std::this_thread::get_id());
            return i;
          };
        },
        [&](std::size_t i, std::size_t) { got.push_back(i); });
    EXPECT_EQ(delivered, 30u);
    ASSERT_EQ(got.size(), 30u);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].thread, startable);
    EXPECT_EQ(failures[0].started, startable);
    EXPECT_EQ(failures[0].code, std::errc::resource_unavailable_try_again);
    EXPECT_EQ(starts, startable + 1);
    if (startable == 0) {
      EXPECT_EQ(item_threads, std::set<std::thread::id>{std::this_thread::get_id()});
    } else {
      EXPECT_LE(item_threads.size(), static_cast<std::size_t>(startable));
      EXPECT_EQ(item_threads.count(std::this_thread::get_id()), 0u);
    }
  }
}

// The stop flag: no item begins after it is set, those begun are
// delivered, and the count delivered is returned. Set from a delivery, and
// from the poll while every thread is busy.
TEST(BatchRunTest, StopsAtTheFlag) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> begun{0};
    std::vector<std::size_t> got;
    const std::size_t delivered = run_in_order(
        1000, BatchSettings{.threads = threads, .stop = &stop},
        [&] {
          // The items after the fourth wait for the stop.
          return [&](std::size_t i) {
            ++begun;
            if (i > 3) await(stop);
            return i;
          };
        },
        [&](std::size_t i, std::size_t) {
          got.push_back(i);
          if (i == 3) stop = true;
        });
    EXPECT_EQ(delivered, got.size());
    EXPECT_GE(delivered, 4u);
    EXPECT_LT(delivered, 1000u);
    EXPECT_EQ(begun.load(), delivered);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
  }
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    std::atomic<bool> stop{false};
    std::atomic<int> begun{0};
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> polls{0};
    bool polled_on_caller = true;
    std::atomic<bool> saw_stop{true};
    // The poll stops the batch once every thread is busy with an item, each
    // of which runs until the stop.
    const BatchSettings settings{.threads = threads,
                                 .stop = &stop,
                                 .poll =
                                     [&] {
                                       polled_on_caller = polled_on_caller && std::this_thread::get_id() == caller;
                                       ++polls;
                                       if (begun.load() == threads) stop = true;
                                     },
                                 .poll_interval = 1ms};
    const std::size_t delivered = run_in_order(
        100, settings,
        [&] {
          return [&](std::size_t) {
            ++begun;
            return saw_stop = saw_stop && await(stop);
          };
        },
        [](std::size_t, bool) {});
    EXPECT_GE(polls.load(), 1);
    EXPECT_TRUE(polled_on_caller);
    EXPECT_TRUE(saw_stop);
    // Each thread, even the one of a single-thread batch, had one item.
    EXPECT_EQ(delivered, static_cast<std::size_t>(threads));
  }
}

TEST(BatchRunTest, RunsNothingWithoutItems) {
  bool made = false;
  EXPECT_EQ(run_in_order(
                0, BatchSettings{.threads = 4},
                [&] {
                  made = true;
                  return [](std::size_t) { return 0; };
                },
                [](std::size_t, int) {}),
            0u);
  EXPECT_FALSE(made);
}

// The shards of a list take every position once, each shard its positions
// ascending, position p in shard p mod N.
TEST(ShardPositionsTest, ShardsPartitionTheList) {
  for (std::size_t count = 0; count <= 13; ++count)
    for (int shards = 1; shards <= 5; ++shards) {
      std::vector<int> taken(count, 0);
      for (int shard = 0; shard < shards; ++shard) {
        const std::vector<std::size_t> positions = shard_positions(count, shard, shards);
        for (std::size_t k = 0; k < positions.size(); ++k) {
          ASSERT_LT(positions[k], count);
          EXPECT_EQ(positions[k] % static_cast<std::size_t>(shards), static_cast<std::size_t>(shard));
          if (k > 0) {
            EXPECT_LT(positions[k - 1], positions[k]);
          }
          ++taken[positions[k]];
        }
      }
      EXPECT_EQ(taken, std::vector<int>(count, 1)) << count << " items, " << shards << " shards";
    }
  for (const auto& [shard, shards] : std::vector<std::pair<int, int>>{{-1, 2}, {2, 2}, {0, 0}})
    EXPECT_THROW(shard_positions(5, shard, shards), std::invalid_argument) << shard << "/" << shards;
}

// The cores are those of the affinity mask, not of the machine.
TEST(AvailableCoresTest, CountsTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(available_cores(), CPU_COUNT(&saved));
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int cores = available_cores();
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(cores, 1);
}

}  // namespace

}  // namespace mospp
