// Dominance between labels.
#include <mospp/label.h>

namespace mospp {

bool dominates(const Label& a, const Label& b) {
  return (a.first < b.first && a.second <= b.second) || (a.first <= b.first && a.second < b.second);
}

}  // namespace mospp
