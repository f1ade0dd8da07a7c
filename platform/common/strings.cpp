// The game's texts: numbers to text and back, the few string operations it
// uses, and the exact forms of the runner's trace and dump.
#include "platform/common/internal.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Length of the leading number of text from position start: digits with an
// optional fraction (at least one digit in all) and an optional exponent.
size_t number_span(const std::string& text, size_t start)
{
    size_t i = start;
    size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) {
                ++j;
            }
            i = j;
        }
    }
    return i - start;
}

} // namespace

std::string number_to_text(float number)
{
    if (std::isnan(number)) {
        return "nan";
    }
    if (std::isinf(number)) {
        return number < 0 ? "-inf" : "inf";
    }
    if (number == 0) {
        return "0";
    }
    // A whole number of up to ten digits is written exactly as it is.
    if (std::fabs(number) < 1e10f && std::trunc(number) == number) {
        return std::to_string(static_cast<long long>(number));
    }
    // The shortest digits that read back as the same float (at most 9, within
    // the 10 significant digits the game allows), so 0.1 shows as .1 and not
    // as the float's binary noise.
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(number), std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on
    // a literal + std::string inlined here.
    std::string text = number < 0 ? "-" : "";
    if (exponent >= 10 || exponent < -10) {
        // Beyond ten digits before or after the point: mantissa and exponent.
        text += digits[0];
        if (digits.size() > 1) {
            text.append(".").append(digits, 1);
        }
        text.append(exponent < 0 ? "e-" : "e+").append(std::to_string(std::abs(exponent)));
    } else if (exponent < 0) {
        text.append(".").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
    } else if (digits.size() <= static_cast<size_t>(exponent) + 1) {
        text += digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        text += digits.substr(0, static_cast<size_t>(exponent) + 1) + "."
            + digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return text;
}

std::string string_mid(const std::string& text, int start, int count)
{
    // The characters from start to start + count - 1 that lie in the text.
    const long long length = static_cast<long long>(text.size());
    const long long first = std::max<long long>(start, 0);
    const long long last = std::min<long long>(static_cast<long long>(start) + count, length);
    if (first >= last) {
        return {};
    }
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first));
}

int string_length(const std::string& text)
{
    return text.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(text.size());
}

float string_to_number(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    const size_t sign = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const size_t span = number_span(text, i);
    if (span == 0) {
        return 0;
    }
    // Only digits, a point, an exponent and a sign reach strtod: no inf, nan or hex.
    const std::string number = text.substr(sign, i + span - sign);
    const double value = std::strtod(number.c_str(), nullptr);
    // Past the float range (from halfway between the largest float and 2^128) is infinite.
    const double limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(value) >= limit) {
        return value < 0 ? -INFINITY : INFINITY;
    }
    return static_cast<float>(value);
}

std::string exact_float_text(float value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string escape_bytes(const std::string& text, std::initializer_list<ByteEscape> named,
    const char* hex_prefix, HexCase hex_case)
{
    const char* hex = hex_case == HexCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const auto own
            = std::find_if(named.begin(), named.end(), [c](const ByteEscape& e) { return e.byte == c; });
        if (own != named.end()) {
            escaped += own->escape;
        } else if (byte < 0x20 || byte > 0x7e) {
            escaped += hex_prefix;
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}
