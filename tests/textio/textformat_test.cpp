/*
 * Tests the delimited-text layer. splitLine and joinLine turn lines into lists of values and back
 * again. fieldText and parseFieldText convert stored field values to text and back, following the
 * rules of each field type. Other helpers check UTF-8, name the companion .mem file and track
 * which fields are selected. Most tests loop over a table of cases, so adding a case means adding
 * one more row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "textio/TextFormat.h"

using namespace arvo;
using namespace arvo::textio;
using store::FieldDef;
using store::FieldType;

namespace {

using Values = std::vector<std::string>;

// Unquoted values lose their spaces and tabs, while quoted values keep their inner padding; inside
// quotes a doubled quote reads as one quote, and quotes inside an unquoted value stay as text.
TEST(TextFormat, SplitsTrimsAndUnquotes) {
    struct Case {
        const char* line;
        Values values;
    } cases[] = {
        {"", {""}},
        {"a,b", {"a", "b"}},
        {",,", {"", "", ""}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"  \"  padded  \"  ,\t x \t", {"  padded  ", "x"}},
        {"\"say \"\"hi\"\"\",\"\"", {"say \"hi\"", ""}},
        {"\"\"\"\"", {"\""}},
        {"bare \"word\" kept,2", {"bare \"word\" kept", "2"}},
        {"\"a\"b\"c\"", {"a\"b\"c"}},  // single quotes inside stay
        {"\"12\",\"\",\"True\"", {"12", "", "True"}},
    };
    // The empty line gives one empty value rather than none, so every split gives at least one
    // value.
    for (const Case& c : cases) EXPECT_EQ(splitLine(c.line, ','), c.values) << c.line;
}

TEST(TextFormat, RefusesLinesThatCannotBeSplit) {
    struct Case {
        const char* line;
        std::size_t value;  // 0-based value where the trouble starts
    } cases[] = {
        {"\"open", 0},
        {"a,\"b,c", 1},
        {"\"ok\",\"x\"y", 1},  // text after the closing quote
        {"1,2,\"3\"\"", 2},
    };
    // In the last case the trailing doubled quote reads as an escaped quote, which leaves the
    // third value unclosed, so index 2 is reported.
    for (const Case& c : cases) {
        try {
            splitLine(c.line, ',');
            ADD_FAILURE() << "accepted " << c.line;
        } catch (const LineError& e) {
            EXPECT_EQ(e.valueIndex(), c.value) << c.line;
        }
    }
}

TEST(TextFormat, JoinedValuesSplitBackUnchanged) {
    // Each value here only survives if it is quoted: a delimiter, quotes, edge padding that
    // splitting would trim, or an empty string.
    const Values tricky{"plain", "", "with,comma", "\"quoted\"", "  lead and trail  ", "tab\tinside", "\"", "ünïcødé €"};
    for (char delimiter : {',', '\t', ';'}) EXPECT_EQ(splitLine(joinLine(tricky, delimiter), delimiter), tricky);
    // An empty value is written as a pair of quotes, and a quote inside a value is doubled.
    EXPECT_EQ(joinLine({"a\"b", ""}, ','), "\"a\"\"b\",\"\"");
}

// Builds a field named F with a default size of 0; the round-trip test passes 30 so that its Alpha
// texts fit.
FieldDef field(FieldType t, int size = 0) { return {"F", "", t, size}; }

// Each row checks both directions: the stored value formats to the text, and the text parses back
// to an equal value. Money is held as an integer in ten-thousandths, so 125000 gives 12.5 and -1
// gives -0.0001. A timestamp with no time prints as a date only, and a nonzero seventh argument
// adds milliseconds.
TEST(TextFormat, FieldTextFormsReadBack) {
    struct Case {
        FieldType type;
        db::Value stored;
        const char* text;
    } cases[] = {
        {FieldType::Number, 12345678901234.0, "12345678901234"},
        {FieldType::Number, 0.1, "0.1"},
        {FieldType::Number, -2.5, "-2.5"},
        {FieldType::Money, std::int64_t(125000), "12.5"},
        {FieldType::Money, std::int64_t(-1), "-0.0001"},
        {FieldType::Money, std::int64_t(30000), "3"},
        {FieldType::Long, std::int64_t(-42), "-42"},
        {FieldType::Logical, std::int64_t(1), "True"},
        {FieldType::Logical, std::int64_t(0), "False"},
        {FieldType::Timestamp, makeTimestamp(2024, 2, 29), "2024-02-29"},
        {FieldType::Timestamp, makeTimestamp(1999, 12, 31, 23, 5, 9), "1999-12-31 23:05:09"},
        {FieldType::Timestamp, makeTimestamp(2001, 1, 2, 3, 4, 5, 6), "2001-01-02 03:04:05.006"},
        {FieldType::Alpha, std::string("x, \"y\""), "x, \"y\""},
        {FieldType::Alpha, db::Value(), ""},
    };
    for (const Case& c : cases) {
        FieldDef f = field(c.type, 30);
        EXPECT_EQ(fieldText(f, c.stored), c.text);
        EXPECT_EQ(parseFieldText(f, c.text), c.stored) << c.text;
    }
}

// Parsing also accepts forms that fieldText never writes: month/day/year with a 12-hour clock,
// lowercase logicals, exponents and a leading plus sign. For money, 1.5E3 is 1500 times 10000,
// which gives 15000000.
TEST(TextFormat, ReadsOlderFormsAndRefusesGarbage) {
    EXPECT_EQ(parseFieldText(field(FieldType::Timestamp), "3/7/2019 1:02:03 PM"),
              db::Value(makeTimestamp(2019, 3, 7, 13, 2, 3)));
    EXPECT_EQ(parseFieldText(field(FieldType::Logical), "false"), db::Value(std::int64_t(0)));
    EXPECT_EQ(parseFieldText(field(FieldType::Money), "1.5E3"), db::Value(std::int64_t(15000000)));
    EXPECT_EQ(parseFieldText(field(FieldType::Number), "+7"), db::Value(7.0));

    struct Bad {
        FieldType type;
        const char* text;
    } bad[] = {
        {FieldType::Number, "1,000"}, {FieldType::Number, "abc"},   {FieldType::Number, "nan"},
        {FieldType::Number, "1e999"}, {FieldType::Money, "$5"},     {FieldType::Money, "1.2.3"},
        {FieldType::Long, "1.5"},     {FieldType::Long, "99999999999"}, {FieldType::Short, "40000"},
        {FieldType::Logical, "maybe"}, {FieldType::Timestamp, "2024-13-01"}, {FieldType::Timestamp, "yesterday"},
        {FieldType::Number, "+-1"},
    };
    // Each bad row must throw ValueError. The rows cover separators, currency signs, non-finite or
    // out-of-range numbers, fractions for Long, values past the Long or Short range, and
    // impossible dates.
    for (const Bad& b : bad) EXPECT_THROW(parseFieldText(field(b.type), b.text), ValueError) << b.text;

    // Eleven characters in a five-character Alpha field raise FieldSizeError, and the message must
    // name both the field and its size.
    try {
        parseFieldText(FieldDef{"City", "", FieldType::Alpha, 5}, "Springfield");
        ADD_FAILURE();
    } catch (const store::FieldSizeError& e) {
        EXPECT_NE(std::string(e.what()).find("City"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find('5'), std::string::npos);
    }
}

// Text that fails UTF-8 validation is converted to UTF-8 by toUtf8, while valid UTF-8 comes back
// unchanged.
TEST(TextFormat, NonUtf8IsReadAsWindows1252) {
    EXPECT_TRUE(isValidUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(isValidUtf8("Caf\xE9"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
    EXPECT_EQ(toUtf8("Caf\xE9 \x80 \x93x\x94"), "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
    EXPECT_EQ(toUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9");
}

TEST(TextFormat, CompanionFileAndSelection) {
    // The last extension is replaced by .mem, or .mem is appended when the name has no extension.
    EXPECT_EQ(companionFile("/d/list.txt"), std::filesystem::path("/d/list.mem"));
    EXPECT_EQ(companionFile("/d/a.b.csv"), std::filesystem::path("/d/a.b.mem"));
    EXPECT_EQ(companionFile("/d/noext"), std::filesystem::path("/d/noext.mem"));

    // A selection with nothing added selects every field. Adding 3 sets Fields to 8, and adding 51
    // sets Fields2 to 1 << 19, which is bit 51 - 32.
    FieldSelection s;
    EXPECT_TRUE(s.selects(40));
    s.add(3);
    s.add(51);
    EXPECT_EQ(s.Fields, 8u);
    EXPECT_EQ(s.Fields2, 1u << 19);
    EXPECT_TRUE(s.selects(51));
    EXPECT_FALSE(s.selects(4));
}

// Generated malformed lines: the splitter either gives values or throws
// LineError, never anything else; a line with an odd number of quotes is
// always refused.
TEST(TextFormat, FuzzedLinesNeverCrashTheSplitter) {
    std::mt19937 rng(20240607);
    // Quotes, commas and spaces each appear twice in the alphabet, so they are drawn more often
    // than the other characters.
    const std::string alphabet = "\"\",,  \t\r\x01\xFF\xC3\xA9" "ab1";
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        std::size_t len = rng() % 40;
        for (std::size_t i = 0; i < len; ++i) line += alphabet[rng() % alphabet.size()];
        std::size_t quotes = std::count(line.begin(), line.end(), '"');
        try {
            Values v = splitLine(line, ',');
            EXPECT_EQ(quotes % 2, 0u) << line;
            EXPECT_GE(v.size(), 1u);
            EXPECT_EQ(splitLine(joinLine(v, ','), ','), v) << line;
        } catch (const LineError& e) {
            // A line with n commas has at most n + 1 values, so a reported 0-based index can be at
            // most n.
            EXPECT_LE(e.valueIndex(), static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')));
        }
    }
}

}  // namespace
