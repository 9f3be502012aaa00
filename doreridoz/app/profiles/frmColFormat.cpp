// SPDX-License-Identifier: GPL-3.0-or-later
#include "doreridoz/app/profiles/frmColFormat.h"

#include "forms/picturebox.h"
#include "doreridoz/app/profiles/frmGenInput.h"
#include "doreridoz/app/main_view.h"
#include "doreridoz/app/profiles/frmVUZEInput.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

namespace doreridoz {

namespace {

// Numbers as the page prints them: a blank for the sign of a positive one, and one after.
QString number(long long n) {
    // So 7 becomes " 7 " and -3 becomes "-3 ", which keeps the digits of both signs in line.
    return (n < 0 ? QString::number(n) : " " + QString::number(n)) + " ";
}

// A list shorter than the column count yields blank text for the missing columns instead of a read
// past its end. The index is 0-based and must not be negative.
QString entry(const std::vector<std::string>& v, int i) {
    return i < static_cast<int>(v.size()) ? QString::fromStdString(v[i]) : QString();
}

} // namespace

QString PageLine::text() const {
    QString s;
    for (const Item& it : items) {
        // An item for column 50 is preceded by 49 characters. Text that already reaches past the
        // column is not cut; the next item then follows it directly.
        if (s.size() < it.column - 1)
            s = s.leftJustified(it.column - 1, ' ');
        s += it.text;
    }
    return s;
}

// Ten fixed lines come first, so column c stands at index 9 + c. Loaded data add a blank line and
// the status line: 3 columns make 10 + 3 + 2 = 15 lines. The tests address lines by these
// positions, so an added line shifts them.
std::vector<PageLine> columnFormatPage(const ColumnLayout& l) {
    std::vector<PageLine> page;
    auto add = [&](std::vector<PageLine::Item> items) { page.push_back({std::move(items)}); };
    add({});
    add({{5, "Number of sample sites:"}, {50, number(l.sites)}});
    add({{5, "Number of sample depths:"}, {50, number(l.depths)}});
    // One factor is widened before the multiplication, so a large product does not overflow int.
    add({{5, "Number of input records:"},
         {50, number(static_cast<long long>(l.sites) * l.depths)}});
    add({{5, "Number of input columns:"}, {50, number(l.columns)}});
    add({});
    QString heading = "Column Input Structure";
    if (l.loaded)
        heading += l.type == ProfileType::Vuze ? "  (file type = VUZE)" : "  (file type = Generic)";
    add({{5, heading}});
    add({});
    add({{5, "Column #"}, {25, "Label"}, {50, "Units"}});
    add({});
    // A negative count lists nothing. The count printed further up is not clamped, so it can be
    // larger than the number of lines listed.
    const int listed = std::clamp(l.columns, 0, MaxProfileColumns);
    for (int c = 1; c <= listed; ++c)
        add({{10, number(c)}, {25, entry(l.labels, c - 1)}, {50, entry(l.units, c - 1)}});
    if (l.loaded) {
        add({});
        // Validation is reported for VUZE data only; the other types report whether they were
        // summarized.
        const QString status = l.type == ProfileType::Vuze
                                   ? (l.validated ? "Validated" : "NOT Validated")
                                   : (l.summarized ? "Summarized" : "NOT Summarized");
        add({{5, "Data file status:  " + status}});
    }
    return page;
}

frmColFormat::frmColFormat(CalState& state, MainView& main, QWidget& opener, std::string caller)
    : forms::FormWindow(opener), st_(state), main_(main), caller_(std::move(caller)) {
    setObjectName("frmColFormat");
    Page = place(new forms::PictureBox, "Page", 0, 0, 5295, 6015);
    Command1 = place(new QPushButton("OK"), "Command1", 1920, 5400, 1455, 375);
    // The button lies inside the area of the page, from 5400 down on a page 6015 high, so it has
    // to be kept above it.
    Command1->raise();
    connect(Command1, &QPushButton::clicked, this, &frmColFormat::Command1_Click);
}

frmColFormat* frmColFormat::showFor(CalState& state, MainView& main, QWidget& opener,
                                    const std::string& caller) {
    // The lookup goes by window type and knows nothing of the caller, so a page of another layout
    // has to go before show is asked for one.
    if (frmColFormat* open = state.windows.find<frmColFormat>(); open && open->caller() != caller)
        open->close();
    return state.windows.show<frmColFormat>(
        [&] { return new frmColFormat(state, main, opener, caller); });
}

// Fills l from the open sheet or from the loaded profile and returns false when that sheet is not
// open or the caller is unknown. Labels and units are copied, so later edits on the sheet do not
// reach a page already drawn.
bool frmColFormat::layoutFor(const std::string& caller, ColumnLayout& l) const {
    if (caller == "vuze") {
        const frmVUZEInput* s = st_.windows.find<frmVUZEInput>();
        if (!s)
            return false;
        l.sites = s->NSampleSites;
        l.depths = s->NSampleDepths;
        l.columns = s->inputColumns();
        l.labels = s->layout().labels;
        l.units = s->layout().units;
        return true;
    }
    if (caller == "generic") {
        const frmGenInput* s = st_.windows.find<frmGenInput>();
        if (!s)
            return false;
        l.sites = s->NSampleSites;
        l.depths = s->NSampleDepths;
        l.columns = s->NInputCols;
        l.labels = s->layout().labels;
        l.units = s->layout().units;
        return true;
    }
    // Only this branch sets loaded, which decides the window title, the type after the heading and
    // the status line.
    if (caller == "m-pro") {
        l.sites = st_.profileInfo.sites;
        l.depths = st_.profileInfo.depths;
        l.columns = st_.profileInfo.columns;
        l.labels = st_.profile.ProLabel;
        l.units = st_.profile.ProUnits;
        l.loaded = true;
        l.type = st_.ProType;
        l.validated = st_.ProValidated;
        l.summarized = st_.ProSummarized;
        return true;
    }
    return false;
}

void frmColFormat::formLoad() {
    setClientSizeTwips(5295, 6015);
    ColumnLayout layout;
    // Without a layout the page stays undrawn and lines_ empty, which pageText returns as an empty
    // list.
    if (!layoutFor(caller_, layout))
        return;
    // A page of the loaded profile's columns goes with that profile.
    if (layout.loaded)
        holdData(Profile);
    setWindowTitle(layout.loaded ? "Active Profile Data File Format"
                                 : "Input Profile Data File Format");
    lines_ = columnFormatPage(layout);

    QFont font("MS Sans Serif");
    font.setPointSize(8);
    // The page is drawn before the window is first shown: give it its size now.
    if (Page->image().size() != Page->size()) {
        QResizeEvent resized(Page->size(), Page->image().size());
        // sendEvent delivers at once, so the resize has been handled before the drawing below
        // begins.
        QCoreApplication::sendEvent(Page, &resized);
    }
    Page->setBackColour(Qt::white);
    Page->cls();
    Page->setTextFont(font);
    Page->setScale(0, 0, 5295, 6015);
    // Character columns are average character widths; the page is in twips.
    const QFontMetrics fm(font);
    const double charW = forms::twipsOf(fm.averageCharWidth());
    const double lineH = forms::twipsOf(fm.height());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        for (const PageLine::Item& it : lines_[i].items) {
            // Items are positioned one by one rather than padded with blanks, so columns line up
            // in a proportional font too. Column 50 starts 49 average character widths from the
            // left.
            Page->setCurrent((it.column - 1) * charW, static_cast<double>(i) * lineH);
            Page->printText(it.text);
        }
    Page->setForeColour(Qt::black);
    // The frame runs at 5280 and 6000, 15 twips inside the scale, so the right and bottom edges
    // fall on the page.
    Page->line(0, 0, 5280, 0);
    Page->line(5280, 0, 5280, 6000);
    Page->line(5280, 6000, 0, 6000);
    Page->line(0, 6000, 0, 0);
    Page->refreshNow();
}

QStringList frmColFormat::pageText() const {
    QStringList out;
    for (const PageLine& l : lines_)
        out << l.text();
    return out;
}

void frmColFormat::Command1_Click() {
    close();
}

} // namespace doreridoz
