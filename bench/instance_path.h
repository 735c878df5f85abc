// Where the benchmark programs find the shipped instance: the first
// argument that is not a flag, or the copy in the source tree.
#pragma once

#include <string>

inline std::string instance_path(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-') return argv[i];
  return MOSPP_INSTANCE;
}
