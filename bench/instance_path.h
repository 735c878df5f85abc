// Where the benchmark programs find the shipped instance: the first
// argument that is neither a flag nor the value of --runs, or the copy in the
// source tree.
#pragma once

#include <string>
#include <string_view>

namespace mospp {

inline std::string instance_path(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--runs") {
      ++i;
      continue;
    }
    if (argv[i][0] != '-') return argv[i];
  }
  return MOSPP_INSTANCE;
}

}  // namespace mospp
