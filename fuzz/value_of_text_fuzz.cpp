// valueOfText of any bytes, against a reading written from its rules.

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
    const std::optional<double> value = keldora::valueOfText(text);
    if (value)
        KELDORA_CHECK(std::isfinite(*value));

    // Blanks count nowhere, so taking them out first changes nothing.
    KELDORA_CHECK(sameReading(keldora::valueOfText(withoutBlanks(text)), value));

    if (size <= kReferenceLimit)
        KELDORA_CHECK(sameReading(value, referenceLenient(text)));

    // Both readings see the same decimal when the strict one accepts the text
    // (it trims spaces only, so a tab or line feed would make it refuse).
    if (text.find_first_of("\t\n") == std::string_view::npos) {
        if (const std::optional<double> strict = keldora::numberOfText(text))
            KELDORA_CHECK(sameReading(value, strict));
    }
    return 0;
}
