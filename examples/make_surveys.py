#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the example survey files of the suite.

    python3 make_surveys.py [output folder]      (default: this script's folder)

Both files describe the same kind of field: EM38-style readings of bulk soil conductivity
in mS/m, the vertical-dipole reading (EMv) as the first signal and the horizontal-dipole
reading (EMh) as the second. The output is the same on every run and every platform:
all randomness comes from seeded generators.
"""
import math
import os
import random
import sys

sys.dont_write_bytecode = True  # leave no cache folder among the examples
import make_logger  # beside this script: the logger numbers the survey's sites

X0, Y0 = 634000.0, 4078000.0  # UTM-like origin of the field's south-west corner
FIELD_W, FIELD_H = 400.0, 300.0


def bump(x, y, cx, cy, height, radius):
    return height * math.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * radius ** 2))


def emv(x, y):
    """Smooth salinity pattern: a gentle trend towards the north-east, a large saline patch,
    a smaller one in the north-west and a narrow one near the north-east corner."""
    v = (30 + 60 * x / FIELD_W + 40 * y / FIELD_H
         + bump(x, y, 280, 90, 250, 60)
         + bump(x, y, 90, 210, 140, 45)
         + bump(x, y, 330, 250, 80, 35))
    return min(max(v, 20.0), 400.0)


def ratio(x, y):
    """EMh/EMv between 0.7 and 1.1: above 1 where salt sits near the surface."""
    return 0.9 + 0.2 * math.sin(2 * math.pi * x / 500 + 0.7) * math.cos(2 * math.pi * y / 420)


def noisy(rng, value, spread=0.03):
    """Multiplicative noise of a few percent, cut at three standard deviations."""
    z = max(-3.0, min(3.0, rng.gauss(0.0, 1.0)))
    return value * (1 + spread * z)


def readings(rng, x, y):
    v = emv(x, y)
    return noisy(rng, v), noisy(rng, v * ratio(x, y))


def add_spikes(rng, records, count, s1, s2):
    """Instrument glitches: one reading of a few sites multiplied by 3 or divided by 4."""
    for i in rng.sample(range(len(records)), count):
        col = rng.choice((s1, s2))
        records[i][col] *= 3.0 if rng.random() < 0.5 else 0.25


def transect_records():
    rng = random.Random(20240611)
    records = []
    rows = 25
    spacing = FIELD_H / rows  # 12 m between passes
    for row in range(1, rows + 1):
        y_line = spacing * (row - 0.5)
        # The vehicle drives back and forth; the logger fires on time, so the distance
        # between sites varies with the speed.
        xs = []
        x = 2.0 + rng.uniform(0.0, 1.0)
        while x < FIELD_W - 2.0:
            xs.append(x)
            x += rng.uniform(3.0, 3.8)
        if row % 2 == 0:
            xs.reverse()
        phase = rng.uniform(0, 2 * math.pi)
        for x in xs:
            y = y_line + 0.6 * math.sin(x / 35.0 + phase)  # steering wobble
            s1, s2 = readings(rng, x, y)
            records.append([X0 + x, Y0 + y, s1, s2, row])
    add_spikes(rng, records, 8, 2, 3)
    return records


def grid_records():
    rng = random.Random(19870402)
    records = []
    for j in range(20):
        for i in range(30):
            x, y = 5.0 + 10.0 * i, 5.0 + 10.0 * j
            s1, s2 = readings(rng, x, y)
            records.append([X0 + x, Y0 + y, s1, s2])
    add_spikes(rng, records, 3, 2, 3)
    return records


def display_number(text):
    """A number as the suite's print statement shows it: a blank or "-", no trailing zeros
    after the point, no zero before it."""
    value = float(text)
    digits = ("%.15g" % abs(value))
    if "." in digits:
        digits = digits.rstrip("0").rstrip(".")
    if digits.startswith("0."):
        digits = digits[1:]
    return ("-" if value < 0 else " ") + digits


def print_zones(items):
    """One line of items printed into 14-column zones, each item followed by a blank."""
    line = ""
    for i, item in enumerate(items):
        if i:
            line += " " * ((len(line) // 14 + 1) * 14 - len(line))
        line += display_number(item) + " "
    return line


def transect_site_ids(records):
    """The record numbers the logger gives the survey sites in transect_logger.txt: it numbers
    every record it writes, so the rejected ones leave gaps."""
    sites = [(0, "%.2f" % x, "%.2f" % y, make_logger.hundredths("%.2f" % s1),
              make_logger.hundredths("%.2f" % s2), row) for x, y, s1, s2, row in records]
    return make_logger.logger_lines(sites)[1]


def write(path, lines):
    with open(path, "w", newline="", encoding="ascii") as f:
        f.write("".join(line + "\r\n" for line in lines))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    transect = transect_records()
    # Written as TAVO-Quendle exports the logger file with site numbers, so that both routes
    # into TAVO-VEDI give the same sites.
    write(os.path.join(out, "transect_survey.txt"),
          [print_zones(["%d" % k, "%.2f" % x, "%.2f" % y, "%.2f" % s1, "%.2f" % s2, "%d" % row])
           for k, (x, y, s1, s2, row) in zip(transect_site_ids(transect), transect)])
    grid = grid_records()
    write(os.path.join(out, "grid_survey.txt"),
          ["%.2f,%.2f,%.2f,%.2f" % tuple(r) for r in grid])
    print("transect_survey.txt: %d sites; grid_survey.txt: %d sites" % (len(transect), len(grid)))


if __name__ == "__main__":
    main()
