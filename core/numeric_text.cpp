#include "core/numeric_text.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "core/charconv_standin.h"

namespace keldora {

namespace {

// The two floating-point conversions everything here is built on.
std::from_chars_result readDouble(const char* first, const char* last, double& value)
{
#if KELDORA_STD_FLOAT_CHARCONV
    return std::from_chars(first, last, value);
#else
    return standin::fromChars(first, last, value);
#endif
}

std::to_chars_result writeScientific(char* first, char* last, double value, int precision)
{
#if KELDORA_STD_FLOAT_CHARCONV
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#else
    return standin::toCharsScientific(first, last, value, precision);
#endif
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where a decimal number stands in a text: its magnitude (everything after
// the sign) is text[first, last).
struct NumberSpan {
    std::size_t first = 0;
    std::size_t last = 0;
    bool negative = false;
};

// Finds the longest [sign] digits [. digits] [E [sign] digits] from `i` on.
// The lenient reading steps over blanks anywhere; the strict one never does.
template <bool SkipBlanks>
std::optional<NumberSpan> scanNumber(std::string_view text, std::size_t i)
{
    const std::size_t n = text.size();
    std::size_t last = i;
    const auto skip = [&] {
        if constexpr (SkipBlanks)
            while (i < n && isBlank(text[i]))
                ++i;
    };
    const auto accept = [&] {
        ++i;
        last = i;
        skip();
    };

    skip();
    NumberSpan span;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        span.negative = text[i] == '-';
        accept();
    }
    span.first = i;
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++digits)
        accept();
    if (i < n && text[i] == '.') {
        accept();
        for (; i < n && isDigit(text[i]); ++digits)
            accept();
    }
    if (digits == 0)
        return std::nullopt;
    span.last = last;

    // An exponent marker counts only with at least one digit after it: "1E+" reads 1.
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        accept();
        if (i < n && (text[i] == '+' || text[i] == '-'))
            accept();
        if (i < n && isDigit(text[i])) {
            while (i < n && isDigit(text[i]))
                accept();
            span.last = last;
        }
    }
    return span;
}

// from_chars reports underflow and overflow alike; the decimal exponent of the
// leading digit tells them apart (only a huge number can overflow).
bool overflows(std::string_view magnitude)
{
    std::size_t i = 0;
    long long wholeDigits = 0;    // integer digits from the first non-zero one on
    long long fractionZeros = 0;  // zeros after the point before the first non-zero digit
    bool inFraction = false;
    bool seenNonZero = false;
    for (; i < magnitude.size() && magnitude[i] != 'E' && magnitude[i] != 'e'; ++i) {
        const char c = magnitude[i];
        if (c == '.')
            inFraction = true;
        else if (!inFraction && (seenNonZero || c != '0'))
            ++wholeDigits;
        else if (inFraction && !seenNonZero && c == '0')
            ++fractionZeros;
        seenNonZero |= c != '0' && c != '.';
    }
    if (!seenNonZero)
        return false;
    const long long leading = wholeDigits > 0 ? wholeDigits - 1 : -(fractionZeros + 1);

    long long exponent = 0;
    bool negativeExponent = false;
    if (i < magnitude.size()) {
        ++i;
        if (i < magnitude.size() && (magnitude[i] == '+' || magnitude[i] == '-'))
            negativeExponent = magnitude[i++] == '-';
        for (; i < magnitude.size(); ++i)
            if (exponent < 1'000'000'000'000)  // saturate: any such exponent is out of range anyway
                exponent = exponent * 10 + (magnitude[i] - '0');
    }
    return leading + (negativeExponent ? -exponent : exponent) > 0;
}

std::optional<double> readMagnitude(std::string_view magnitude, bool negative)
{
    double value = 0;
    const auto [ptr, ec] = readDouble(magnitude.data(), magnitude.data() + magnitude.size(), value);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        if (overflows(magnitude))
            return std::nullopt;
        value = 0;  // too small for a subnormal: rounds to zero, keeping the sign
    }
    return negative ? -value : value;
}

// "&H1F", "&O17": the digits of that base that follow, blanks stepped over.
std::optional<double> readRadix(std::string_view text, std::size_t i, int base)
{
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c))
            continue;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= base)
            break;
        if (value <= 0xFFFF'FFFFu)  // past 32 bits it can only stay too large
            value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (value <= 0xFFFFu)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    if (value <= 0xFFFF'FFFFu)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return std::nullopt;
}

// Index of the next non-blank character at or after i.
std::size_t skipBlanks(std::string_view text, std::size_t i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

}  // namespace

std::optional<double> valueOfText(std::string_view text)
{
    const std::size_t start = skipBlanks(text, 0);
    if (start < text.size() && text[start] == '&') {
        const std::size_t letter = skipBlanks(text, start + 1);
        if (letter < text.size()) {
            const char c = text[letter];
            if (c == 'H' || c == 'h')
                return readRadix(text, letter + 1, 16);
            if (c == 'O' || c == 'o')
                return readRadix(text, letter + 1, 8);
        }
        return 0.0;
    }

    // Most texts have no blank inside their number: from_chars reads them in
    // one pass, as its grammar is ours once a digit or point comes first. A
    // blank within three characters of where it stopped ("1 2", "1E 3",
    // "- 2") may continue the number, and a range error needs the sign of the
    // exponent; both take the full scan below.
    std::size_t digits = start;
    bool negative = false;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-'))
        negative = text[digits++] == '-';
    if (digits < text.size() && (isDigit(text[digits]) || text[digits] == '.')) {
        double value = 0;
        const char* end = text.data() + text.size();
        const auto [stop, ec] = readDouble(text.data() + digits, end, value);
        const char* next = ec == std::errc() ? stop : text.data() + digits;
        bool blankNear = false;
        for (const char* p = next; p < end && p < next + 3; ++p)
            blankNear |= isBlank(*p);
        if (!blankNear && ec == std::errc())
            return negative ? -value : value;
        if (!blankNear && ec == std::errc::invalid_argument)
            return 0.0;
    } else if (digits == start || (digits < text.size() && !isBlank(text[digits]))) {
        return 0.0;  // no digit, point or blank where a number would start
    }

    const std::optional<NumberSpan> span = scanNumber<true>(text, start);
    if (!span)
        return 0.0;
    const std::string_view magnitude = text.substr(span->first, span->last - span->first);
    bool hasBlanks = false;
    for (const char c : magnitude)
        hasBlanks |= isBlank(c);
    if (!hasBlanks)
        return readMagnitude(magnitude, span->negative);

    std::string compact;
    compact.reserve(magnitude.size());
    for (const char c : magnitude)
        if (!isBlank(c))
            compact.push_back(c);
    return readMagnitude(compact, span->negative);
}

std::string textOfNumber(double value)
{
    if (value == 0)
        return "0";

    // One correctly rounded conversion to 15 significant digits,
    // "[-]d.ddddddddddddddde[+-]XX", then the digits are laid out by %G's rule.
    char scientific[32];
    const auto converted = writeScientific(scientific, scientific + sizeof scientific, value, 14);
    const bool negative = scientific[0] == '-';
    const char* p = scientific + (negative ? 1 : 0);

    char digits[15];
    digits[0] = p[0];
    for (int k = 1; k < 15; ++k)
        digits[k] = p[k + 1];
    int count = 15;
    while (count > 1 && digits[count - 1] == '0')
        --count;

    const char* e = p + 17;  // just after 'e'
    const bool negativeExponent = *e == '-';
    int exponent = 0;
    for (++e; e < converted.ptr; ++e)
        exponent = exponent * 10 + (*e - '0');
    if (negativeExponent)
        exponent = -exponent;

    std::string text;
    text.reserve(24);
    if (negative)
        text.push_back('-');
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            text.append("0.");
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text.append(digits, static_cast<std::size_t>(count));
        } else {
            const int whole = exponent + 1;
            for (int k = 0; k < whole; ++k)
                text.push_back(k < count ? digits[k] : '0');
            if (count > whole) {
                text.push_back('.');
                text.append(digits + whole, static_cast<std::size_t>(count - whole));
            }
        }
        return text;
    }

    text.push_back(digits[0]);
    if (count > 1) {
        text.push_back('.');
        text.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    text.push_back('E');
    text.push_back(negativeExponent ? '-' : '+');
    const int magnitude = negativeExponent ? -exponent : exponent;
    if (magnitude < 10)
        text.push_back('0');
    char exponentDigits[8];
    const auto written = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, magnitude);
    text.append(exponentDigits, written.ptr);
    return text;
}

std::string textOfInteger(std::int32_t value)
{
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::optional<double> numberOfText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const std::optional<NumberSpan> span = scanNumber<false>(text, 0);
    if (!span || span->last != text.size())
        return std::nullopt;
    return readMagnitude(text.substr(span->first), span->negative);
}

}  // namespace keldora
