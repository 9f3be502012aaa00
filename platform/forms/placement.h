// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window stands: its client sized in twips, placed from its opener or centred, kept
// wholly on the screen, and placed again once the window manager has framed it.
#pragma once
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <optional>

class QMainWindow;
class QScrollArea;

namespace forms {

// Where a window's frame goes once the window manager has framed it (`frame`, its margins),
// the client now at `client`: placed at `placedAt` (as frame or, when the frame was not
// known then, as client) it goes where it was wanted, frame included; anywhere else it
// stays, unless its frame reaches past the area.
QPoint placedOnceFramed(const QRect& client, const QMargins& frame, const QPoint& placedAt,
                        const std::optional<QPoint>& wanted, const QRect& area);

// A window placed by its client once framed, heard at each move until it stands there.
struct Placing {
    QPoint to;         // where the client goes
    QPoint from;       // where it stood when placed
    int triesLeft = 3; // places again after a move a frame off
};
enum class PlacingStep {
    Wait,       // the move answers the placement before: the client will come
    PlaceAgain, // the toolkit put the client a frame off: placed there again
    Done,       // there, or moved by the user
};
// What a move of the client to `at` asks of a placing under way; `frameCorner` is the frame's
// left and top.
PlacingStep nextPlacingStep(Placing& placing, const QPoint& at, const QPoint& frameCorner);

// The placement of one window, kept with it (a child of the window) for its life. Controls stand
// where the window's design puts them, at fixed places, on `client`: on a screen too small for
// the window the client scrolls inside a window that fits.
class Placement : public QObject {
    Q_OBJECT
  public:
    // `opener` says which window the placed one works for, as that changes (null for none).
    Placement(QMainWindow& window, QWidget& client, std::function<const QWidget*()> opener);
    // The placement of a window (null for a window placed otherwise).
    static const Placement* of(const QWidget* window);

    void setClientSizeTwips(int width, int height);
    // Left and top at the given window's left and top plus the offsets (which may be negative),
    // then moved as little as needed to lie wholly on that window's screen, frame included. The
    // window keeps to the screen again once its size is final and its frame known.
    void placeFrom(const QWidget* from, int dxTwips, int dyTwips);
    void centreOnScreen();
    // The window's first show, its moves and resizes: the window manager frames it meanwhile.
    void firstShown();
    void moved();
    void resized();

  private:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keepOnScreen();
    std::optional<QPoint> wantedFrameAt(const QSize& framed) const;
    QMargins frameOrGuess() const;
    void frameArrived();
    void placeClientAt(const QPoint& client);
    void keepPlacing();
    void fitScreen();

    QMainWindow& window_;
    QWidget& client_;
    std::function<const QWidget*()> opener_;
    QPointer<const QWidget> placedFrom_;
    QScrollArea* scroll_ = nullptr; // around the client while the screen is too small for it
    std::optional<QPoint> wanted_;  // where placeFrom puts the frame when there is room
    bool centred_ = false;
    bool shown_ = false;
    QPoint placedAt_;                // where the last placement put the window
    std::optional<QMargins> frame_;  // the window manager's frame, once it has said
    std::optional<Placing> placing_; // where the client goes once framed, until it stands there
};

} // namespace forms
