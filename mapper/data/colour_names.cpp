// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapper/data/colour_names.h"

namespace mapper {

// Finds the listed colour with the smallest squared distance to the given red, green and blue, and
// returns its name. The squares rank colours as true distances would, so no root is needed, and an
// exact match wins with distance 0.
std::string colourName(int r, int g, int b) {
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named names[] = {
        {"black", 0, 0, 0},
        {"dark grey", 64, 64, 64},
        {"grey", 128, 128, 128},
        {"light grey", 192, 192, 192},
        {"white", 255, 255, 255},
        {"red", 255, 0, 0},
        {"crimson", 255, 0, 32},
        {"dark red", 128, 0, 0},
        {"dark brown", 128, 64, 64},
        {"light brown", 192, 128, 64},
        {"orange", 255, 128, 0},
        {"amber", 255, 192, 0},
        {"yellow", 255, 239, 0},
        {"green", 0, 255, 64},
        {"yellow-green", 128, 192, 64},
        {"dark green", 0, 128, 0},
        {"teal", 64, 128, 128},
        {"cyan", 0, 255, 255},
        {"blue", 0, 0, 255},
        {"mid blue", 0, 64, 192},
        {"navy", 0, 0, 128},
        {"purple", 128, 0, 128},
        {"dark pink", 192, 64, 128},
        {"magenta", 255, 0, 192},
    };
    const Named* best = &names[0];
    int bestDistance = -1;
    for (const Named& n : names) {
        const int dr = r - n.r, dg = g - n.g, db = b - n.b;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison gives a tie to the colour listed first, so the order of the list
        // matters: 160, 160, 160 is equally far from grey and light grey and is called grey.
        if (bestDistance < 0 || d < bestDistance) {
            best = &n;
            bestDistance = d;
        }
    }
    return best->name;
}

} // namespace mapper
