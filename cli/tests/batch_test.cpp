// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "cli/calc_cli.h"

namespace orvane::cli {
using namespace batch;
namespace {

namespace chr = std::chrono;
namespace fs = std::filesystem;

// Stands in for today's date so that answers do not change with the calendar. Batch and Single
// both pass its address, and its year completes a date typed with two numbers: "12/05" is read as
// 5 December 2026.
const FixedClock kToday{chr::year{2026} / 12 / 22};

// What one run leaves behind. The exit status and both output texts are kept apart, so a test can
// tell an answer on standard output from a message on the error stream.
struct Result {
  int status;
  std::string out, err;
};

// Runs the batch form inside the test process, with string streams in place of the standard ones.
// The word "batch" is put in front here, so callers pass only what follows it. The arguments are
// views: the texts they point at must live until the call returns, which temporaries such as
// both.string() in a call's argument list do.
Result Batch(std::vector<std::string_view> args, const std::string& input,
             RegionalKeys system = {}) {
  // Serves as standard input. A run that names a file with --input gets an empty text here, so
  // rows in its answers can only come from the file.
  std::istringstream in(input);
  std::ostringstream out, err;
  const Environment env{[system] { return system; }, &kToday, &in};
  args.insert(args.begin(), "batch");
  const int status = RunCalc(args, out, err, env);
  return {status, out.str(), err.str()};
}

// Runs the one-calculation form under the same fixed date as Batch, but hands over no input
// stream. The caller gives the mode itself among the arguments, since nothing is inserted in front
// of them.
Result Single(const std::vector<std::string_view>& args, RegionalKeys system = {}) {
  std::ostringstream out, err;
  const Environment env{[system] { return system; }, &kToday};
  const int status = RunCalc(args, out, err, env);
  return {status, out.str(), err.str()};
}

// The records of delimited text, read back field by field.
std::vector<std::vector<std::string>> Records(const std::string& text) {
  // Reads the batch's own output back with the CsvReader, so tests can compare field values
  // without caring how they were quoted. No delimiter is named. The header is a record too: it
  // lands at index 0 and input row i, counted from 0, at index i + 1.
  std::istringstream in(text);
  StreamSource source(in);
  CsvReader reader(source, std::nullopt);
  std::vector<std::vector<std::string>> records;
  while (reader.Next()) {
    records.emplace_back();
    // Each field is copied into a string of its own, because the result outlives the reader and
    // the text stream, which end with this function.
    for (std::size_t i = 0; i < reader.FieldCount(); ++i)
      records.back().emplace_back(reader.Field(i));
  }
  return records;
}

// One run of the batch and the exact standard output it must give. The name appears only in
// failure messages.
struct Case {
  const char* name;
  std::vector<std::string_view> args;
  std::string in;
  std::string out;
};

// Runs the cases of one list against a single expected status, which is why tests group answered
// and failing inputs in separate calls. The error text is shown when the status differs but is not
// itself compared.
void ExpectOutputs(const std::vector<Case>& cases, int status) {
  for (const Case& c : cases) {
    const Result r = Batch(c.args, c.in);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, status) << c.name << "\n" << r.err;
  }
}

// Dates here are month first, and the answer and error columns are appended after the input's own.
// For birth, the counts are taken off the event: 01/05/2000 less 10 days is 26 December 1999. For
// event they are added to the birth: 03/10/1950 plus 40 days is 21 days to 31 March and 19 more,
// so 19 April 1950. An answered row has an empty error field, hence the delimiter at the end of
// its line.
TEST(Batch, FieldsFromColumnsByNameOrByOption) {
  // Where --column and a field's own name both match, the option decides. With years=AGE the
  // header " age " supplies 40 and the column "years" with its 5 is ignored, so 1990 becomes 1950
  // and not 1985.
  ExpectOutputs(
      {
          {"names in any case, blanks ignored",
           {"birth"},
           "name, Event ,YEARS,Months,days\nAnn,01/05/2000,0,0,10\n",
           "name, Event ,YEARS,Months,days,answer,error\nAnn,01/05/2000,0,0,10,"
           "Abt 26 December 1999,\n"},
          {"columns in any order, others passed on",
           {"event"},
           "years,note,birth,x\n 40,\"a, b\",03/10/1950,\n",
           "years,note,birth,x,answer,error\n 40,\"a, b\",03/10/1950,,Abt 10 March 1990,\n"},
          {"--column maps another name",
           {"birth", "--column", "years=Age"},
           "Name,Age,event\nAnn,40,03/10/1990\n",
           "Name,Age,event,answer,error\nAnn,40,03/10/1990,Abt 10 March 1950,\n"},
          {"--column wins over the field's own name, in any case",
           {"birth", "--column=years=AGE"},
           "name, age ,years,event\nAnn,40,5,03/10/1990\n",
           "name, age ,years,event,answer,error\nAnn,40,5,03/10/1990,Abt 10 March 1950,\n"},
          {"missing counts hold 0",
           {"birth"},
           "event\n01/05/2000\n",
           "event,answer,error\n01/05/2000,Abt 05 January 2000,\n"},
          {"a two-number date takes the current year",
           {"event"},
           "birth\n12/05\n",
           "birth,answer,error\n12/05,Abt 05 December 2026,\n"},
          {"settings options",
           {"age", "--date-separator", ".", "--short-date-format", "dd.MM.yyyy"},
           "birth,event\n15.03.1950,15.03.1990\n",
           "birth,event,answer,error\n15.03.1950,15.03.1990,Years 40 Months 0 Days 0,\n"},
          {"no rows", {"age"}, "birth,event\n", "birth,event,answer,error\n"},
          {"a blank count cell holds 0, as a missing column does",
           {"event"},
           "birth,years,months,days\n03/10/1950,, ,40\n",
           "birth,years,months,days,answer,error\n03/10/1950,, ,40,Abt 19 April 1950,\n"},
      },
      kAnswered);
  // These rows fail, so they need the other status. The message shows the empty date as the date
  // format with blanks for digits: two, two and four around "/" by default, but four, two and two
  // around "-" when the format puts the year first.
  ExpectOutputs(
      {
          {"a missing date of a row's mode holds the empty date",
           {},
           "mode,event\nage,01/05/2000\n",
           "mode,event,answer,error\nage,01/05/2000,,'  /  /    ' is not a valid date.\n"},
          {"a blank date cell too, with the separator in force, year first as the window",
           {"age", "--date-separator", "-", "--short-date-format", "yyyy-mm-dd"},
           "birth,event\n1950-03-15,\n",
           "birth,event,answer,error\n1950-03-15,,,'    -  -  ' is not a valid date.\n"},
      },
      kConversionError);
}

// A header that cannot supply the dates a mode needs is a usage error for the whole run, not a
// failure of each row. Age needs birth and event, while event needs only birth and birth only
// event; counts may be absent, since they then hold 0.
TEST(Batch, RefusesAModeWhoseDateNoColumnGives) {
  const struct {
    std::vector<std::string_view> args;
    const char* in;
    const char* err;
  } kCases[] = {
      // Every missing column is named at once.
      {{"age"},
       "born,died\n01/05/1900,01/05/2000\n",
       "orvane-calc: MODE age needs the birth and event dates, and no column gives them (the "
       "header has 'born', 'died'); name their columns with --column birth=HEADER and "
       "--column event=HEADER\n"},
      {{"age", "--column", "birth=Baptised", "--column", "event= When "},
       "born,died\n01/05/1900,01/05/2000\n",
       "orvane-calc: the header has no columns named 'Baptised' and 'When'\n"},
      {{"age", "--column", "birth=Born"},
       "x,y\n01/05/1900,01/05/2000\n",
       "orvane-calc: the header has no column named 'Born'; MODE age needs the event date, and "
       "no column gives it (the header has 'x', 'y'); name its column with --column "
       "event=HEADER\n"},
      {{"age", "--column", "event=died"},
       "born,died\n01/05/1900,01/05/2000\n",
       "orvane-calc: MODE age needs the birth date, and no column gives it (the header has "
       "'born', 'died'); name its column with --column birth=HEADER\n"},
      {{"event"},
       "event,years\n01/05/1900,3\n",
       "orvane-calc: MODE event needs the birth date, and no column gives it (the header has "
       "'event', 'years'); name its column with --column birth=HEADER\n"},
  };
  // The message is compared whole and the output must be empty: not even the header line may go
  // out before the columns are settled.
  for (const auto& c : kCases) {
    const Result r = Batch(c.args, c.in);
    EXPECT_EQ(r.status, kUsageError);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // A header of very many or very long names is listed in part.
  std::string header = std::string(50, 'n') + "\xC3\xA9";
  // Makes 100000 names in all: the long one and c1 to c99999. The message lists ten of them, the
  // long one cut to 40 characters and then c1 to c9, which leaves 100000 - 10 = 99990 for the
  // "more" count.
  for (int i = 1; i < 100000; ++i)
    header += ",c" + std::to_string(i);
  const Result wide = Batch({"birth"}, header + "\n");
  EXPECT_EQ(wide.err,
            "orvane-calc: MODE birth needs the event date, and no column gives it (the "
            "header has '" +
                std::string(40, 'n') +
                "...', 'c1', 'c2', 'c3', 'c4', 'c5', 'c6', 'c7', 'c8', 'c9' and 99990 "
                "more); name its column with --column event=HEADER\n");
  // With the dates given, the same header reckons.
  EXPECT_EQ(Batch({"age", "--column", "birth=born", "--column", "event=died"},
                  "born,died\n01/05/1900,01/05/2000\n")
                .status,
            kAnswered);
}

// The added fields use the delimiter of the input, and a comma inside a tab-separated or
// semicolon-separated field is ordinary text. The header's line end is written after each row,
// whatever that row had, and the last row gets one even where the input stopped without it.
TEST(Batch, KeepsTheDelimiterAndLineEndsOfTheInput) {
  // The block lengths come from the name plus 11 bytes for the comma and the date: 52 + 11 = 63,
  // 53 + 11 = 64 and 289 + 11 = 300. The third name is 49 letters and the five bytes of "ab"c with
  // its quotes, so 54 + 11 = 65. Changing a name's length moves its record off the boundary it is
  // there to test.
  ExpectOutputs(
      {
          {"semicolon, CRLF",
           {"birth"},
           "name;event;days\r\nAnn;01/05/2000;10\r\n",
           "name;event;days;answer;error\r\nAnn;01/05/2000;10;Abt 26 December 1999;\r\n"},
          {"tab",
           {"birth"},
           "name\tevent\tdays\nAnn, Bob\t01/05/2000\t10\n",
           "name\tevent\tdays\tanswer\terror\nAnn, Bob\t01/05/2000\t10\tAbt 26 December 1999\t\n"},
          {"--delimiter given",
           {"birth", "--delimiter", ";"},
           "name,x;event\nAnn,1;01/05/2000\n",
           "name,x;event;answer;error\nAnn,1;01/05/2000;Abt 05 January 2000;\n"},
          {"--delimiter tab",
           {"birth", "--delimiter=tab"},
           "a,b\tevent\n1,2\t01/05/2000\n",
           "a,b\tevent\tanswer\terror\n1,2\t01/05/2000\tAbt 05 January 2000\t\n"},
          {"the header's line end for every row",
           {"birth"},
           "event\r\n01/05/2000\n01/06/2000\r\n01/07/2000",
           "event,answer,error\r\n01/05/2000,Abt 05 January 2000,\r\n"
           "01/06/2000,Abt 06 January 2000,\r\n01/07/2000,Abt 07 January 2000,\r\n"},
          {"byte-order mark kept, blank lines passed over",
           {"birth"},
           "\xEF\xBB\xBF"
           "event\n\n01/05/2000\n\n",
           "\xEF\xBB\xBF"
           "event,answer,error\n01/05/2000,Abt 05 January 2000,\n"},
          {"byte-order mark and no line end",
           {"birth"},
           "\xEF\xBB\xBF"
           "event",
           "\xEF\xBB\xBF"
           "event,answer,error\n"},
          // Records are copied in blocks: those shorter and longer than a
          // block, and of its very length (the name makes them 63 to 65
          // and 300 bytes), come out whole, quotes inside fields too.
          {"records around the length of a block",
           {"birth"},
           "name,event\n" + std::string(52, 'a') + ",01/05/2000\n" + std::string(53, 'b') +
               ",01/05/2000\n" + std::string(49, 'c') + "\"ab\"c,01/05/2000\n" +
               std::string(289, 'd') + ",01/05/2000",
           "name,event,answer,error\n" + std::string(52, 'a') +
               ",01/05/2000,Abt 05 January 2000,\n" + std::string(53, 'b') +
               ",01/05/2000,Abt 05 January 2000,\n" + std::string(49, 'c') +
               "\"ab\"c,01/05/2000,Abt 05 January 2000,\n" + std::string(289, 'd') +
               ",01/05/2000,Abt 05 January 2000,\n"},
      },
      kAnswered);
}

// Input fields are copied out with their quotes as typed, even where none were needed, as around
// 01/05/2000. Only the value used for reckoning has its quotes removed, so "\" 40\"" counts as 40
// years and still goes out quoted.
TEST(Batch, QuotedFieldsAndEmbeddedLineEnds) {
  ExpectOutputs(
      {
          {"a row's fields go out as they came in",
           {"birth"},
           "name,event,days\n\"Smith, Ann \"\"Nan\"\"\nof Leeds\",\"01/05/2000\",10\n",
           "name,event,days,answer,error\n\"Smith, Ann \"\"Nan\"\"\nof Leeds\",\"01/05/2000\",10,"
           "Abt 26 December 1999,\n"},
          {"a quoted field is read without its quotes",
           {"event"},
           "birth,years\n\"03/10/1950\",\" 40\"\n",
           "birth,years,answer,error\n\"03/10/1950\",\" 40\",Abt 10 March 1990,\n"},
      },
      kAnswered);
  // An added field is quoted only if its text needs it: when it holds the delimiter in force, a
  // quote or a line end. The message about '1,2' is therefore quoted in a comma file and bare in a
  // semicolon file, and a quote inside a quoted message is doubled.
  ExpectOutputs(
      {
          {"a message with the delimiter is quoted",
           {"birth"},
           "event,days\n01/05/2000,\"1,2\"\n",
           "event,days,answer,error\n01/05/2000,\"1,2\",,\"'1,2' is not a valid integer "
           "value.\"\n"},
          {"but not under another delimiter",
           {"birth"},
           "event;days\n01/05/2000;1,2\n",
           "event;days;answer;error\n01/05/2000;1,2;;'1,2' is not a valid integer value.\n"},
          {"a message with a quote",
           {"birth"},
           "event,days\n01/05/2000,\"1\"\"2\"\n",
           "event,days,answer,error\n01/05/2000,\"1\"\"2\",,\"'1\"\"2' is not a valid integer "
           "value.\"\n"},
          {"a message with a line end",
           {"birth"},
           "event\r\n\"01/05\r\n/2000\"\r\n",
           "event,answer,error\r\n\"01/05\r\n/2000\",,\"'01/05\r\n/2000' is not a valid "
           "date.\"\r\n"},
      },
      kConversionError);
}

// The same five rows are run twice. Without a MODE argument each row's own cell decides, with case
// and outer blanks ignored, and the cells "ages" and "" fail. Their messages contain a comma and
// so come out quoted.
TEST(Batch, ModeForEveryRowOrFromTheModeColumn) {
  const std::string input =
      "Mode,birth,event,years\n"
      "age,03/15/1950,03/15/1990,0\n"
      " Birth ,,01/05/2000,1\n"
      "EVENT,03/10/1950,,40\n"
      "ages,03/15/1950,03/15/1990,0\n"
      ",03/15/1950,03/15/1990,0\n";
  const Result per_row = Batch({}, input);
  EXPECT_EQ(per_row.status, kConversionError);
  EXPECT_EQ(per_row.err, "orvane-calc: 2 of 5 rows failed\n");
  EXPECT_EQ(per_row.out,
            "Mode,birth,event,years,answer,error\n"
            "age,03/15/1950,03/15/1990,0,Years 40 Months 0 Days 0,\n"
            " Birth ,,01/05/2000,1,Abt 05 January 1999,\n"
            "EVENT,03/10/1950,,40,Abt 10 March 1990,\n"
            "ages,03/15/1950,03/15/1990,0,,\"'ages' is not a mode (age, birth or event).\"\n"
            ",03/15/1950,03/15/1990,0,,\"'' is not a mode (age, birth or event).\"\n");

  // MODE holds for every row; the mode column is then a column like any other.
  const Result fixed = Batch({"birth"}, input);
  EXPECT_EQ(fixed.status, kConversionError);
  EXPECT_EQ(fixed.err, "orvane-calc: 1 of 5 rows failed\n");
  const auto records = Records(fixed.out);
  // The header and five rows make six records. With four input columns, index 4 is the answer and
  // index 5 the error. The assertion must stop the test on a wrong count, as the lines below index
  // into the records.
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[1][4], "Abt 15 March 1990");
  EXPECT_EQ(records[2][4], "Abt 05 January 1999");
  EXPECT_EQ(records[3][5], "'  /  /    ' is not a valid date.");
  EXPECT_EQ(records[4][0], "ages");
  EXPECT_EQ(records[4][4], "Abt 15 March 1990");
}

// Four kinds of failure stand between rows that succeed. One month before 03/31/2000 would be 31
// February, which no date can hold; 02/30/1990 does not exist as typed; "1 2" is no integer; and
// 1000 is over the limit of 999. Each message stays on its own row, and the summary counts the
// four.
TEST(Batch, FailingRowsDoNotStopTheBatch) {
  const Result r = Batch({"birth"},
                         "event,months,days\n"
                         "03/31/2000,1,0\n"
                         "01/05/2000,0,10\n"
                         "02/30/1990,0,0\n"
                         "01/01/2000,0,1 2\n"
                         "03/10/1990,0,0\n"
                         "06/01/0500,0,1000\n");
  EXPECT_EQ(r.status, kConversionError);
  EXPECT_EQ(r.err, "orvane-calc: 4 of 6 rows failed\n");
  EXPECT_EQ(r.out,
            "event,months,days,answer,error\n"
            "03/31/2000,1,0,,Invalid argument to date encode.\n"
            "01/05/2000,0,10,Abt 26 December 1999,\n"
            "02/30/1990,0,0,,'02/30/1990' is not a valid date.\n"
            "01/01/2000,0,1 2,,'1 2' is not a valid integer value.\n"
            "03/10/1990,0,0,Abt 10 March 1990,\n"
            "06/01/0500,0,1000,,'1000' is not a count from 0 to 999.\n");
}

TEST(Batch, GedcomForms) {
  const std::string input =
      "mode,birth,event,years,months,days\n"
      "birth,,01/05/2000,0,0,10\n"
      "birth,,03/05/1890,0,0,0\n"
      "event,12/25/0999,,0,0,0\n"
      "event,01/31/2000,,0,1,0\n"
      "age,03/15/1950,03/15/1990,,,\n"
      "age,01/20/2000,03/10/2000,,,\n"
      "age,01/02/1999,01/01/1999,,,\n"
      "birth,,03/31/2000,0,1,0\n";
  // Two rows fail here: the birth one day after the event, and the month counted back from 31
  // March. The days carry no leading zero and neither does the year, so 12/25/0999 gives "CAL 25
  // DEC 999".
  const Result gedcom = Batch({"--gedcom"}, input);
  EXPECT_EQ(gedcom.status, kConversionError);
  EXPECT_EQ(gedcom.err, "orvane-calc: 2 of 8 rows failed\n");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"CAL 26 DEC 1999", ""},
      {"CAL 5 MAR 1890", ""},
      {"CAL 25 DEC 999", ""},
      {"CAL 3 MAR 2000", ""},
      {"40y 0m 0d", ""},
      {"0y 1m 21d", ""},
      {"", "Birth On Or Before Event."},
      {"", "Invalid argument to date encode."},
  };
  const auto records = Records(gedcom.out);
  ASSERT_EQ(records.size(), expected.size() + 1);
  // The header is record 0, so expectation i belongs to record i + 1. Six input columns put the
  // answer at index 6 and the error at index 7.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[i + 1][6], expected[i].first) << i;
    EXPECT_EQ(records[i + 1][7], expected[i].second) << i;
  }

  // Without --gedcom, a birth after the event is an answer like any other.
  const Result plain = Batch({}, input);
  // The count drops from two to one because the plain form gives "Birth On Or Before Event" as an
  // answer, without the full stop that the GEDCOM form's error message has.
  EXPECT_EQ(plain.err, "orvane-calc: 1 of 8 rows failed\n");
  EXPECT_EQ(Records(plain.out)[7][6], "Birth On Or Before Event");
}

// The option may stand before or after the mode. A calculation that fails leaves standard output
// empty and puts its message on the error stream, without the program-name prefix that the batch's
// summary has.
TEST(OrvaneCalcGedcom, SingleFormTakesGedcomToo) {
  const struct {
    std::vector<std::string_view> args;
    int status;
    const char *out, *err;
  } kCases[] = {
      {{"birth", "--event", "01/05/2000", "--days", "10", "--gedcom"},
       kAnswered,
       "CAL 26 DEC 1999\n",
       ""},
      {{"--gedcom", "event", "--birth", "09/01/2001"}, kAnswered, "CAL 1 SEP 2001\n", ""},
      {{"age", "--gedcom", "--birth", "03/15/1950", "--event", "03/15/1990"},
       kAnswered,
       "40y 0m 0d\n",
       ""},
      {{"age", "--gedcom", "--birth", "01/20/2000", "--event", "03/10/2000"},
       kAnswered,
       "0y 1m 21d\n",
       ""},
      {{"age", "--gedcom", "--birth", "01/02/1999", "--event", "01/01/1999"},
       kConversionError,
       "",
       "Birth On Or Before Event.\n"},
      {{"age", "--gedcom"}, kConversionError, "", "'  /  /    ' is not a valid date.\n"},
      {{"event", "--gedcom=yes"}, kUsageError, "", "option '--gedcom' doesn't allow an argument"},
  };
  for (const auto& c : kCases) {
    const Result r = Single(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    // A usage error is only searched for its key phrase, so the rest of that text may change
    // freely. Answers and conversion errors must match to the byte.
    if (c.status == kUsageError) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, c.err) << c.args[0];
    }
  }
}

// The same word can be wrong in different ways. A lone "ages" might have been meant as a mode or
// as a file, and the message says so; once --input names the source it can only be a mode. In the
// same way "in.csv" is accepted as the input until a further argument or --input makes one too
// many. Field names in --column ignore case, so years and YEARS clash.
TEST(Batch, WrongUsage) {
  const struct {
    std::vector<std::string_view> args;
    std::string in;
    const char* problem;
  } kCases[] = {
      {{"--colour", "red"}, "event\n", "unrecognized option '--colour'"},
      {{"ages"}, "event\n", "'ages' is neither a MODE (age, birth or event) nor a file"},
      {{"ages", "--input", "-"}, "event\n", "unknown MODE 'ages' (age, birth or event)"},
      {{"age", "in.csv", "more"}, "event\n", "unexpected argument 'more'"},
      {{"age", "in.csv", "--input", "-"}, "event\n", "unexpected argument 'in.csv'"},
      {{"age", "--input"}, "event\n", "option '--input' requires an argument"},
      {{"age", "--gedcom=yes"}, "event\n", "option '--gedcom' doesn't allow an argument"},
      {{"age", "--delimiter", "|"}, "event\n", "--delimiter takes ',', 'tab' or ';', not '|'"},
      {{"age", "--column", "age=Age"}, "event\n", "--column takes FIELD=HEADER"},
      {{"age", "--column", "years"}, "event\n", "--column takes FIELD=HEADER"},
      {{"age", "--column", "years=A", "--column", "YEARS=B"}, "A,B\n", "gives years twice"},
      {{}, "birth,event\n", "no MODE given, and the header has no column named 'mode'"},
      {{"birth", "--column", "years=Age"}, "event,years\n", "the header has no column named 'Age'"},
      {{"age"}, "birth, Birth ,event\n", "the header has two columns named 'birth'"},
  };
  for (const auto& c : kCases) {
    const Result r = Batch(c.args, c.in);
    EXPECT_EQ(r.status, kUsageError) << c.problem;
    EXPECT_EQ(r.out, "") << c.problem;
    EXPECT_TRUE(r.err.starts_with("orvane-calc: ")) << r.err;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
  }
  // Asking for help is a success: the usage goes to standard output and the status is the one for
  // an answered run.
  const Result help = Batch({"--help"}, "");
  EXPECT_EQ(help.status, kAnswered);
  EXPECT_TRUE(help.out.starts_with("Usage: orvane-calc batch")) << help.out;
}

TEST(Batch, InputThatIsNotDelimitedText) {
  // The rows before the bad record go out; the message names its line.
  const struct {
    std::string in;
    const char* err;
    const char* out;
  } kCases[] = {
      {"", "orvane-calc: line 1: no header row: the input is empty\n", ""},
      {"event,days\n01/05/2000,1\n01/05/2000\n",
       "orvane-calc: line 3: the row has 1 field, the header 2 fields\n",
       "event,days,answer,error\n01/05/2000,1,Abt 04 January 2000,\n"},
      {"event\n01/05/2000\n\"01/06/2000\",1,2\n",
       "orvane-calc: line 3: the row has 3 fields, the header 1 field\n",
       "event,answer,error\n01/05/2000,Abt 05 January 2000,\n"},
      {"name,event\n\"a\nb\",01/05/2000\n\"c,01/05/2000\nd,01/06/2000\n",
       "orvane-calc: line 4: a quoted field has no closing quote\n",
       "name,event,answer,error\n\"a\nb\",01/05/2000,Abt 05 January 2000,\n"},
      {"event\n\"01/05/2000\"x\n", "orvane-calc: line 2: text after the closing quote of a field\n",
       "event,answer,error\n"},
      {"event\r01/05/2000\r01/06/2000\r",
       "orvane-calc: line 1: the lines end in a lone CR (old Mac text); only LF and CRLF "
       "line ends are read\n",
       ""},
      {"\n\r\nname,event\rx,01/05/2000\r",
       "orvane-calc: line 3: the lines end in a lone CR (old Mac text); only LF and CRLF "
       "line ends are read\n",
       ""},
  };
  // The output is compared as well as the message. Where the header was read, its line is already
  // out before a later record breaks the run; where the input is empty or ends its lines in a lone
  // CR, nothing is.
  for (const auto& c : kCases) {
    const Result r = Batch({"birth"}, c.in);
    EXPECT_EQ(r.status, kUsageError) << c.in;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.out);
  }
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  // A random number in the name keeps test processes that run at the same time out of each other's
  // folders.
  TempFolder() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("orvane-batch-test-" + std::to_string(random()));
    fs::create_directory(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // A directory iterator gives its entries in no particular order, so the names are sorted before
  // a test compares them with a fixed list.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
};

// Binary mode keeps line ends as they are on Windows too, so the result can be compared byte for
// byte. The stream closes on return, leaving the file free to be replaced or removed.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& text) {
  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement, before the caller starts a run on it.
  std::ofstream(path, std::ios::binary) << text;
}

// Enough rows that whole blocks have gone to the file before the last line.
std::string ManyRows(const std::string& last_line) {
  std::string text = "event,days\n";
  for (int i = 0; i < 200000; ++i)
    text += "01/05/2000,10\n";
  return text + last_line;
}

// The steps share one folder and build on each other: each listing of the folder expects exactly
// the files that earlier steps left there. A step added or moved changes what the later listings
// must contain.
TEST(Batch, OutputFileAppearsOnlyWhenComplete) {
  TempFolder folder;
  const fs::path out = folder.path() / "out.csv";
  const std::string out_arg = out.string();

  // Complete: the same bytes as on standard output, and nothing else beside.
  const std::string good = ManyRows("01/06/2000,0\n");
  const Result to_stdout = Batch({"birth"}, good);
  ASSERT_EQ(to_stdout.status, kAnswered);
  const Result to_file = Batch({"birth", "--output", out_arg}, good);
  EXPECT_EQ(to_file.status, kAnswered) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(ReadFile(out), to_stdout.out);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.csv"});

  // Input that breaks off: the file stays as it was, no temporary remains.
  WriteFile(out, "earlier\n");
  // Both inputs break only at their last line, one by a quote that is not closed and one by a
  // missing field. By then much output has been produced, yet the earlier file must keep its text.
  for (const std::string& bad : {ManyRows("\"01/06/2000,0\n"), ManyRows("01/06/2000\n")}) {
    const Result r = Batch({"birth", "--output", out_arg}, bad);
    EXPECT_EQ(r.status, kUsageError);
    EXPECT_NE(r.err.find("line 200002: "), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out), "earlier\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.csv"});
  }
  // The same failure with no earlier file in place: the name must not appear at all, not even as
  // an empty file.
  fs::remove(out);
  const Result bad = Batch({"birth", "--output", out_arg}, ManyRows("01/06/2000\n"));
  EXPECT_EQ(bad.status, kUsageError);
  EXPECT_TRUE(folder.Entries().empty());

  // Rows that fail are part of a complete output.
  const Result failing = Batch({"birth", "--output", out_arg}, "event\n02/30/1990\n");
  EXPECT_EQ(failing.status, kConversionError);
  EXPECT_EQ(ReadFile(out), "event,answer,error\n02/30/1990,,'02/30/1990' is not a valid date.\n");

  // The input is never the output: refused before anything is read, the
  // transcription kept as it was.
  const fs::path both = folder.path() / "both.csv";
  WriteFile(both, "event\n01/05/2000\n");
  // Both options get the same path. The input file's text is checked afterwards, since an output
  // opened too early would already have emptied it.
  const Result in_place = Batch({"birth", "--input", both.string(), "--output", both.string()}, "");
  EXPECT_EQ(in_place.status, kUsageError);
  EXPECT_EQ(in_place.err,
            "orvane-calc: --output '" + both.string() + "' is the input file '" + both.string() +
                "': writing the answers there would overwrite it; name another file\n");
  EXPECT_EQ(in_place.out, "");
  EXPECT_EQ(ReadFile(both), "event\n01/05/2000\n");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"both.csv", "out.csv"}));

  // Neither an input that cannot be read nor a folder that does not exist
  // leaves anything behind.
  const std::string missing = (folder.path() / "missing.csv").string();
  const Result unread = Batch({"birth", "--input", missing, "--output", out_arg}, "");
  EXPECT_EQ(unread.status, kUsageError);
  EXPECT_NE(unread.err.find("cannot read '" + missing + "'"), std::string::npos) << unread.err;
  const std::string nowhere = (folder.path() / "no" / "out.csv").string();
  const Result unwritten = Batch({"birth", "--output", nowhere}, "event\n01/05/2000\n");
  EXPECT_EQ(unwritten.status, kUsageError);
  EXPECT_NE(unwritten.err.find("cannot write '" + nowhere + "'"), std::string::npos)
      << unwritten.err;
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"both.csv", "out.csv"}));
}

// Texts as a transcriber might type them: most read, many do not.
class RowMaker {
 public:
  RowMaker(char separator, bool year_first) : separator_(separator), year_first_(year_first) {}

  // Six draws in ten give a full date in the order of the settings, and the other four one special
  // form each. The day goes up to 31 in any month, so even full dates may not exist, such as
  // 02/31. The texts with a comma, quotes or a line end are there to put the quoting to work as
  // well as the date reading.
  std::string Date() {
    const std::string sep(1, separator_);
    switch (Below(10)) {
      case 0:
        return Join({"  ", sep, "  ", sep, "    "});
      case 1:
        return Join({Number(1, 12), sep, Number(1, 28)});  // the current year
      case 2:
        return Pick({"", "x", Join({"1,2", sep, "3"}), "\"12\"", Join({"01", sep, "\n05"})});
      case 3:  // blanks, two-digit years, days past the month's end
        return Join({" ", Number(0, 13), sep, " ", Number(0, 32), " ", sep, Number(0, 99)});
      default:
        if (year_first_)
          return Join({Number(1, 9999), sep, Number(1, 12), sep, Number(1, 31)});
        return Join({Number(1, 12), sep, Number(1, 31), sep, Number(1, 9999)});
    }
  }
  // One draw in eight takes an odd text, one the whole range from 0 to 999, and six a small number
  // from 0 to 40.
  std::string Count() {
    switch (Below(8)) {
      case 0:
        return Pick({"", "1 2", "-1", "$1F", "1000", " 7", "  0", "1;2", "3\""});
      case 1:
        return Number(0, 999);
      default:
        return Number(0, 40);
    }
  }
  // About one mode in twenty comes from the odd list. Three of its five entries are still valid
  // modes in other case or with blanks; only "x" and the empty text make the row fail for its
  // mode.
  std::string Mode() {
    return Below(20) == 0 ? Pick({"Age", " event ", "BIRTH", "x", ""})
                          : Pick({"age", "birth", "event"});
  }

 private:
  // The parts are views, often of temporaries made in the call itself. Those live until the whole
  // expression ends, and the joined text is a string of its own, so nothing returned points at
  // them.
  static std::string Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const std::string_view part : parts)
      joined += part;
    return joined;
  }
  // Gives a number from 0 to n - 1, as the distribution includes its upper bound. The argument
  // must be at least 1, because 0 - 1 would wrap round to the largest value.
  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  std::string Number(int low, int high) {
    return std::to_string(std::uniform_int_distribution<int>(low, high)(rng_));
  }
  std::string Pick(std::initializer_list<std::string> options) {
    return *(options.begin() + static_cast<std::ptrdiff_t>(Below(options.size())));
  }

  char separator_;
  bool year_first_;
  // The fixed seed makes each RowMaker repeat its sequence from run to run, so a row reported as
  // failing can be found again. The standard leaves the distributions' method open, so another
  // standard library may draw other rows. An added or removed draw shifts those after it.
  std::mt19937 rng_{20261222};
};

// Quotes a field for a comma-separated input, doubling the quotes inside: 3" becomes "3""". A
// semicolon does not call for quotes here, so "1;2" goes in bare.
std::string Quoted(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos)
    return value;
  std::string quoted = "\"";
  for (const char c : value) {
    quoted += c;
    if (c == '"')
      quoted += '"';
  }
  return quoted + "\"";
}

// Brings a mode cell to the spelling the single form is given: ASCII letters in lower case, then
// blanks cut from both ends, so " BIRTH " gives "birth". A text of blanks alone gives the empty
// text, which would otherwise have no first character to cut from.
std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The GEDCOM value of a plain answer, read back from its text.
std::string GedcomOfPlain(const std::string& plain) {
  if (plain.empty())
    return "";
  std::istringstream in(plain);
  std::string word;
  in >> word;
  // The first word tells the two kinds of answer apart. "Years 40 Months 0 Days 0" is read as
  // number, word, number, word, number and gives "40y 0m 0d".
  if (word == "Years") {
    int y, m, d;
    std::string months, days;
    in >> y >> months >> m >> days >> d;
    return std::to_string(y) + "y " + std::to_string(m) + "m " + std::to_string(d) + "d";
  }
  // For a date the first word, "Abt", is already consumed. Reading the day as an integer drops its
  // leading zero, so "Abt 05 January 2000" gives "CAL 5 JAN 2000". The "Birth On Or Before Event"
  // answer has no numbers to read, so the caller must deal with it first.
  int day, year;
  std::string month;
  in >> day >> month >> year;
  std::string abbreviation = month.substr(0, 3);
  for (char& c : abbreviation)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return "CAL " + std::to_string(day) + " " + abbreviation + " " + std::to_string(year);
}

// Checks the batch against the single form on random rows, under the default settings and under
// year-first ones given as system settings. Neither form is told the expected answer: they must
// agree with each other on text, error and failure.
TEST(Batch, EveryRowAsTheSingleFormAnswersIt) {
  const struct {
    RegionalKeys system;
    char separator;
    bool year_first;
  } kSettings[] = {{{}, '/', false}, {{"-", "yyyy-mm-dd"}, '-', true}};
  constexpr int kRows = 10000;
  for (const auto& s : kSettings) {
    RowMaker make(s.separator, s.year_first);
    std::vector<std::string> plain_answers(kRows), plain_errors(kRows);
    std::vector<std::vector<std::string>> rows;
    std::string input = "mode,birth,event,years,months,days\n";
    for (int i = 0; i < kRows; ++i) {
      rows.push_back(
          {make.Mode(), make.Date(), make.Date(), make.Count(), make.Count(), make.Count()});
      // The raw values stay in rows for later comparison, while the input gets them quoted, so a
      // line end or comma inside a value does not break its record.
      for (std::size_t f = 0; f < rows.back().size(); ++f) {
        if (f > 0)
          input += ',';
        input += Quoted(rows.back()[f]);
      }
      input += "\n";
    }
    // The plain run has to come first: it fills plain_answers and plain_errors, which the GEDCOM
    // run then compares with. Both runs read the same input.
    for (const bool gedcom : {false, true}) {
      SCOPED_TRACE(std::string("separator ") + s.separator + (gedcom ? ", --gedcom" : ""));
      std::vector<std::string_view> args;
      if (gedcom)
        args.push_back("--gedcom");
      const Result batch = Batch(args, input, s.system);
      const auto records = Records(batch.out);
      ASSERT_EQ(records.size(), rows.size() + 1);

      int failed = 0, answered = 0;
      for (int i = 0; i < kRows; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        const auto& record = records[static_cast<std::size_t>(i) + 1];
        ASSERT_EQ(record.size(), 8u);
        // The six input fields must come back unchanged, embedded quotes and line ends included,
        // in front of the answer and the error.
        EXPECT_TRUE(std::equal(row.begin(), row.end(), record.begin())) << "row " << i;
        const std::string mode = Lower(row[0]);
        std::string answer, error;
        if (mode != "age" && mode != "birth" && mode != "event") {
          error = "'" + row[0] + "' is not a mode (age, birth or event).";
        } else {
          // A blank cell holds the start text, as an option not given does.
          std::vector<std::string_view> single = {mode};
          const char* const kOptions[] = {"--birth", "--event", "--years", "--months", "--days"};
          // Field 0 is the mode, so field f goes with option f - 1. The values are passed as
          // arguments of their own, so a count such as "-1" must be taken as the option's value;
          // the check on the status below catches it being refused as wrong usage.
          for (std::size_t f = 1; f <= 5; ++f) {
            if (row[f].find_first_not_of(" \t") == std::string::npos)
              continue;
            single.push_back(kOptions[f - 1]);
            single.push_back(row[f]);
          }
          if (gedcom)
            single.push_back("--gedcom");
          const Result r = Single(single, s.system);
          ASSERT_NE(r.status, kUsageError) << r.err;
          // Takes off the line end the single form writes after its answer, which a field of the
          // batch does not have.
          answer = r.out.empty() ? "" : r.out.substr(0, r.out.size() - 1);
          // Warnings about years come first, a line each; then the message.
          std::string e = r.err;
          // Only whole warning lines at the front are removed. What remains is not split at line
          // ends, because a message can quote a date that has one inside it.
          while (e.starts_with("orvane-calc: warning: "))
            e.erase(0, e.find('\n') + 1);
          error = e.empty() ? "" : e.substr(0, e.size() - 1);
        }
        EXPECT_EQ(record[6], answer) << "row " << i;
        EXPECT_EQ(record[7], error) << "row " << i;
        // And the GEDCOM value says what the plain answer says.
        const auto k = static_cast<std::size_t>(i);
        if (!gedcom) {
          plain_answers[k] = record[6];
          plain_errors[k] = record[7];
        } else if (plain_answers[k] == "Birth On Or Before Event") {
          EXPECT_EQ(record[6], "") << "row " << i;
          EXPECT_EQ(record[7], plain_answers[k] + ".") << "row " << i;
        } else {
          EXPECT_EQ(record[6], GedcomOfPlain(plain_answers[k])) << "row " << i;
          EXPECT_EQ(record[7], plain_errors[k]) << "row " << i;
        }
        // Each comparison adds 1 or 0. The failures counted from the single runs must equal the
        // number in the batch's summary, which is checked as the last line of its error text.
        failed += !error.empty();
        answered += !answer.empty();
      }
      EXPECT_EQ(batch.status, failed ? kConversionError : kAnswered);
      EXPECT_TRUE(batch.err.ends_with("\norvane-calc: " + std::to_string(failed) + " of " +
                                      std::to_string(kRows) + " rows failed\n"))
          << batch.err;
      // The rows must exercise both outcomes in earnest.
      EXPECT_GT(answered, kRows / 4);
      // More than 2500 of the 10000 rows must fail and more than 2500 must be answered. Without
      // these two bounds, a change to RowMaker could leave rows of one kind only, and the
      // comparison would still pass.
      EXPECT_GT(failed, kRows / 4);
    }
  }
}

}  // namespace
}  // namespace orvane::cli
