// The files mospp_convert osm writes for a road network: the DIMACS pair of
// distance and travel time, the coordinates, and the OSM node of each vertex.
#pragma once

#include <string>

#include <mospp/osm.h>
#include "cli/output/output_files.h"

namespace mospp {

// Opens PREFIX.d.gr (metres), PREFIX.t.gr (tenths of a second), PREFIX.co
// ("v ID LONGITUDE LATITUDE" in millionths of a degree) and PREFIX.ids
// ("v ID OSM_NODE_ID") in `files` and writes `network` into them; `source`
// names the extract in their comment lines. The caller commits.
void write_road_network(OutputFiles& files, const std::string& prefix, const RoadNetwork& network,
                        const std::string& source);

}  // namespace mospp
