// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmIniDisplay.h"

#include "common/helpwindow.h"
#include "fixed_import.h"
#include "forms/controls.h"
#include "main_view.h"
#include "runtime/convert.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

namespace quendle {

namespace {

// The preview field in twips from the window's top left corner, and where its text starts.
constexpr int PreviewLeft = 380, PreviewTop = 780, PreviewRight = 10900, PreviewBottom = 2700;
constexpr int TextLeft = 430, TextTop = 800, LineGap = 50;

// The preview only works if every character is equally wide, since the ruler digits must stand
// above the columns they number. The style hint and the fixed pitch ask for a typewriter face even
// where Courier New is not installed.
QFont previewFont() {
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(8.25);
    return f;
}

} // namespace

// The two rulers are read downwards, tens over units, and number columns 1 to 99: column 23 shows
// a 2 above a 3. Both strings must keep the same length, with nine zeros leading the tens because
// counting starts at 1.
const char* const frmIniDisplay::RulerTens = "00000000011111111112222222222333333333344444444445555"
                                             "5555556666666666777777777788888888889999999999";
const char* const frmIniDisplay::RulerUnits = "1234567890123456789012345678901234567890123456789012"
                                              "34567890123456789012345678901234567890123456789";

PreviewArea::PreviewArea(QWidget* parent) : QWidget(parent) {}

// Keeps its own copy of the lines, because paintEvent draws them again at each repaint; update()
// only schedules the first one.
void PreviewArea::setLines(const QStringList& lines) {
    lines_ = lines;
    update();
}

// Draws one line under the other without wrapping, so text that runs past the edge of the field is
// cut off.
void PreviewArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    // A one pixel pen draws the right and bottom edges one pixel outside the rectangle given, so
    // it is shrunk to keep the frame visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(previewFont());
    const QFontMetrics fm(p.font());
    // The constants count from the window's corner while painting counts from the widget's own,
    // hence the subtraction: 430 - 380 leaves a margin of 50 twips.
    const int x = forms::px(TextLeft - PreviewLeft);
    int y = forms::px(TextTop - PreviewTop);
    for (const QString& line : lines_) {
        // drawText takes the baseline, not the top of the line, so the ascent is added to y.
        p.drawText(x, y + fm.ascent(), line);
        y += fm.height() + forms::px(LineGap);
    }
}

frmIniDisplay::frmIniDisplay(QuendleState& state, MainView& main)
    : forms::FormWindow(*main.openerWidget()), st_(state), main_(main) {
    setObjectName("frmIniDisplay");
    setWindowTitle("Input Signal Record Information");
    Preview = place(new PreviewArea, "Preview", PreviewLeft, PreviewTop, PreviewRight - PreviewLeft,
                    PreviewBottom - PreviewTop);

    Frame1 =
        place(new QGroupBox("Data Column Position Information: "), "Frame1", 380, 2880, 6240, 2460);
    // Positions are relative to Frame1, which therefore has to exist before the first call.
    auto label = [this](const char* name, const QString& text, int l, int t, int w) {
        return place(new QLabel(text), name, l, t, w, 285, Frame1);
    };
    Label1 = label("Label1", "Starting Position", 2520, 300, 1560);
    Label2 = label("Label2", "Ending Position", 4320, 300, 1560);
    Check1 = place(new forms::CheckBox("Site number"), "Check1", 240, 600, 2160, 285, Frame1);
    Label3 = label("Label3", "X", 480, 930, 1920);
    Label4 = label("Label4", "Y", 480, 1260, 1920);
    Label5 = label("Label5", "1st EM column", 480, 1590, 1920);
    Check2 = place(new forms::CheckBox("2nd EM column"), "Check2", 240, 1920, 2160, 285, Frame1);

    // These point at the member arrays themselves, so storing through boxes[f][i] fills Text1 to
    // Text5. Index 0 is the starting position, index 1 the ending one.
    forms::TextBox** boxes[5] = {Text1, Text2, Text3, Text4, Text5};
    const QWidget* captions[5] = {Check1, Label3, Label4, Label5, Check2};
    const QString captionText[5] = {"Site number", "X", "Y", "1st EM column", "2nd EM column"};
    for (int f = 0; f < 5; ++f) {
        // The row is taken from where the caption really stands, turned back from pixels to twips,
        // and raised by 15 so the taller box lines up with it: a caption at 930 gives about 915.
        const int top = static_cast<int>(std::lround(forms::twipsOf(captions[f]->y()))) - 15;
        for (int i = 0; i < 2; ++i) {
            const QString name = QString("Text%1(%2)").arg(f + 1).arg(i);
            boxes[f][i] = place(new forms::TextBox, qPrintable(name), i == 0 ? 2520 : 4320, top,
                                1320, 315, Frame1);
            // The boxes have no caption of their own; a screen reader gets row and column
            // together, such as "X Starting Position".
            boxes[f][i]->setAccessibleName(captionText[f] + " " +
                                           (i == 0 ? Label1->text() : Label2->text()));
        }
    }

    Command1 = place(new QPushButton("OK"), "Command1", 7080, 3480, 1200, 420);
    Command1->setDefault(true);
    Command2 = place(new QPushButton("Cancel"), "Command2", 8520, 3480, 1200, 420);
    cmdHelp = place(new QPushButton("H"), "cmdHelp", 10080, 3480, 420, 420);

    connect(Check1, &forms::CheckBox::Click, this, &frmIniDisplay::Check1_Click);
    connect(Check2, &forms::CheckBox::Click, this, &frmIniDisplay::Check2_Click);
    void (frmIniDisplay::*changes[5])(int) = {
        &frmIniDisplay::Text1_Change, &frmIniDisplay::Text2_Change, &frmIniDisplay::Text3_Change,
        &frmIniDisplay::Text4_Change, &frmIniDisplay::Text5_Change};
    for (int f = 0; f < 5; ++f)
        for (int i = 0; i < 2; ++i) {
            // The lambda runs long after this loop and its table are gone, so it holds copies of
            // the handler and the index.
            auto handler = changes[f];
            connect(boxes[f][i], &forms::TextBox::Change, this,
                    [this, handler, i] { (this->*handler)(i); });
        }
    connect(Command1, &QPushButton::clicked, this, &frmIniDisplay::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmIniDisplay::Command2_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmIniDisplay::cmdHelp_Click);
    setClientSizeTwips(11280, 5520);
}

void frmIniDisplay::formLoad() {
    copyBackColour(main_.openerWidget());
    placeFrom(main_.openerWidget(), 120, 600);
    // A file that cannot be read or has too few records ends the import here, silently.
    const auto lines = previewLines(st_.store.InputFile, st_.store.MinLineLength);
    if (!lines) {
        unloadDuringLoad();
        return;
    }
    QStringList shown{RulerTens, RulerUnits};
    longestLine_ = 0;
    for (const std::string& l : *lines) {
        shown << QString::fromStdString(l);
        // The two ruler lines are left out of this length, which Command1_Click uses as the limit
        // for starting positions.
        longestLine_ = std::max(longestLine_, static_cast<int>(l.size()));
    }
    Preview->setLines(shown);

    for (forms::TextBox** field : {Text1, Text2, Text3, Text4, Text5})
        for (int i = 0; i < 2; ++i)
            field[i]->clear();
    HasSiteNum = false;
    HasEM2 = false;
    for (forms::TextBox** field : {Text1, Text5})
        for (int i = 0; i < 2; ++i)
            field[i]->setVisible(false);
    for (QLabel* l : {Label3, Label4, Label5})
        forms::markChosen(l, true);
    // When this sets off Check2_Click, the handler moves the focus to Text5[0]; ShowFocus has to
    // come after it to start the user at the X field.
    Check2->setChecked(true);
    ShowFocus();
}

// Where the window opens: no step was taken, so no keyboard focus is shown for one.
void frmIniDisplay::ShowFocus() {
    Text2[0]->setFocus();
}

// The choice stays in this window until Command1_Click copies it to the store. Unticking hides the
// boxes but keeps their text, which is then ignored.
void frmIniDisplay::Check1_Click() {
    const bool on = Check1->isChecked();
    HasSiteNum = on;
    for (forms::TextBox* b : Text1)
        b->setVisible(on);
    forms::markChosen(Check1, on);
    if (on)
        forms::focusNextStep(Text1[0]);
}

void frmIniDisplay::Check2_Click() {
    const bool on = Check2->isChecked();
    HasEM2 = on;
    for (forms::TextBox* b : Text5)
        b->setVisible(on);
    forms::markChosen(Check2, on);
    if (on)
        forms::focusNextStep(Text5[0]);
}

// Empties the whole box when its text stops being a number. Clearing is itself a change, and the
// empty text it leaves must pass the first test or the handler would beep again. Range is not
// checked here, so a 0 can be typed and is refused on OK.
void frmIniDisplay::refuseTyping(forms::TextBox* box) {
    if (box->text().isEmpty() || rt::isNumeric(box->text().toStdString()))
        return;
    st_.dialogs().beep();
    box->clear();
    box->setFocus(); // the typing goes on in the same box: no step to show
}

void frmIniDisplay::Text1_Change(int index) {
    refuseTyping(Text1[index]);
}
void frmIniDisplay::Text2_Change(int index) {
    refuseTyping(Text2[index]);
}
void frmIniDisplay::Text3_Change(int index) {
    refuseTyping(Text3[index]);
}
void frmIniDisplay::Text4_Change(int index) {
    refuseTyping(Text4[index]);
}
void frmIniDisplay::Text5_Change(int index) {
    refuseTyping(Text5[index]);
}

// Checks all the fields into a local array first and writes to the store only when every one has
// passed, so a refusal halfway leaves the stored positions as they were. The plots are hidden even
// if the input is then refused.
void frmIniDisplay::Command1_Click() {
    main_.HidePlots();
    SignalStore& s = st_.store;
    struct Field {
        forms::TextBox** boxes;
        FieldPosition* position;
        bool present;
    };
    // X, Y and the first EM column are required; the other two count only when ticked.
    const Field fields[5] = {{Text1, &s.Site, HasSiteNum},
                             {Text2, &s.X, true},
                             {Text3, &s.Y, true},
                             {Text4, &s.EM1, true},
                             {Text5, &s.EM2, HasEM2}};
    // A position is a whole column number from 1 to 32,767; anything else is refused
    // before the store is touched.
    auto position = [](forms::TextBox* box) -> std::optional<int> {
        const auto v = rt::parseNumber(box->text().toStdString());
        const auto n = v ? rt::toInt16(*v) : std::nullopt;
        return n ? std::optional<int>(*n) : std::nullopt;
    };
    auto refuse = [this](forms::TextBox* box, const std::string& text) {
        st_.dialogs().msgBox(text);
        forms::focusNextStep(box);
    };
    // Entries of absent fields are never filled, so the copying loop below must skip them by the
    // same test.
    FieldPosition read[5];
    for (int f = 0; f < 5; ++f) {
        if (!fields[f].present)
            continue;
        forms::TextBox* startBox = fields[f].boxes[0];
        forms::TextBox* endBox = fields[f].boxes[1];
        const std::optional<int> start = position(startBox);
        if (!start || *start < 1) {
            refuse(startBox, "Invalid Input");
            return;
        }
        // A field that starts past every previewed line would be empty in every record.
        if (*start > longestLine_) {
            // With a longest line of 40 characters, a start of 40 passes and 41 is refused. The
            // ending position has no such limit: 38 to 60 is accepted.
            refuse(startBox, "Invalid Input: the starting position " + std::to_string(*start) +
                                 " lies beyond the end of the longest previewed line (" +
                                 std::to_string(longestLine_) + " characters).");
            return;
        }
        const std::optional<int> end = position(endBox);
        // Equal positions are allowed and describe a field one character wide.
        if (!end || *end < *start || *end < 1) {
            refuse(endBox, "Invalid Input");
            return;
        }
        read[f] = {*start, *end};
    }
    for (int f = 0; f < 5; ++f)
        if (fields[f].present)
            *fields[f].position = read[f];
    // The two flags describe the loaded sites too: a read that fails leaves them as they were.
    const bool oldSiteNum = s.HasSiteNum, oldEM2 = s.HasEM2;
    s.HasSiteNum = HasSiteNum;
    s.HasEM2 = HasEM2;
    close();
    // On failure only the two flags are put back; the positions just entered stay in the store.
    if (!main_.Import2()) {
        s.HasSiteNum = oldSiteNum;
        s.HasEM2 = oldEM2;
    }
}

// Nothing needs undoing, as only Command1_Click writes to the store.
void frmIniDisplay::Command2_Click() {
    close();
}

void frmIniDisplay::cmdHelp_Click() {
    common::ShowHelpDoc(st_, "105");
}

} // namespace quendle
