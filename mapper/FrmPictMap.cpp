// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrmPictMap.h"

#include "common/chartoutput.h"
#include "forms/controls.h"
#include "forms/picturebox.h"
#include "mapper/raster_view.h"

#include <QMenu>

namespace mapper {

// Builds an output window around one picture control, with menu commands that print the picture,
// save it as a bitmap or go back to the raster window. Both windows run this code; the number
// given at construction, 1 or 2, picks the names, captions, placement offsets and print title. The
// raster window is reached through a link that is tested before use when the form loads and when
// the user returns.
RasterMapWindow::RasterMapWindow(MapState& state, int window, RasterView& raster)
    : forms::FormWindow(*raster.openerWidget()), Window(window), st_(state), raster_(raster) {
    const bool one = window == 1;
    setObjectName(one ? "FrmPictMap" : "frmPictMap2");
    setWindowTitle(one ? "Raster Map Output Window 1" : "Raster Map Output Window 2");
    Picture = place(new forms::PictureBox, "Picture", 0, 0, Width, Height);
    Picture->setScale(0, 0, Width, Height);
    Picture->setBackColour(Qt::white);
    Picture->cls();
    setClientSizeTwips(Width, Height);
    mnuOut = addMenu(one ? "mnuOut" : "mnupm2O", "Output");
    mnuPrint = addItem(mnuOut, one ? "mnuPrint" : "mnupm2P", "Print");
    mnuSaveB =
        addItem(mnuOut, one ? "mnuSaveB" : "mnupm2S", one ? "Save As Bitmap" : "Save as Bitmap");
    mnuR = addMenu(one ? "mnuR" : "mnupm2R", "Return");
    mnuExit =
        addItem(mnuR, one ? "mnuExit" : "mnupm2Exit", "Return to Raster Map Initialization Window");
    connect(mnuPrint, &QAction::triggered, this, &RasterMapWindow::mnuPrint_Click);
    connect(mnuSaveB, &QAction::triggered, this, &RasterMapWindow::mnuSaveB_Click);
    connect(mnuExit, &QAction::triggered, this, &RasterMapWindow::mnuExit_Click);
}

void RasterMapWindow::formLoad() {
    setBackColour(Qt::white);
    if (RasterView* g = raster_.get())
        placeFrom(g->openerWidget(), Window == 1 ? -500 : -400, Window == 1 ? -700 : -600);
}

void RasterMapWindow::mnuPrint_Click() {
    forms::WaitCursor busy(*this);
    const std::string result = st_.platform.printer.printImage(
        Picture->image(), 1000, 1000, rt::joinPath(st_.appDir, "print"),
        Window == 1 ? "raster map 1" : "raster map 2");
    // Ends the wait cursor here, since busy would otherwise last until the method returns, after
    // the message box.
    busy.restore();
    // An empty result shows nothing; other text goes to the user as it stands.
    if (!result.empty())
        st_.dialogs().msgBox(result, forms::Buttons::OK, st_.title);
}

void RasterMapWindow::mnuSaveB_Click() {
    const std::optional<rt::Path> chosen = st_.dialogs().saveFile(common::bitmapSaveDialog(st_));
    if (!chosen || chosen->empty())
        return; // cancelled: nothing written, nothing said
    const rt::SysError e = Picture->saveBmp(*chosen);
    // A map the user believes saved but is not would be lost work: the failure is shown.
    if (e != rt::SysError::None)
        st_.dialogs().msgBox("Error!  The bitmap file " + chosen->string() +
                                 " could not be saved:\n" + rt::sysErrorText(e),
                             forms::Buttons::OK, st_.title);
}

void RasterMapWindow::mnuExit_Click() {
    if (RasterView* g = raster_.get())
        g->outputReturned(Window);
    // Hides the window instead of destroying it, so the object and its picture remain for another
    // showing.
    hide();
}

// A window left open for the next raster window works for that one.
void RasterMapWindow::setRaster(RasterView& raster) {
    // Both links must change together: raster_ serves formLoad and mnuExit_Click, while worksFor
    // gives the form itself the new opener widget.
    raster_.set(raster);
    worksFor(*raster.openerWidget());
}

} // namespace mapper
