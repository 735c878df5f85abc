// Child processes of the benchmarks: a run in a forked child, and reading and
// writing the pipe between them.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace mospp {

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

// How a child process went.
struct ChildRun {
  std::string problem;    // why no child ran (pipe or fork failed); empty otherwise
  std::string data;       // all the child wrote to its pipe
  bool complete = false;  // the pipe was read to its end without an error
  int status = 0;         // as wait4 gives it
  rusage usage{};         // the child's resources, its peak resident set among them
};

// Runs `child` in a forked process, given the write end of a pipe; the child
// ends with status 0 when `child` returns (it may end itself with _exit
// before). Waits for the child and gives what it wrote.
inline ChildRun run_in_child(const std::function<void(int fd)>& child) {
  ChildRun run;
  int fds[2];
  if (pipe(fds) != 0) {
    run.problem = std::strerror(errno);
    return run;
  }
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    run.problem = std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return run;
  }
  if (pid == 0) {
    close(fds[0]);
    child(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  run.complete = read_all(fds[0], run.data);
  close(fds[0]);
  while (wait4(pid, &run.status, 0, &run.usage) < 0 && errno == EINTR) {
  }
  return run;
}

}  // namespace mospp
