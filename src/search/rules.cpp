// The search under the replacement rules other than the default, compiled
// apart from the default's (search.cpp).
#include "engine.h"

namespace bounded_search {

template SearchResult search_under<ReplacementRule::hypervolume>(const ArcGraph&, int, int, int, const SearchBudget&);
template SearchResult search_under<ReplacementRule::crowding>(const ArcGraph&, int, int, int, const SearchBudget&);
template std::vector<LabelSet> label_sets_under<ReplacementRule::hypervolume>(const ArcGraph&, int, int, SearchStats*);
template std::vector<LabelSet> label_sets_under<ReplacementRule::crowding>(const ArcGraph&, int, int, SearchStats*);

}  // namespace bounded_search
