// Where a tool's data goes (output_file.h), and the format it is written in.
#pragma once

#include <string>

#include "cli/common/output_file.h"

namespace CLI {
class App;
}

namespace mospp {

// What a tool writes its data as.
enum class DataFormat { csv, json, geojson };

// Registers --format csv|json on `app` (default csv), or csv|json|geojson
// with `geojson`, writing into `format`, which must outlive the parsing; any
// other value is a usage error.
void add_format_option(CLI::App& app, DataFormat& format, const std::string& description, bool geojson = false);

}  // namespace mospp
