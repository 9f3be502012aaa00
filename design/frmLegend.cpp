// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLegend.h"

#include "forms/picturebox.h"

#include <QLabel>

namespace design {

namespace {
constexpr int AreaWidth = 3480, AreaHeight = 1785;
}

frmLegend::frmLegend(VediState&, forms::FormWindow& graph)
    : forms::FormWindow(graph), graph_(graph) {
    setObjectName("frmLegend");
    setWindowTitle("ColorScale Legend");
    // The longest class text fits beside its dot at the small control font.
    QFont small = client()->font();
    small.setPointSize(8);
    client()->setFont(small);
    Picture = place(new forms::PictureBox, "Picture", 0, 0, AreaWidth, AreaHeight);
    Picture->setBackColour(Qt::white);
    // Drawn in twips, as the dots and labels are placed.
    Picture->setScale(0, 0, AreaWidth, AreaHeight);
    QLabel** labels[] = {&Label1, &Label2, &Label3, &Label4};
    const char* names[] = {"Label1", "Label2", "Label3", "Label4"};
    for (int k = 0; k < 4; ++k)
        *labels[k] = place(new QLabel, names[k], 840, 240 + 360 * k, 2580, 255);
    setClientSizeTwips(AreaWidth, AreaHeight);
    // The classes describe the map drawn of the survey's values: the legend goes with those
    // values and with its window.
    holdData(kind::Survey | kind::Sites | kind::Signals | kind::Scores);
    closeWith(&graph);
}

void frmLegend::formLoad() {
    placeFrom(&graph_, 1000, 500);
}

void frmLegend::showClasses(int palette, const QRgb (&colours)[4], bool transition) {
    palette = std::clamp(palette, 1, 4);
    setWindowTitle(palette == 4 ? "GrayScale Legend" : "ColorScale Legend");
    Picture->cls();
    Picture->setDrawWidth(10);
    for (int c = 0; c < 4; ++c) {
        Picture->setForeColour(QColor(colours[c]));
        Picture->pset(440, 320 + 360 * c);
    }
    Picture->refreshNow();
    static const char* signal[] = {"< 1 STD below Signal mean", "0 to 1 STD below Signal mean",
                                   "0 to 1 STD above Signal mean", "> 1 STD above Signal mean"};
    static const char* trans[] = {"z1 TA-STD < 0.5", "0.5 < z1 TA-STD < 0.75",
                                  "0.75 < z1 TA-STD < 1.0", "z1 TA-STD > 1.0"};
    const char** texts = transition ? trans : signal;
    QLabel* labels[] = {Label1, Label2, Label3, Label4};
    for (int k = 0; k < 4; ++k)
        labels[k]->setText(texts[k]);
}

} // namespace design
