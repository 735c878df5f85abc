// The batch runner: items taken in order by the threads, their results
// delivered in order on the calling thread.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <mospp/batch.h>

namespace mospp {

namespace batch_detail {

namespace {

bool stopped(const BatchSettings& settings) {
  return settings.stop != nullptr && settings.stop->load(std::memory_order_relaxed);
}

// Every item on the calling thread, one after the other.
std::size_t run_here(std::size_t count, const BatchSettings& settings,
                     const std::function<std::function<void(std::size_t)>()>& make_worker,
                     const std::function<void(std::size_t)>& deliver) {
  const std::function<void(std::size_t)> worker = make_worker();
  for (std::size_t i = 0; i < count; ++i) {
    if (settings.poll) settings.poll();
    if (stopped(settings)) return i;
    worker(i);
    deliver(i);
  }
  return count;
}

enum class Item : unsigned char { waiting, done, failed };

// What the threads and the calling thread share, under `mutex`.
struct Shared {
  explicit Shared(std::size_t count) : items(count, Item::waiting), failures(count) {}
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Item> items;
  std::vector<std::exception_ptr> failures;
  std::exception_ptr worker_failure;  // a worker that could not be made
  int running = 0;                    // threads that may still finish an item
  std::atomic<std::size_t> next{0};
  // No further item begins: one failed, or the calling thread gave up.
  std::atomic<bool> abandon{false};
};

}  // namespace

std::size_t run(std::size_t count, const BatchSettings& settings,
                const std::function<std::function<void(std::size_t)>()>& make_worker,
                const std::function<void(std::size_t)>& deliver) {
  if (count == 0) return 0;
  const int wanted =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(settings.threads, 1)), count));
  if (wanted == 1 && !settings.poll) return run_here(count, settings, make_worker, deliver);

  Shared shared(count);
  // Each thread makes its own worker, so that per-thread state is built in
  // parallel and lives where it is used.
  const std::function<void()> work = [&shared, &settings, &make_worker, count] {
    std::function<void(std::size_t)> worker;
    try {
      worker = make_worker();
    } catch (...) {
      const std::lock_guard lock(shared.mutex);
      if (!shared.worker_failure) shared.worker_failure = std::current_exception();
      shared.abandon = true;
      --shared.running;
      shared.changed.notify_all();
      return;
    }
    while (!shared.abandon.load() && !stopped(settings)) {
      const std::size_t i = shared.next.fetch_add(1);
      if (i >= count) break;
      std::exception_ptr failure;
      try {
        worker(i);
      } catch (...) {
        failure = std::current_exception();
        // The items after it are abandoned; those before it finish.
        shared.abandon = true;
      }
      const std::lock_guard lock(shared.mutex);
      shared.items[i] = failure ? Item::failed : Item::done;
      shared.failures[i] = failure;
      shared.changed.notify_all();
    }
    const std::lock_guard lock(shared.mutex);
    --shared.running;
    shared.changed.notify_all();
  };

  std::vector<std::thread> pool;
  // Room for every thread, so that keeping one that started throws nothing.
  pool.reserve(static_cast<std::size_t>(wanted));
  // Every thread ends before this call does, however it leaves.
  struct Joiner {
    Shared& shared;
    std::vector<std::thread>& pool;
    ~Joiner() {
      shared.abandon = true;
      for (std::thread& thread : pool)
        if (thread.joinable()) thread.join();
    }
  } joiner{shared, pool};

  for (int t = 0; t < wanted; ++t) {
    {
      const std::lock_guard lock(shared.mutex);
      ++shared.running;
    }
    try {
      pool.push_back(settings.start_thread ? settings.start_thread(work) : std::thread(work));
    } catch (const std::system_error& e) {
      {
        const std::lock_guard lock(shared.mutex);
        --shared.running;
      }
      if (settings.thread_failed)
        settings.thread_failed(
            ThreadStartFailure{.thread = t, .code = e.code(), .started = static_cast<int>(pool.size())});
      break;
    }
  }
  // Not one thread could start: the batch goes on here.
  if (pool.empty()) return run_here(count, settings, make_worker, deliver);

  for (std::size_t i = 0; i < count; ++i) {
    Item item = Item::waiting;
    {
      std::unique_lock lock(shared.mutex);
      const auto ready = [&] {
        return shared.items[i] != Item::waiting || shared.worker_failure || shared.running == 0;
      };
      if (settings.poll) {
        while (!shared.changed.wait_for(lock, settings.poll_interval, ready)) {
          lock.unlock();
          settings.poll();
          lock.lock();
        }
      } else {
        shared.changed.wait(lock, ready);
      }
      if (shared.worker_failure) std::rethrow_exception(shared.worker_failure);
      item = shared.items[i];
    }
    // Every thread has ended and this item was not begun: the batch was
    // stopped.
    if (item == Item::waiting) return i;
    if (item == Item::failed) std::rethrow_exception(shared.failures[i]);
    deliver(i);
  }
  return count;
}

}  // namespace batch_detail

}  // namespace mospp
