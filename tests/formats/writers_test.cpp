// The instance and DIMACS writers: what they write, the readers read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include <mospp/dimacs.h>
#include <mospp/instance.h>
#include "support/test_graphs.h"

namespace mospp {

namespace {

// The comparison is exact, so the costs must survive the trip through two texts without rounding.
// The seeds are fixed, and the description in a failure tells which graph broke.
TEST(WritersTest, DimacsPairReadsBackAsTheSameGraph) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const TestGraph test = random_test_graph(seed);
    std::ostringstream first, second;
    write_dimacs_pair(first, second, flatten(test.graph), "test graph");
    std::istringstream a(first.str()), b(second.str());
    EXPECT_EQ(read_dimacs_pair(a, "d.gr", b, "t.gr"), test.graph) << test.description;
  }
}

TEST(WritersTest, InstanceReadsBackWithTheLengthsWritten) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const TestGraph test = random_test_graph(seed);
    const ArcGraph graph = flatten(test.graph);
    // The file holds lengths, which the reader multiplies by |to - from|. A cost may have no float
    // length whose product gives it back exactly; such arcs are counted in inexact.
    const InstanceLengths lengths = instance_lengths(graph);
    std::ostringstream out;
    write_instance(out, graph, lengths.lengths, "test graph");
    std::istringstream in(out.str());
    const ArcGraph read = read_instance_arcs(in, "t.dat");
    // The loops below index both arc arrays with these offsets, so the test must stop here if they
    // differ.
    ASSERT_EQ(read.first_out, graph.first_out) << test.description;
    std::size_t inexact = 0;
    for (int v = 0; v < graph.vertex_count(); ++v) {
      for (std::uint32_t i = graph.first_out[v]; i < graph.first_out[v + 1]; ++i) {
        const float span = static_cast<float>(std::abs(graph.arcs[i].head - v));
        // The product is formed in float, as the reader's result must be; the first cost is not
        // scaled and has to come back unchanged.
        EXPECT_EQ(read.arcs[i].cost, (Label{graph.arcs[i].cost.first, lengths.lengths[i] * span}));
        if (read.arcs[i].cost != graph.arcs[i].cost) ++inexact;
      }
    }
    // Exactly the arcs that instance_lengths names read back otherwise.
    EXPECT_EQ(inexact, lengths.inexact) << test.description;
    if (inexact == 0) {
      EXPECT_EQ(read, graph);
    }
  }
}

TEST(WritersTest, InstanceWriterWritesOneRecordALine) {
  std::ostringstream out;
  {
    // The block ends the writer's life before the stream is examined.
    InstanceWriter writer(out, 3, "made by hand");
    writer.record(1, 2, 1.5f, 0.25f);
    // Integer costs stay plain digits: 20000000 must not turn into 2e+07.
    writer.record(3, 1, std::int64_t{7}, std::int64_t{20000000});
  }
  EXPECT_EQ(out.str(), "3 made by hand\n1 2 1.5 0.25\n3 1 7 20000000\n");
  std::ostringstream bare;
  // An empty note leaves no space after the vertex count.
  InstanceWriter(bare, 1, "").finish();
  EXPECT_EQ(bare.str(), "1\n");
}

}  // namespace

}  // namespace mospp
