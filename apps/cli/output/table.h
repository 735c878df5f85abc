// A table of the tools' output written from one list of columns: the CSV
// header, the CSV rows and the members of each JSON Lines object all come
// from the same column table, so that they cannot drift apart. A mode of a
// tool picks the columns it writes, in its order, by name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output/data_output.h"
#include "cli/output/run_record.h"

namespace mospp {

// One cell: its CSV text and its JSON value.
struct Cell {
  std::string csv;
  RecordJson json;
};

// The kinds of cell.
// A whole number.
Cell count_cell(std::int64_t value);
// Empty (null) or a whole number.
Cell count_cell(const std::optional<std::int64_t>& value);
// CPU or wall-clock seconds (seconds_text), the same decimals in the JSON.
Cell seconds_cell(double seconds);
// A measure (measure_text); empty, null in the JSON, when missing or not
// finite.
Cell measure_cell(const std::optional<double>& value);
// true or false.
Cell flag_cell(bool value);
// A string, a CSV field quoted where it needs quotes.
Cell text_cell(const std::string& text);
// Empty in the CSV and null in the JSON when missing.
Cell text_cell(const std::optional<std::string>& text);
// A member of a run's record whose value is one string, or an array of two
// for a DIMACS pair (instance, instance_sha256): in the CSV the first, in
// the JSON the whole value.
Cell record_first_cell(const RecordJson& record, const char* key);
// The second of such a pair, for the CSV column after the record's.
Cell record_second_cell(const RecordJson& record, const char* key);

template <class Row>
struct Column {
  const char* name;
  std::function<Cell(const Row&)> cell;
  // What the column holds, for the help and the docs.
  const char* meaning = "";
  // A column of the CSV alone, whose value the JSON holds in another
  // member (the second file of a DIMACS pair).
  bool csv_only = false;
};

// The columns of `schema` named in `names`, in that order. A name that is
// not in the schema is a fault of the program: std::logic_error.
template <class Row>
class Table {
 public:
  Table(const std::vector<Column<Row>>& schema, const std::vector<std::string_view>& names, DataFormat format)
      : format_(format) {
    for (const std::string_view name : names) columns_.push_back(&find(schema, name));
  }

  // The CSV header line; nothing for JSON.
  std::string header() const {
    if (format_ != DataFormat::csv) return "";
    std::string line;
    for (const Column<Row>* column : columns_) {
      if (!line.empty()) line += ',';
      line += column->name;
    }
    return line + '\n';
  }

  // One row: a CSV line, or a JSON object on one line.
  std::string row(const Row& row) const {
    if (format_ == DataFormat::csv) return csv_cells(row) + '\n';
    RecordJson object = RecordJson::object();
    add_members(row, object);
    return json_text(object) + '\n';
  }

  // The CSV cells of a row, comma-separated, for a line that goes on.
  std::string csv_cells(const Row& row) const {
    std::string line;
    bool first = true;
    for (const Column<Row>* column : columns_) {
      if (!first) line += ',';
      first = false;
      line += column->cell(row).csv;
    }
    return line;
  }

  // Adds the JSON members of a row to `object`, after those it has.
  void add_members(const Row& row, RecordJson& object) const {
    for (const Column<Row>* column : columns_)
      if (!column->csv_only) object[column->name] = column->cell(row).json;
  }

  // The column named `name` of `schema`.
  static const Column<Row>& find(const std::vector<Column<Row>>& schema, std::string_view name);

 private:
  DataFormat format_;
  std::vector<const Column<Row>*> columns_;
};

[[noreturn]] void missing_column(std::string_view name);

template <class Row>
const Column<Row>& Table<Row>::find(const std::vector<Column<Row>>& schema, std::string_view name) {
  for (const Column<Row>& column : schema)
    if (column.name == name) return column;
  missing_column(name);
}

}  // namespace mospp
