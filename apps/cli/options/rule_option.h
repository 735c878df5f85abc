// The --rule option of mospp_solve and mospp_sweep: which label of a full set
// gives way (replacement_rule.h).
#pragma once

#include <vector>

#include <mospp/mospp.h>

namespace CLI {
class App;
}

namespace mospp {

// Registers --rule NAME on `app`, writing the rule into `rule`, which must
// outlive the parsing. A name that is no rule's is a usage error naming the
// rules.
void add_rule_option(CLI::App& app, ReplacementRule& rule);

// Registers --rule NAME|all on `app`, which may be given more than once: each
// NAME adds its rule to `rules`, `all` adds every rule, in the order given and
// each rule once. `rules` stays as it is when the option is not given.
void add_rules_option(CLI::App& app, std::vector<ReplacementRule>& rules);

}  // namespace mospp
