// scripts/make_plots.sh end to end: the pictures of a sweep of
// mospp_solve's and mospp_sweep's output, under any name, and its failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "apps/tools_fixture.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace mospp {

namespace {

// `text` as one word of a shell command line.
std::string shell_word(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

bool is_png(const std::filesystem::path& file) {
  const std::string bytes = read_file(file);
  return bytes.size() > 8 && bytes.substr(1, 3) == "PNG";
}

TEST_F(ToolsTest, MakePlotsTakesAnyNameAndFailsClearly) {
  if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) GTEST_SKIP() << "gnuplot is not installed";
  const std::string script = shell_word(std::string(MOSPP_SOURCE_DIR) + "/scripts/make_plots.sh");
  const std::string bin = shell_word(std::filesystem::path(solve_program).parent_path().string());
  const std::string instance = "in 'st\"ance, one.dat";
  const std::string out = "o'd \"dir\"/pics";
  write_file(dir_.path() / instance, tiny_instance);
  const ProgramRun run =
      run_program(script + " " + bin + " " + shell_word(instance) + " " + shell_word(out) + " 2 1:3 1", dir_.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(is_png(dir_.path() / out / "sweep.png"));
  EXPECT_TRUE(is_png(dir_.path() / out / "front.png"));
  EXPECT_TRUE(is_png(dir_.path() / out / "rules.png"));

  // A missing instance, and one whose destination cannot be reached (no
  // limited front to draw): status 1, a message, and no picture.
  write_file(dir_.path() / "apart.dat", "3\n1 2 1 1\n");
  const struct {
    const char* instance;
    const char* message;
  } failures[] = {{"missing.dat", "make_plots.sh: the instance 'missing.dat' does not exist\n"},
                  {"apart.dat", "no solutions read from"}};
  for (const auto& failure : failures) {
    const ProgramRun failed = run_program(script + " " + bin + " " + failure.instance + " fresh 2 1:3 1", dir_.path());
    EXPECT_EQ(failed.status, 1) << failure.instance;
    EXPECT_NE(failed.err.find(failure.message), std::string::npos) << failed.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fresh" / "sweep.png")) << failure.instance;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fresh" / "front.png")) << failure.instance;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "fresh" / "rules.png")) << failure.instance;
  }
}

}  // namespace

}  // namespace mospp
