/*
 * Reading hands the text to fast_float, then sorts out results that were rounded to infinity or
 * zero. Writing splits the double's bits into an integer times a power of two, holds that as an
 * exact fraction of two BigNumbers, scales the fraction to between 1 and 10, and takes off one
 * decimal digit at a time. What remains after the last digit decides the rounding, so no
 * floating-point arithmetic takes part and no error builds up. Scaling has to come before the
 * digits, because takeDigit relies on a quotient below ten.
 */
#include "core/charconv_standin.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>

namespace keldora::standin {

namespace {

// A whole number of up to 1280 bits, enough for any double scaled by the
// power of ten that brings it to one digit before the point, times twenty.
class BigNumber {
public:
    // Words are stored lowest first and size_ ends at the highest non-zero one, so zero has size_
    // 0. compare depends on this: with no leading zero words, the longer number is the larger.
    explicit BigNumber(std::uint64_t value)
    {
        words_[0] = static_cast<std::uint32_t>(value);
        words_[1] = static_cast<std::uint32_t>(value >> 32);
        size_ = words_[1] != 0 ? 2 : words_[0] != 0 ? 1 : 0;
    }

    void shiftLeft(int bits)
    {
        const int wordShift = bits / 32;
        const int bitShift = bits % 32;
        if (size_ == 0)
            return;
        words_[size_ + wordShift] = 0;
        // From the top word down, since each write lands at or above the word being read; going
        // upwards would overwrite words not yet moved.
        for (int i = size_ - 1; i >= 0; --i) {
            const std::uint64_t word = std::uint64_t{words_[i]} << bitShift;
            words_[i + wordShift + 1] |= static_cast<std::uint32_t>(word >> 32);
            words_[i + wordShift] = static_cast<std::uint32_t>(word);
        }
        for (int i = 0; i < wordShift; ++i)
            words_[i] = 0;
        size_ += wordShift + 1;
        trim();
    }

    void multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t product = std::uint64_t{words_[i]} * factor + carry;
            words_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            words_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void multiplyByPowerOfTen(int exponent)
    {
        constexpr std::uint32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        // 10^9 is the largest power of ten that fits a 32-bit factor; 10^308 takes 34 such rounds
        // and a last multiply by 100. The exponent must not be negative, as the rest becomes an
        // index into kPowers.
        for (; exponent >= 9; exponent -= 9)
            multiply(1'000'000'000);
        multiply(kPowers[exponent]);
    }

    // this -= smaller, where smaller <= this.
    void subtract(const BigNumber& smaller)
    {
        std::int64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            const std::int64_t difference =
                std::int64_t{words_[i]} - (i < smaller.size_ ? std::int64_t{smaller.words_[i]} : 0) - borrow;
            borrow = difference < 0 ? 1 : 0;
            words_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        trim();
    }

    friend int compare(const BigNumber& a, const BigNumber& b)
    {
        if (a.size_ != b.size_)
            return a.size_ < b.size_ ? -1 : 1;
        for (int i = a.size_ - 1; i >= 0; --i)
            if (a.words_[i] != b.words_[i])
                return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }

    bool isZero() const { return size_ == 0; }

private:
    void trim()
    {
        while (size_ > 0 && words_[size_ - 1] == 0)
            --size_;
    }

    std::uint32_t words_[40] = {};
    int size_ = 0;
};

// The next decimal digit of numerator / denominator, a quotient below ten;
// the numerator keeps the remainder.
char takeDigit(BigNumber& numerator, const BigNumber& denominator)
{
    char digit = '0';
    while (compare(numerator, denominator) >= 0) {
        numerator.subtract(denominator);
        ++digit;
    }
    return digit;
}

std::to_chars_result copyText(char* first, char* last, const char* text, std::size_t length)
{
    if (static_cast<std::size_t>(last - first) < length)
        return {last, std::errc::value_too_large};
    for (std::size_t i = 0; i < length; ++i)
        first[i] = text[i];
    return {first + length, std::errc()};
}

}  // namespace

std::from_chars_result fromChars(const char* first, const char* last, double& value)
{
    double parsed = 0;
    // Parsed into a local so that value stays untouched on every error return.
    const fast_float::from_chars_result read = fast_float::from_chars(first, last, parsed);
    if (read.ec != std::errc())
        return {read.ptr, read.ec};

    // fast_float rounds a number beyond the range to infinity and a tiny one
    // to zero, and calls both a success; the standard calls them out of range.
    const char* magnitude = first + (*first == '-' ? 1 : 0);
    const bool spelled = *magnitude != '.' && (*magnitude < '0' || *magnitude > '9');  // "inf", "nan"
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (!spelled && (parsed == kInfinity || parsed == -kInfinity))
        return {read.ptr, std::errc::result_out_of_range};
    if (parsed == 0) {
        // The scan stops at the exponent, whose digits don't make a number non-zero: "0.00E5" is a
        // true zero, while "1E-400" shows a 1 and is out of range.
        for (const char* p = magnitude; p < read.ptr && *p != 'e' && *p != 'E'; ++p)
            if (*p >= '1' && *p <= '9')
                return {read.ptr, std::errc::result_out_of_range};
    }
    value = parsed;
    return {read.ptr, std::errc()};
}

std::to_chars_result toCharsScientific(char* first, char* last, double value, int precision)
{
    if (precision < 0)
        precision = 6;  // as when none is given
    std::uint64_t bits;  // std::bit_cast, which emscripten's libc++ lacks
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biasedExponent == 0x7FF) {
        if (fraction != 0)
            return negative ? copyText(first, last, "-nan", 4) : copyText(first, last, "nan", 3);
        return negative ? copyText(first, last, "-inf", 4) : copyText(first, last, "inf", 3);
    }

    // The digits, with room for "e+308" after them.
    const std::size_t digitCount = 1 + static_cast<std::size_t>(precision);
    const std::size_t mantissaLength = (negative ? 1 : 0) + digitCount + (precision > 0 ? 1 : 0);
    // Four is the shortest exponent, "e+00"; once this holds, the digits and the point can be
    // written without further bounds checks.
    if (static_cast<std::size_t>(last - first) < mantissaLength + 4)
        return {last, std::errc::value_too_large};
    char* out = first;
    if (negative)
        *out++ = '-';
    char* const leading = out;
    char* const point = out + 1;
    // Digit 0 goes before the point and digit k to point[k], which leaves point[0] free for the
    // '.' written after rounding.
    const auto digitAt = [&](std::size_t k) -> char& { return k == 0 ? *leading : point[k]; };

    int exponent = 0;
    // Zero must skip the scaling: a zero numerator stays below the denominator however often it is
    // multiplied by ten, so that loop would never end.
    if (biasedExponent == 0 && fraction == 0) {
        for (std::size_t k = 0; k < digitCount; ++k)
            digitAt(k) = '0';
    } else {
        // value = whole * 2^binaryExponent, exactly.
        const std::uint64_t whole = biasedExponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
        // 1075 is the exponent bias 1023 plus the 52 fraction bits, so 1.0 is 2^52 * 2^-52.
        // Subnormals lack the implicit top bit and use exponent 1, which makes the smallest one 1
        // * 2^-1074.
        const int binaryExponent = (biasedExponent == 0 ? 1 : biasedExponent) - 1075;
        BigNumber numerator(whole);
        BigNumber denominator(1);
        if (binaryExponent > 0)
            numerator.shiftLeft(binaryExponent);
        else
            denominator.shiftLeft(-binaryExponent);

        // Scale by 10^-exponent so that 1 <= numerator / denominator < 10,
        // starting from floor(floor(log2(value)) * log10(2)), one off at most.
        const int log2 = binaryExponent + static_cast<int>(std::bit_width(whole)) - 1;
        exponent = (log2 * 78913) >> 18;
        if (exponent > 0)
            denominator.multiplyByPowerOfTen(exponent);
        else
            numerator.multiplyByPowerOfTen(-exponent);
        // Corrects an estimate that is one too low: for 1000, log2 is 9 and the shift gives 2, so
        // the ratio is 10 and one round raises exponent to 3.
        for (BigNumber tenDenominators = denominator;;) {
            tenDenominators.multiply(10);
            if (compare(numerator, tenDenominators) < 0)
                break;
            denominator = tenDenominators;
            ++exponent;
        }
        for (; compare(numerator, denominator) < 0; --exponent)
            numerator.multiply(10);

        for (std::size_t k = 0; k < digitCount; ++k) {
            // The first digit comes from the scaled ratio itself; after that the remainder is
            // below the denominator, so ten times it again gives a quotient below ten.
            if (k > 0)
                numerator.multiply(10);
            digitAt(k) = takeDigit(numerator, denominator);
        }

        // Round to nearest, ties to even, on what is left over.
        numerator.shiftLeft(1);
        // The remainder was doubled, so this compares it with one half: at precision 0, 2.5 leaves
        // exactly half after an even 2 and stays "2e+00", while 3.5 becomes "4e+00".
        const int half = compare(numerator, denominator);
        const bool odd = (digitAt(digitCount - 1) - '0') % 2 != 0;
        if (half > 0 || (half == 0 && odd)) {
            std::size_t k = digitCount;
            // The carry runs through trailing nines: 9.96 at precision 1 has digits 9 and 9, both
            // turn to 0, and the result is "1.0e+01" with the digit count unchanged.
            while (k > 0 && digitAt(k - 1) == '9')
                digitAt(--k) = '0';
            if (k > 0) {
                ++digitAt(k - 1);
            } else {
                digitAt(0) = '1';  // 9.99...e+X became 10.0...e+X
                ++exponent;
            }
        }
    }
    if (precision > 0)
        *point = '.';
    out += mantissaLength - (negative ? 1 : 0);

    const int magnitude = exponent < 0 ? -exponent : exponent;
    const std::size_t exponentLength = magnitude >= 100 ? 5 : 4;
    // Only a three-digit exponent can fail here, as it needs one character more than the earlier
    // check reserved.
    if (static_cast<std::size_t>(last - out) < exponentLength)
        return {last, std::errc::value_too_large};
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    if (magnitude >= 100)
        *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return {out, std::errc()};
}

}  // namespace keldora::standin
