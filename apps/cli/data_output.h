// Where a tool's data goes: standard output, or the file of -o FILE.
#pragma once

#include <fstream>
#include <iostream>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

// What a tool writes its data as.
enum class DataFormat { csv, json };

// Registers --format csv|json on `app` (default csv), writing into `format`,
// which must outlive the parsing; any other value is a usage error.
void add_format_option(CLI::App& app, DataFormat& format, const std::string& description);

class DataOutput {
 public:
  // Standard output when `path` is empty, else the file, created or
  // emptied. Throws OutputError ("cannot open 'FILE' for writing: REASON").
  explicit DataOutput(const std::string& path);
  DataOutput(const DataOutput&) = delete;
  DataOutput& operator=(const DataOutput&) = delete;
  std::ostream& stream() { return path_.empty() ? static_cast<std::ostream&>(std::cout) : file_; }
  // Throws OutputError when a write has failed so far.
  void check();
  // Flushes (and closes the file); throws OutputError when writing failed.
  void finish();

 private:
  std::string path_;
  std::ofstream file_;
};
