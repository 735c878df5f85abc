// Every reader throws one error type, InputError, that says which input,
// which line and, for a file the system refused, the errno; callers (the
// exit mapping, the Python module) act on those, never on the text.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include <mospp/binary_graph.h>
#include <mospp/coordinates.h>
#include <mospp/dimacs.h>
#include <mospp/instance.h>
#include <mospp/query_file.h>
#include "support/case_name.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// A reader of the file at a path.
struct ReaderCase {
  std::string name;
  std::function<void(const std::string&)> read;
};

class InputErrorTest : public testing::TestWithParam<ReaderCase> {
 protected:
  // The error of reading `path`; fails the test when there is none.
  InputError error_of(const std::string& path) {
    try {
      GetParam().read(path);
    } catch (const InputError& e) {
      return e;
    }
    ADD_FAILURE() << "no InputError for " << path;
    return InputError(path, 0, "none");
  }
  ScratchDirectory dir;
};

TEST_P(InputErrorTest, AFileTheSystemRefusesCarriesItsErrno) {
  const std::string missing = (dir.path() / "missing").string();
  const InputError absent = error_of(missing);
  EXPECT_EQ(absent.error_number(), ENOENT) << absent.what();
  EXPECT_EQ(absent.file(), missing);
  EXPECT_EQ(absent.line(), 0);
  EXPECT_EQ(std::string(absent.what()), "cannot open '" + missing + "': No such file or directory");

  const InputError directory = error_of(dir.path().string());
  EXPECT_EQ(directory.error_number(), EISDIR) << directory.what();
  EXPECT_EQ(directory.file(), dir.path().string());
}

TEST_P(InputErrorTest, BadContentCarriesTheFileAndLineAndNoErrno) {
  // Line 1 is fine for none of the formats: a word where a number belongs.
  const std::string path = (dir.path() / "bad").string();
  write_file(path, "word\n");
  const InputError e = error_of(path);
  EXPECT_EQ(e.error_number(), 0) << e.what();
  EXPECT_EQ(e.file(), path);
  const std::string prefix = e.line() > 0 ? path + ":" + std::to_string(e.line()) + ": " : path + ": ";
  EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
}

INSTANTIATE_TEST_SUITE_P(
    Readers, InputErrorTest,
    testing::Values(ReaderCase{"instance", [](const std::string& p) { read_instance_file(p); }},
                    ReaderCase{"instance_arcs", [](const std::string& p) { read_instance_arcs_file(p); }},
                    ReaderCase{"any_graph", [](const std::string& p) { read_graph_arcs_file(p); }},
                    ReaderCase{"dimacs_pair", [](const std::string& p) { read_dimacs_pair_arcs_files(p, p); }},
                    ReaderCase{"queries", [](const std::string& p) { read_query_file(p, 3); }},
                    ReaderCase{"coordinates", [](const std::string& p) { read_coordinates_file(p, 3); }}),
    CaseName());

}  // namespace

}  // namespace mospp
