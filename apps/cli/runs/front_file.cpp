// Reading an exact front from mospp_solve's CSV.
#include "cli/runs/front_file.h"

#include <algorithm>

#include <mospp/input.h>
#include <mospp/solutions_csv.h>

namespace mospp {

namespace {

// The points that no other point dominates or equals, ascending by first.
std::vector<Label> non_dominated(std::vector<Label> points) {
  std::sort(points.begin(), points.end());
  std::vector<Label> front;
  for (const Label& p : points)
    if (front.empty() || p.second < front.back().second) front.push_back(p);
  return front;
}

}  // namespace

FrontFile read_front_file(const std::string& path, const Query& query, int vertex_count,
                          const std::function<void(const std::vector<SolutionsCsvComment>&)>& check_record) {
  std::ifstream in = open_input_file(path);
  FrontFile file;
  std::vector<Label> points =
      read_solutions_csv(in, path, vertex_count, query.origin, query.destination, &file.recorded, check_record);
  file.rows = points.size();
  file.front = non_dominated(std::move(points));
  return file;
}

}  // namespace mospp
