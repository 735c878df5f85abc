// The --format option of the tools.
#include "data_output.h"

#include <CLI/CLI.hpp>

// Ties --format to the caller's variable through CLI11: the check refuses other words before the
// callback stores the choice. default_str only sets the help's text, so without the option
// `format` keeps the caller's initial value.
void add_format_option(CLI::App& app, DataFormat& format, const std::string& description) {
  app.add_option_function<std::string>(
         "--format",
         [&format](const std::string& text) { format = text == "json" ? DataFormat::json : DataFormat::csv; },
         description)
      ->check(CLI::Validator(
          [](const std::string& text) { return text == "csv" || text == "json" ? std::string() : "not csv or json"; },
          ""))
      ->default_str("csv")
      ->type_name("csv|json");
}
