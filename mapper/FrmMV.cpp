// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrmMV.h"

#include "common/helpwindow.h"
#include "forms/controls.h"
#include "mapper/data/colour_names.h"
#include "mapper/main_view.h"
#include "mapper/raster/classmap.h"
#include "mapper/raster_view.h"
#include "runtime/convert.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace mapper {

namespace {

// The overlay colour that stands out on each palette.
QColor overlayDefault(int palette) {
    switch (palette) {
    case 1:
        return QColor(0, 0, 255);
    case 2:
        return QColor(255, 0, 0);
    case 3:
        return QColor(0, 255, 0);
    // Palettes 4 and 5 both take white; for palette 5 that holds whatever custom colours were
    // picked.
    default:
        return QColor(255, 255, 255);
    }
}

// The custom colours' places on the scale, low values first.
constexpr const char* CustomText[4] = {"low", "med-low", "med-high", "high"};

// The mapper:: qualifier is needed: inside this function the plain name finds only this QColor
// overload, which hides the three-number one declared in mapper.
QString colourName(const QColor& c) {
    return QString::fromStdString(mapper::colourName(c.red(), c.green(), c.blue()));
}

// The keypad's Enter arrives as Key_Enter with KeypadModifier set, so that bit is masked out
// before the test for no modifiers. Shift, Ctrl or Alt still makes the result false, and the key
// goes on to its ordinary handling.
bool opensSwatch(const QKeyEvent* key) {
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                     key->key() == Qt::Key_Enter);
}

} // namespace

FrmMV::FrmMV(MapState& state, MainView& main, RasterView& raster)
    : forms::FormWindow(*raster.openerWidget()), st_(state), main_(main), raster_(raster) {
    setObjectName("FrmMV");
    setWindowTitle("Map Variable Specification");
    // A default QColor is invalid. White gives every entry a usable colour until ShowPaletteColors
    // copies the raster window's palettes, and also if there is no raster window to copy from.
    for (auto& palette : SwatchColour)
        palette.fill(Qt::white);
    buildControls();
    // The rightmost control, the help button, ends at 7980 + 300 = 8280 twips, which leaves a
    // margin of 120.
    setClientSizeTwips(8400, 7260);
    // The column list and statistics are copies of the table: a new table closes the window.
    holdData(kind::All);
}

// Creates the controls and connects them, but loads no data: formLoad does that afterwards and
// relies on every pointer set here. Positions are left, top, width, height; controls given a frame
// as last argument are placed within that frame, the others on the window itself.
void FrmMV::buildControls() {
    Frame1 = place(new QGroupBox("Map Variable Attributes"), "Frame1", 120, 120, 4080, 3000);
    Label1 = place(new QLabel("Mapping Variable"), "Label1", 120, 300, 3000, 255, Frame1);
    Combo1 = place(new forms::ComboBox, "Combo1", 120, 570, 3780, 315, Frame1);
    Combo1->setToolTip(" select the mapping variable from this list ");
    Label2 = place(new QLabel("Raster Cut-off Levels:"), "Label2", 120, 1020, 3000, 255, Frame1);
    const char* levelTips[3] = {" enter 1st cut-off level here ", " enter 2nd cut-off level here ",
                                " enter 3rd cut-off level here "};
    const char* levelNames[3] = {"1st Level:", "2nd Level:", "3rd Level:"};
    const char* labelObj[3] = {"Label3", "Label4", "Label5"};
    const char* textObj[3] = {"Text1", "Text2", "Text3"};
    QLabel** labels[3] = {&Label3, &Label4, &Label5};
    forms::TextBox** texts[3] = {&Text1, &Text2, &Text3};
    for (int k = 0; k < 3; ++k) {
        *labels[k] =
            place(new QLabel(levelNames[k]), labelObj[k], 240, 1350 + 360 * k, 1140, 255, Frame1);
        *texts[k] = place(new forms::TextBox, textObj[k], 1440, 1320 + 360 * k, 1560, 315, Frame1);
        (*texts[k])->setToolTip(levelTips[k]);
        // k is captured by value because the loop variable is gone by the time the box changes.
        connect(*texts[k], &forms::TextBox::Change, this, [this, k] { levelChanged(k); });
    }
    Label6 = place(new QLabel("Units:"), "Label6", 240, 2460, 1140, 255, Frame1);
    Text5 = place(new forms::TextBox, "Text5", 1440, 2430, 2460, 315, Frame1);
    Text5->setToolTip(" enter mapping units here (i.e., dS/m, etc.)");

    Frame2 = place(new QGroupBox("Map Features:"), "Frame2", 4320, 120, 3960, 3000);
    // Builds one caption and box row of Frame2 and stores both through the references, so the
    // members are set by the call. The caption sits 30 twips lower than its box: top 690 puts the
    // label at 720.
    auto feature = [this](QLabel*& l, const char* ln, const char* lc, forms::TextBox*& t,
                          const char* tn, const char* text, int top) {
        l = place(new QLabel(lc), ln, 120, top + 30, 1320, 255, Frame2);
        t = place(new forms::TextBox, tn, 1500, top, 2340, 315, Frame2);
        t->setText(text);
    };
    feature(Label10, "Label10", "Title:", Text4, "Text4", "", 300);
    Text4->setToolTip(" enter your map or figure title here ");
    feature(Label11, "Label11", "Coord System", txtCSys, "txtCSys", "UTM (m)", 690);
    feature(Label12, "Label12", "X-Label", txtXname, "txtXname", "Easting", 1080);
    feature(Label13, "Label13", "Y-Label", txtYname, "txtYname", "Northing", 1470);
    optDD0 = place(new forms::OptionButton("0 ddp"), "optDD0", 120, 1950, 1500, 300, Frame2);
    optDD5 = place(new forms::OptionButton("5 ddp"), "optDD5", 1740, 1950, 1500, 300, Frame2);
    // The two handlers only move the marking. Command1_Click reads the choice from optDD0 itself,
    // so no field has to be kept in step.
    connect(optDD0, &forms::OptionButton::Click, this, [this] {
        forms::markChosen(optDD0, true);
        forms::markChosen(optDD5, false);
    });
    connect(optDD5, &forms::OptionButton::Click, this, [this] {
        forms::markChosen(optDD5, true);
        forms::markChosen(optDD0, false);
    });

    Frame3 = place(new QGroupBox("Map Appearance (Color Pallette Choices)"), "Frame3", 120, 3240,
                   8160, 2220);
    Frame3->setToolTip(" specify map appearance here ");
    Label7 = place(new QLabel("low values -- high values"), "Label7", 720, 300, 2700, 255, Frame3);
    // A swatch is a read-only text box whose background is the colour shown. The event filter goes
    // on every one, but eventFilter acts only on the custom ones, so a click on a fixed sample is
    // passed on.
    auto swatch = [this](const std::string& name, const char* text, int left, int top, int width) {
        auto* t = place(new forms::TextBox, name.c_str(), left, top, width, 285, Frame3);
        t->setText(text);
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignCenter);
        // A colour sample of a fixed palette shows, and takes nothing: Tab passes it. A custom
        // one takes the focus below.
        t->setFocusPolicy(Qt::NoFocus);
        t->installEventFilter(this);
        return t;
    };
    for (int p = 1; p <= 5; ++p) {
        const std::string name = "Option" + std::to_string(p);
        // Palettes 1 to 4 stack in rows at 600, 960, 1320 and 1680; the custom option stands to
        // their right at 3480. Element 0 of the array stays null so that the index is the palette
        // number.
        Option[p] = p < 5 ? place(new forms::OptionButton(QString::number(p)), name.c_str(), 120,
                                  240 + 360 * p, 540, 285, Frame3)
                          : place(new forms::OptionButton("Custom colors:"), name.c_str(), 3480,
                                  600, 2400, 285, Frame3);
        connect(Option[p], &forms::OptionButton::Click, this, [this, p] { Option_Click(p); });
    }
    for (int p = 1; p <= 4; ++p)
        for (int k = 1; k <= 4; ++k) {
            // The top uses the same formula as the option's, which keeps samples and option on one
            // row. The fourth sample ends at 720 + 1890 + 570 = 3180, short of the custom colours
            // at 3480.
            tc[p][k] = swatch("tc" + std::to_string(p) + std::to_string(k), "", 720 + 630 * (k - 1),
                              240 + 360 * p, 570);
            // Holds only until formLoad: nameSwatches replaces it with a name that includes the
            // colour.
            tc[p][k]->setAccessibleName(QString("Palette %1, color %2 of 4").arg(p).arg(k));
        }
    for (int k = 1; k <= 4; ++k) {
        tcc[k] =
            swatch("tcc" + std::to_string(k), CustomText[k - 1], 3480 + 1020 * (k - 1), 960, 960);
        // Picked by a click, or from the keyboard by Space or Enter on it.
        tcc[k]->setFocusPolicy(Qt::StrongFocus);
    }
    Label8 =
        place(new QLabel("low values -- high values"), "Label8", 3480, 1320, 4560, 255, Frame3);
    Label9 = place(new QLabel("(click on the text boxes to set each range color)"), "Label9", 3480,
                   1620, 4560, 255, Frame3);

    chkOSS = place(new forms::CheckBox("Overlay sample sites (*.svy data files only)"), "chkOSS",
                   120, 5580, 5400, 300);
    connect(chkOSS, &forms::CheckBox::Click, this, &FrmMV::chkOSS_Click);
    frmOSS_rsd = place(new QGroupBox("Overlay sample sites from the following design:"),
                       "frmOSS_rsd", 120, 5940, 5400, 720);
    // Designs 1 to 5 are the rsd options and 6 is ugsd; the loop number is what optRSD_Click
    // stores and the raster window receives.
    for (int d = 1; d <= 6; ++d) {
        const std::string name = d < 6 ? "optRSD" + std::to_string(d) : std::string("optUGSD");
        const QString caption = d < 6 ? QString("rsd-%1").arg(d) : QString("ugsd");
        optRSD[d] = place(new forms::OptionButton(caption), name.c_str(), 120 + 870 * (d - 1), 330,
                          840, 285, frmOSS_rsd);
        connect(optRSD[d], &forms::OptionButton::Click, this, [this, d] { optRSD_Click(d); });
    }
    // Not made with the swatch helper, which would take away its focus: this box must be reachable
    // by keyboard for Space or Enter to open the colour dialog.
    txtSSC = place(new forms::TextBox, "txtSSC", 5700, 6090, 1560, 315);
    txtSSC->setText("overlay color");
    txtSSC->setAccessibleName("Overlay color");
    txtSSC->setReadOnly(true);
    txtSSC->setAlignment(Qt::AlignCenter);
    txtSSC->installEventFilter(this);

    Command1 = place(new QPushButton("OK"), "Command1", 5400, 6780, 1200, 375);
    Command1->setDefault(true); // Enter accepts what the window shows
    Command1->setToolTip(" initialize the raster mapping algorithm ");
    Command2 = place(new QPushButton("Cancel"), "Command2", 6720, 6780, 1200, 375);
    Command2->setToolTip(" exit without initializing the algorithm ");
    CHelp = place(new QPushButton("H"), "CHelp", 7980, 6780, 300, 375);
    CHelp->setToolTip(" OnLine Help... ");
    connect(Combo1, &forms::ComboBox::Click, this, &FrmMV::Combo1_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmMV::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmMV::Command2_Click);
    connect(CHelp, &QPushButton::clicked, this, &FrmMV::CHelp_Click);
}

// Fills the window from the current table. The order matters: labels and statistics must be in
// place before the first column is selected, and the swatch colours before the window is used.
void FrmMV::formLoad() {
    copyBackColour(main_.openerWidget());
    RowCount = st_.data.RowCount;
    ColCount = st_.data.ColCount;
    optDD0->select();
    // The empty first entry lets VarLabel be indexed by column number, from 1. ColStats has no
    // such entry and is read at column - 1.
    VarLabel.assign(1, std::string());
    // Filling a combo box can change its current index. With signals blocked, Combo1_Click cannot
    // run while ColStats does not yet match the new list.
    Combo1->blockSignals(true);
    Combo1->clear();
    for (int c = 1; c <= ColCount; ++c) {
        const std::string& label = st_.data.ColLabel[static_cast<std::size_t>(c - 1)];
        Combo1->addItem(QString::fromStdString(label));
        VarLabel.push_back(label);
    }
    Combo1->blockSignals(false);
    ColStats = AllColumnMeanSD(st_.data.DataMat, RowCount - 1, ColCount);
    // Done with signals on, so that Combo1_Click runs, sets SelVarNum to 1 and fills the cut-off
    // boxes. A table without columns gets no selection.
    Combo1->setListIndex(ColCount > 0 ? 0 : -1);
    ShowPaletteColors();
    OverlaySwatch = Qt::white;
    forms::setBackColour(txtSSC, OverlaySwatch);
    optRSD[1]->select();
    chkOSS->setVisible(st_.data.InputType == InputKind::Survey);
    chkOSS->setChecked(false);
    // Called directly because clearing a box that is already clear may raise no Click, and the
    // overlay controls have to start hidden.
    chkOSS_Click();
    // Selecting raises Click, so Option_Click(4) also sets the marking, the tab stop and the
    // overlay colour.
    Option[4]->select();
}

// The column counts from 1 and must have an entry in ColStats; Combo1_Click checks that before
// calling. A mean of 3 and an SD of 0.142134 give the levels 2.903, 3 and 3.097.
void FrmMV::fillDefaultLevels(int column) {
    const ColumnStats& s = ColStats[static_cast<std::size_t>(column - 1)];
    // A single row has no spread: its levels all equal the value.
    const auto levels = raster::defaultLevels(s.mean, s.sd.value_or(0));
    Text1->setText(QString::fromStdString(levels[0]));
    Text2->setText(QString::fromStdString(levels[1]));
    Text3->setText(QString::fromStdString(levels[2]));
    // Must follow the setText calls: each raises Change, and levelChanged then colours the label
    // as edited. Resetting the labels last shows the levels as defaults.
    for (QLabel* l : {Label3, Label4, Label5})
        forms::markChosen(l, false);
}

// Colours box and label k, 0 to 2, to show that the level was changed. The label keeps the colour
// until fillDefaultLevels runs for a newly chosen column.
void FrmMV::levelChanged(int k) {
    forms::TextBox* box[3] = {Text1, Text2, Text3};
    QLabel* label[3] = {Label3, Label4, Label5};
    forms::setForeColour(box[k], forms::qbColor(9));
    forms::setForeColour(label[k], forms::qbColor(9));
}

// The list counts from 0 and columns from 1. Without a selection the index is -1, so SelVarNum
// becomes 0, the value Command1_Click refuses; the level boxes are hidden and OK is disabled.
void FrmMV::Combo1_Click() {
    const int pos = Combo1->currentIndex();
    SelVarNum = pos + 1;
    const bool chosen = pos >= 0 && pos < static_cast<int>(ColStats.size());
    for (QWidget* w : std::initializer_list<QWidget*>{Text1, Text2, Text3})
        w->setVisible(chosen);
    Command1->setEnabled(chosen);
    if (chosen)
        fillDefaultLevels(SelVarNum);
}

// Checks the column, then the levels, then the raster window. Each refusal returns before anything
// is sent or closed, so the user can correct the entry and press OK again.
void FrmMV::Command1_Click() {
    auto& d = st_.dialogs();
    if (SelVarNum == 0) {
        d.msgBox("Error: Cannot initialize the requested plotting variable.", forms::Buttons::OK);
        return;
    }
    // A box that holds no number is refused like levels out of order: only numbers go on.
    const auto l1 = rt::parseNumber(Text1->text().trimmed().toStdString());
    const auto l2 = rt::parseNumber(Text2->text().trimmed().toStdString());
    const auto l3 = rt::parseNumber(Text3->text().trimmed().toStdString());
    // The emptiness tests come first, so no missing value is dereferenced. The levels must rise
    // strictly: 1, 2.5, 3 passes, while 5, 5, 8 and 3, 2, 1 are refused.
    if (!l1 || !l2 || !l3 || !(*l1 < *l2 && *l2 < *l3)) {
        d.msgBox("Error: Your specified raster cut-off levels are invalid.", forms::Buttons::OK);
        return;
    }
    RasterView* g = raster_.get();
    if (!g) {
        // The choices stay in the window for the raster window opened next.
        d.msgBox("The raster map window these settings were for has been closed.\n"
                 "Open the 2-D Raster Image Map again, then press OK to map them.",
                 forms::Buttons::OK);
        return;
    }
    MapChoices c;
    c.column = SelVarNum;
    c.label = VarLabel[static_cast<std::size_t>(SelVarNum)];
    c.cutOffs = {*l1, *l2, *l3};
    c.units = Text5->text().toStdString();
    c.title = Text4->text().toStdString();
    c.coordSys = txtCSys->text().toStdString();
    c.xName = txtXname->text().toStdString();
    c.yName = txtYname->text().toStdString();
    c.wholeTicks = optDD0->isChecked();
    // Palette 1 is the result when none of options 2 to 5 is checked, so the loop need not look at
    // option 1.
    c.palette = 1;
    for (int p = 2; p <= 5; ++p)
        if (Option[static_cast<std::size_t>(p)]->isChecked())
            c.palette = p;
    c.overlay = chkOSS->isChecked();
    // Colour and design are handed over even with the overlay off; c.overlay tells whether they
    // apply.
    c.overlayColour = OverlaySwatch;
    c.overlayDesign = SamDesign;
    // The custom colours chosen here go with the map, also to a raster window opened after
    // they were chosen.
    for (int k = 1; k <= 4; ++k)
        g->SetCPCode5(k, SwatchColour[5][static_cast<std::size_t>(k)]);
    g->applyMapChoices(c);
    close();
}

void FrmMV::Command2_Click() {
    close();
}

void FrmMV::CHelp_Click() {
    common::ShowHelpDoc(st_, "29");
}

void FrmMV::Option_Click(int palette) {
    // Tab enters the group at the chosen palette, not at its first option.
    for (int p = 1; p <= 5; ++p) {
        forms::markChosen(Option[p], p == palette);
        Option[p]->setFocusPolicy(p == palette ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // Every palette choice resets the overlay colour, so one picked earlier through txtSSC_Click
    // is replaced. To keep a picked colour, the palette has to be chosen first.
    OverlaySwatch = overlayDefault(palette);
    forms::setBackColour(txtSSC, OverlaySwatch);
}

void FrmMV::optRSD_Click(int design) {
    SamDesign = design;
    for (int k = 1; k <= 6; ++k)
        forms::markChosen(optRSD[k], k == design);
}

// Hides the overlay controls without clearing SamDesign or OverlaySwatch, so ticking the box again
// brings back the earlier choices.
void FrmMV::chkOSS_Click() {
    const bool on = chkOSS->isChecked();
    txtSSC->setVisible(on);
    frmOSS_rsd->setVisible(on);
    forms::markChosen(chkOSS, on);
}

// Copies all five palettes from the raster window if there is one, then repaints. With none,
// SwatchColour is left alone and the swatches show the colours this window already holds.
void FrmMV::ShowPaletteColors() {
    if (const RasterView* g = raster_.get())
        for (std::size_t p = 1; p <= 5; ++p)
            for (std::size_t k = 1; k <= 4; ++k)
                SwatchColour[p][k] = g->paletteColour(static_cast<int>(p), static_cast<int>(k));
    for (std::size_t p = 1; p <= 4; ++p)
        for (std::size_t k = 1; k <= 4; ++k)
            forms::setBackColour(tc[p][k], SwatchColour[p][k]);
    for (std::size_t k = 1; k <= 4; ++k)
        forms::setBackColour(tcc[k], SwatchColour[5][k]);
    nameSwatches();
}

// The options show their palette's number and the samples beside them only their colour: a
// screen reader is told the colours in words, low values first.
void FrmMV::nameSwatches() {
    for (std::size_t p = 1; p <= 5; ++p) {
        QStringList colours;
        for (std::size_t k = 1; k <= 4; ++k)
            colours << colourName(SwatchColour[p][k]);
        // text() returns a copy, so removing the colon leaves the visible caption as it is.
        // Without that the custom name would get two colons; the result reads "Custom colors:
        // white, white, red, white".
        const QString caption =
            p < 5 ? QString("Palette %1").arg(p) : Option[p]->text().remove(':');
        Option[p]->setAccessibleName(caption + ": " + colours.join(", "));
        for (std::size_t k = 1; k <= 4; ++k) {
            // The list counts from 0, the classes from 1.
            const QString colour = colours[static_cast<int>(k - 1)];
            if (p < 5)
                tc[p][k]->setAccessibleName(
                    QString("Palette %1, color %2 of 4: %3").arg(p).arg(k).arg(colour));
            else
                tcc[k]->setAccessibleName(Option[5]->text() + " " + CustomText[k - 1] + ", " +
                                          colour);
        }
    }
}

void FrmMV::tcc_Click(int k) {
    // Picking a custom colour also chooses the custom palette. Option_Click is called as well
    // because selecting an option that is already checked may raise no Click; it sets the overlay
    // colour back to white too.
    Option[5]->select();
    Option_Click(5);
    // A cancelled dialog answers with the colour it started from, white, which is kept.
    const QColor c = st_.dialogs().colourDialog(Qt::white);
    if (!c.isValid())
        return;
    forms::setBackColour(tcc[k], c);
    SwatchColour[5][static_cast<std::size_t>(k)] = c;
    // Must come after SwatchColour is updated, since the spoken names are made from it. The names
    // of both the swatch and the custom option change.
    nameSwatches();
    // The raster window gets the colour at once, not on OK, so it stays there even if Cancel
    // closes this window. With no raster window, the colour waits in SwatchColour until
    // Command1_Click sends it.
    if (RasterView* g = raster_.get())
        g->SetCPCode5(k, c);
}

// Unlike a custom colour, the overlay colour stays in this window until OK passes it on.
void FrmMV::txtSSC_Click() {
    const QColor c = st_.dialogs().colourDialog(Qt::white);
    if (!c.isValid())
        return;
    OverlaySwatch = c;
    forms::setBackColour(txtSSC, c);
}

bool FrmMV::eventFilter(QObject* watched, QEvent* event) {
    // The type test comes before the cast, which is valid only for a key event. Any mouse button
    // counts as a press.
    const bool pressed =
        event->type() == QEvent::MouseButtonPress ||
        (event->type() == QEvent::KeyPress && opensSwatch(static_cast<QKeyEvent*>(event)));
    if (pressed) {
        if (watched == txtSSC) {
            txtSSC_Click();
            // Returning true ends the event here. Otherwise Enter on a swatch would go on to the
            // default button, OK, and accept the window.
            return true;
        }
        for (int k = 1; k <= 4; ++k)
            if (watched == tcc[k]) {
                tcc_Click(k);
                return true;
            }
    }
    return FormWindow::eventFilter(watched, event);
}

// A window left open for the next raster window works for that one.
void FrmMV::setRaster(RasterView& raster) {
    // Only the link and the opener change. The palettes are not read again, so custom colours
    // picked while no raster window was open are kept and reach the new one on OK.
    raster_.set(raster);
    worksFor(*raster.openerWidget());
}

} // namespace mapper
