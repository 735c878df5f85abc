// The check that no output replaces an input.
#include "cli/common/same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "cli/common/exit_status.h"

namespace mospp {

namespace {

// The device and inode of `path`, following links; nothing when there is no
// such file (or the path is empty or standard input or output).
std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
  if (path.empty() || path == "-") return std::nullopt;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return std::make_pair(status.st_dev, status.st_ino);
}

std::string named(const NamedFile& file) { return file.role + " '" + file.path + "'"; }

// The path made absolute and free of "." and "..", for outputs that do not
// exist yet.
std::string normal_path(const std::string& path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

}  // namespace

void refuse_outputs_over_inputs(const std::vector<NamedFile>& outputs, const std::vector<NamedFile>& inputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].path.empty() || outputs[i].path == "-") continue;
    // Standard output named by path, or a device: written, never replaced.
    struct stat status {};
    if (::stat(outputs[i].path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) continue;
    for (std::size_t j = 0; j < i; ++j)
      if (!outputs[j].path.empty() && normal_path(outputs[j].path) == normal_path(outputs[i].path))
        throw UsageError(named(outputs[i]) + " is the same file as " + named(outputs[j]) +
                         ": one would replace the other; name two files");
    const auto output = identity(outputs[i].path);
    if (!output) continue;
    for (const NamedFile& input : inputs)
      if (identity(input.path) == output)
        throw UsageError(named(outputs[i]) + " is the same file as " + named(input) +
                         ": writing it would replace what is read; name another output");
    for (std::size_t j = 0; j < i; ++j)
      if (identity(outputs[j].path) == output)
        throw UsageError(named(outputs[i]) + " is the same file as " + named(outputs[j]) +
                         ": one would replace the other; name two files");
  }
}

}  // namespace mospp
