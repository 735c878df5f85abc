// Output files written to temporaries and renamed into place together.
#include "cli/output/output_files.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mospp {

std::ostream& OutputFiles::open(const std::string& path) {
  files_.push_back(std::make_unique<DataOutput>(path));
  return files_.back()->stream();
}

void OutputFiles::commit() {
  for (const auto& file : files_) file->complete();
  // Each file that is there now keeps a second name (a hard link) until
  // every rename has been done, so that a failed rename can put back the
  // ones before it; the signals wait meanwhile, so that none ends the
  // program between two renames.
  struct Step {
    DataOutput* file;
    TemporaryFile old;  // the second name of the file being replaced; empty when there was none
  };
  std::vector<Step> steps;
  sigset_t previous;
  block_cleanup_signals(&previous);
  const auto undo = [&](std::size_t done) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      Step& step = steps[i];
      if (i < done) {
        if (!step.old.path.empty())
          ::rename(step.old.path.c_str(), step.file->target_path().c_str());
        else
          ::unlink(step.file->target_path().c_str());
      } else if (!step.old.path.empty()) {
        ::unlink(step.old.path.c_str());
      }
      release_temporary(step.old);
    }
  };
  bool prepared = false;
  try {
    for (const auto& file : files_) {
      if (!file->renames()) continue;
      Step step{file.get(), {}};
      if (::access(file->target_path().c_str(), F_OK) == 0) {
        step.old = create_temporary_beside(file->target_path(), file->target_path());
        ::close(step.old.fd);
        ::unlink(step.old.path.c_str());
        if (::link(file->target_path().c_str(), step.old.path.c_str()) != 0) {
          release_temporary(step.old);
          step.old = TemporaryFile{};  // no second name to be had: this one cannot be put back
        }
      }
      steps.push_back(step);
    }
    prepared = true;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (rename_for_outputs(steps[i].file->temporary_path().c_str(), steps[i].file->target_path().c_str()) != 0) {
        const int error = errno;
        undo(i);
        throw OutputError("cannot write to '" + steps[i].file->target_path() + "': " + std::strerror(error) +
                          "; every output is left as it was");
      }
    }
  } catch (...) {
    if (!prepared) undo(0);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  for (Step& step : steps) {
    step.file->renamed();
    if (!step.old.path.empty()) ::unlink(step.old.path.c_str());
    release_temporary(step.old);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  // Outputs that are not replaced by a rename (devices, files rewritten in
  // place).
  for (const auto& file : files_) file->commit();
}

}  // namespace mospp
