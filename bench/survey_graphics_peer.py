# SPDX-License-Identifier: GPL-3.0-or-later
# The peer of survey_graphics_bench: the same design-space points (z2 across, z1 up) of the
# sample transect and of the 30,000-site synthetic grid, drawn by matplotlib's Agg renderer at
# the same pixel size (594 x 489, dots 2 pixels wide, highlights 4), and the image saved as a
# bitmap; and the colour-scale map of z1 over the site coordinates, four class colours at
# dots 4 pixels wide in a square frame, saved the same way. A bitmap is written as the program
# writes it: a temporary file synced and renamed. Prints the fastest CPU time of the
# repetitions of each step in milliseconds.
import io
import math
import os
import sys
import tempfile
import time

import peer_timing  # starts the peer on the programs' heap
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DPI = 100
PX = 72.0 / DPI  # points per pixel


def standardised_scores(s1, s2):
    x = np.column_stack([s1, s2])
    x = (x - x.mean(0)) / x.std(0, ddof=1)
    w, v = np.linalg.eigh(np.cov(x, rowvar=False))
    z = x @ v[:, ::-1]
    return z[:, 0] / z[:, 0].std(ddof=1), z[:, 1] / z[:, 1].std(ddof=1)


def transect_data():
    # Blank-separated print zones, as TAVO-Quendle exports it.
    return np.loadtxt(os.path.join(HERE, "..", "examples", "transect_survey.txt"))


def transect():
    d = transect_data()
    return standardised_scores(d[:, 3], d[:, 4])


def transect_xy():
    d = transect_data()
    return d[:, 1], d[:, 2]


def grid_xy(sites):
    side = math.ceil(math.sqrt(sites))
    i = np.arange(sites)
    return 5.0 * (i % side), 5.0 * (i // side)


CLASS_COLOURS = np.array(["#ffef00", "#ffc000", "#c08040", "#804040"])


def draw_map(x, y, z1):
    fig = plt.figure(figsize=(594 / DPI, 489 / DPI), dpi=DPI)
    ax = fig.add_axes([0.18, 0.07, 0.72, 0.86])
    h = max(x.max() - x.min(), y.max() - y.min()) / 2
    cx, cy = (x.max() + x.min()) / 2, (y.max() + y.min()) / 2
    ax.set_xlim(cx - h, cx + h)
    ax.set_ylim(cy - h, cy + h)
    z = (z1 - z1.mean()) / z1.std(ddof=1)
    cls = np.where(z <= -1, 0, np.where(z <= 0, 1, np.where(z <= 1, 2, 3)))
    ax.scatter(x, y, s=(4 * PX) ** 2, c=CLASS_COLOURS[cls], linewidths=0)
    fig.canvas.draw()
    return fig


def grid(sites):
    # bench/synthetic_survey.h, line by line.
    side = math.ceil(math.sqrt(sites))
    seed = 12345
    z1, z2 = np.empty(sites), np.empty(sites)
    for i in range(sites):
        x, y = 5.0 * (i % side), 5.0 * (i // side)
        u, v = x / (5.0 * side), y / (5.0 * side)
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        n1 = (seed >> 8) / float(1 << 24) - 0.5
        z1[i] = 1.6 * math.sin(6.0 * u + 1.0) * math.cos(4.0 * v) + 0.4 * n1
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        n2 = (seed >> 8) / float(1 << 24) - 0.5
        z2[i] = 1.6 * math.cos(5.0 * v - 0.5) * math.sin(3.0 * u + 0.7) + 0.4 * n2
    return z1, z2


def statuses(z1, z2):
    d = np.hypot(z1, z2)
    st = np.where(d >= 3.0, 8, np.where(d >= 2.5, 7, 0))
    i = np.arange(len(z1))
    st = np.where(i % 211 == 0, 8, st)
    st = np.where(i % 89 == 0, 7, st)
    return np.where(i % 97 == 0, 1 + (i // 97) % 6, st)


def draw(z1, z2, st):
    fig = plt.figure(figsize=(594 / DPI, 489 / DPI), dpi=DPI)
    ax = fig.add_axes([0.18, 0.07, 0.72, 0.86])
    ax.set_xlim(z2.min(), z2.max())
    ax.set_ylim(z1.min(), z1.max())
    small, big = (2 * PX) ** 2, (4 * PX) ** 2
    ax.scatter(z2, z1, s=small, c="#000080", linewidths=0)
    for codes, colour in (((1, 2, 3, 4, 5, 6), "#00ffff"), ((7,), "#ffff00"), ((8,), "#800000")):
        m = np.isin(st, codes)
        ax.scatter(z2[m], z1[m], s=big, c=colour, linewidths=0)
    fig.canvas.draw()
    return fig


def save_bmp(rgb, path):
    out = io.BytesIO()
    Image.fromarray(rgb).save(out, format="BMP")
    peer_timing.write_durably(path, out.getvalue())


# One call a repetition: each draw opens a figure of its own, kept open until the step is done.
# CPU time, as the benchmark's CPU column.
def best_ms(f):
    times = []
    for _ in range(peer_timing.REPETITIONS):
        t = time.process_time()
        out = f()
        times.append((time.process_time() - t) * 1000)
    return min(times), out


def main():
    folder = tempfile.mkdtemp()
    for name, (z1, z2) in (("transect", transect()), ("grid30000", grid(30000))):
        st = statuses(z1, z2)
        draw_ms, fig = best_ms(lambda: draw(z1, z2, st))
        rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3]
        path = os.path.join(folder, name + ".bmp")
        save_ms, _ = best_ms(lambda: save_bmp(rgb, path))
        plt.close("all")
        print(f"{name}: {len(z1)} sites, draw {draw_ms:.2f} ms, save {save_ms:.2f} ms")
    for name, (x, y), (z1, _) in (
        ("transect map", transect_xy(), transect()),
        ("grid30000 map", grid_xy(30000), grid(30000)),
    ):
        draw_ms, fig = best_ms(lambda: draw_map(x, y, z1))
        rgb = np.asarray(fig.canvas.buffer_rgba())[:, :, :3]
        path = os.path.join(folder, "map.bmp")
        save_ms, _ = best_ms(lambda: save_bmp(rgb, path))
        plt.close("all")
        print(f"{name}: {len(z1)} sites, draw {draw_ms:.2f} ms, save {save_ms:.2f} ms")
    for f in os.listdir(folder):
        os.remove(os.path.join(folder, f))
    os.rmdir(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
