// The --format option of the tools.
#include "cli/output/data_output.h"

#include <CLI/CLI.hpp>

namespace mospp {

// Maps the words csv, json and geojson to a DataFormat, once a check has passed them. The check
// admits geojson only when the flag is set, and the type name and error text follow the same flag.
// Since other words never reach the callback, its last branch can take whatever remains as csv.
void add_format_option(CLI::App& app, DataFormat& format, const std::string& description, bool geojson) {
  app.add_option_function<std::string>(
         "--format",
         [&format](const std::string& text) {
           format = text == "json" ? DataFormat::json : text == "geojson" ? DataFormat::geojson : DataFormat::csv;
         },
         description)
      ->check(CLI::Validator(
          [geojson](const std::string& text) {
            return text == "csv" || text == "json" || (geojson && text == "geojson") ? std::string()
                   : geojson                                                         ? "not csv, json or geojson"
                                                                                     : "not csv or json";
          },
          ""))
      ->default_str("csv")
      ->type_name(geojson ? "csv|json|geojson" : "csv|json");
}

}  // namespace mospp
