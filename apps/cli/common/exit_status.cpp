// The one mapping from a failure to its message and exit status.
#include "cli/common/exit_status.h"

#include <iostream>
#include <new>

#include <mospp/input.h>
#include "cli/common/output_file.h"
#include "cli/common/text.h"

namespace mospp {

int failure_exit_status(std::string_view program, std::string_view usage) {
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type; with
    // none in flight, this would call std::terminate.
    throw;
  } catch (const UsageError& e) {
    std::cerr << program << ": " << e.what() << '\n' << wrap_text(std::string(usage));
    return 2;
  } catch (const InputError& e) {
    // Every reader's, the OpenStreetMap reader's among them.
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const DataError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const OutputError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << program << ": out of memory\n";
  } catch (const std::length_error& e) {
    std::cerr << program << ": " << e.what() << '\n';
  }
  // Reached by each clause that only prints; a type that no clause matches has already left the
  // function as an exception.
  return 1;
}

int guarded_main(std::string_view program, std::string_view usage, const std::function<int()>& body) {
  try {
    // Comes before the body, so that a write failing there has its errno kept for the message.
    checked_standard_output();
    return body();
  } catch (...) {
    return failure_exit_status(program, usage);
  }
}

}  // namespace mospp
