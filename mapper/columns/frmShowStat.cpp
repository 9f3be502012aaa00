// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmShowStat.h"

#include "forms/controls.h"

#include <QMenu>
#include <QPainter>
#include <cmath>

namespace mapper {

namespace {

// Draws each field at its character column, a column being the font's average character
// width, so the numbers line up under their headings.
class StatTable : public QWidget {
  public:
    explicit StatTable(const std::vector<TableLine>& lines) : lines_(lines) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        const QFontMetrics fm(font());
        const int cw = fm.averageCharWidth();
        for (std::size_t i = 0; i < lines_.size(); ++i)
            for (const auto& [column, text] : lines_[i])
                p.drawText((column - 1) * cw, static_cast<int>(i) * fm.height() + fm.ascent(),
                           QString::fromStdString(text));
    }

  private:
    const std::vector<TableLine>& lines_;
};

} // namespace

frmShowStat::frmShowStat(MapState& state, QWidget& opener) : forms::FormWindow(opener), st_(state) {
    setObjectName("frmShowStat");
    setWindowTitle("Univariate Column Statistics");
    mnuPS = addMenu("mnuPS", "Print");
    mnuPStats = addItem(mnuPS, "mnuPStats", "Print Statistics");
    mnuPE = addMenu("mnuPE", "Return");
    mnuPExit = addItem(mnuPE, "mnuPExit", "Return to Main Menu");
    connect(mnuPStats, &QAction::triggered, this, &frmShowStat::mnuPStats_Click);
    connect(mnuPExit, &QAction::triggered, this, &frmShowStat::mnuPExit_Click);
    Table = place(new StatTable(Lines), "Table", 0, 0, 100, 100);
    // The window keeps showing the statistics it computed when it opened; another import or
    // new column values leave them behind.
    holdData(kind::Table | kind::Columns);
}

void frmShowStat::formLoad() {
    setBackColour(forms::qbColor(15));
    const MapData& d = st_.data;
    StatArray mins, maxs, means, sds;
    for (int i = 0; i < d.ColCount; ++i) {
        MinMax(d.DataMat, d.RowCount, i, mins, maxs);
        MeanStdDev(d.DataMat, d.RowCount, i, means, sds);
    }
    std::vector<std::string> labels(
        d.ColLabel.begin(),
        d.ColLabel.begin() + std::min<std::ptrdiff_t>(d.ColCount, std::ssize(d.ColLabel)));
    Lines = statisticsTable(labels, mins, maxs, means, sds);
    // Room for the last column's numbers and a blank line below the table.
    const QFontMetrics fm(Table->font());
    const int width = 84 * fm.averageCharWidth();
    const int height = (static_cast<int>(Lines.size()) + 1) * fm.height();
    Table->setGeometry(0, 0, width, height);
    setClientSizeTwips(static_cast<int>(std::ceil(forms::twipsOf(width))),
                      static_cast<int>(std::ceil(forms::twipsOf(height))));
}

void frmShowStat::mnuPStats_Click() {
    // A print would present the old data's statistics as the current data's.
    if (stale_) {
        st_.dialogs().msgBox("The data have changed since these statistics were computed.\n"
                             "Please close and reopen this window to print the statistics "
                             "of the current data.",
                             forms::Buttons::OK, "TAVO-Lorvane");
        return;
    }
    const std::string result = st_.platform.printer.printImage(
        client()->grab().toImage(), 0, 0, rt::joinPath(st_.appDir, "print"), "column-statistics");
    if (!result.empty())
        st_.dialogs().msgBox(result, forms::Buttons::OK, "TAVO-Lorvane");
}

void frmShowStat::mnuPExit_Click() {
    close();
}

} // namespace mapper
