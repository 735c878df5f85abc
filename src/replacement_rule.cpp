// The names of the replacement rules.
#include <mospp/replacement_rule.h>

std::string_view rule_name(ReplacementRule rule) {
  switch (rule) {
    case ReplacementRule::geometric:
      return "geometric";
    case ReplacementRule::hypervolume:
      return "hypervolume";
    case ReplacementRule::crowding:
      return "crowding";
    case ReplacementRule::geometric_sorted:
      return "geometric-sorted";
    case ReplacementRule::hypervolume_sorted:
      return "hypervolume-sorted";
    case ReplacementRule::crowding_sorted:
      return "crowding-sorted";
  }
  return "geometric";
}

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
