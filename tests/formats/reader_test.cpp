// The instance reader: the forms it accepts and the bad input it rejects.
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include <mospp/instance.h>
#include "support/case_name.h"
#include "support/test_graphs.h"

namespace mospp {

namespace {

// The name given here is the prefix that the reject cases look for in front of the line number, so
// the two must change together.
Graph read_text(const std::string& text) {
  std::istringstream in(text);
  return read_instance(in, "test.dat");
}

struct AcceptCase {
  const char* name;
  const char* text;
  int n;
  // These arcs count vertices from 0, while the text counts them from 1. The last number is the
  // second cost after scaling, not the length in the text.
  std::vector<Arc> arcs;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name of a case
// instead of the bytes of the struct.
void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.name; }

class ReaderAcceptsTest : public testing::TestWithParam<AcceptCase> {};

TEST_P(ReaderAcceptsTest, BuildsTheGraph) {
  const AcceptCase& c = GetParam();
  // Comparing whole graphs also catches a wrong vertex count and arcs that should not be there,
  // such as one made from skipped text.
  EXPECT_EQ(read_text(c.text), make_graph(c.n, c.arcs));
}

// Three vertices, arcs 3->1 and 1->2 (second cost: length times |to - from|).
const std::vector<Arc> two_arcs = {{2, 0, 2.5f, 8}, {0, 1, 1, 0.5f}};

INSTANTIATE_TEST_SUITE_P(
    Forms, ReaderAcceptsTest,
    testing::Values(AcceptCase{"plain", "3\n3 1 2.5 4\n1 2 1 0.5\n", 3, two_arcs},
                    AcceptCase{"no_final_line_end", "3\n3 1 2.5 4\n1 2 1 0.5", 3, two_arcs},
                    AcceptCase{"blank_lines_and_trailing", "3\n\n3 1 2.5 4\n   \n\t\n1 2 1 0.5\n\n\n", 3, two_arcs},
                    AcceptCase{"crlf", "3\r\n3 1 2.5 4\r\n1 2 1 0.5\r\n", 3, two_arcs},
                    AcceptCase{"cr_only", "3\r3 1 2.5 4\r1 2 1 0.5\r", 3, two_arcs},
                    AcceptCase{"cr_only_count_line_text", "3 made on a Mac\r3 1 2.5 4 note\r1 2 1 0.5", 3, two_arcs},
                    AcceptCase{"mixed_line_ends", "3\r\n3 1 2.5 4\r1 2 1 0.5\n", 3, two_arcs},
                    AcceptCase{"record_over_lines", "3\n3\n1 2.5\n  4\n1 2 1 0.5\n", 3, two_arcs},
                    AcceptCase{"text_after_fields", "3 made by hand\n3 1 2.5 4 comment\n1 2 1 0.5 2 3 9 9\n", 3,
                               two_arcs},
                    AcceptCase{"count_line_record_ignored", "3 1 2 7 7\n3 1 2.5 4\n1 2 1 0.5\n", 3, two_arcs},
                    AcceptCase{"first_duplicate_wins", "3\n3 1 2.5 4\n1 2 1 0.5\n3 1 0 0\n1 2 9 9\n", 3, two_arcs},
                    AcceptCase{"signs_exponents_fractions", "3\n+3 1 25e-1 .4e1\n1 +2 1. 5E-1\n", 3, two_arcs},
                    AcceptCase{"self_loop", "2\n2 2 1.5 7\n", 2, {{1, 1, 1.5f, 0}}},
                    AcceptCase{"both_directions", "4\n1 4 1 2\n4 1 3 2\n", 4, {{0, 3, 1, 6}, {3, 0, 3, 6}}},
                    AcceptCase{"count_only", "5", 5, {}}, AcceptCase{"count_and_line_end", "5 7\n", 5, {}},
                    AcceptCase{"leading_space", "  \n 2\n1 2 0 0\n", 2, {{0, 1, 0, 0}}}),
    CaseName());

struct RejectCase {
  const char* name;
  const char* text;
  // Lines count from 1. For a bad field this is the line of that field, which can lie after the
  // line where its record begins.
  std::int64_t line;
  const char* message;  // a part of what the user reads
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class ReaderRejectsTest : public testing::TestWithParam<RejectCase> {};

TEST_P(ReaderRejectsTest, NamesFileLineAndProblem) {
  const RejectCase& c = GetParam();
  try {
    read_text(c.text);
    FAIL() << "accepted";
  } catch (const InstanceError& e) {
    EXPECT_EQ(e.line(), c.line);
    const std::string what = e.what();
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the file name and the line.
    EXPECT_EQ(what.rfind("test.dat:" + std::to_string(c.line) + ": ", 0), 0u) << what;
    // Only a part of the message is compared, so the wording around it may change without touching
    // the table.
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, ReaderRejectsTest,
    testing::Values(
        RejectCase{"empty", "", 1, "expected the vertex count"},
        RejectCase{"blank", " \n\n", 3, "expected the vertex count"},
        RejectCase{"count_not_a_number", "abc\n", 1, "vertex count is not an integer: 'abc'"},
        RejectCase{"count_fraction", "2.5\n1 2 0 0\n", 1, "vertex count is not an integer: '2.5'"},
        RejectCase{"count_zero", "0\n", 1, "vertex count must be at least 1"},
        RejectCase{"count_negative", "-4\n", 1, "vertex count must be at least 1"},
        RejectCase{"count_too_large", "99999999999\n", 1, "is larger than 2147483647"},
        RejectCase{"vertex_zero", "3\n1 2 0 0\n0 1 1 1\n", 3, "vertex number '0' in the field 'from' is outside 1..3"},
        RejectCase{"vertex_too_large", "3\n1 4 1 1\n", 2, "vertex number '4' in the field 'to' is outside 1..3"},
        RejectCase{"vertex_huge", "3\n1 99999999999999999999 1 1\n", 2, "is outside 1..3"},
        RejectCase{"vertex_not_integer", "3\n1.5 2 1 1\n", 2, "the field 'from' is not an integer: '1.5'"},
        RejectCase{"cost_not_a_number", "3\n1 2 x 1\n", 2, "the field 'distance' is not a number: 'x'"},
        RejectCase{"cost_trailing_text", "3\n1 2 1 2km\n", 2, "the field 'length' is not a number: '2km'"},
        RejectCase{"cost_nan_text", "3\n1 2 nan 1\n", 2, "the field 'distance' is not a number: 'nan'"},
        RejectCase{"cost_inf_text", "3\n1 2 1 inf\n", 2, "the field 'length' is not a number: 'inf'"},
        RejectCase{"cost_overflows", "3\n1 2 1e39 1\n", 2, "is too large for a 32-bit float"},
        RejectCase{"scaled_cost_overflows", "3\n1 3 1 3e38\n", 2, "times |to - from| = 2 is too large"},
        RejectCase{"cost_negative", "3\n1 2 1 -0.5\n", 2, "the cost '-0.5' in the field 'length' is negative"},
        RejectCase{"incomplete_at_end", "3\n1 2 1 1\n2 3 1", 3,
                   "incomplete record: the file ends before the field 'length'"},
        RejectCase{"incomplete_over_lines", "3\n1 2 1 1\n2\n\n", 3, "before the field 'to'"},
        // Line numbers count every line end: LF, CR LF and a CR alone.
        RejectCase{"cr_only_line", "3\r1 2 0 0\r1 4 1 1\r", 3, "vertex number '4' in the field 'to'"},
        RejectCase{"cr_only_blank_lines", "3\r\r\r1 4 1 1", 4, "vertex number '4'"},
        RejectCase{"cr_then_crlf", "3\r\r\n1 4 1 1\n", 3, "vertex number '4'"},
        RejectCase{"cr_only_record_over_lines", "3\r1 2 1 1\r2\r3\r1\rx\r", 6, "the field 'length' is not a number"},
        RejectCase{"cr_only_blank", " \r\r", 3, "expected the vertex count"},
        // Bytes a terminal cannot show appear as \xNN.
        RejectCase{"unprintable_bytes_as_hex", "3\n1 2 1 1\n\x01\x7f\xff 2 3 4\n", 3,
                   "the field 'from' is not an integer: '\\x01\\x7f\\xff'"}),
    CaseName());

// A stream whose reading fails, as on an I/O error: the stream buffer throws,
// and the stream sets its bad bit.
class FailingBuffer : public std::streambuf {
 protected:
  // The buffer has no characters of its own, so the first attempt to read calls this. The stream
  // catches the exception and does not pass it on, because its exception mask is left at the
  // default.
  int_type underflow() override { throw std::ios_base::failure("device error"); }
};

TEST(ReaderTest, ReadErrorIsReported) {
  FailingBuffer buffer;
  std::istream in(&buffer);
  try {
    read_instance(in, "t.dat");
    FAIL() << "accepted";
  } catch (const InstanceError& e) {
    EXPECT_STREQ(e.what(), "t.dat:1: read error");
  }
}

// Records lost because the format skips the rest of a line: both readers
// count the lines whose rest reads as a complete record, and name the first.
struct LostRecordCase {
  const char* name;
  const char* text;
  // This counts lines, not records: a line that hides two further records adds one.
  std::int64_t lines;
  // The line is 0 when nothing was lost, which cannot be mistaken for a real line since lines
  // count from 1.
  std::int64_t first_line;
};

void PrintTo(const LostRecordCase& c, std::ostream* os) { *os << c.name; }

class LostRecordTest : public testing::TestWithParam<LostRecordCase> {};

TEST_P(LostRecordTest, BothReadersCountTheLines) {
  const LostRecordCase& c = GetParam();
  // The notes on lost records (the other notes have a table of their own).
  const auto lost = [](const ReadNotes& notes) {
    return std::pair(notes.lost_record_lines, notes.first_lost_record_line);
  };
  const std::pair<std::int64_t, std::int64_t> expected{c.lines, c.first_line};
  ReadNotes maps, flat;
  // Each reader uses up its stream, so each gets its own copy of the text.
  std::istringstream a(c.text), b(c.text);
  const Graph graph = read_instance(a, "test.dat", &maps);
  // The second reader builds the flat form directly. Besides the notes, it must yield the same
  // arcs as the first reader's graph once that is flattened.
  EXPECT_EQ(read_instance_arcs(b, "test.dat", &flat), flatten(graph));
  EXPECT_EQ(lost(maps), expected);
  EXPECT_EQ(lost(flat), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LostRecordTest,
    testing::Values(LostRecordCase{"none", "3\n1 2 1 1\n2 3 1 1\n", 0, 0},
                    LostRecordCase{"on_the_count_line", "3 1 2 7 7\n3 1 2.5 4\n", 1, 1},
                    LostRecordCase{"second_record_on_a_line", "3\n1 2 1 1\n1 3 1 1 2 3 9 9\n", 1, 3},
                    LostRecordCase{"several", "3\n1 2 1 1\n2 3 1 1 3 1 1 1 more\n3 1 1 1\n1 3 1 1 2 3 1 1 2 1 1 1\n", 2,
                                   3},
                    LostRecordCase{"count_line_and_records", "3 3 1 1 1\n1 2 1 1 2 3 1e-3 +4\n", 2, 1},
                    LostRecordCase{"generated_first_line",
                                   "3 mospp_generate random --vertices 3 --arcs 1 --seed 1\n1 3 1 1\n", 0, 0},
                    LostRecordCase{"words", "3 made by hand\n1 2 1 1 comment 2 3 4\n", 0, 0},
                    LostRecordCase{"three_fields", "3\n1 2 1 1 2 3 9\n", 0, 0},
                    LostRecordCase{"vertex_outside", "3\n1 2 1 1 2 4 9 9\n", 0, 0},
                    LostRecordCase{"negative_cost", "3\n1 2 1 1 2 3 -1 9\n", 0, 0},
                    LostRecordCase{"scaled_cost_too_large", "3\n1 2 1 1 1 3 1 3e38\n", 0, 0},
                    LostRecordCase{"fraction_as_vertex", "3\n1 2 1 1 1.5 3 1 1\n", 0, 0},
                    LostRecordCase{"record_over_lines", "3\n1 2\n1\n1 2 3 9 9\n", 1, 4},
                    LostRecordCase{"cr_only", "3\r1 2 1 1 2 3 9 9\r2 3 1 1\r", 1, 2},
                    LostRecordCase{"crlf", "3\r\n1 2 1 1\r\n2 3 1 1 1 3 1 1\r\n", 1, 3},
                    LostRecordCase{"no_final_line_end", "3\n1 2 1 1 2 3 1 1", 1, 2}),
    CaseName());

// The other notes of a file that is read: several records of one pair,
// records over lines, and skipped rests that begin with a number. Both
// readers note the same, and the graph is the same as without the notes.
struct NotesCase {
  const char* name;
  const char* text;
  // The notes are compared as a whole, so a case also asserts that the kinds it does not mention
  // stay at their defaults.
  ReadNotes notes;
  std::vector<std::string> warnings;  // of "t.dat"
};

void PrintTo(const NotesCase& c, std::ostream* os) { *os << c.name; }

class ReadNotesTest : public testing::TestWithParam<NotesCase> {};

TEST_P(ReadNotesTest, BothReadersNoteTheFirstLineAndTheCount) {
  const NotesCase& c = GetParam();
  ReadNotes maps, flat;
  std::istringstream a(c.text), b(c.text);
  const Graph graph = read_instance(a, "t.dat", &maps);
  // Passing notes must not change what is read, and the two readers must agree on the arcs even
  // where pairs repeat.
  EXPECT_EQ(read_instance_arcs(b, "t.dat", &flat), flatten(graph));
  EXPECT_EQ(maps, c.notes);
  EXPECT_EQ(flat, c.notes);
  // The warnings are made from one set of notes only, because the two sets have just been compared
  // with the same expected value.
  EXPECT_EQ(read_warnings("t.dat", maps), c.warnings);
}

// This and the two helpers after it each fill one kind of note, a count and the first line, and
// leave the others at their defaults.
ReadNotes repeated(std::int64_t count, std::int64_t first) {
  ReadNotes notes;
  notes.repeated_pair_records = count;
  notes.first_repeated_pair_line = first;
  return notes;
}
ReadNotes over_lines(std::int64_t count, std::int64_t first) {
  ReadNotes notes;
  notes.records_over_lines = count;
  notes.first_record_over_lines = first;
  return notes;
}
ReadNotes stray(std::int64_t count, std::int64_t first) {
  ReadNotes notes;
  notes.stray_number_lines = count;
  notes.first_stray_number_line = first;
  return notes;
}

// The three strings hold the middle of a warning, from after the line number to before the count.
// Each case adds the prefix and the count, where singular and plural differ.
const std::string repeated_text =
    "a further record of an ordered pair of vertices, which has no effect (the first record of a pair decides its "
    "arc); ";
const std::string over_lines_text =
    "a record whose fields run over more than one line (a record missing a field takes the next line's first "
    "number); ";
const std::string stray_text =
    "the skipped rest of the line begins with a number but holds no complete record (one record a line, four "
    "fields); ";

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadNotesTest,
    testing::Values(
        NotesCase{"clean", "3 made by hand\n1 2 1 1 comment\n2 3 1 1\n", ReadNotes{}, {}},
        // The first record of 1 -> 2 wins; the flat reader meets the later
        // ones in another order and still names the first line.
        NotesCase{"repeated_pairs",
                  "3\n1 2 1 1\n2 3 1 1\n3 1 1 1\n2 3 5 5\n1 2 0 0\n",
                  repeated(2, 5),
                  {"t.dat:5: " + repeated_text + "2 such records in all"}},
        NotesCase{"both_directions_are_two_pairs", "3\n1 2 1 1\n2 1 1 1\n", ReadNotes{}, {}},
        // A record missing its length takes the next line's first number,
        // and the rest of that line is skipped.
        NotesCase{
            "missing_field",
            "3\n1 2 1\n2 3 1 1\n",
            [] {
              ReadNotes notes = over_lines(1, 2);
              notes.stray_number_lines = 1;
              notes.first_stray_number_line = 3;
              return notes;
            }(),
            {"t.dat:2: " + over_lines_text + "1 such record in all", "t.dat:3: " + stray_text + "1 such line in all"}},
        NotesCase{"records_over_lines",
                  "3\n1\n2 1 1\n2 3 1 1\n3\r1\r\n1\n1\n",
                  over_lines(2, 2),
                  {"t.dat:2: " + over_lines_text + "2 such records in all"}},
        NotesCase{"numbers_after_the_fourth_field",
                  "3 7\n1 2 1 1 2 3\n2 3 1 1 -4\n3 1 1 1 x 5\n",
                  stray(3, 1),
                  {"t.dat:1: " + stray_text + "3 such lines in all"}},
        // A rest that holds a complete record is a lost record, not a stray
        // number.
        NotesCase{"lost_record_is_not_stray",
                  "3\n1 2 1 1 2 3 1 1\n",
                  ReadNotes{1, 2},
                  {"t.dat:2: the rest of the line holds another record, which is skipped (one record a line, none "
                   "on the count line); 1 such line in all"}}),
    CaseName());

// No lost line gives an empty string, so a caller can tell from the text alone that there is
// nothing to print. The counts 1 and 12 cover the singular and the plural.
TEST(LostRecordWarningTest, NamesTheFirstLineAndTheNumber) {
  EXPECT_EQ(lost_record_warning("x.dat", ReadNotes{}), "");
  EXPECT_EQ(lost_record_warning("x.dat", ReadNotes{1, 4}),
            "x.dat:4: the rest of the line holds another record, which is skipped (one record a line, none on the "
            "count line); 1 such line in all");
  EXPECT_EQ(lost_record_warning("x.dat", ReadNotes{12, 1}),
            "x.dat:1: the rest of the line holds another record, which is skipped (one record a line, none on the "
            "count line); 12 such lines in all");
}

TEST(ReaderTest, MissingFileNamesPathAndReason) {
  try {
    read_instance_file("/nonexistent/dir/instance.dat");
    FAIL() << "opened";
  } catch (const InstanceOpenError& e) {
    // The words after the colon are the system's own reason for a file that does not exist, so
    // this expects the usual POSIX wording.
    EXPECT_STREQ(e.what(), "cannot open '/nonexistent/dir/instance.dat': No such file or directory");
  }
}

}  // namespace

}  // namespace mospp
