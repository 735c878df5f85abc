// The search under the replacement rules other than the default, compiled
// apart from the default's (search.cpp).
#include "engine.h"

namespace bounded_search {

#define MOSPP_OTHER_RULE(rule)                                                                   \
  template SearchResult search_under<rule>(const ArcGraph&, int, int, int, const SearchBudget&); \
  template std::vector<LabelSet> label_sets_under<rule>(const ArcGraph&, int, int, SearchStats*);
MOSPP_OTHER_RULE(ReplacementRule::hypervolume)
MOSPP_OTHER_RULE(ReplacementRule::crowding)
MOSPP_OTHER_RULE(ReplacementRule::geometric_sorted)
MOSPP_OTHER_RULE(ReplacementRule::hypervolume_sorted)
MOSPP_OTHER_RULE(ReplacementRule::crowding_sorted)
#undef MOSPP_OTHER_RULE

}  // namespace bounded_search
