// The record of a run as CSV columns.
#include "cli/output/record_columns.h"

#include <CLI/CLI.hpp>
#include <map>

#include "cli/common/text.h"

namespace mospp {

// The option writes into `placement` during parsing, so the variable must outlive the parse. The
// transformer turns the word into its enum value, whatever its case, and refuses other words.
// default_str sets only the text shown in the help; the value used without the option is the one
// the caller put in `placement`.
void add_record_option(CLI::App& app, RecordPlacement& placement) {
  const std::map<std::string, RecordPlacement> names{{"columns", RecordPlacement::columns},
                                                     {"comments", RecordPlacement::comments}};
  app.add_option("--record", placement,
                 "Where the CSV records the run: columns after the data, in every row, so that pandas.read_csv and "
                 "R's read.csv read it in one call; or comments, '# KEY: VALUE' lines before the header")
      ->transform(CLI::CheckedTransformer(names, CLI::ignore_case))
      ->type_name("columns|comments")
      ->default_str("columns");
}

std::string record_cell(const RecordJson& value) {
  if (value.is_null()) return "";
  // A string is taken raw, since its JSON text would bring its own quotes into the cell.
  if (value.is_string()) return csv_field(value.get<std::string>());
  return csv_field(json_text(value));
}

// Each step adds as many names as cells, which keeps header and rows aligned: {"from": 3, "to": 7}
// gives ",from,to" and ",3,7".
RecordCsv record_csv(const RecordJson& record) {
  RecordCsv csv;
  for (const auto& [key, value] : record.items()) {
    // A DIMACS pair: an array of two, one column each.
    if (value.is_array() && value.size() == 2 && (key == "instance" || key == "instance_sha256")) {
      const std::string second = key == "instance" ? "instance_second" : "instance_second_sha256";
      csv.names += ',' + key + ',' + second;
      csv.cells += ',' + record_cell(value[0]) + ',' + record_cell(value[1]);
      continue;
    }
    csv.names += ',' + key;
    csv.cells += ',' + record_cell(value);
  }
  return csv;
}

}  // namespace mospp
