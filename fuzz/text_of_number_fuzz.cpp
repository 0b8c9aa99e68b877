// textOfNumber of any finite double: its shape, C's "%.15G", and reading it back.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/numeric_text.h"
#include "fuzz_support.h"

using namespace fuzzsupport;

namespace {

// Significant digits of the shortest decimal that reads back as x.
int shortestDigits(double x)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
    int digits = 0;
    for (const char* p = buffer; p < written.ptr && *p != 'e'; ++p)
        digits += isDigit(*p) ? 1 : 0;
    return digits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double))
        return 0;
    double x;
    std::memcpy(&x, data, sizeof x);
    if (!std::isfinite(x))
        return 0;

    const std::string text = keldora::textOfNumber(x);
    KELDORA_CHECK(isShownForm(text));
    // C's "%.15G", except that a zero shows no sign: -0 shows "0".
    KELDORA_CHECK(text == (x == 0 ? std::string("0") : percentG15(x)));

    const std::optional<double> back = keldora::valueOfText(text);
    // Only a 15-digit rounding of a number next to the largest double can lie
    // beyond the double range, and then reading it gives nothing.
    KELDORA_CHECK(sameReading(back, nearestDouble(text)));
    if (!back) {
        KELDORA_CHECK(std::fabs(x) > 1.7976931348623e308);
        return 0;
    }
    KELDORA_CHECK(keldora::textOfNumber(*back) == text);
    if (shortestDigits(x) <= 15)
        KELDORA_CHECK(bitsOf(*back) == bitsOf(x == 0 ? 0.0 : x));  // -0 shows "0", which reads +0

    // A shown number is a strict number too, read the same.
    KELDORA_CHECK(sameReading(keldora::numberOfText(text), back));
    return 0;
}
