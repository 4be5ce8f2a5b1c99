/*
 * Feeds short CSV texts to the reader and compares the rows its callback receives with the
 * expected ones. A table of cases covers line endings, quoting, empty fields and texts that stop
 * in the middle of a row, with ReadAll gathering the rows for it. Separate tests check that the
 * row list may be plundered by the callback and that the text line of each row is counted through
 * quoted line feeds.
 */
#include "game/level/CSVReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ParamName.h"

using Kelvana::CSVReader;

namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows ReadAll(std::string_view text) {
  Rows rows;
  // The index counts rows from 0, so it must equal the number of rows gathered before the push.
  // The row is copied because the list belongs to the reader, which empties it between rows.
  CSVReader::LoadFromString(text, [&rows](std::int32_t index, std::vector<std::string>& line) {
    EXPECT_EQ(index, static_cast<std::int32_t>(rows.size()));
    rows.push_back(line);
  });
  return rows;
}

struct FormatCase {
  const char* name;
  std::string text;
  Rows rows;
};

class CSVFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CSVFormatTest, ReadsRows) { EXPECT_EQ(ReadAll(GetParam().text), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(
    Format, CSVFormatTest,
    ::testing::Values(
        FormatCase{"LineFeedEndings", "Level\nL1\nL2\n", {{"Level"}, {"L1"}, {"L2"}}},
        FormatCase{"CrLfWithoutFinalEnding", "Id,Level\r\n1,Alpha\r\n2,Beta", {{"Id", "Level"}, {"1", "Alpha"}, {"2", "Beta"}}},
        FormatCase{"QuotedComma", "1,\"a,b\"", {{"1", "a,b"}}},
        FormatCase{"QuotedLineFeed", "\"a\nb\",c\n", {{"a\nb", "c"}}},
        FormatCase{"DoubledQuote", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
        FormatCase{"QuoteInsideField", "ab\"c,d\"e", {{"abc,de"}}},
        FormatCase{"ClosingQuoteLast", "a,\"b\"", {{"a", "b"}}},
        FormatCase{"EmptyLineIsEmptyField", "Level\n\nL2", {{"Level"}, {""}, {"L2"}}},
        FormatCase{"CommaAtEndAddsNoField", "a,b,", {{"a", "b"}}},
        FormatCase{"CommaBeforeLineFeedAddsField", "a,b,\n", {{"a", "b", ""}}},
        FormatCase{"CarriageReturnInsideDropped", "a\rb,\"c\rd\"\n", {{"ab", "cd"}}},
        // A final carriage return must not cost the last row.
        FormatCase{"FinalCarriageReturn", "Level\r\nL1\r\nL2\r", {{"Level"}, {"L1"}, {"L2"}}},
        FormatCase{"FinalCarriageReturns", "a,\"b\"\r\r", {{"a", "b"}}},
        FormatCase{"Empty", "", {}},
        FormatCase{"OnlyCarriageReturn", "\r", {}},
        // A quote still open at the end keeps its row back.
        FormatCase{"OpeningQuoteLast", "a\nb,\"", {{"a"}}},
        FormatCase{"CommaInOpenQuoteLast", "a\n\"b,", {{"a"}}},
        FormatCase{"LineFeedInOpenQuoteLast", "a\n\"b\n", {{"a"}}}),
    kelvana_test::ByNameField());

TEST(CSVReader, ListIsEmptiedBetweenRowsAndFieldsCanBeMovedOut) {
  std::vector<std::string> taken;
  std::vector<size_t> sizes;
  CSVReader::LoadFromString("a,b\nc\n", [&](std::int32_t, std::vector<std::string>& line) {
    sizes.push_back(line.size());
    for (auto& field : line) taken.push_back(std::move(field));
  });
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 1}));
  EXPECT_EQ(taken, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(CSVReader, ReportsTextLineOfEachRowAndOfAnOpenQuote) {
  std::vector<std::int32_t> lines;
  auto collect = [&lines](std::int32_t, std::vector<std::string>&, std::int32_t line) { lines.push_back(line); };
  EXPECT_EQ(CSVReader::LoadFromStringAt("h\n\"a\nb\"\n\nc", collect), 0);
  EXPECT_EQ(lines, (std::vector<std::int32_t>{1, 2, 4, 5}));

  lines.clear();
  EXPECT_EQ(CSVReader::LoadFromStringAt("h\nx\ny,\"z\nw,", collect), 3);
  EXPECT_EQ(lines, (std::vector<std::int32_t>{1, 2}));
}

}  // namespace
