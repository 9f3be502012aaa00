#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the example sensor logger files of the sample field.

    python3 make_logger.py [output folder]      (default: this script's folder)

transect_survey.txt (read from this script's folder) as the logger recorded it, before
cleaning: fixed-column records in the logger's own scale (the readings negated and ten times
the mS/m value), a header line, records with no position fix, a record cut short by a power
dip, and readings taken with the sensor lifted at some turnarounds. The logger numbers every
record it writes, so the survey's site IDs (which make_surveys.py takes from logger_lines) have
gaps where records are rejected. Importing the file with the options of README.md and
exporting it as a transect file gives back transect_survey.txt byte for byte.
Beside it transect_generic.txt, the same day as the logger's delimited export (layout 7 of
the generic import), with records of a lifted sensor below a cut-off of 0.
The output is the same on every run and every platform: all randomness comes from a seeded
generator.
"""
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Character columns, 1-based and inclusive: record number 1-5, easting 7-16, northing 18-28,
# EMv 30-37, EMh 39-46, time of day 49-56 (not imported).
RECORD = "%5s %10s %11s %8s %8s  %8s"
HEADER = RECORD % ("Rec", "Easting", "Northing", "EMv", "EMh", "Time")


def read_survey(path):
    """Site ID, X and Y texts with two decimals, EMv and EMh in hundredths of mS/m, row of each
    line of the survey as the import exports it (blank-separated, trailing zeros dropped)."""
    sites = []
    with open(path, encoding="ascii") as f:
        for line in f:
            k, x, y, v, h, row = line.split()
            sites.append((int(k), "%.2f" % float(x), "%.2f" % float(y), hundredths(v),
                          hundredths(h), int(row)))
    return sites


def hundredths(text):
    whole, _, frac = text.partition(".")
    return int(whole or "0") * 100 + int((frac + "00")[:2])


def logger_reading(h):
    """A reading of h hundredths of mS/m as the logger writes it: negated, ten times the value,
    one decimal. Integer arithmetic, so that the import gives back the survey's decimals."""
    sign = "-" if h > 0 else ""
    return "%s%d.%d" % (sign, abs(h) // 10, abs(h) % 10)


def lifted_reading(rng):
    """The sensor in the air at a turnaround: a positive logger value that the import turns
    into -15 to -60 mS/m, below the cut-off."""
    return "%d.%d" % (rng.randint(150, 600), rng.randint(0, 9))


def midpoint(a, b):
    return "%.2f" % ((float(a) + float(b)) / 2)


def logger_lines(sites):
    """The logger file's lines, and the record number the logger gave each survey site."""
    rng = random.Random(20240612)
    turnarounds = [i for i in range(1, len(sites)) if sites[i][5] != sites[i - 1][5]]
    lifted_both = set(rng.sample(turnarounds, 6))
    lifted_emv = set(rng.sample(sorted(set(turnarounds) - lifted_both), 2))
    no_fix = set(rng.sample(range(100, len(sites) - 100), 3))
    no_northing = rng.randrange(100, len(sites) - 100)
    power_dip = rng.randrange(1000, 2000)

    lines = [HEADER]
    clock = 9 * 3600 + 12 * 60
    number = 0
    site_numbers = []

    def record(x, y, v, h):
        nonlocal clock, number
        number += 1
        clock += 1
        stamp = "%02d:%02d:%02d" % (clock // 3600, clock // 60 % 60, clock % 60)
        lines.append(RECORD % (number, x, y, v, h, stamp))

    for i, (_, x, y, v, h, _) in enumerate(sites):
        if i in lifted_both or i in lifted_emv:
            px, py = sites[i - 1][1], sites[i - 1][2]
            for _ in range(2):
                h_text = lifted_reading(rng) if i in lifted_both else logger_reading(h)
                record(midpoint(px, x), midpoint(py, y), lifted_reading(rng), h_text)
        if i in no_fix:
            record("*********", "**********", logger_reading(v), logger_reading(h))
        if i == no_northing:
            record(x, "", logger_reading(v), logger_reading(h))
        if i == power_dip:
            # The record is cut after the northing; the logger restarts with an empty line
            # and its header.
            record(x, y, logger_reading(v), logger_reading(h))
            lines[-1] = lines[-1][:28]
            lines.append("")
            lines.append(HEADER)
        record(x, y, logger_reading(v), logger_reading(h))
        site_numbers.append(number)
    return lines, site_numbers


def reading_text(h):
    """h hundredths of mS/m as the logger's delimited export writes it: two decimals."""
    return "%s%d.%02d" % ("-" if h < 0 else "", abs(h) // 100, abs(h) % 100)


def generic_lines(sites):
    """The same day exported by the logger as delimited records of layout 7 (X, Y, EMv, EMh,
    row) in mS/m: the survey sites with their rows, and at some turnarounds two records taken
    with the sensor lifted, whose negative readings fall below a cut-off of 0. Its own seeded
    generator, so the fixed-column file above stays as it was."""
    rng = random.Random(20240613)
    turnarounds = [i for i in range(1, len(sites)) if sites[i][5] != sites[i - 1][5]]
    lifted = set(rng.sample(turnarounds, 8))
    lines = []
    for i, (_, x, y, v, h, row) in enumerate(sites):
        if i in lifted:
            px, py, prow = sites[i - 1][1], sites[i - 1][2], sites[i - 1][5]
            for _ in range(2):
                lines.append("%s,%s,%s,%s,%d" % (midpoint(px, x), midpoint(py, y),
                                                 reading_text(-rng.randint(1500, 6000)),
                                                 reading_text(-rng.randint(1500, 6000)), prow))
        lines.append("%s,%s,%s,%s,%d" % (x, y, reading_text(v), reading_text(h), row))
    return lines


def write(folder, name, lines):
    with open(os.path.join(folder, name), "w", newline="", encoding="ascii") as f:
        f.write("".join(line + "\r\n" for line in lines))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    sites = read_survey(os.path.join(HERE, "transect_survey.txt"))
    lines, numbers = logger_lines(sites)
    if numbers != [s[0] for s in sites]:
        sys.exit("transect_survey.txt does not carry the logger's record numbers: "
                 "run make_surveys.py first")
    write(out, "transect_logger.txt", lines)
    print("transect_logger.txt: %d lines for %d survey sites" % (len(lines), len(sites)))
    generic = generic_lines(sites)
    write(out, "transect_generic.txt", generic)
    print("transect_generic.txt: %d records for %d survey sites" % (len(generic), len(sites)))


if __name__ == "__main__":
    main()
