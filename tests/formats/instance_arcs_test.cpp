// The flat reader read_instance_arcs: the same graph as flatten() of the
// successor maps, the same errors, and streams that cannot seek.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include <mospp/generate.h>
#include <mospp/instance.h>

namespace mospp {

namespace {

// The outcome of a reader on `text`: the flat graph, or the error's text.
struct Outcome {
  ArcGraph graph;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

template <class Read>
Outcome outcome(const std::string& text, Read read) {
  std::istringstream in(text);
  try {
    return {read(in), ""};
  } catch (const InstanceError& e) {
    return {{}, e.what()};
  }
}

Outcome through_maps(const std::string& text) {
  return outcome(text, [](std::istream& in) { return flatten(read_instance(in, "t.dat")); });
}
Outcome flat(const std::string& text) {
  return outcome(text, [](std::istream& in) { return read_instance_arcs(in, "t.dat"); });
}

TEST(InstanceArcsTest, SameGraphAndErrorsAsTheMapReader) {
  const char* texts[] = {
      "3\n3 1 2.5 4\n1 2 1 0.5\n",
      "3\n3 1 2.5 4\n1 2 1 0.5\n3 1 0 0\n1 2 9 9\n3 2 1 1\n1 1 4 4\n",  // repeats: the first record wins
      "4\n4 1 1 1\n4 3 1 1\n4 2 1 1\n4 3 7 7\n1 4 0 0\n",               // heads out of order
      "3\r\n+3 1 25e-1 .4e1 x\r\n\r\n1 +2 1. 5E-1",
      "5",
      "6 7\n",
      "3\n1 2 0.1 1e-45\n2 3 16777217 8388609\n3 1 1234567 -0\n",
      "",
      "3\n1 2 1 1\n2 4 1 1\n",
      "3\n1 2 1e39 1\n",
      "3\n1 2 x 1\n",
      "3\n1 3 1 3e38\n",
      "3\n1 2 1 1\n2 3 1",
  };
  for (const char* text : texts) EXPECT_EQ(flat(text), through_maps(text)) << text;
}

TEST(InstanceArcsTest, GeneratedInstancesAgree) {
  for (const Family family : {Family::lot_sizing, Family::grid, Family::random}) {
    GeneratorOptions o;
    o.family = family;
    o.lot_sizing = {60, 20};
    o.grid = {9, 7, -0.3, 50};
    o.random = {80, 400, 10, 100, false};
    const std::string text = instance_text(o);
    const Outcome a = flat(text);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a, through_maps(text)) << command_line(o);
  }
}

// A stream buffer that cannot seek, as a pipe.
class Unseekable : public std::stringbuf {
 public:
  using std::stringbuf::stringbuf;

 protected:
  pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
  pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
};

TEST(InstanceArcsTest, ReadsStreamsThatCannotSeek) {
  std::string text = "300\n";
  for (int k = 1; k < 300; ++k) text += std::to_string(k) + " " + std::to_string(k + 1) + " 1.5 2\n";
  Unseekable buffer(text);
  std::istream in(&buffer);
  const ArcGraph g = read_instance_arcs(in, "pipe");
  std::istringstream again(text);
  EXPECT_EQ(g, flatten(read_instance(again, "file")));
  EXPECT_EQ(g.arcs.size(), 299u);
}

}  // namespace

}  // namespace mospp
