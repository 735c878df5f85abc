// The one mapping from a failure to its message and exit status.
#include "exit_status.h"

#include <iostream>
#include <new>

#include <mospp/instance.h>

// Turns failures into a message on standard error and an exit status. finish_output flushes before
// it tests the stream, since buffered text can fail that late, and reports a failure as an
// exception that failure_exit_status can sort by its type.
void finish_output() {
  std::cout.flush();
  if (!std::cout) throw OutputError("cannot write to standard output");
}

int failure_exit_status(std::string_view program, std::string_view usage) {
  try {
    // Throws the exception being handled once more so that the clauses below can match it; with
    // none being handled this would call std::terminate.
    throw;
  } catch (const UsageError& e) {
    std::cerr << program << ": " << e.what() << '\n' << usage;
    return 2;
  } catch (const InstanceOpenError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const InstanceError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const OutputError& e) {
    std::cerr << program << ": " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << program << ": out of memory\n";
  } catch (const std::length_error& e) {
    std::cerr << program << ": " << e.what() << '\n';
  }
  return 1;
}
