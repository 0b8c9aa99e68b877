#pragma once

// Generated inputs to the core, drawn by a fixed-seed generator in
// whole-number arithmetic only, so that every build draws the same ones:
// texts a user might type or that sit at the edges of what reads, and
// doubles whose 15-digit text hangs on its last rounding.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/numeric_text.h"

namespace keldora::inputs {

// std::bit_cast, which emscripten's libc++ lacks.
inline double doubleOfBits(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

inline std::uint64_t bitsOfDouble(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// splitmix64: small, and the same on every platform.
class Draw {
public:
    explicit Draw(std::uint64_t seed = 20261218) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    char digit() { return static_cast<char>('0' + below(10)); }

private:
    std::uint64_t state_;
};

inline std::string decimal(std::uint64_t n)
{
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}

// Decimal digits times a small factor, most significant first.
inline void multiplyDigits(std::string& digits, int factor)
{
    int carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int product = (*it - '0') * factor + carry;
        *it = static_cast<char>('0' + product % 10);
        carry = product / 10;
    }
    while (carry > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
        carry /= 10;
    }
}

// The exact decimal text of the point halfway between a double and the next
// one up, which a reader must round to the even of the two; nudged a little
// above or below it now and then.
inline std::string halfwayText(Draw& draw)
{
    const std::uint64_t fraction = (draw.next() & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int exponent = draw.below(260) - 160;  // of the last bit of the halfway point
    std::string digits = decimal(2 * fraction + 1);
    for (int k = 0; k < exponent; ++k)
        multiplyDigits(digits, 2);
    std::size_t pointFromRight = 0;
    for (int k = 0; k < -exponent; ++k) {
        multiplyDigits(digits, 5);
        ++pointFromRight;
    }
    if (pointFromRight >= digits.size())
        digits.insert(0, pointFromRight - digits.size() + 1, '0');
    if (pointFromRight > 0)
        digits.insert(digits.size() - pointFromRight, 1, '.');
    else if (draw.chance(50))
        digits.push_back('.');
    switch (draw.below(4)) {
    case 0:
        digits += "000000000000000000001";  // just above
        break;
    case 1:
        if (pointFromRight > 0 && digits.back() == '5') {
            digits.back() = '4';  // just below
            digits += "99999999999999999999";
        }
        break;
    default:
        break;  // the tie itself
    }
    return digits;
}

inline std::string exponentText(Draw& draw)
{
    std::string text(1, draw.chance(50) ? 'E' : 'e');
    const int sign = draw.below(3);
    if (sign > 0)
        text.push_back(sign == 1 ? '+' : '-');
    const int size = draw.below(10);
    if (size < 6)
        text += decimal(static_cast<std::uint64_t>(draw.below(10)));
    else if (size < 9)
        text += decimal(static_cast<std::uint64_t>(draw.below(420)));
    else
        text += decimal(draw.next() % 100000000000u);
    return text;
}

// A text a user might type, or something near the edges of what reads.
inline std::string typedText(Draw& draw)
{
    std::string text;
    switch (draw.below(16)) {
    case 0:
    case 1: {
        // Numbers as the program shows them.
        const double x = doubleOfBits(draw.next() & 0x7FEF'FFFF'FFFF'FFFFu);
        text = textOfNumber(draw.chance(50) ? -x : x);
        break;
    }
    case 2: {
        static constexpr const char* kRadixDigits = "0123456789abcdefABCDEFG ";
        text = draw.chance(50) ? "&H" : (draw.chance(50) ? "&O" : "&h");
        for (int k = draw.below(20); k > 0; --k)
            text.push_back(kRadixDigits[draw.below(24)]);
        break;
    }
    case 3: {
        // About the largest double and the smallest subnormal, and about their tie points.
        static constexpr const char* kEdges[] = {"1.797693134862315", "1.7976931348623157", "1.797693134862315807",
                                                 "4.940656458412465", "2.470328229206232", "2.4703282292062327",
                                                 "2.2250738585072014", "1", "9.99999999999999"};
        static constexpr const char* kEdgeExponents[] = {"E308", "E+308", "E-324", "E-323", "E-308", "E309", "E-325"};
        text = kEdges[draw.below(9)];
        for (int k = draw.below(6); k > 0; --k)
            text.push_back(draw.digit());
        text += kEdgeExponents[draw.below(7)];
        break;
    }
    case 4:
        text = halfwayText(draw);
        break;
    case 5: {
        // Long digit strings, read over all their digits.
        const int length = 18 + draw.below(draw.chance(20) ? 800 : 40);
        const int point = draw.below(length + 1);
        for (int k = 0; k < length; ++k) {
            if (k == point)
                text.push_back('.');
            text.push_back(draw.chance(10) ? '0' : draw.digit());
        }
        if (draw.chance(50))
            text += exponentText(draw);
        break;
    }
    case 6:
    case 7: {
        // Anything from the characters that matter.
        static constexpr std::string_view kAlphabet = " \t\n\r0123456789..++--eEdD&HhOo,x";
        for (int k = draw.below(12); k > 0; --k)
            text.push_back(kAlphabet[static_cast<std::size_t>(draw.below(static_cast<int>(kAlphabet.size())))]);
        break;
    }
    default: {
        // [sign] digits [. digits] [E [sign] digits] [suffix]
        const int sign = draw.below(4);
        if (sign > 1)
            text.push_back(sign == 2 ? '-' : '+');
        for (int k = draw.below(draw.chance(80) ? 6 : 20); k > 0; --k)
            text.push_back(draw.digit());
        if (draw.chance(50)) {
            text.push_back('.');
            for (int k = draw.below(draw.chance(80) ? 6 : 20); k > 0; --k)
                text.push_back(draw.digit());
        }
        if (draw.chance(40))
            text += exponentText(draw);
        static constexpr const char* kSuffixes[] = {"", "", "", "", " A", "x", ",5", ".", "E", "e+", "\u00a01"};
        text += kSuffixes[draw.below(11)];
        break;
    }
    }
    // Blanks and spaces where they may or may not belong.
    static constexpr const char kBlanks[] = {' ', ' ', '\t', '\n'};
    for (int k = draw.chance(75) ? 0 : draw.below(4); k > 0; --k) {
        // One draw per statement: the order in which arguments are evaluated differs between compilers.
        const auto where = static_cast<std::size_t>(draw.below(static_cast<int>(text.size()) + 1));
        text.insert(where, 1, kBlanks[draw.below(4)]);
    }
    return text;
}

// Doubles whose 15-digit text is decided by its last rounding: exact ties,
// neighbours of powers of ten, carries into a new digit, subnormals.
inline double shownNumber(Draw& draw)
{
    switch (draw.below(8)) {
    case 0:
    case 1:
        return doubleOfBits(draw.next() & 0xFFEF'FFFF'FFFF'FFFFu);  // any finite one
    case 2: {
        // 16 digits ending in 5: a tie at 15 significant digits, halved or not.
        const std::uint64_t tie = (100000000000000 + draw.next() % 800000000000000) * 10 + 5;
        const double x = static_cast<double>(tie);
        return draw.chance(50) ? x : x / 2;
    }
    case 3:
    case 4: {
        // 10^k, 9.99999999999999950...E+k and their neighbours a few ulps away.
        std::string text = draw.chance(50) ? "1E" : "9.999999999999995E";
        text.append(draw.chance(50) ? "-" : "").append(decimal(static_cast<std::uint64_t>(draw.below(308))));
        const std::uint64_t bits = bitsOfDouble(valueOfText(text).value_or(1.0));
        return doubleOfBits(bits + static_cast<std::uint64_t>(draw.below(7)) - 3);
    }
    case 5: {
        const std::uint64_t bits = draw.next();
        return doubleOfBits(bits >> draw.below(64) & 0x000F'FFFF'FFFF'FFFFu);  // subnormal
    }
    default: {
        // Short decimals as a user types them, read back.
        std::string text = decimal(draw.next() % 1000000);
        text.append(".").append(decimal(draw.next() % 10000)).append(draw.chance(50) ? "E-" : "E");
        text.append(decimal(static_cast<std::uint64_t>(draw.below(320))));
        return valueOfText(text).value_or(1.0);
    }
    }
}

}  // namespace keldora::inputs
