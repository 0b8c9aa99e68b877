#include "core/solve.h"

#include <cmath>

#include "core/numeric_text.h"

namespace keldora {

namespace {

// v = (I ÷ ((n × e) × A)) × 10^6, in exactly this grouping: the results are
// compared to their fifteenth digit, and any other order changes some of them.
std::optional<double> velocity(double current, double crossSection, double density)
{
    // 10^-19 × 1.6 is one unit in the last place above the literal 1.6e-19;
    // the shown velocities depend on it.
    const double electronCharge = std::pow(10.0, -19.0) * 1.6;
    const double charge = density * electronCharge;
    const double divisor = charge * crossSection;
    if (!std::isfinite(charge) || !std::isfinite(divisor) || divisor == 0)
        return std::nullopt;
    const double quotient = current / divisor;
    const double result = quotient * 1000000.0;
    if (!std::isfinite(quotient) || !std::isfinite(result))
        return std::nullopt;
    return result;
}

}  // namespace

SolveOutcome solve(const SolveInput& input)
{
    SolveOutcome outcome;
    // Only the one-character text "0" is a zero input; " 0", "00" and "0.0" are not.
    if (input.currentText == "0")
        outcome.messages.emplace_back(kZeroMessage);
    if (input.crossSectionText == "0")
        outcome.messages.emplace_back(kZeroMessage);
    if (input.materialText.empty())
        outcome.messages.emplace_back(kSelectMaterialMessage);
    if (!outcome.messages.empty())
        outcome.bannerText = std::string(kBannerText);

    const std::optional<double> current = valueOfText(input.currentText);
    const std::optional<double> crossSection = valueOfText(input.crossSectionText);
    const std::optional<double> density = valueOfText(input.densityText);

    // A reading beyond the double range fails the velocity step like an overflow.
    std::optional<double> v;
    if (current && crossSection && density)
        v = velocity(*current, *crossSection, *density);

    outcome.velocityText = v ? textOfNumber(*v) : std::string();
    const double micro = v ? *v * 1000000.0 : 0.0;
    if (std::isfinite(micro))
        outcome.microVelocityText = textOfNumber(micro);
    outcome.connectorText = std::string(kConnectorText);
    return outcome;
}

}  // namespace keldora
