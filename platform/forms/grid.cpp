// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid.h"

#include "window.h"

#include <QHeaderView>

namespace forms {

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(px(240));
    // The arrow keys move among the cells; Tab goes on to the next control, where it would
    // otherwise go round the cells for ever.
    setTabKeyNavigation(false);
}

void FlexGrid::setRows(int rows) {
    const int before = rowCount();
    setRowCount(rows);
    if (before == 0 || rows == 0)
        for (int c = 0; c < columnCount(); ++c)
            captionChanged(c);
    for (int r = before; r < rows; ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(r, c);
}

void FlexGrid::setCols(int cols) {
    const int before = columnCount();
    setColumnCount(cols);
    for (int c = before; c < cols; ++c)
        captionChanged(c);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = before; c < cols; ++c)
            styleCell(r, c);
}

void FlexGrid::setFixedRows(int n) {
    fixedRows_ = n;
    for (int c = 0; c < columnCount(); ++c)
        captionChanged(c);
}

// A screen reader names a cell's column by the header's text, which is hidden: the caption row
// shown above the data is where the header's texts come from, or each column is "1", "2", ....
void FlexGrid::captionChanged(int col) {
    QTableWidgetItem* h = horizontalHeaderItem(col);
    if (!h) {
        h = new QTableWidgetItem;
        setHorizontalHeaderItem(col, h);
    }
    h->setText(fixedRows_ > 0 && rowCount() > 0 ? textMatrix(0, col) : QString());
}
void FlexGrid::setFixedCols(int n) {
    fixedCols_ = n;
}

void FlexGrid::styleCell(int row, int col) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
    }
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (row < fixedRows_ || col < fixedCols_) {
        it->setBackground(palette().button());
        it->setTextAlignment(Qt::AlignCenter);
    } else {
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount())
        return;
    styleCell(row, col);
    item(row, col)->setText(text);
    if (row == 0)
        captionChanged(col);
}

QString FlexGrid::textMatrix(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setCellBold(int row, int col, bool bold) {
    styleCell(row, col);
    QFont f = item(row, col)->font();
    f.setBold(bold);
    item(row, col)->setFont(f);
}

void FlexGrid::setColWidthTwips(int col, int twips) {
    setColumnWidth(col, px(twips));
}

} // namespace forms
