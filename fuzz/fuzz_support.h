#pragma once

// What the fuzz targets share: a check that stops the run on a broken
// property, and plain reference readings to hold the core's answers against.
// The references lean on the C library (strtod, snprintf), not on <charconv>,
// which the core itself uses, so the two do not share a mistake.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// Abort the run, so that libFuzzer keeps the input that broke the property.
#define KELDORA_CHECK(condition)                                                                 \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE_NAME__,     \
                         __LINE__);                                                              \
            __builtin_trap();                                                                    \
        }                                                                                        \
    } while (0)

namespace fuzzsupport {

// Above this length the references are skipped: strtod need not be linear,
// and long inputs are there to show that the core is.
inline constexpr std::size_t kReferenceLimit = 1 << 16;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline std::string withoutBlanks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
        if (!isBlank(c))
            result.push_back(c);
    return result;
}

inline std::uint64_t bitsOf(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Same presence and, when present, the same bits: -0 and 0 differ.
inline bool sameReading(std::optional<double> a, std::optional<double> b)
{
    return a.has_value() == b.has_value() && (!a || bitsOf(*a) == bitsOf(*b));
}

// Length of the longest [sign] digits [. digits] [E [sign] digits] at the
// start of `text`, with at least one mantissa digit; 0 when there is none.
// An exponent marker without a digit after it is not part of the number.
inline std::size_t decimalPrefixLength(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// The double nearest to a decimal that decimalPrefixLength accepted whole;
// nothing when it lies beyond the double range.
inline std::optional<double> nearestDouble(std::string_view decimal)
{
    const std::string copy(decimal);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    KELDORA_CHECK(end == copy.c_str() + copy.size());  // the reference itself must agree on the grammar
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

// The lenient reading, written from its rules: blanks count nowhere; "&H"
// and "&O" take the digits of their base that follow as signed 16 bits when
// they fit, else signed 32 bits, else nothing; otherwise the leading decimal,
// or 0 when there is none.
inline std::optional<double> referenceLenient(std::string_view text)
{
    const std::string compact = withoutBlanks(text);
    if (!compact.empty() && compact[0] == '&') {
        if (compact.size() < 2)
            return 0.0;
        const char letter = compact[1];
        int base = 0;
        if (letter == 'H' || letter == 'h')
            base = 16;
        else if (letter == 'O' || letter == 'o')
            base = 8;
        else
            return 0.0;
        std::uint64_t value = 0;
        for (std::size_t i = 2; i < compact.size(); ++i) {
            const char c = compact[i];
            const char* const digits = "0123456789abcdef";
            const char* found = c == '\0' ? nullptr : std::strchr(digits, c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
            if (!found || found - digits >= base)
                break;
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(found - digits);
            if (value > 0xFFFF'FFFFu)
                return std::nullopt;  // more digits only make it larger
        }
        if (value <= 0xFFFFu)
            return value >= 0x8000u ? static_cast<double>(value) - 65536.0 : static_cast<double>(value);
        return value >= 0x8000'0000u ? static_cast<double>(value) - 4294967296.0 : static_cast<double>(value);
    }
    const std::size_t length = decimalPrefixLength(compact);
    if (length == 0)
        return 0.0;
    return nearestDouble(std::string_view(compact).substr(0, length));
}

// The strict reading, written from its rules: spaces around are allowed,
// the rest must be one decimal number in the double range.
inline std::optional<double> referenceStrict(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (decimalPrefixLength(text) != text.size())
        return std::nullopt;
    return nearestDouble(text);
}

// C's "%.15G" in the C locale, which a libFuzzer process never leaves.
inline std::string percentG15(double x)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.15G", x);
    KELDORA_CHECK(length > 0 && length < static_cast<int>(sizeof buffer));
    return std::string(buffer, static_cast<std::size_t>(length));
}

// -?[0-9]+(\.[0-9]+)? with no zero ending the digits after a point.
inline bool isPlainForm(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    const std::size_t whole = i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    if (i == whole)
        return false;
    if (i == t.size())
        return true;
    if (t[i] != '.')
        return false;
    const std::size_t fraction = ++i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    return i == t.size() && i > fraction && t.back() != '0';
}

// -?[1-9](\.[0-9]*[1-9])?E[+-][0-9]{2,3}
inline bool isExponentForm(std::string_view t)
{
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-')
        ++i;
    if (i >= t.size() || t[i] < '1' || t[i] > '9')
        return false;
    ++i;
    if (i < t.size() && t[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        if (i == fraction || t[i - 1] == '0')
            return false;
    }
    if (i + 1 >= t.size() || t[i] != 'E' || (t[i + 1] != '+' && t[i + 1] != '-'))
        return false;
    i += 2;
    const std::size_t exponent = i;
    while (i < t.size() && isDigit(t[i]))
        ++i;
    return i == t.size() && i - exponent >= 2 && i - exponent <= 3;
}

inline bool isShownForm(std::string_view t)
{
    return t.size() <= 24 && (isPlainForm(t) || isExponentForm(t));
}

}  // namespace fuzzsupport
