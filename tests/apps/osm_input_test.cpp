// mospp_convert osm as its help says: EXTRACT '-' is standard input (its
// format from --format), and -o names the prefix as --output does; the
// extracts are the ones Debian ships (python-osmnx-doc).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_runner.h"

namespace mospp {

namespace {

const std::string west_oakland = "/usr/share/doc/python-osmnx-doc/examples/tests/input_data/West-Oakland.osm.bz2";

TEST(OsmInputTest, StandardInputWithItsFormatGivesWhatTheFileGives) {
  if (!std::filesystem::exists(west_oakland))
    GTEST_SKIP() << west_oakland << " is not installed (Debian package python-osmnx-doc; scripts/setup osm)";
  const ScratchDirectory dir;
  const std::string convert = "'" + std::string(MOSPP_CONVERT_PROGRAM) + "' osm ";
  const ProgramRun file = run_program("{ " + convert + "'" + west_oakland + "' --output file -q; }", dir.path());
  ASSERT_EQ(file.status, 0) << file.err;
  const ProgramRun piped =
      run_program("{ " + convert + "- --format osm.bz2 -o piped -q < '" + west_oakland + "'; }", dir.path());
  ASSERT_EQ(piped.status, 0) << piped.err;
  for (const char* suffix : {".d.gr", ".t.gr", ".co", ".ids"}) {
    SCOPED_TRACE(suffix);
    std::string from_file = read_file(dir.path() / (std::string("file") + suffix));
    std::string from_pipe = read_file(dir.path() / (std::string("piped") + suffix));
    // The comment lines name the source; the rest is the same.
    const auto past_comments = [](std::string text) {
      while (!text.empty() && text[0] == 'c') text.erase(0, text.find('\n') + 1);
      return text;
    };
    EXPECT_FALSE(past_comments(from_file).empty());
    EXPECT_EQ(past_comments(from_pipe), past_comments(from_file));
  }
  // Without --format, '-' is a usage error that says what to give.
  const ProgramRun bare = run_program("{ " + convert + "- -o bare < '" + west_oakland + "'; }", dir.path());
  EXPECT_EQ(bare.status, 2);
  EXPECT_NE(bare.err.find("--format"), std::string::npos) << bare.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bare.d.gr"));
}

// Past the file-size limit the four outputs are a failed write: status 1,
// nothing in the directory (the run once died of SIGXFSZ, leaving two
// temporaries).
TEST(OsmInputTest, FileSizeLimitLeavesNothing) {
  if (!std::filesystem::exists(west_oakland))
    GTEST_SKIP() << west_oakland << " is not installed (Debian package python-osmnx-doc; scripts/setup osm)";
  const ScratchDirectory dir;
  const ProgramRun run = run_program("{ ( ulimit -f 1; '" + std::string(MOSPP_CONVERT_PROGRAM) + "' osm '" +
                                         west_oakland + "' -o map -q 2>&1; echo \"status $?\" ) | cat >&2; }",
                                     dir.path());
  EXPECT_NE(run.err.find("File too large\nstatus 1\n"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace

}  // namespace mospp
