// The --order option of the tools.
#include "cli/options/order_option.h"

#include <string>

#include "cli/options/choice_option.h"

namespace mospp {

namespace {

// Turns the names index and lexicographic into SearchOrder values, in one form that keeps a single
// order and another that collects several. Both registrations share this help text and the lookup
// made by order_choices, and leave the checking and storing of names to the helpers of
// choice_option.h. Each adds only its own note on the default and its type name.
constexpr const char* order_help =
    "The order of the bounded search: lexicographic, one label at a time by a lower bound on its first cost at the "
    "destination (much faster on road maps), or index, the vertex of smallest number first with all its labels: the "
    "benchmark's order, whose labels mospp_benchmark and the library's mospp() give";

ChoiceNames<SearchOrder> order_choices() { return {order_from_name, "an order", "index, lexicographic"}; }

}  // namespace

void add_order_option(CLI::App& app, SearchOrder& order) {
  add_choice_option(app, "--order", order_choices(), order, std::string(order_help) + " [default: lexicographic]")
      ->type_name("index|lexicographic");
}

void add_orders_option(CLI::App& app, std::vector<SearchOrder>& orders) {
  add_choices_option(app, "--order", order_choices(), search_orders, orders,
                     std::string(order_help) + "; all for both; repeat the option for several [default: lexicographic]")
      ->type_name("index|lexicographic|all");
}

}  // namespace mospp
