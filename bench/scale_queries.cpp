// mospp_scale_bench: exact searches on a large graph under a time limit, for
// bench/scale.sh: one query, one origin to every vertex (the front sizes
// only), or a query file on several threads with a limit per query. Every
// search, finished or stopped at its limit, reports what it did: seconds,
// settled labels, the search's own peak bytes (ParetoFrontStats::peak_bytes:
// its labels, queue and touched vertices, the graph and the fixed per-vertex
// arrays aside) and those per settled label; a single search also reports
// the growth of the process's resident memory over the search, per label.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <mospp/binary_graph.h>
#include <mospp/pareto_front.h>

namespace mospp {

namespace {

constexpr const char* usage =
    "Usage: mospp_scale_bench GRAPH --time-limit SECONDS query FROM TO\n"
    "       mospp_scale_bench GRAPH --time-limit SECONDS sizes FROM\n"
    "       mospp_scale_bench GRAPH --time-limit SECONDS batch QUERIES THREADS\n"
    "GRAPH: an instance file or a binary graph; vertices counted from 1; QUERIES: lines 'FROM TO'.\n"
    "Prints CSV: one row per search (kind,from,to,seconds,stopped,front_size,labels_settled,peak_bytes,\n"
    "bytes_per_label,rss_growth_kib,rss_bytes_per_label,peak_rss_kib); the rss columns for query and sizes only.\n";

// The resident memory now, in KiB.
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Sets `stop` after `seconds` unless finish() comes first.
class Watchdog {
 public:
  Watchdog(std::atomic<bool>& stop, double seconds)
      : thread_([this, &stop, seconds] {
          std::unique_lock lock(mutex_);
          if (!done_cv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done_; }))
            stop.store(true, std::memory_order_relaxed);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

struct Row {
  int from = 0, to = 0;  // 1-based; to 0 for sizes
  double seconds = 0;
  bool stopped = false;
  std::size_t front_size = 0;
  ParetoFrontStats stats;
};

Row row_of(int from, int to) {
  Row row;
  row.from = from;
  row.to = to;
  return row;
}

// Answers row.from -> row.to (row.to 0: every vertex, without routes) with
// `search`, whose stop flag is `stop`, stopped after `limit` seconds; fills
// the row's results.
void timed_search(ParetoFrontSearch& search, std::atomic<bool>& stop, double limit, Row& row) {
  stop.store(false);
  const auto start = std::chrono::steady_clock::now();
  if (row.to == 0) {
    AllParetoFronts fronts;
    {
      Watchdog watchdog(stop, limit);
      fronts = search.run_all(row.from - 1);
    }
    row.front_size = fronts.points.size();
    row.stats = fronts.stats;
  } else {
    ParetoFrontResult result;
    {
      Watchdog watchdog(stop, limit);
      result = search.run(row.from - 1, row.to - 1);
    }
    row.front_size = result.solutions.size();
    row.stats = result.stats;
  }
  row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  row.stopped = row.stats.stopped;
}

void print_header() {
  std::cout << "kind,from,to,seconds,stopped,front_size,labels_settled,peak_bytes,bytes_per_label,rss_growth_kib,"
               "rss_bytes_per_label,peak_rss_kib\n";
}

void print(const char* kind, const Row& row, long rss_growth_kib, bool with_rss) {
  const double labels = static_cast<double>(row.stats.labels_settled);
  std::printf("%s,%d,%d,%.3f,%s,%zu,%llu,%llu,%.2f,", kind, row.from, row.to, row.seconds,
              row.stopped ? "true" : "false", row.front_size, static_cast<unsigned long long>(row.stats.labels_settled),
              static_cast<unsigned long long>(row.stats.peak_bytes),
              labels > 0 ? static_cast<double>(row.stats.peak_bytes) / labels : 0.0);
  if (with_rss)
    std::printf("%ld,%.2f,%ld\n", rss_growth_kib,
                labels > 0 ? 1024.0 * static_cast<double>(rss_growth_kib) / labels : 0.0, peak_kib());
  else
    std::printf(",,\n");
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 5 || args[1] != "--time-limit") {
    std::cerr << usage;
    return 2;
  }
  const double limit = std::atof(args[2].c_str());
  const std::string& kind = args[3];
  try {
    const ArcGraph graph = read_graph_arcs_file(args[0]);
    const int n = graph.vertex_count();
    const auto vertex = [n](const std::string& text) {
      const int v = std::atoi(text.c_str());
      if (v < 1 || v > n) throw std::runtime_error("vertex " + text + " is not in 1.." + std::to_string(n));
      return v;
    };
    print_header();
    if ((kind == "query" && args.size() == 6) || (kind == "sizes" && args.size() == 5)) {
      ParetoFrontSearch search(graph);
      std::atomic<bool> stop{false};
      search.set_stop(&stop);
      Row row = row_of(vertex(args[4]), kind == "query" ? vertex(args[5]) : 0);
      const long before = resident_kib();
      timed_search(search, stop, limit, row);
      print(kind.c_str(), row, peak_kib() - before, true);
    } else if (kind == "batch" && args.size() == 6) {
      std::vector<Row> rows;
      std::ifstream in(args[4]);
      for (std::string from, to; in >> from >> to;) rows.push_back(row_of(vertex(from), vertex(to)));
      const int threads = std::max(1, std::atoi(args[5].c_str()));
      std::atomic<std::size_t> next{0};
      std::vector<std::thread> workers;
      for (int t = 0; t < threads; ++t)
        workers.emplace_back([&] {
          ParetoFrontSearch search(graph);
          std::atomic<bool> stop{false};
          search.set_stop(&stop);
          for (std::size_t i; (i = next.fetch_add(1)) < rows.size();) timed_search(search, stop, limit, rows[i]);
        });
      for (std::thread& worker : workers) worker.join();
      for (const Row& row : rows) print("batch", row, 0, false);
    } else {
      std::cerr << usage;
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "mospp_scale_bench: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
