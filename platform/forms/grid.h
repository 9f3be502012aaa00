// SPDX-License-Identifier: GPL-3.0-or-later
// A table grid with fixed heading rows and columns, filled cell by cell. Its first row is its
// caption row: what a screen reader names each column by.
#pragma once
#include <QTableWidget>

namespace forms {

class FlexGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit FlexGrid(QWidget* parent = nullptr);
    void setRows(int rows);
    void setCols(int cols);
    int rows() const { return rowCount(); }
    int cols() const { return columnCount(); }
    // Leading rows and columns drawn as headings.
    void setFixedRows(int n);
    void setFixedCols(int n);
    void setTextMatrix(int row, int col, const QString& text);
    QString textMatrix(int row, int col) const;
    void setCellBold(int row, int col, bool bold);
    void setColWidthTwips(int col, int twips);

  private:
    void styleCell(int row, int col);
    void captionChanged(int col);
    int fixedRows_ = 1;
    int fixedCols_ = 0;
};

} // namespace forms
