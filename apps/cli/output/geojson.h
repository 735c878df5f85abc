// Routes on a map: mospp_solve --format geojson writes a GeoJSON
// FeatureCollection (RFC 7946) with one feature per route, its line through
// the positions of the route's vertices, in longitude, latitude order, from
// a DIMACS coordinate file.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <mospp/coordinates.h>
#include <mospp/search.h>
#include "cli/options/query_options.h"
#include "cli/output/run_record.h"

namespace mospp {

// The coordinate file of a graph: `--coordinates FILE` when given, else for
// a DIMACS pair X.d.gr X.t.gr the file X.co beside them (or, for the DIMACS
// challenge's names, the first file with .gr replaced by .co), when it
// exists. Nothing when there is none.
std::optional<std::string> coordinate_file(const std::string& given, const QueryOptions& query);

// The features of `solutions` (ascending by the first cost): a LineString
// through the route's positions (a Point for a route of one vertex), with
// the properties `extra` (the query of a batch), then rank (1-based along
// the front), first, second and path (1-based vertices). Each feature is
// one line, preceded by ",\n" but for the first of the whole collection
// when `first` is true; returns the text.
std::string geojson_features(const SolutionSet& solutions, const std::vector<VertexPosition>& positions,
                             const RecordJson& extra, bool first);

// The opening of the collection, with the run's record as its member
// "record", up to the features' '['; and its close.
std::string geojson_head(const RecordJson& record);
inline constexpr const char* geojson_tail = "\n]}\n";

}  // namespace mospp
