// mospp_read_bench: how long the readers take on the files given: an
// instance file, a DIMACS pair and a binary graph of the same graph, each
// read from a file (in the page cache after the first run) into the flat form
// the tools search.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <mospp/binary_graph.h>
#include <mospp/dimacs.h>
#include <mospp/instance.h>
#include "cli/common/cpu_clock.h"

namespace mospp {

namespace {

constexpr const char* usage =
    "Usage: mospp_read_bench [--runs N] INSTANCE DISTANCE.gr TIME.gr BINARY\n"
    "       mospp_read_bench [--runs N] --file GRAPH\n"
    "Reads each form of one graph N times (default 11) and prints, per form, the median, smallest and largest\n"
    "CPU seconds and the median wall seconds of one read, as CSV; with --file, one graph file as the tools read\n"
    "an INSTANCE (an instance file or a binary graph), and the process's peak resident memory. Make the files with\n"
    "  mospp_generate random --vertices 100000 --arcs 400000 -o r.dat\n"
    "  mospp_convert instance r.dat --output r && mospp_convert binary r.dat --output r.bin\n";

// Both vectors hold one entry per run, pushed together by time_reads, so the same index means the
// same run in each.
struct Timing {
  std::vector<double> cpu, wall;
};

// Takes the values by copy, so sorting leaves the caller's run order alone. The vector must not be
// empty; main ensures that by refusing runs below 1. For an even count this is the upper of the
// two middle values: 4 runs give index 2, the third smallest, and 11 runs give index 5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `read` does one whole read and returns its arc count. In main's lambdas the graph is a temporary
// that dies before the lambda returns, so freeing it is part of the time measured.
Timing time_reads(int runs, const std::function<std::size_t()>& read) {
  Timing timing;
  std::size_t arcs = 0;
  for (int run = 0; run < runs; ++run) {
    // The CPU clock starts before the wall clock and stops after it, so the CPU interval encloses
    // the wall one.
    const double cpu = process_cpu_seconds();
    const auto wall = std::chrono::steady_clock::now();
    arcs += read();
    timing.wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
    timing.cpu.push_back(process_cpu_seconds() - cpu);
  }
  if (arcs == 0) std::cerr << "mospp_read_bench: warning: the graph has no arcs\n";
  return timing;
}

}  // namespace

}  // namespace mospp

int main(int argc, char** argv) {
  using namespace mospp;
  std::vector<std::string> args(argv + 1, argv + argc);
  int runs = 11;
  // Taken only as the first argument. Erasing the pair lets the code below index the files from 0
  // with or without it.
  if (args.size() >= 2 && args[0] == "--runs") {
    // Text that is no number gives 0, which both checks on `runs` turn down, so it ends in the
    // usage message.
    runs = std::atoi(args[1].c_str());
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() == 2 && args[0] == "--file" && runs >= 1) {
    try {
      const Timing t = time_reads(runs, [&] { return read_graph_arcs_file(args[1]).arcs.size(); });
      // Asked after the last run, so the peak covers all the runs and not a single read.
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::cout << "file,median_cpu_seconds,min_cpu_seconds,max_cpu_seconds,median_wall_seconds,peak_rss_kib\n";
      std::printf("%s,%.6f,%.6f,%.6f,%.6f,%ld\n", args[1].c_str(), median(t.cpu),
                  *std::min_element(t.cpu.begin(), t.cpu.end()), *std::max_element(t.cpu.begin(), t.cpu.end()),
                  median(t.wall), usage.ru_maxrss);
    } catch (const std::exception& e) {
      std::cerr << "mospp_read_bench: " << e.what() << '\n';
      return 1;
    }
    return 0;
  }
  if (args.size() != 4 || runs < 1) {
    std::cerr << usage;
    return 2;
  }
  try {
    // The lambdas hold `args` by reference, so it must not change from here on. The binary row
    // uses the same reader as --file.
    const struct {
      const char* form;
      std::function<std::size_t()> read;
    } forms[] = {
        {"instance", [&] { return read_instance_arcs_file(args[0]).arcs.size(); }},
        {"dimacs", [&] { return read_dimacs_pair_arcs_files(args[1], args[2]).arcs.size(); }},
        {"binary", [&] { return read_graph_arcs_file(args[3]).arcs.size(); }},
    };
    // Printed before any read, so when a later form throws, the header and the rows already
    // finished stay in the output and the exit code is 1.
    std::cout << "form,median_cpu_seconds,min_cpu_seconds,max_cpu_seconds,median_wall_seconds\n";
    for (const auto& [form, read] : forms) {
      const Timing t = time_reads(runs, read);
      std::printf("%s,%.6f,%.6f,%.6f,%.6f\n", form, median(t.cpu), *std::min_element(t.cpu.begin(), t.cpu.end()),
                  *std::max_element(t.cpu.begin(), t.cpu.end()), median(t.wall));
    }
  } catch (const std::exception& e) {
    std::cerr << "mospp_read_bench: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
