#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace keldora {

// One conductor material of the list; its free electron density is
// densityCoefficient × 10^28 per cubic metre.
struct ConductorMaterial {
    std::string_view name;
    int code;
    double densityCoefficient;
};

// The six materials in the order the material list shows them, codes 1 to 6.
std::span<const ConductorMaterial> conductorMaterials();

// Free electron density of the material whose code equals `code` exactly;
// nothing for any other value (0, 7, 2.5, -1, ...).
std::optional<double> densityOfCode(double code);

}  // namespace keldora
