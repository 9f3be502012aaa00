// SPDX-License-Identifier: GPL-3.0-or-later
// The full-grid clip window: every site on a map of the whole field, with zoomed views, a
// cursor read-out and one highlighted row; rectangles dragged over the map mask sites, which
// are then deleted for good or recovered.
#pragma once
#include "clip.h"
#include "forms/window.h"
#include "state.h"

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class ComboBox;
class OptionButton;
class PictureBox;
} // namespace forms

namespace quendle {

class MainView;

class frmClip : public forms::FormWindow {
    Q_OBJECT
  public:
    frmClip(QuendleState& state, MainView& main);
    void formLoad() override;
    // The close warning and the row check; true keeps the window open.
    bool formUnload() override;

    void DisplayMap();
    void SetMapScale(bool equalScale);
    void mnuFullMapTrue_Click();
    void mnuFullMapMax_Click();
    // One of the fourteen zoom views, by its index in zoomItems().
    void zoom_Click(int item);
    void picMapZoom_MouseMove(double x, double y);
    void picMapZoom_MouseDown(double x, double y);
    void optUTM_Click();
    void optLL_Click();
    void comboRow_Click();
    void cmdClipOn_Click();
    void cmdClipOff_Click();
    void MaskSites(double x1, double y1, double x2, double y2);
    void cmdDelete_Click();
    void mnuRecover_Click();
    void mnuDone_Click();
    void RowInfoLossMsg();

    // The zoom items in menu order with their visible windows (left, top, width, height).
    struct ZoomView {
        QAction* item;
        double left, top, width, height;
    };
    const std::array<ZoomView, 14>& zoomItems() const { return zooms_; }

    // Form-level state.
    std::vector<int> SiteMask;
    MapRange Map;
    bool ClipMode = false;
    int CornerState = 1;
    double AnchorX = 0, AnchorY = 0, CornerX = 0, CornerY = 0;

    QGroupBox *frameClipC, *frameLoc, *frameHLR;
    QPushButton *cmdClipOn, *cmdClipOff, *cmdDelete;
    QLabel *Label5, *lblMS, *Label3, *lblDS, *Label4, *lblVS, *Label1, *Label2;
    QLineEdit *txtXloc, *txtYloc;
    forms::OptionButton *optUTM, *optLL;
    forms::ComboBox* comboRow;
    forms::PictureBox* picMapZoom;

    QMenu *mnuV, *mnuZ, *mnuR, *mnuGDRH, *mnuExit;
    QAction *mnuFullMapTrue, *mnuFullMapMax, *mnuZnorth, *mnuZsouth, *mnuZwest, *mnuZeast,
        *mnuZspace8, *mnuZnw, *mnuZne, *mnuZsw, *mnuZse, *mnuspace7, *mnuZw13, *mnuZc13v, *mnuZe13,
        *mnuZn13, *mnuZc13h, *mnuZs13, *mnuRecover, *mnuGDRH1, *mnuGDRH2, *mnuGDRH3, *mnuDone;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void fullMap(bool equalScale);
    void outline(const QColor& colour);
    // Tells the other windows that the sites changed, without closing this one.
    void announceChange();
    QuendleState& st_;
    MainView& main_;
    std::array<ZoomView, 14> zooms_{};
    bool scaled_ = false;
};

} // namespace quendle
