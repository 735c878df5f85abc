// The --rule option of the tools.
#include "cli/options/rule_option.h"

#include <string>

#include "cli/options/choice_option.h"

namespace mospp {

namespace {

// Registers the option that names a replacement rule, in one form for a single rule and another
// for a list. Both hand the lookup built here to the helpers of choice_option.h. The help and the
// expected names both come from rule_names(), so they list the same rules.
ChoiceNames<ReplacementRule> rule_choices() { return {rule_from_name, "a rule", "one of " + rule_names()}; }

}  // namespace

void add_rule_option(CLI::App& app, ReplacementRule& rule) {
  add_choice_option(app, "--rule", rule_choices(), rule,
                    "Which label of a full set gives way: " + rule_names() + " [default: geometric]")
      ->type_name("NAME");
}

void add_rules_option(CLI::App& app, std::vector<ReplacementRule>& rules) {
  add_choices_option(app, "--rule", rule_choices(), replacement_rules, rules,
                     "Which label of a full set gives way: " + rule_names() +
                         ", or all; repeat the option for several "
                         "[default: geometric]")
      ->type_name("NAME");
}

}  // namespace mospp
