// SPDX-License-Identifier: GPL-3.0-or-later
// Profile (soil core) data of the calibration program: one row per site and depth,
// site-major with depths in increasing order; columns site ID, depth, then the variables.
#pragma once
#include <string>
#include <vector>

namespace doreridoz {

inline constexpr int MaxProfileColumns = 12;
inline constexpr int MaxProfileDepths = 6;

// The kind of profile data: the VUZE column layout, a Generic one, or nothing usable loaded.
enum class ProfileType { None, Vuze, Generic };

// The type as a profile data file and the program state spell it: "vuze", "genc", "none".
inline const char* profileTypeTag(ProfileType t) {
    switch (t) {
    case ProfileType::Vuze:
        return "vuze";
    case ProfileType::Generic:
        return "genc";
    case ProfileType::None:
        break;
    }
    return "none";
}

// The four format flags of a profile.
struct ProfileFlags {
    int TextureKind = 1; // 1 SP, 2 % clay, -1 SP with values from 20 to under 25
    int WaterKind = 1;   // 1 volumetric, 2 gravimetric
    int BulkDenKind = 1; // 1 measured in column 6, 2 estimated from SP
    int TSaltCode = 200; // 100 + c: Total Salt / TDS in column c; 200 none; after validation 0..3

    bool operator==(const ProfileFlags&) const = default;
};

struct ProfileData {
    int rows() const { return static_cast<int>(ProData.size()); }
    int columns() const { return static_cast<int>(ProLabel.size()); }
    // ProData[row][column], 0-based here; column 0 site ID, 1 depth.
    std::vector<std::vector<double>> ProData;
    std::vector<std::string> ProLabel;
    std::vector<std::string> ProUnits;
    ProfileFlags ProFlags;

    bool operator==(const ProfileData&) const = default;
};

} // namespace doreridoz
