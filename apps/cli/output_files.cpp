// Output files written to temporaries and renamed into place together.
#include "output_files.h"

std::ostream& OutputFiles::open(const std::string& path) {
  files_.push_back(std::make_unique<DataOutput>(path));
  return files_.back()->stream();
}

void OutputFiles::commit() {
  for (const auto& file : files_) file->complete();
  for (const auto& file : files_) file->commit();
}
