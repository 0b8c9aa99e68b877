#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keldora {

inline constexpr std::string_view kZeroMessage = "You can't enter Zero";
inline constexpr std::string_view kSelectMaterialMessage = "Select Material";
inline constexpr std::string_view kBannerText = "OOOps..A Mistake !";
inline constexpr std::string_view kConnectorText = "or";

// The four texts of the main window that one press of Solve reads.
struct SolveInput {
    std::string currentText;       // amperes
    std::string crossSectionText;  // square millimetres
    std::string materialText;      // "" while no material is selected
    std::string densityText;       // free electrons per cubic metre, as shown
};

// What one press of Solve puts on the screen.
struct SolveOutcome {
    std::vector<std::string> messages;             // message boxes, in order
    std::optional<std::string> bannerText;         // none: banner unchanged
    std::string velocityText;                      // metres per second
    std::optional<std::string> microVelocityText;  // none: label unchanged
    std::string connectorText;
};

// Drift velocity v = I / (n · e · A). Input mistakes become messages and the
// banner, but the computation always runs; a step that divides by zero or
// overflows is skipped silently.
SolveOutcome solve(const SolveInput& input);

}  // namespace keldora
