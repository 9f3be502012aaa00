#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the example raw VUZE profile file of the sample field.

    python3 make_profiles.py [output folder]      (default: this script's folder)

Soil cores at the sites of the sample design NF01gps1.txt (the coordinate list TAVO-VEDI
writes for the example survey, read from this script's folder), sampled at 15, 45, 75 and
105 cm. One record per site and depth: site ID, depth (cm), ECe (dS/m), SP (%), volumetric
water content (ratio) and bulk density (g/cm3). The laboratory values follow the reading of
transect_survey.txt at the site, so that higher EMv comes with higher ECe. The output is the
same on every run and every platform: all randomness comes from a seeded generator.
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
X0, Y0 = 634000.0, 4078000.0  # south-west corner of the field, as in make_surveys.py
FIELD_W, FIELD_H = 400.0, 300.0
DEPTHS = (15, 45, 75, 105)


def read_survey(path):
    """Site ID, x and y in field metres, EMv, EMh and row of each transect survey line."""
    sites = []
    with open(path, encoding="ascii") as f:
        for line in f:
            k, x, y, v, h, row = line.split()
            sites.append((int(k), float(x) - X0, float(y) - Y0, float(v), float(h), int(row)))
    return sites


def read_design(path):
    """Site IDs of a design's coordinate list: X, Y, site ID and row on each line."""
    with open(path, encoding="ascii") as f:
        return [int(line.split(",")[2]) for line in f if line.strip()]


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
    survey = {s[0]: s for s in read_survey(os.path.join(HERE, "transect_survey.txt"))}
    # The cores are taken where the design says: a core anywhere else would find no marked
    # design site when TAVO-Doreridoz merges the profiles with the survey.
    sites = [survey[k] for k in sorted(read_design(os.path.join(HERE, "NF01gps1.txt")))]
    rng = random.Random(20240917)
    lines = [line for s in sites for line in records(rng, s)]
    with open(os.path.join(out, "profile_vuze.txt"), "w", newline="", encoding="ascii") as f:
        f.write("".join(line + "\r\n" for line in lines))
    print("profile_vuze.txt: %d sites x %d depths (EMv %.1f to %.1f mS/m)"
          % (len(sites), len(DEPTHS), min(s[3] for s in sites), max(s[3] for s in sites)))


if __name__ == "__main__":
    main()
