// solve of any four texts, split on '|': the messages its rules give, the
// banner with them, and velocity texts that are numbers as the program shows them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/numeric_text.h"
#include "core/solve.h"
#include "fuzz_support.h"

using namespace fuzzsupport;

namespace {

// What textOfNumber could have written: its shape, and the number it shows
// is written the same way again. The 15-digit rounding of the largest
// doubles is the one shown number beyond the double range.
bool isShownNumber(const std::string& text)
{
    if (!isShownForm(text))
        return false;
    const std::optional<double> value = nearestDouble(text);
    if (!value)
        return text == "1.79769313486232E+308" || text == "-1.79769313486232E+308";
    return keldora::textOfNumber(*value) == text;
}

// Far from where a product or quotient could overflow or vanish.
bool isModerate(double x)
{
    return std::fabs(x) >= 1e-50 && std::fabs(x) <= 1e50;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    keldora::SolveInput input;
    std::string* const fields[] = {&input.currentText, &input.crossSectionText, &input.materialText,
                                   &input.densityText};
    std::size_t start = 0;
    for (int k = 0; k < 3 && start <= bytes.size(); ++k) {
        const std::size_t bar = bytes.find('|', start);
        *fields[k] = std::string(bytes.substr(start, bar == std::string_view::npos ? bar : bar - start));
        start = bar == std::string_view::npos ? bytes.size() + 1 : bar + 1;
    }
    if (start <= bytes.size())
        input.densityText = std::string(bytes.substr(start));  // the rest, bars and all

    const keldora::SolveOutcome outcome = keldora::solve(input);

    std::vector<std::string> expected;
    if (input.currentText == "0")
        expected.emplace_back(keldora::kZeroMessage);
    if (input.crossSectionText == "0")
        expected.emplace_back(keldora::kZeroMessage);
    if (input.materialText.empty())
        expected.emplace_back(keldora::kSelectMaterialMessage);
    KELDORA_CHECK(outcome.messages == expected);
    KELDORA_CHECK(outcome.bannerText.has_value() == !expected.empty());
    if (outcome.bannerText)
        KELDORA_CHECK(*outcome.bannerText == keldora::kBannerText);
    KELDORA_CHECK(outcome.connectorText == keldora::kConnectorText);

    const std::optional<double> current = keldora::valueOfText(input.currentText);
    const std::optional<double> crossSection = keldora::valueOfText(input.crossSectionText);
    const std::optional<double> density = keldora::valueOfText(input.densityText);
    const bool allRead = current && crossSection && density;

    if (outcome.velocityText.empty()) {
        KELDORA_CHECK(outcome.microVelocityText == "0");
        // Moderate readings always give a velocity, zero current included.
        if (allRead && isModerate(*crossSection) && isModerate(*density))
            KELDORA_CHECK(!(isModerate(*current) || *current == 0));
        return 0;
    }

    KELDORA_CHECK(allRead);
    KELDORA_CHECK(isShownNumber(outcome.velocityText));
    const std::optional<double> velocity = nearestDouble(outcome.velocityText);
    if (velocity && *velocity != 0) {
        KELDORA_CHECK(*current != 0);
        const bool negative = std::signbit(*current) != (std::signbit(*crossSection) != std::signbit(*density));
        KELDORA_CHECK(std::signbit(*velocity) == negative);
    }

    if (!outcome.microVelocityText) {
        // Left unchanged only when a million times the velocity overflows.
        KELDORA_CHECK(!velocity || std::fabs(*velocity) > 1.7e302);
        return 0;
    }
    KELDORA_CHECK(isShownNumber(*outcome.microVelocityText));
    KELDORA_CHECK(velocity && std::fabs(*velocity) < 1.8e302);
    const std::optional<double> micro = nearestDouble(*outcome.microVelocityText);
    KELDORA_CHECK(micro);
    // Both texts are 15-digit roundings, so they agree to some 14 digits.
    const double scaled = *velocity * 1e6;
    KELDORA_CHECK(std::fabs(*micro - scaled) <= 1e-13 * std::fabs(scaled));
    return 0;
}
