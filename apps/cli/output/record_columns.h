// The record of a run (run_record.h) as columns of a CSV table, so that a
// table reads in one call (pandas.read_csv, R's read.csv) with the record in
// every row, and tables of many runs concatenate.
#pragma once

#include <string>

#include "cli/output/run_record.h"

namespace CLI {
class App;
}

namespace mospp {

// How a solutions CSV carries the record: as columns after the data (the
// default), or as the comment lines "# KEY: VALUE" before the header.
enum class RecordPlacement { columns, comments };

// Registers --record columns|comments on `app` (default columns).
void add_record_option(CLI::App& app, RecordPlacement& placement);

// The members of a record as CSV: `names` and `cells`, each a list that
// begins with a comma, in the record's order. A DIMACS pair's two paths and
// two digests take two columns each: `instance` and `instance_second`,
// `instance_sha256` and `instance_second_sha256`. Strings are CSV fields
// (quoted where needed), numbers and true/false their JSON text, null empty.
struct RecordCsv {
  std::string names;
  std::string cells;
};
RecordCsv record_csv(const RecordJson& record);

// The CSV cell of one JSON value, as record_csv writes it.
std::string record_cell(const RecordJson& value);

}  // namespace mospp
