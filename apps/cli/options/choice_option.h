// Options of the tools that name one of a few choices (--order, --rule): a
// name that is no choice's is a usage error that says what is expected.
#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mospp {

// `from_name` gives the choice of a name, or nothing; `what` names the kind
// ("an order") and `expected` the names ("index, lexicographic") in the error
// "'NAME' is not WHAT: expected EXPECTED".
template <typename T>
struct ChoiceNames {
  std::optional<T> (*from_name)(std::string_view);
  std::string what;
  std::string expected;
};

// CLI11's check: empty when `name` is accepted (`all` too where `with_all`),
// else what is wrong.
template <typename T>
CLI::Validator choice_check(const ChoiceNames<T>& names, bool with_all) {
  return CLI::Validator(
      [names, with_all](const std::string& name) {
        if (names.from_name(name) || (with_all && name == "all")) return std::string();
        return "'" + name + "' is not " + names.what + ": expected " + names.expected + (with_all ? ", all" : "");
      },
      "");
}

// Registers `flag` NAME on `app`, writing the choice into `chosen`, which must
// outlive the parsing.
template <typename T>
CLI::Option* add_choice_option(CLI::App& app, const std::string& flag, const ChoiceNames<T>& names, T& chosen,
                               const std::string& help) {
  const auto from_name = names.from_name;
  return app
      .add_option_function<std::string>(
          flag, [&chosen, from_name](const std::string& name) { chosen = *from_name(name); }, help)
      ->check(choice_check(names, false));
}

// Registers `flag` NAME|all on `app`, which may be given more than once: each
// NAME adds its choice to `chosen`, `all` every one of `every`, in the order
// given and each once. `chosen` stays as it is without the option.
template <typename T, typename Every>
CLI::Option* add_choices_option(CLI::App& app, const std::string& flag, const ChoiceNames<T>& names, const Every& every,
                                std::vector<T>& chosen, const std::string& help) {
  const auto from_name = names.from_name;
  return app
      .add_option_function<std::vector<std::string>>(
          flag,
          [&chosen, &every, from_name](const std::vector<std::string>& given) {
            chosen.clear();
            const auto add = [&chosen](T choice) {
              if (std::find(chosen.begin(), chosen.end(), choice) == chosen.end()) chosen.push_back(choice);
            };
            for (const std::string& name : given) {
              if (name == "all") {
                for (const T choice : every) add(choice);
              } else {
                add(*from_name(name));
              }
            }
          },
          help)
      ->check(choice_check(names, true))
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace mospp
