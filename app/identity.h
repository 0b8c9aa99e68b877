#pragma once

#include <string_view>

namespace keldora {

// How the program presents itself; one place for every copy of these names.
inline constexpr std::string_view kApplicationTitle = "Pellastra";
inline constexpr std::string_view kExecutableName = "Keldora";
inline constexpr std::string_view kVersionText = "1.00";
// The maker's reverse-DNS id: desktop entry, icon and metainfo share it.
inline constexpr std::string_view kDesktopId = "example.quorvane.Keldora";

}  // namespace keldora
