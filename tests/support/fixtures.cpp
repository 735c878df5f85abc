// Small instances that several tests share.
#include "support/fixtures.h"

namespace mospp {

const std::vector<Arc>& cycling_arcs() {
  static const std::vector<Arc> arcs = {{0, 1, 29, 8}, {0, 6, 1, 28}, {1, 3, 10, 6},  {1, 5, 6, 20},
                                        {2, 1, 4, 26}, {3, 5, 19, 3}, {4, 5, 0, 7},   {5, 1, 11, 7},
                                        {5, 3, 13, 6}, {6, 2, 0, 24}, {6, 4, 10, 17}, {6, 5, 11, 12}};
  return arcs;
}

Graph cycling_graph() { return make_graph(cycling_vertex_count, cycling_arcs()); }

std::string cycling_dimacs(bool second) {
  const std::vector<Arc>& arcs = cycling_arcs();
  // The header counts are 7 vertices and 12 arcs, both taken from the data so that they follow a
  // change of the list.
  std::string text = "p sp " + std::to_string(cycling_vertex_count) + " " + std::to_string(arcs.size()) + "\n";
  // The arc {0, 1, 29, 8} becomes "a 1 2 29", or "a 1 2 8" with `second`. The cast to int keeps
  // the decimals that to_string writes for a float out of the file.
  for (const Arc& a : arcs)
    text += "a " + std::to_string(a.from + 1) + " " + std::to_string(a.to + 1) + " " +
            std::to_string(static_cast<int>(second ? a.second : a.first)) + "\n";
  return text;
}

std::vector<std::string> csv_line_fields(const std::string& line) {
  // Starting with one field keeps back() valid and makes an empty line one empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // This test must come before the one for a single quote, or a doubled quote would close and
    // reopen the field and be lost: "a""b",c reads as a"b and c.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace mospp
