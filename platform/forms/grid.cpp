// SPDX-License-Identifier: GPL-3.0-or-later
#include "grid.h"

#include "layout_scale.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

namespace forms {

// The caption row, drawn as the grid draws its cells: each caption with its own background,
// font and alignment, the grid lines to its right and below, and the table's background beyond
// the last column. It is as high as a row.
class CaptionRow : public QHeaderView {
  public:
    explicit CaptionRow(FlexGrid& grid) : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {
        // A caption is no button: a click neither chooses nor sorts its column, and a drag does
        // not widen it.
        setSectionsClickable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

    QSize sizeHint() const override {
        return {QHeaderView::sizeHint().width(), grid_.verticalHeader()->defaultSectionSize()};
    }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(viewport());
        p.fillRect(e->rect(), grid_.palette().brush(QPalette::Base));
        for (int i = 0; i < count(); ++i) {
            const QRect r(sectionViewportPosition(i), 0, sectionSize(i), viewport()->height());
            if (!isSectionHidden(i) && r.intersects(e->rect()))
                paintSection(&p, r, i);
        }
    }

    void paintSection(QPainter* p, const QRect& rect, int column) const override {
        const int line = grid_.showGrid() ? 1 : 0;
        QStyleOptionViewItem opt = grid_.captionOption(column);
        opt.rect = rect.adjusted(0, 0, -line, -line);
        QStyle* style = grid_.style();
        style->drawPrimitive(QStyle::PE_PanelItemViewRow, &opt, p, &grid_);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, &grid_);
        if (!line)
            return;
        const QColor colour = QColor::fromRgba(
            static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &opt, &grid_)));
        p->save();
        p->setPen(QPen(colour, 1, grid_.gridStyle()));
        p->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        p->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        p->restore();
    }

  private:
    FlexGrid& grid_;
};

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(px(240));
    setHorizontalHeader(new CaptionRow(*this));
    // A column not given a width is as wide as the toolkit's default at the font the forms were
    // drawn for (100 pixels), and grows with the window under a larger font: the style's own
    // default stays put, and values cut in columns too narrow while the grid's right part stood
    // empty.
    horizontalHeader()->setDefaultSectionSize(px(1500));
    horizontalHeader()->setVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrow keys move among the cells; Tab goes on to the next control, where it would
    // otherwise go round the cells for ever.
    setTabKeyNavigation(false);
}

QTableWidgetItem* FlexGrid::captionItem(int col) {
    QTableWidgetItem* h = horizontalHeaderItem(col);
    if (!h) {
        h = new QTableWidgetItem;
        setHorizontalHeaderItem(col, h);
    }
    return h;
}

void FlexGrid::setCaptioned(bool on) {
    if (on == captioned_)
        return;
    const int cols = columnCount();
    if (on) {
        for (int c = 0; c < cols; ++c) {
            const QTableWidgetItem* first = rowCount() > 0 ? item(0, c) : nullptr;
            captionItem(c)->setText(first ? first->text() : QString());
            captionItem(c)->setFont(first ? first->font() : QFont());
        }
        if (rowCount() > 0)
            removeRow(0);
    } else {
        insertRow(0);
        for (int c = 0; c < cols; ++c) {
            auto* first = new QTableWidgetItem(captionItem(c)->text());
            first->setFont(captionItem(c)->font());
            setItem(0, c, first);
            // Without a caption row a column has no name, and no number either.
            captionItem(c)->setText(QString());
            captionItem(c)->setFont(QFont());
        }
    }
    captioned_ = on;
    horizontalHeader()->setVisible(on);
    for (int c = 0; c < cols; ++c)
        styleCell(0, c);
}

void FlexGrid::setRows(int rows) {
    rows = std::max(rows, 0);
    const int before = this->rows();
    int from = before;
    if (rows == 0 || before == 0) {
        // The caption row goes with the grid's rows and comes back empty with them.
        setCaptioned(false);
        setRowCount(0);
        setCaptioned(fixedRows_ > 0 && rows > 0);
        from = 0;
    }
    setRowCount(rows - captionRows());
    for (int r = from; r < rows; ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(r, c);
}

void FlexGrid::setCols(int cols) {
    const int before = columnCount();
    setColumnCount(cols);
    for (int c = before; c < cols; ++c) {
        captionItem(c);
        for (int r = 0; r < rows(); ++r)
            styleCell(r, c);
    }
}

void FlexGrid::setFixedRows(int n) {
    fixedRows_ = n;
    setCaptioned(n > 0 && rows() > 0);
}

void FlexGrid::setFixedCols(int n) {
    fixedCols_ = n;
}

QTableWidgetItem* FlexGrid::cell(int row, int col) const {
    if (row < 0 || col < 0 || row >= rows() || col >= columnCount())
        return nullptr;
    return row < captionRows() ? horizontalHeaderItem(col) : item(row - captionRows(), col);
}

void FlexGrid::styleCell(int row, int col) {
    if (row < captionRows()) {
        captionItem(col)->setTextAlignment(Qt::AlignCenter);
        return;
    }
    QTableWidgetItem* it = item(row - captionRows(), col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row - captionRows(), col, it);
    }
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (row < fixedRows_ || col < fixedCols_) {
        it->setBackground(palette().button());
        it->setTextAlignment(Qt::AlignCenter);
    } else {
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

QStyleOptionViewItem FlexGrid::captionOption(int col) const {
    // As the table sets out an enabled cell that is neither chosen nor current, and the item
    // delegate a cell's own text, font, alignment and background.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    if (opt.state & QStyle::State_Enabled)
        opt.palette.setCurrentColorGroup(QPalette::Normal);
    if (const QTableWidgetItem* h = horizontalHeaderItem(col)) {
        opt.font = h->font().resolve(opt.font);
        opt.fontMetrics = QFontMetrics(opt.font);
        opt.displayAlignment = Qt::Alignment(h->textAlignment());
        opt.text = h->text();
    }
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.backgroundBrush = palette().button();
    return opt;
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
    if (row < 0 || col < 0 || row >= rows() || col >= columnCount())
        return;
    styleCell(row, col);
    cell(row, col)->setText(text);
}

QString FlexGrid::textMatrix(int row, int col) const {
    const QTableWidgetItem* it = cell(row, col);
    return it ? it->text() : QString();
}

void FlexGrid::setCellBold(int row, int col, bool bold) {
    if (row < 0 || col < 0 || row >= rows() || col >= columnCount())
        return;
    styleCell(row, col);
    QFont f = cell(row, col)->font();
    f.setBold(bold);
    cell(row, col)->setFont(f);
}

void FlexGrid::setColWidthTwips(int col, int twips) {
    setColumnWidth(col, px(twips));
}

} // namespace forms
