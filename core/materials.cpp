/*
 * Keeps the conductor materials in one constant static table, which is handed out as a span valid
 * for the whole program and scanned for the density of a code.
 */
#include "core/materials.h"

#include <array>
#include <cmath>

namespace keldora {

namespace {

constexpr std::array<ConductorMaterial, 6> kMaterials{{
    {"Copper", 1, 8.47},
    {"Aluminium", 2, 18.1},
    {"Lead", 3, 13.2},
    {"Ferrous", 4, 17},
    {"Silver", 5, 5.86},
    {"Gold", 6, 5.9},
}};

}  // namespace

std::span<const ConductorMaterial> conductorMaterials()
{
    return kMaterials;
}

std::optional<double> densityOfCode(double code)
{
    for (const ConductorMaterial& material : kMaterials) {
        // A NaN code equals no entry and so ends at nullopt.
        if (code == material.code)
            // Computed afresh, as 10^28 × k, so the product rounds exactly once.
            return std::pow(10.0, 28.0) * material.densityCoefficient;
    }
    return std::nullopt;
}

}  // namespace keldora
