// The --order option of the tools.
#include "order_option.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>

namespace {

// Registers an option that takes search orders by name, storing either one order or a list without
// duplicates. In both forms order_check refuses unknown names before the callback runs, and the
// callbacks depend on that when they convert a name.
constexpr const char* order_help =
    "The order of the bounded search: lexicographic, one label at a time by a lower bound on its first cost at the "
    "destination (much faster on road maps), or index, the vertex of smallest number first with all its labels: the "
    "benchmark's order, whose labels mospp_benchmark and the library's mospp() give";

// CLI11's check: empty when `name` is accepted, else what is wrong.
CLI::Validator order_check(bool with_all) {
  return CLI::Validator(
      [with_all](const std::string& name) {
        // The name all passes only for the list form, since order_from_name has no single order to
        // give for it.
        if (order_from_name(name) || (with_all && name == "all")) return std::string();
        return "'" + name + "' is not an order: expected index, lexicographic" + (with_all ? ", all" : "");
      },
      "");
}

}  // namespace

void add_order_option(CLI::App& app, SearchOrder& order) {
  app.add_option_function<std::string>(
         "--order", [&order](const std::string& name) { order = *order_from_name(name); },
         std::string(order_help) + " [default: lexicographic]")
      ->check(order_check(false))
      ->type_name("index|lexicographic");
}

void add_orders_option(CLI::App& app, std::vector<SearchOrder>& orders) {
  app.add_option_function<std::vector<std::string>>(
         "--order",
         [&orders](const std::vector<std::string>& names) {
           // The callback runs only when the option was given, so a default already in the list is
           // replaced then and kept otherwise.
           orders.clear();
           const auto add = [&orders](SearchOrder order) {
             // Keeps the first place of each order: "lexicographic" followed by "all" gives
             // lexicographic, then index.
             if (std::find(orders.begin(), orders.end(), order) == orders.end()) orders.push_back(order);
           };
           for (const std::string& name : names) {
             if (name == "all") {
               for (const SearchOrder order : search_orders) add(order);
             } else {
               add(*order_from_name(name));
             }
           }
         },
         std::string(order_help) + "; all for both; repeat the option for several [default: lexicographic]")
      ->check(order_check(true))
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->type_name("index|lexicographic|all");
}
