// The kinds of cell of the tools' tables.
#include "cli/output/table.h"

#include <cmath>
#include <stdexcept>

#include "cli/common/text.h"

namespace mospp {

// Turns one value into both forms that a table writes, the CSV text and the JSON value, so a
// column needs a single function for either format. A missing value becomes an empty CSV field and
// a JSON null, and strings pass through csv_field.
Cell count_cell(std::int64_t value) { return {std::to_string(value), RecordJson(value)}; }

Cell count_cell(const std::optional<std::int64_t>& value) {
  return value ? count_cell(*value) : Cell{"", RecordJson(nullptr)};
}

Cell seconds_cell(double seconds) {
  // The JSON number is parsed back from the rounded text, so rounding happens once.
  const std::string text = seconds_text(seconds);
  return {text, RecordJson(number_of(text))};
}

Cell measure_cell(const std::optional<double>& value) {
  // JSON has no NaN or infinity.
  if (!value || !std::isfinite(*value)) return {"", RecordJson(nullptr)};
  return {measure_text(value), RecordJson(*value)};
}

Cell flag_cell(bool value) { return {value ? "true" : "false", RecordJson(value)}; }

Cell text_cell(const std::string& text) { return {csv_field(text), RecordJson(text)}; }

Cell text_cell(const std::optional<std::string>& text) {
  return text ? text_cell(*text) : Cell{"", RecordJson(nullptr)};
}

Cell record_first_cell(const RecordJson& record, const char* key) {
  const RecordJson& value = record.at(key);
  return {csv_field((value.is_array() ? value.at(0) : value).get<std::string>()), value};
}

Cell record_second_cell(const RecordJson& record, const char* key) {
  const RecordJson& value = record.at(key);
  return {value.is_array() ? csv_field(value.at(1).get<std::string>()) : std::string(), RecordJson(nullptr)};
}

// Table::find ends in this call without a return, so it must throw.
void missing_column(std::string_view name) { throw std::logic_error("no column '" + std::string(name) + "'"); }

}  // namespace mospp
