/*
 * Feeds CSV texts to the reader and compares the rows it returns. Well-formed input goes through
 * one parameterized test, whose cases carry a text, a separator and the expected rows; a separate
 * test covers a quote that is not closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packages/i18n/CsvReader.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct CsvCase {
    // Becomes the suffix of the test name, so GoogleTest needs it to be unique and free of spaces
    // and punctuation.
    const char* name;
    std::string text;
    char separator;
    Rows rows;
};

class CsvReaderCases : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReaderCases, SplitsRowsAndFields) {
    const CsvCase& c = GetParam();
    const i18n::CsvTable table = i18n::CsvReader::Read(c.text, c.separator);
    EXPECT_TRUE(table.error.empty()) << table.error;
    // The shape has to match too. Rows are not padded to a common width: "a,,c" gives three fields
    // and "d," gives two.
    EXPECT_EQ(table.rows, c.rows);
}

// A quote opens a quoted field just at the field's start, so 5" screen keeps its quote as text.
// Text after a closing quote still belongs to the field: with a semicolon as separator, "b;c",d
// becomes the single field b;c,d.
INSTANTIATE_TEST_SUITE_P(
    Csv, CsvReaderCases,
    ::testing::Values(
        CsvCase{"Plain", "Key,English\nhello,Hello\n", ',', {{"Key", "English"}, {"hello", "Hello"}}},
        CsvCase{"NoFinalLineBreak", "a,b\nc,d", ',', {{"a", "b"}, {"c", "d"}}},
        CsvCase{"CrLfRows", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
        CsvCase{"EmptyFieldsKept", "a,,c\nd,\n,e\n", ',', {{"a", "", "c"}, {"d", ""}, {"", "e"}}},
        CsvCase{"BlankLinesSkipped", "a\n\n\r\nb\n", ',', {{"a"}, {"b"}}},
        CsvCase{"QuotedSeparator", "k,\"Hello, world\"\n", ',', {{"k", "Hello, world"}}},
        CsvCase{"DoubledQuote", "k,\"say \"\"hi\"\"\"\n", ',', {{"k", "say \"hi\""}}},
        CsvCase{
            "QuotedLineBreaks", "k,\"one\ntwo\r\nthree\"\nnext,x\n", ',', {{"k", "one\ntwo\r\nthree"}, {"next", "x"}}},
        CsvCase{"EmptyQuotedField", "k,\"\",v\n", ',', {{"k", "", "v"}}},
        CsvCase{"QuoteInsideUnquotedFieldIsText", "k,5\" screen\n", ',', {{"k", "5\" screen"}}},
        CsvCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFKey,Chinese\n", ',', {{"Key", "Chinese"}}},
        CsvCase{"Utf8Intact",
                "k,\xE4\xBD\xA0\xE5\xA5\xBD,\"\xE6\x97\xA5,\xE6\x9C\xAC\"\n",
                ',',
                {{"k", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xE6\x97\xA5,\xE6\x9C\xAC"}}},
        CsvCase{"OtherSeparator", "a;\"b;c\",d\n", ';', {{"a", "b;c,d"}}}, CsvCase{"EmptyText", "", ',', {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReader, UnterminatedQuoteIsAnErrorNamingItsLineAndGivesNoRows) {
    // The quote opens on the third line and the text ends on the fourth, so the error must name
    // where the quote began. The two good rows before it are dropped as well.
    const i18n::CsvTable table = i18n::CsvReader::Read("Key,English\nok,fine\nbad,\"never\nclosed\n");
    EXPECT_TRUE(table.rows.empty());
    EXPECT_NE(table.error.find("line 3"), std::string::npos) << table.error;
}

} // namespace
