// Reading and writing a pipe between the benchmark and its child processes.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

// Everything until the end of the pipe; false on a read error.
inline bool read_all(int fd, std::string& data) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.append(buffer, static_cast<std::size_t>(got));
  }
}

// All of `data`, in the child: a failed write ends the child with status 4.
inline void write_all(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = write(fd, p, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      _exit(4);
    }
    p += put;
    size -= static_cast<std::size_t>(put);
  }
}
