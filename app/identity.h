#pragma once

#include <string_view>

namespace keldora {

// How the program presents itself; one place for every copy of these names.
inline constexpr std::string_view kApplicationTitle = "Pellastra";
inline constexpr std::string_view kExecutableName = "Keldora";
inline constexpr std::string_view kVersionText = "1.00";

}  // namespace keldora
