// Numbers as text and back, and the string operations the level loader uses.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

// The expected form drops a leading zero before the point and any trailing zeros, writes negative
// zero as plain "0", keeps whole numbers up to 1234567936 in plain digits, switches to a signed
// exponent of at least two digits by 1e10, and spells out inf, -inf and nan.
TEST(NumberToText, WritesTheGamesNumberForm)
{
    const struct {
        float number;
        const char* text;
    } cases[] = {
        { 0, "0" },
        { -0.0f, "0" },
        { 0.25f, ".25" },
        { 2.5f, "2.5" },
        { 2.50f, "2.5" },
        { 1000, "1000" },
        { -0.5f, "-.5" },
        { 16, "16" },
        { -7, "-7" },
        { 0.1f, ".1" },
        { 0.4f, ".4" },
        { 1.1f, "1.1" },
        { 100.25f, "100.25" },
        { 0.001f, ".001" },
        { 1234567936.0f, "1234567936" },
        { 16777216.0f, "16777216" },
        { 1e10f, "1e+10" },
        { 1.5e12f, "1.5e+12" },
        { 1e-12f, "1e-12" },
        { INFINITY, "inf" },
        { -INFINITY, "-inf" },
        { NAN, "nan" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number_to_text(c.number), c.text) << "for " << c.number;
    }
}

TEST(NumberToText, ReadsBackAsTheSameFloat)
{
    // These reach both ends of the float range (largest finite, smallest normal, smallest
    // subnormal) and values needing many digits, so the text must carry enough digits to read back
    // exactly.
    const float numbers[] = { 0.1f, 0.2f, 0.3f, 1.0f / 3, 2.0f / 3, 123.456f, -9.87654f, 3.4028235e38f,
        1.17549435e-38f, 1e-45f, 99999.99f, 1e9f + 64, -4.2e-7f };
    for (const float number : numbers) {
        const std::string text = number_to_text(number);
        EXPECT_EQ(string_to_number(text), number) << text;
        // None of these numbers has a zero digit just before its point, so any "0." in the text
        // could only be a kept leading zero.
        EXPECT_EQ(text.find("0."), std::string::npos) << text;
    }
}

// The expected reading skips leading spaces and tabs and takes the longest decimal prefix. A sign
// must touch its digits. An incomplete exponent such as "1e+" is ignored. No digits at the start
// gives 0, and inf, nan and hex are not recognised. Underflow gives 0 and overflow gives a signed
// infinity.
TEST(StringToNumber, ReadsTheLeadingNumberOnly)
{
    const struct {
        const char* text;
        float number;
    } cases[] = {
        { "16", 16 },
        { " 16", 16 },
        { "\t 12", 12 },
        { "16abc", 16 },
        { "16 17", 16 },
        { "16.9", 16.9f },
        { "-2.5e1x", -25 },
        { "+.5", 0.5f },
        { "5.", 5 },
        { "1e", 1 },
        { "1e+", 1 },
        { "2E2", 200 },
        { "", 0 },
        { ".", 0 },
        { "-", 0 },
        { "- 5", 0 },
        { "abc", 0 },
        { "x16", 0 },
        { "inf", 0 },
        { "nan", 0 },
        { "infinity", 0 },
        { "0x1A", 0 },
        { "1e-50", 0 },
        { "3.4028235e38", FLT_MAX },
        { "1e39", INFINITY },
        { "-1e39", -INFINITY },
        { "1e400", INFINITY },
        { "16\r", 16 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(string_to_number(c.text), c.number) << "for \"" << c.text << "\"";
    }
}

TEST(StringToNumber, NarrowsFromDoubleToTheNearestFloat)
{
    // Halfway between the largest float and 2^128 and beyond is infinite;
    // just below it rounds to the largest float.
    EXPECT_EQ(string_to_number("3.40282356e38"), FLT_MAX);
    // Both the positive and the negative side must round away to infinity here.
    EXPECT_EQ(string_to_number("3.4028236e38"), INFINITY);
    EXPECT_EQ(string_to_number("-3.4028236e38"), -INFINITY);
    // Reading through double and then narrowing must still give exactly the float literal.
    EXPECT_EQ(string_to_number("0.1"), 0.1f);
    // 16777217 is 2^24 + 1, exactly halfway between the floats 16777216 and 16777218;
    // round-half-to-even picks 16777216.
    EXPECT_EQ(string_to_number("16777217"), 16777216.0f);
}

// A negative start uses up part of the count before the text begins, so (-2, 3) leaves one
// character, "a". A start at or past the end, or a count of zero or less, gives "". The extreme
// ints require that start plus count never overflow: INT_MIN + INT_MAX is -1, so nothing is taken.
TEST(StringMid, TakesCharactersFromAZeroBasedStartClippedToTheText)
{
    const struct {
        const char* text;
        int start;
        int count;
        const char* part;
    } cases[] = {
        { "abcdef", 0, 1, "a" },
        { "abcdef", 2, 3, "cde" },
        { "abcdef", 5, 1, "f" },
        { "abcdef", 5, 10, "f" },
        { "abcdef", 6, 1, "" },
        { "abcdef", 100, 1, "" },
        { "abcdef", -2, 3, "a" },
        { "abcdef", -5, 2, "" },
        { "abcdef", 1, 0, "" },
        { "abcdef", 1, -3, "" },
        { "abcdef", 2147483647, 2147483647, "" },
        { "abcdef", -2147483647 - 1, 2147483647, "" },
        { "abcdef", -3, 2147483647, "abcdef" },
        { "", 0, 1, "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(string_mid(c.text, c.start, c.count), c.part)
            << "mid(\"" << c.text << "\", " << c.start << ", " << c.count << ")";
    }
}

// The length is the byte count of the whole string, so an embedded zero byte or carriage return is
// counted rather than ending it.
TEST(StringLength, CountsBytes)
{
    EXPECT_EQ(string_length(""), 0);
    EXPECT_EQ(string_length("16"), 2);
    EXPECT_EQ(string_length(std::string("a\0b\r", 4)), 4);
    EXPECT_EQ(string_length(std::string(1022, ' ')), 1022);
}
