#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the example raw VUZE profile file of the sample field.

    python3 make_profiles.py [output folder]      (default: this script's folder)

Soil cores at 15 sites of transect_survey.txt (read from this script's folder), sampled at
15, 45, 75 and 105 cm. One record per site and depth: site ID, depth (cm), ECe (dS/m),
SP (%), volumetric water content (ratio) and bulk density (g/cm3). The sites are spread
over the field and over its conductivity range; the laboratory values follow the survey
reading at the site, so that higher EMv comes with higher ECe. The output is the same on
every run and every platform: all randomness comes from a seeded generator.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
X0, Y0 = 634000.0, 4078000.0  # south-west corner of the field, as in make_surveys.py
FIELD_W, FIELD_H = 400.0, 300.0
DEPTHS = (15, 45, 75, 105)
NUM_SITES = 15


def read_survey(path):
    """Site ID, x and y in field metres, EMv, EMh and row of each transect survey line."""
    sites = []
    with open(path, encoding="ascii") as f:
        for line in f:
            k, x, y, v, h, row = line.strip().split(",")
            sites.append((int(k), float(x) - X0, float(y) - Y0, float(v), float(h), int(row)))
    return sites


def median(values):
    s = sorted(values)
    n = len(s)
    return s[n // 2] if n % 2 else 0.5 * (s[n // 2 - 1] + s[n // 2])


def steady(sites):
    """Sites whose readings agree with their neighbours along the pass and which lie away
    from the field edges: no core is taken where the instrument glitched."""
    keep = []
    for i, (k, x, y, v, h, row) in enumerate(sites):
        around = [s for s in sites[max(0, i - 4):i + 5] if s[5] == row and s[0] != k]
        if len(around) < 6:
            continue
        if abs(v / median([s[3] for s in around]) - 1) > 0.15:
            continue
        if abs(h / median([s[4] for s in around]) - 1) > 0.15:
            continue
        if not (20 <= x <= FIELD_W - 20 and 20 <= y <= FIELD_H - 20):
            continue
        keep.append(sites[i])
    return keep


def choose(candidates):
    """One site near each of NUM_SITES evenly spaced EMv quantiles, each as far as possible
    from the sites already chosen."""
    by_emv = sorted(candidates, key=lambda s: (s[3], s[0]))
    n = len(by_emv)
    band = max(3, n // 50)
    chosen = []
    for q in range(NUM_SITES):
        centre = round((0.02 + 0.96 * q / (NUM_SITES - 1)) * (n - 1))
        pool = by_emv[max(0, centre - band):centre + band + 1]
        pool = [s for s in pool if s not in chosen]

        def spread(s):
            if not chosen:
                return math.hypot(s[1] - FIELD_W / 2, s[2] - FIELD_H / 2)
            return min(math.hypot(s[1] - c[1], s[2] - c[2]) for c in chosen)

        chosen.append(max(pool, key=lambda s: (spread(s), -s[0])))
    return sorted(chosen, key=lambda s: s[0])


def clamp(v, lo, hi):
    return min(max(v, lo), hi)


def records(rng, site):
    """Laboratory values of one site's four depths."""
    k, x, y, v, h, _ = site
    ece_mean = 0.3 + v / 19.0
    # EMh above EMv means salt near the surface: the profile is inverted; below it the salt
    # was leached downwards.
    tilt = clamp(2.5 * (1.0 - h / v), -0.4, 0.4)
    sp_site = 48 + 10 * math.sin(x / 120 + 0.5) * math.cos(y / 90) + 4 * y / FIELD_H + v / 40
    out = []
    for d, depth in enumerate(DEPTHS):
        weight = 1 + tilt * (d - 1.5) / 1.5
        ece = clamp(ece_mean * weight * (1 + rng.gauss(0, 0.05)), 1.0, 25.0)
        sp = clamp(sp_site + 2 * d + rng.gauss(0, 1.5), 35.0, 70.0)
        water = clamp(0.10 + 0.0042 * sp + 0.015 * d + rng.gauss(0, 0.01), 0.20, 0.45)
        bulk = clamp(1.62 - 0.005 * sp + 0.03 * d + rng.gauss(0, 0.02), 1.20, 1.60)
        out.append("%d,%d,%.2f,%.1f,%.3f,%.2f" % (k, depth, ece, sp, water, bulk))
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    sites = choose(steady(read_survey(os.path.join(HERE, "transect_survey.txt"))))
    rng = random.Random(20240917)
    lines = [line for s in sites for line in records(rng, s)]
    with open(os.path.join(out, "profile_vuze.txt"), "w", newline="", encoding="ascii") as f:
        f.write("".join(line + "\r\n" for line in lines))
    print("profile_vuze.txt: %d sites x %d depths (EMv %.1f to %.1f mS/m)"
          % (len(sites), len(DEPTHS), min(s[3] for s in sites), max(s[3] for s in sites)))


if __name__ == "__main__":
    main()
