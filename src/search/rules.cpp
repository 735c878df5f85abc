// The search under the replacement rules other than the default, compiled
// apart from the default's (search.cpp).
#include "engine.h"

namespace bounded_search {

#define MOSPP_INSTANTIATE_RULE(rule)                                                             \
  template SearchResult search_under<rule>(const ArcGraph&, int, int, int, const SearchBudget&); \
  template std::vector<LabelSet> label_sets_under<rule>(const ArcGraph&, int, int, SearchStats*);
MOSPP_FOR_EACH_OTHER_RULE(MOSPP_INSTANTIATE_RULE)
#undef MOSPP_INSTANTIATE_RULE

}  // namespace bounded_search
