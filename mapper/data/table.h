// SPDX-License-Identifier: GPL-3.0-or-later
// The map program's loaded data set: one table of rows (sites) by X, Y and up to ten data
// columns, with the per-row identifiers that every map and plot window reads.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace mapper {

// Rows by columns of doubles, row-major.
class DataMatrix {
  public:
    DataMatrix() = default;
    DataMatrix(int rows, int cols) { reset(rows, cols); }
    // All elements zero.
    void reset(int rows, int cols) {
        rows_ = rows < 0 ? 0 : rows;
        cols_ = cols < 0 ? 0 : cols;
        v_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), 0.0);
    }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    double& operator()(int r, int c) { return v_[index(r, c)]; }
    double operator()(int r, int c) const { return v_[index(r, c)]; }

  private:
    std::size_t index(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(c);
    }
    int rows_ = 0, cols_ = 0;
    std::vector<double> v_;
};

enum class InputKind { None = 0, Survey = 1, Prediction = 2 };

struct MapData {
    int RowCount = 0;
    int ColCount = 0;                  // data columns, X and Y not counted; at most 10
    std::vector<std::string> ColLabel; // ColLabel[k] names DataMat column k + 2
    DataMatrix DataMat;                // column 0 X, 1 Y, then the data columns
    std::vector<int> RowSiteID;
    std::vector<int> LineNum;       // all 0 after a grid file
    std::vector<int> RowDesignCode; // site status codes; only a survey file carries them
    int LineCount = 0;              // line number of the last row of a transect file
    std::vector<int> LinePoints;    // rows per line, indexes 1..LineCount (0 unused)
    std::array<int, 5> SeriesCol{}; // transect plot series 1..4
    std::array<int, 5> SeriesLine{};
    std::vector<int> DDClass;
    int DeltaCol = 0;
    int SvySignalCount = 0;
    bool LogScale = false;
    InputKind InputType = InputKind::None;
};

} // namespace mapper
