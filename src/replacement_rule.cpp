// The names of the replacement rules.
#include <mospp/replacement_rule.h>

namespace mospp {

std::string_view rule_name(ReplacementRule rule) {
  switch (rule) {
#define MOSPP_RULE_NAME(r, name, score, list) \
  case ReplacementRule::r:                    \
    return name;
    MOSPP_REPLACEMENT_RULES(MOSPP_RULE_NAME)
#undef MOSPP_RULE_NAME
  }
  // A value outside the table, such as one cast from an integer, gets the name of the first rule,
  // geometric.
  return rule_name(replacement_rules.front());
}

// Compares whole names, case included, with what rule_name gives, so both directions follow the
// same table.
std::optional<ReplacementRule> rule_from_name(std::string_view name) {
  for (const ReplacementRule rule : replacement_rules)
    if (rule_name(rule) == name) return rule;
  return std::nullopt;
}

std::string rule_names() {
  std::string names;
  for (const ReplacementRule rule : replacement_rules) {
    if (!names.empty()) names += ", ";
    names += rule_name(rule);
  }
  return names;
}

}  // namespace mospp
