// SPDX-License-Identifier: GPL-3.0-or-later
// The raster map's interpolation: survey rows averaged into the cells of a 50 by 50 grid
// over the square map window, every unclipped node estimated as the inverse-distance
// weighted mean of the occupied cells around it, and the grid of one column expanded to a
// 99 by 99 raster. Indexes are 1-based as the window counts them: i from the left, j from
// the bottom.
#pragma once
#include "mapper/data/ranges.h"
#include "mapper/data/table.h"

#include <array>
#include <vector>

namespace mapper::raster {

inline constexpr int GridN = 50;
inline constexpr int RasterN = 99;
inline constexpr int MaxHalfWidth = 15;

// The cell of a position u on the unit scale: 50u + 0.5 rounded to the nearest whole
// number, halves to the even one, kept within 1..50.
int cellIndex(double u);

// Inverse-distance weights by cell offset: 1/distance in cells, 10 for the node's own cell.
class Kernel {
  public:
    Kernel() : Kernel(0, 0) {}
    Kernel(int kx, int ky);
    int kx() const { return kx_; }
    int ky() const { return ky_; }
    double at(int a, int b) const {
        return w_[static_cast<std::size_t>((a + kx_) * (2 * ky_ + 1) + (b + ky_))];
    }

  private:
    int kx_, ky_;
    std::vector<double> w_;
};

inline Kernel DefineKernal(int kx, int ky) {
    return Kernel(kx, ky);
}

struct KWindow {
    int iLo, iHi, jLo, jHi;
};
// The kernel window of node (i, j), cut at the grid's edges.
KWindow KBounds(int i, int j, int kx, int ky);

// Clipped grid nodes; indexes 0..51 both ways, 1..50 are the grid, 51 travels with the
// boundary file. Any value other than 0 clips its node.
class ClipMask {
  public:
    int& operator()(int i, int j) { return m_[static_cast<std::size_t>(i * 52 + j)]; }
    int operator()(int i, int j) const { return m_[static_cast<std::size_t>(i * 52 + j)]; }
    void clear() { m_.fill(0); }
    int clippedNodes() const;
    bool operator==(const ClipMask&) const = default;

  private:
    std::array<int, 52 * 52> m_{};
};

// Cell sums and means, node estimates and flags for every data column at once.
class RasterGrid {
  public:
    // All zero, sized for the given number of data columns.
    void reset(int dataCols);
    int dataCols() const { return cols_; }

    double count(int i, int j) const { return count_[cell(i, j)]; }
    double mean(int i, int j, int k) const { return mean_[cell(i, j) * ucols() + k - 1]; }
    double value(int i, int j, int k) const { return value_[cell(i, j) * ucols() + k - 1]; }
    int flag(int i, int j) const { return flag_[cell(i, j)]; }

    // Adds every row 0..rows-1 of the table into its cell, then turns the sums into means.
    // The window must have positive spans.
    void bin(const DataMatrix& data, int rows, const Range& x, const Range& y);
    // Estimates the unclipped nodes of grid column i.
    void interpolateColumn(int i, const Kernel& kernel, const ClipMask& clip);
    // All 50 columns.
    void interpolate(const Kernel& kernel, const ClipMask& clip);

    // For building test cases by hand: one occupied cell with its means.
    void setCell(int i, int j, double count, const std::vector<double>& means);

  private:
    static std::size_t cell(int i, int j) {
        return static_cast<std::size_t>((i - 1) * GridN + (j - 1));
    }
    std::size_t ucols() const { return static_cast<std::size_t>(cols_); }
    int cols_ = 0;
    std::vector<double> count_, mean_, value_;
    std::vector<int> flag_;
};

// The 99 by 99 raster of one column: grid nodes at odd (r, s), in-between nodes from their
// grid neighbours.
struct Raster {
    std::vector<double> value = std::vector<double>(RasterN * RasterN, 0.0);
    std::vector<int> mask = std::vector<int>(RasterN * RasterN, 0);
    double at(int r, int s) const { return value[idx(r, s)]; }
    int valid(int r, int s) const { return mask[idx(r, s)]; }
    static std::size_t idx(int r, int s) {
        return static_cast<std::size_t>((r - 1) * RasterN + s - 1);
    }
};

// Column mapVarCol (1-based) of the grid as a raster.
Raster ExpandRasterGrid(const RasterGrid& grid, int mapVarCol);

} // namespace mapper::raster
