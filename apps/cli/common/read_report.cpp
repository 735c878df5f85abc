// What the programs that read graphs say about what they read.
#include "cli/common/read_report.h"

#include <iostream>

namespace mospp {

void report_reading(std::string_view program, const std::string& source, const ReadNotes& notes, int vertices,
                    std::size_t arcs, bool quiet) {
  for (const std::string& warning : read_warnings(source, notes))
    std::cerr << program << ": warning: " << warning << '\n';
  if (!quiet)
    std::cerr << program << ": read " << vertices << (vertices == 1 ? " vertex and " : " vertices and ") << arcs
              << (arcs == 1 ? " arc" : " arcs") << " from " << source << '\n';
}

}  // namespace mospp
