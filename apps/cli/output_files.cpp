// Output files written to temporaries and renamed into place together.
#include "output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exit_status.h"

OutputFiles::~OutputFiles() {
  for (const auto& file : files_)
    if (!file->temporary.empty()) std::remove(file->temporary.c_str());
}

std::ostream& OutputFiles::open(const std::string& path) {
  auto file = std::make_unique<File>();
  file->path = path;
  std::string name = path + ".partial-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) throw OutputError("cannot open '" + path + "' for writing: " + std::strerror(errno));
  // mkstemp makes the file private to its owner; the result gets the
  // permissions of any file this user creates.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  file->temporary = name;
  file->stream.open(name, std::ios::binary | std::ios::trunc);
  if (!file->stream.is_open()) {
    const int reason = errno;
    std::remove(name.c_str());
    throw OutputError("cannot open '" + path + "' for writing: " + std::strerror(reason));
  }
  files_.push_back(std::move(file));
  return files_.back()->stream;
}

void OutputFiles::commit() {
  for (const auto& file : files_) {
    errno = 0;
    file->stream.close();
    if (!file->stream) {
      const int reason = errno;
      throw OutputError("cannot write to '" + file->path + "'" +
                        (reason != 0 ? ": " + std::string(std::strerror(reason)) : ""));
    }
  }
  for (const auto& file : files_) {
    if (std::rename(file->temporary.c_str(), file->path.c_str()) != 0)
      throw OutputError("cannot write to '" + file->path + "': " + std::strerror(errno));
    file->temporary.clear();
  }
}
