// The --order option of mospp_solve and mospp_sweep: the order in which the
// bounded search takes its work (search.h).
#pragma once

#include <vector>

#include <mospp/mospp.h>

namespace CLI {
class App;
}

namespace mospp {

// Registers --order index|lexicographic on `app`, writing the order into
// `order`, which must outlive the parsing.
void add_order_option(CLI::App& app, SearchOrder& order);

// Registers --order index|lexicographic|all on `app`, which may be given
// more than once: each name adds its order to `orders`, `all` both, in the
// order given and each once. `orders` stays as it is without the option.
void add_orders_option(CLI::App& app, std::vector<SearchOrder>& orders);

}  // namespace mospp
