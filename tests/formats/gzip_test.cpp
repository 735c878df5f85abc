// gzip-compressed inputs: every text reader inflates what begins with the
// gzip magic, whatever its name, and says what is wrong with bad gzip data.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include <mospp/dimacs.h>
#include <mospp/generate.h>
#include <mospp/instance.h>
#include "support/program_runner.h"

namespace mospp {

namespace {

// `text` as one gzip member, at zlib's `level`.
std::string gzip(const std::string& text, int level = Z_DEFAULT_COMPRESSION) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

ArcGraph read_pair(const std::string& distance, const std::string& time) {
  std::istringstream first(distance), second(time);
  return read_dimacs_pair_arcs(first, "map.d.gr", second, "map.t.gr");
}

// A road-like network of 1,600 vertices as a DIMACS pair.
struct RoadPair {
  std::string distance, time;
  RoadPair() {
    GeneratorOptions options;
    options.family = Family::road;
    options.road = RoadOptions{40, 40, 20};
    std::istringstream text(instance_text(options));
    std::ostringstream d, t;
    write_dimacs_pair(d, t, read_instance_arcs(text, "road.dat"), "road 40 x 40");
    distance = d.str();
    time = t.str();
  }
};

TEST(GzipTest, CompressedDimacsPairReadsAsThePlainOne) {
  const RoadPair road;
  const ArcGraph plain = read_pair(road.distance, road.time);
  ASSERT_GT(plain.arcs.size(), 5000u);
  // Both compressed, one of them, at the fastest and the best level, and a
  // file cut into two members (as `cat a.gz b.gz` makes): the same graph.
  const std::size_t cut = road.distance.size() / 3;
  EXPECT_EQ(read_pair(gzip(road.distance), gzip(road.time)), plain);
  EXPECT_EQ(read_pair(road.distance, gzip(road.time, 1)), plain);
  EXPECT_EQ(read_pair(gzip(road.distance, 9), road.time), plain);
  EXPECT_EQ(read_pair(gzip(road.distance.substr(0, cut)) + gzip(road.distance.substr(cut)), road.time), plain);
  // The successor maps alike.
  std::istringstream d(gzip(road.distance)), t(gzip(road.time));
  std::istringstream pd(road.distance), pt(road.time);
  EXPECT_EQ(read_dimacs_pair(d, "map.d.gr", t, "map.t.gr"), read_dimacs_pair(pd, "map.d.gr", pt, "map.t.gr"));
}

TEST(GzipTest, CompressedInstanceFileAndFilesOnDisk) {
  GeneratorOptions options;
  options.family = Family::grid;
  options.grid = GridOptions{20, 20, 0.5, 100};
  const std::string text = instance_text(options);
  std::istringstream plain(text), compressed(gzip(text));
  EXPECT_EQ(read_instance_arcs(compressed, "grid.dat.gz"), read_instance_arcs(plain, "grid.dat"));

  // On disk, told apart by the magic and not by the name: map.d.gr holds
  // gzip data, map.t.gr.gz plain text.
  const RoadPair road;
  const std::string dir = testing::TempDir();
  const std::string d = dir + "/gzip_test_map.d.gr", t = dir + "/gzip_test_map.t.gr.gz";
  std::ofstream(d, std::ios::binary) << gzip(road.distance);
  std::ofstream(t, std::ios::binary) << road.time;
  EXPECT_EQ(read_dimacs_pair_arcs_files(d, t), read_pair(road.distance, road.time));
}

TEST(GzipTest, BadGzipDataSaysWhatIsWrong) {
  const std::string plain = "p sp 2 1\na 1 2 5\n";
  const std::string good = gzip(plain);
  std::string flipped = good;
  flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
  std::string bad_check = good;  // the CRC-32 of the trailer
  bad_check[good.size() - 6] = static_cast<char>(bad_check[good.size() - 6] ^ 1);
  const struct {
    std::string data;
    std::string message;
  } cases[] = {
      {good.substr(0, good.size() - 4), "map.d.gr: the gzip data ends early (a truncated file?)"},
      {good.substr(0, 2), "map.d.gr: the gzip data ends early (a truncated file?)"},
      {good + "junk", "map.d.gr: bytes after the end of the gzip data (at byte " + std::to_string(good.size()) + ")"},
      {bad_check, "map.d.gr: corrupt gzip data: incorrect data check"},
      {"\x1f\x8b\x07" + good.substr(3), "map.d.gr: corrupt gzip data: unknown compression method"},
  };
  for (const auto& c : cases) {
    try {
      read_pair(c.data, plain);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const InstanceError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.line(), 0);
    }
  }
  // A flipped byte in the middle is caught, by the inflater or by the check.
  EXPECT_THROW(read_pair(flipped, plain), InstanceError);
  // Errors in the text carry the lines of the inflated text.
  try {
    read_pair(gzip("c one\np sp 2 1\na 1 3 5\n"), plain);
    ADD_FAILURE();
  } catch (const InstanceError& e) {
    EXPECT_STREQ(e.what(), "map.d.gr:3: vertex number '3' is outside 1..2");
  }
}

TEST(GzipTest, EmptyInputsNameNoLineZero) {
  // An empty file, plain or compressed, has no line to blame.
  for (const std::string& empty : {std::string(), gzip("")}) {
    try {
      read_pair(empty, "p sp 2 1\na 1 2 5\n");
      ADD_FAILURE();
    } catch (const InstanceError& e) {
      EXPECT_STREQ(e.what(), "map.d.gr: no problem line 'p sp N M'");
    }
    std::istringstream in(empty);
    try {
      read_instance_arcs(in, "empty.dat");
      ADD_FAILURE();
    } catch (const InstanceError& e) {
      EXPECT_EQ(std::string(e.what()).find(":0:"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("empty.dat:", 0), 0u) << e.what();
    }
  }
}

#ifdef MOSPP_SOLVE_PROGRAM
TEST(GzipTest, ToolsTakeTheDimacsChallengesCompressedMaps) {
  // The challenge's names: USA-road-d.NY.gr.gz beside USA-road-t.NY.gr.gz.
  const RoadPair road;
  ScratchDirectory dir;
  write_file(dir.path() / "map.d.gr", road.distance);
  write_file(dir.path() / "map.t.gr", road.time);
  write_file(dir.path() / "map.d.gr.gz", gzip(road.distance));
  write_file(dir.path() / "map.t.gr.gz", gzip(road.time));
  const std::string solve =
      std::string(MOSPP_SOLVE_PROGRAM) + " --from 1 --to 1600 --max-size 5 --record comments --dimacs ";
  const ProgramRun plain = run_program(solve + "map.d.gr map.t.gr", dir.path());
  const ProgramRun compressed = run_program(solve + "map.d.gr.gz map.t.gr.gz", dir.path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(compressed.status, 0) << compressed.err;
  // The same solutions; only the file names in the record differ.
  const auto without_record = [](const std::string& text) { return text.substr(text.find("first,second")); };
  EXPECT_EQ(without_record(compressed.out), without_record(plain.out));
  EXPECT_NE(compressed.out.find("map.d.gr.gz"), std::string::npos);
}
#endif

}  // namespace

}  // namespace mospp
