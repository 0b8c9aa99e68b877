// The stand-in conversions beside the standard library's, on the same inputs:
// wherever the library has its own, the stand-ins must give the same bytes.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "core/charconv_standin.h"
#include "tests/core_inputs.h"

#if !defined(__cpp_lib_to_chars)
#error "This test compares the stand-ins with the standard library's floating-point conversions"
#endif

using namespace keldora;
using namespace keldora::inputs;

namespace {

constexpr double kUntouched = 7.0;  // what value holds unless a conversion writes it

// What one conversion gave: error, characters used and the value's bits. Comparing bits tells -0
// from 0 and lets a NaN equal itself, which comparing doubles would not.
struct Read {
    std::errc ec;
    std::ptrdiff_t length;
    std::uint64_t bits;
    bool operator==(const Read&) const = default;
};

// GoogleTest prints a Read through this when a comparison fails. std::hex stays on in a stream, so
// it is set back to decimal at the end.
std::ostream& operator<<(std::ostream& out, const Read& read)
{
    return out << "ec " << static_cast<int>(read.ec) << ", " << read.length << " chars, bits " << std::hex
               << read.bits << std::dec;
}

// value starts as kUntouched, so a conversion that fails without writing shows the bits of 7.0.
Read standardRead(const std::string& text)
{
    double value = kUntouched;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return {ec, ptr - text.data(), std::bit_cast<std::uint64_t>(value)};
}

// Has to start from the same value as standardRead, or two failed readings would differ for no
// fault of the conversion.
Read standinRead(const std::string& text)
{
    double value = kUntouched;
    const auto [ptr, ec] = standin::fromChars(text.data(), text.data() + text.size(), value);
    return {ec, ptr - text.data(), std::bit_cast<std::uint64_t>(value)};
}

// Gives the written text, or "too large" when the conversion fails with its pointer at the end of
// the buffer, as to_chars promises. A failure with any other pointer gives "bad end". The default
// room holds even 800 decimals, which need at most 808 characters with sign, point and exponent.
std::string standardScientific(double value, int precision, std::size_t room = 1200)
{
    std::string text(room, '?');
    const auto [ptr, ec] = std::to_chars(text.data(), text.data() + room, value, std::chars_format::scientific, precision);
    if (ec != std::errc())
        return ptr == text.data() + room ? "too large" : "bad end";
    return text.substr(0, static_cast<std::size_t>(ptr - text.data()));
}

std::string standinScientific(double value, int precision, std::size_t room = 1200)
{
    // The filler shows up in the result if the conversion claims more characters than it wrote.
    std::string text(room, '?');
    const auto [ptr, ec] = standin::toCharsScientific(text.data(), text.data() + room, value, precision);
    if (ec != std::errc())
        return ptr == text.data() + room ? "too large" : "bad end";
    return text.substr(0, static_cast<std::size_t>(ptr - text.data()));
}

// --- reading ---------------------------------------------------------------

TEST(StandinFromChars, RangeEdgesAsOurReadersRelyOnThem)
{
    // Out of range leaves the value alone, for a huge number and for a tiny
    // non-zero one alike; a subnormal or a spelt zero reads.
    const struct {
        const char* text;
        std::errc ec;
        // The bits value holds afterwards, those of 7.0 where nothing is written.
        // 2.4703282292062327E-324 is just under half the smallest subnormal, so it would round to
        // zero and is out of range; with a last digit of 8 it is just over half and rounds up to
        // bits 1.
        std::uint64_t bits;
    } cases[] = {
        {"1E400", std::errc::result_out_of_range, std::bit_cast<std::uint64_t>(kUntouched)},
        {"1.7976931348623159E308", std::errc::result_out_of_range, std::bit_cast<std::uint64_t>(kUntouched)},
        {"1.7976931348623158E308", std::errc(), 0x7FEFFFFFFFFFFFFF},
        {"1E-400", std::errc::result_out_of_range, std::bit_cast<std::uint64_t>(kUntouched)},
        {"-1E-400", std::errc::result_out_of_range, std::bit_cast<std::uint64_t>(kUntouched)},
        {"2.4703282292062327E-324", std::errc::result_out_of_range, std::bit_cast<std::uint64_t>(kUntouched)},
        {"2.4703282292062328E-324", std::errc(), 1},
        {"4.9E-324", std::errc(), 1},
        {"0E-400", std::errc(), 0},
        {"-0.000E99999", std::errc(), 0x8000000000000000},
        {"inf", std::errc(), 0x7FF0000000000000},
        {"-infinity", std::errc(), 0xFFF0000000000000},
        {"+1", std::errc::invalid_argument, std::bit_cast<std::uint64_t>(kUntouched)},
        {".", std::errc::invalid_argument, std::bit_cast<std::uint64_t>(kUntouched)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Read standard = standardRead(c.text);
        EXPECT_EQ(standard.ec, c.ec);
        EXPECT_EQ(standard.bits, c.bits);
        EXPECT_EQ(standinRead(c.text), standard);
    }
}

TEST(StandinFromChars, SameAsTheStandardLibraryOnGeneratedTexts)
{
    Draw draw(1);
    int mismatches = 0;
    // Ends after ten mismatches, so a broken conversion does not report every text.
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        std::string text = typedText(draw);
        // The readers hand over the number from its first digit, point or minus on.
        if (draw.chance(70)) {
            // "+12" becomes "12", and a text with none of these characters becomes empty, which
            // both conversions must refuse alike. Texts not cut here also test what happens with
            // other leading characters.
            const std::size_t start = text.find_first_of("0123456789.-");
            text.erase(0, start == std::string::npos ? text.size() : start);
        }
        const Read standard = standardRead(text);
        const Read standin = standinRead(text);
        if (!(standin == standard)) {
            ++mismatches;
            ADD_FAILURE() << '"' << text << "\": std " << standard << "; stand-in " << standin;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// --- writing ---------------------------------------------------------------

TEST(StandinToChars, TiesGoToEvenAndCarriesReachTheExponent)
{
    const struct {
        double value;
        // Digits after the point, so 14 shows 15 significant digits. A negative precision counts
        // as 6: 2.5 at -1 gives "2.500000e+00".
        int precision;
        const char* text;
    } cases[] = {
        {1000000000000005.0, 14, "1.00000000000000e+15"},
        {1000000000000015.0, 14, "1.00000000000002e+15"},
        {617283945061727.5, 14, "6.17283945061728e+14"},
        {999999999999999.5, 14, "1.00000000000000e+15"},
        {8.5, 0, "8e+00"},
        {9.5, 0, "1e+01"},
        {0.5, 0, "5e-01"},
        {0.0, 14, "0.00000000000000e+00"},
        {-0.0, 2, "-0.00e+00"},
        {1e100, 14, "1.00000000000000e+100"},
        {std::numeric_limits<double>::max(), 14, "1.79769313486232e+308"},
        {std::numeric_limits<double>::denorm_min(), 14, "4.94065645841247e-324"},
        {std::numeric_limits<double>::denorm_min(), 30, "4.940656458412465441765687928682e-324"},
        {2.5, -1, "2.500000e+00"},
        {std::numeric_limits<double>::infinity(), 14, "inf"},
        {-std::numeric_limits<double>::infinity(), 14, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 14, "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), 14, "-nan"},
    };
    // 1000000000000005 has one digit too many for precision 14; the dropped 5 is an exact tie, and
    // the even 0 before it stays. In 1000000000000015 the odd 1 goes up to 2. 9.5 at precision 0
    // rounds to 10, so the carry moves the exponent: "1e+01".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(standardScientific(c.value, c.precision), c.text);
        EXPECT_EQ(standinScientific(c.value, c.precision), c.text);
    }
}

TEST(StandinToChars, SameAsTheStandardLibraryOnGeneratedNumbers)
{
    Draw draw(2);
    int mismatches = 0;
    for (int i = 0; i < 300000 && mismatches < 10; ++i) {
        const double x = shownNumber(draw);
        // Mostly the 15 digits the program shows; any other precision now and then.
        const int precision = draw.chance(80) ? 14 : draw.below(40);
        const std::string standard = standardScientific(x, precision);
        const std::string standin = standinScientific(x, precision);
        if (standin != standard) {
            ++mismatches;
            // The bits identify the number exactly; std::dec comes before the precision, which
            // would otherwise print in hex.
            ADD_FAILURE() << std::hex << std::bit_cast<std::uint64_t>(x) << std::dec << " at " << precision
                          << ": std " << standard << "; stand-in " << standin;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(StandinToChars, AllDigitsOfTheExtremesAndBuffersJustLargeEnough)
{
    for (const double x : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::min(), 0.1, -1.0 / 3.0}) {
        SCOPED_TRACE(x);
        // The smallest subnormal has 751 significant digits, the most of these numbers, so 800
        // decimals show every digit and then zeros.
        EXPECT_EQ(standinScientific(x, 800), standardScientific(x, 800));
        const std::size_t length = standardScientific(x, 14).size();
        // A buffer of exactly the text's length must do, as no terminating zero is written. One
        // character less must fail.
        EXPECT_EQ(standinScientific(x, 14, length), standardScientific(x, 14, length));
        EXPECT_EQ(standinScientific(x, 14, length - 1), "too large");
        EXPECT_EQ(standardScientific(x, 14, length - 1), "too large");
    }
    EXPECT_EQ(standinScientific(1e100, 2, 8), "too large");  // "1.00e+100" needs nine
    // "-inf" needs four characters.
    EXPECT_EQ(standinScientific(-std::numeric_limits<double>::infinity(), 2, 3), "too large");
}

}  // namespace
