/*
 * Checks how delimited text, tables of cells and JSON turn into one another. The text tests
 * compare parsed rows and written strings with values given in full, and one table is written and
 * read back to tie both directions together. The JSON tests go from single values and header names
 * up to whole documents. The tests share two constant delimiters and no other state, so their
 * order does not matter.
 */
#include "core/conversion/DelimitedText.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace kelvane {
namespace {

const QChar kComma(QLatin1Char(','));
const QChar kTab(QLatin1Char('\t'));

// A quote opens quoted text at the start of a field; further in it is an ordinary character, as in
// ab"c. Inside quotes, delimiters and line feeds belong to the cell. A blank line between rows is
// a row with one empty cell, while blank lines at the end add no rows.
TEST(DelimitedTextTest, Parsing) {
    struct Case {
        const char* name;
        QString text;
        DelimitedTable expected;
    };
    const Case cases[] = {
        {"quoted delimiter", "a,\"b,c\",d", {{"a", "b,c", "d"}}},
        {"doubled quotes", "\"He said \"\"hi\"\"\"", {{"He said \"hi\""}}},
        {"text after closing quote", "\"ab\"c", {{"abc"}}},
        {"quote inside a field", "ab\"c", {{"ab\"c"}}},
        {"line feed inside quotes", "\"a\nb\",c\nd", {{"a\nb", "c"}, {"d"}}},
        {"CRLF and lone CR", "a,b\r\nc\rd", {{"a", "b"}, {"c"}, {"d"}}},
        {"trailing empty rows dropped, inner ones kept", "a\n\nb\n\n\n", {{"a"}, {""}, {"b"}}},
        {"two rows", "a,b\nc", {{"a", "b"}, {"c"}}},
        {"row ending in the delimiter", "a,b,\n", {{"a", "b", ""}}},
        {"empty text", "", {}},
        {"unterminated quote runs to the end", "\"a,b", {{"a,b"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDelimited(c.text, kComma), c.expected) << c.name;
    EXPECT_EQ(parseDelimited("a\tb,c", kTab), (DelimitedTable{{"a", "b,c"}}));
}

// A cell is quoted when it holds a quote, a line feed, a carriage return or the delimiter in use;
// a space is no reason. Rows are joined by a line feed, with none after the last.
TEST(DelimitedTextTest, Serialising) {
    EXPECT_EQ(serializeDelimited({{"He said \"hi\""}}, kComma), QStringLiteral("\"He said \"\"hi\"\"\""));
    EXPECT_EQ(serializeDelimited({{"a b", "x,y"}, {"line\nbreak", "cr\r"}}, kComma),
              QStringLiteral("a b,\"x,y\"\n\"line\nbreak\",\"cr\r\""));
    EXPECT_EQ(serializeDelimited({{"a\tb", "c"}}, kComma), QStringLiteral("a\tb,c"));
    EXPECT_EQ(serializeDelimited({{"a\tb", "c"}}, kTab), QStringLiteral("\"a\tb\"\tc"));
    EXPECT_EQ(serializeDelimited({}, kComma), QString());
    // What is written reads back as it was.
    const DelimitedTable table{{"id", "note"}, {"1", "says \"yes\", then\nno"}, {"2", ""}};
    EXPECT_EQ(parseDelimited(serializeDelimited(table, kComma), kComma), table);
}

TEST(DelimitedTextTest, JsonCells) {
    const std::pair<QJsonValue, const char*> cases[] = {
        {QJsonValue(true), "true"},     {QJsonValue(1), "1"},
        {QJsonValue(2.5), "2.5"},       {QJsonValue(0.1), "0.1"},
        {QJsonValue(), ""},             {QJsonValue(QJsonValue::Undefined), ""},
        {QJsonValue("x y"), "x y"},     {QJsonArray{1, 2}, "[1,2]"},
        {QJsonObject{{"b", 1}, {"a", "z"}}, "{\"a\":\"z\",\"b\":1}"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(stringifiedJSONValue(value), QString::fromUtf8(expected)) << expected;
    // Numbers as the parser keeps them: whole ones within 64 bits exact and without exponent.
    const QJsonArray parsed = QJsonDocument::fromJson(
        "[9007199254740993, -9223372036854775808, 1e17, 1234567890123456.0, 1e20, 1.5e300, -0.25]").array();
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would
    // print ...992. 1e17 is whole and fits in 64 bits, so it is written out; 1e20 does not fit and
    // keeps its exponent.
    const char* const printed[] = {"9007199254740993", "-9223372036854775808", "100000000000000000",
                                   "1234567890123456", "1e+20", "1.5e+300", "-0.25"};
    ASSERT_EQ(parsed.size(), qsizetype(std::size(printed)));
    for (qsizetype i = 0; i < parsed.size(); ++i)
        EXPECT_EQ(stringifiedJSONValue(parsed[i]), QString::fromUtf8(printed[i])) << printed[i];
    // The number is the column's position counted from 1, not a count of blanks: the second blank
    // is col_4.
    EXPECT_EQ(namedHeaders({"name", "", "age", ""}), (QStringList{"name", "col_2", "age", "col_4"}));
}

TEST(DelimitedTextTest, JsonAndTables) {
    struct Case {
        const char* name;
        QByteArray json;
        DelimitedTable table;
    };
    // Objects share one header made of the keys of all of them in sorted order, and a key an
    // object lacks gives an empty cell. Arrays of arrays get no header row.
    const Case toTable[] = {
        {"array of objects", R"([{"b":1,"a":2},{"c":3}])", {{"a", "b", "c"}, {"2", "1", ""}, {"", "", "3"}}},
        {"one object", R"({"name":"x","n":1})", {{"key", "value"}, {"n", "1"}, {"name", "x"}}},
        {"array of arrays", R"([[1,"a"],[true,null,[2]]])", {{"1", "a"}, {"true", "", "[2]"}}},
        {"empty array", "[]", {}},
        {"array of scalars", "[1,2]", {}},
    };
    for (const Case& c : toTable) {
        const auto table = jsonToTable(c.json);
        // Stops the test here, since reading through an empty optional below would be undefined.
        ASSERT_TRUE(table.has_value()) << c.name;
        EXPECT_EQ(*table, c.table) << c.name;
    }
    EXPECT_FALSE(jsonToTable("{not json").has_value());
    // A lone number gives no table either way.
    const auto number = jsonToTable("3");
    EXPECT_TRUE(!number || number->isEmpty());

    struct Back {
        const char* name;
        DelimitedTable table;
        QByteArray json;
    };
    // Rows become objects when a header with at least one name is followed by data; otherwise they
    // stay arrays. A short row is filled with empty strings, and a blank name among others becomes
    // col_ plus its position.
    const Back toJson[] = {
        {"named header, short row", {{"id", "", "name"}, {"1", "x"}}, R"([{"col_2":"x","id":"1","name":""}])"},
        {"single row", {{"a", "b"}}, R"([["a","b"]])"},
        {"blank header", {{"", ""}, {"1", "2"}}, R"([["",""],["1","2"]])"},
        {"extra cells dropped, later key wins", {{"k", "k"}, {"1", "2", "3"}}, R"([{"k":"2"}])"},
        {"empty", {}, "[]"},
    };
    for (const Back& c : toJson) {
        const QJsonValue value = tableToJson(c.table);
        // A result that is not an array becomes empty bytes, which match no case: even the empty
        // table expects [].
        const QByteArray compact = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                                   : QByteArray();
        EXPECT_EQ(compact, c.json) << c.name;
    }
}

} // namespace
} // namespace kelvane
