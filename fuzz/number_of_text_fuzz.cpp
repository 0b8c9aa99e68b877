// numberOfText of any bytes, against a reading written from its rules.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/numeric_text.h"
#include "fuzz_support.h"

using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<double> number = keldora::numberOfText(text);
    // Checked at every length, whereas the comparison with the reference stops at 65536 bytes.
    if (number)
        KELDORA_CHECK(std::isfinite(*number));

    if (size <= kReferenceLimit)
        KELDORA_CHECK(sameReading(number, referenceStrict(text)));

    // The lenient reading must give the same bits for whatever the strict one accepts: " 12 " has
    // to be 12 in both.
    if (number && text.find_first_of("\t\n") == std::string_view::npos)
        KELDORA_CHECK(sameReading(keldora::valueOfText(text), number));
    return 0;
}
