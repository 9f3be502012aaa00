// SPDX-License-Identifier: GPL-3.0-or-later
// A table grid with fixed heading rows and columns, filled cell by cell. Its first row is its
// caption row: drawn above the data as the first row of cells, and what a screen reader names
// each column by.
#pragma once
#include <QTableWidget>

class QStyleOptionViewItem;

namespace forms {

class CaptionRow;

// Rows are counted as the programs count them, the caption row as row 0 (`textMatrix(0, c)`).
// The toolkit's own rows are the rows of data: the caption row is held and drawn by the column
// header, so that a screen reader hears it as the headers and not as a row of data, and the
// focus opens on the first cell of data.
class FlexGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit FlexGrid(QWidget* parent = nullptr);
    void setRows(int rows);
    void setCols(int cols);
    int rows() const { return rowCount() + captionRows(); }
    int cols() const { return columnCount(); }
    // Leading rows and columns drawn as headings.
    void setFixedRows(int n);
    void setFixedCols(int n);
    void setTextMatrix(int row, int col, const QString& text);
    QString textMatrix(int row, int col) const;
    void setCellBold(int row, int col, bool bold);
    void setColWidthTwips(int col, int twips);

  private:
    friend class CaptionRow;
    int captionRows() const { return captioned_ ? 1 : 0; }
    // The item of a cell as the programs count rows; null outside the grid.
    QTableWidgetItem* cell(int row, int col) const;
    void styleCell(int row, int col);
    // The caption's header item, made when missing.
    QTableWidgetItem* captionItem(int col);
    // A caption set out as the table sets out its cells to be drawn and measured.
    QStyleOptionViewItem captionOption(int col) const;
    // Moves the caption row between the column header and the first row of cells.
    void setCaptioned(bool on);
    int fixedRows_ = 1;
    int fixedCols_ = 0;
    bool captioned_ = false;
};

} // namespace forms
