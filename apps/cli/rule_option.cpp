// The --rule option of the tools.
#include "rule_option.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>

namespace {

// CLI11's check: empty when `name` is accepted, else what is wrong.
CLI::Validator rule_check(bool with_all) {
  // CLI11 takes an empty string as acceptance and any other text as the error to show. The name
  // "all" passes only for the option that takes several rules.
  return CLI::Validator(
      [with_all](const std::string& name) {
        if (rule_from_name(name) || (with_all && name == "all")) return std::string();
        return "'" + name + "' is not a rule: expected one of " + rule_names() + (with_all ? ", all" : "");
      },
      "");
}

}  // namespace

void add_rule_option(CLI::App& app, ReplacementRule& rule) {
  // The callback dereferences the result of rule_from_name without a test: CLI11 runs the check
  // first, so only known names arrive.
  app.add_option_function<std::string>(
         "--rule", [&rule](const std::string& name) { rule = *rule_from_name(name); },
         "Which label of a full set gives way: " + rule_names() + " [default: geometric]")
      ->check(rule_check(false))
      ->type_name("NAME");
}

void add_rules_option(CLI::App& app, std::vector<ReplacementRule>& rules) {
  // Each --rule takes exactly one value, so an argument that follows it is not swallowed as
  // another rule; TakeAll gathers the values of repeated options.
  app.add_option_function<std::vector<std::string>>(
         "--rule",
         [&rules](const std::vector<std::string>& names) {
           // Drops the caller's defaults. The callback runs only when the option is given, so
           // without it they stay.
           rules.clear();
           const auto add = [&rules](ReplacementRule rule) {
             // A rule keeps its first place and appears once: a named rule followed by "all" stays
             // in front, and "all" adds just the others.
             if (std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
           };
           for (const std::string& name : names) {
             if (name == "all") {
               for (const ReplacementRule rule : replacement_rules) add(rule);
             } else {
               add(*rule_from_name(name));
             }
           }
         },
         "Which label of a full set gives way: " + rule_names() +
             ", or all; repeat the option for several "
             "[default: geometric]")
      ->check(rule_check(true))
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->type_name("NAME");
}
