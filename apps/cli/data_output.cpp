// Standard output or the file of -o FILE, and its write errors.
#include "data_output.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>

#include "exit_status.h"

namespace {

OutputError write_error(const std::string& path) {
  if (path.empty()) return OutputError("cannot write to standard output");
  const int reason = errno;
  return OutputError("cannot write to '" + path + "'" + (reason != 0 ? ": " + std::string(std::strerror(reason)) : ""));
}

}  // namespace

void add_format_option(CLI::App& app, DataFormat& format, const std::string& description) {
  app.add_option_function<std::string>(
         "--format", [&format](const std::string& text) { format = text == "json" ? DataFormat::json : DataFormat::csv; },
         description)
      ->check(CLI::Validator(
          [](const std::string& text) { return text == "csv" || text == "json" ? std::string() : "not csv or json"; },
          ""))
      ->default_str("csv")
      ->type_name("csv|json");
}

DataOutput::DataOutput(const std::string& path) : path_(path) {
  if (path_.empty()) return;
  file_.open(path_, std::ios::binary | std::ios::trunc);
  if (!file_.is_open()) throw OutputError("cannot open '" + path_ + "' for writing: " + std::strerror(errno));
}

void DataOutput::check() {
  if (!stream()) throw write_error(path_);
}

void DataOutput::finish() {
  if (path_.empty()) {
    finish_output();
    return;
  }
  errno = 0;
  file_.flush();
  if (!file_) throw write_error(path_);
  file_.close();
  if (!file_) throw write_error(path_);
}
