// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window stands: its client sized in twips, placed from its opener or centred, kept
// wholly on the screen (scrolling inside a window that fits a screen too small for it), and placed
// again once the window manager has framed it.
#include "placement.h"

#include "layout_scale.h"
#include "screen_area.h"
#include "wm_frame.h"
#include "x11_connection.h"

#include <QEvent>
#include <QMainWindow>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace forms {

Placement::Placement(QMainWindow& window, QWidget& client, std::function<const QWidget*()> opener)
    : QObject(&window), window_(window), client_(client), opener_(std::move(opener)) {}

const Placement* Placement::of(const QWidget* window) {
    return window ? window->findChild<Placement*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void Placement::setClientSizeTwips(int width, int height) {
    int h = px(height);
    if (window_.menuWidget())
        h += window_.menuWidget()->sizeHint().height();
    window_.resize(px(width), h);
    client_.setMinimumSize(px(width), px(height));
    if (shown_)
        fitScreen();
}

void Placement::placeFrom(const QWidget* from, int dxTwips, int dyTwips) {
    const QPoint o = from ? from->pos() : QPoint(0, 0);
    wanted_ = QPoint(o.x() + px(dxTwips), o.y() + px(dyTwips));
    centred_ = false;
    placedFrom_ = from;
    keepOnScreen();
}

void Placement::centreOnScreen() {
    wanted_.reset();
    centred_ = true;
    keepOnScreen();
}

// The screen area a window keeps to, as far as the screen shows it whole.
static QRect keptArea(const QWidget* w) {
    return shownWhole(w, availableScreenArea(w));
}

// Controls stand where the window's design puts them, at fixed places: on a screen too small for
// the window (a laptop at a large scale factor) the client scrolls inside a window that fits.
void Placement::fitScreen() {
    const QRect area = keptArea(&window_);
    if (area.isEmpty())
        return;
    const QSize size = window_.size();
    const QSize room = area.size().shrunkBy(frameOrGuess()).expandedTo(QSize(1, 1));
    QSize fitted = size.boundedTo(room);
    if (fitted == size)
        return;
    // Where there is room, the window widens (or heightens) by the scroll bar that its other
    // side needs, so that the client does not scroll both ways for want of it.
    const int bar = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (fitted.height() < size.height() && fitted.width() == size.width())
        fitted.setWidth(std::min(room.width(), fitted.width() + bar));
    else if (fitted.width() < size.width() && fitted.height() == size.height())
        fitted.setHeight(std::min(room.height(), fitted.height() + bar));
    if (!scroll_) {
        scroll_ = new QScrollArea;
        scroll_->setObjectName("clientScroll");
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setWidgetResizable(true);
        scroll_->setWidget(window_.takeCentralWidget());
        window_.setCentralWidget(scroll_);
        // Taken out of the window and put back while it shows.
        client_.show();
        scroll_->show();
        window_.resize(size);
    }
    if (window_.minimumSize() == window_.maximumSize())
        window_.setFixedSize(fitted);
    else
        window_.setMinimumSize(window_.minimumSize().boundedTo(fitted));
    window_.resize(fitted);
}

// A window not yet framed has no frame yet: on X11 the window it was placed from shows how large
// its frame will be.
QMargins Placement::frameOrGuess() const {
    if (frame_)
        return *frame_;
    const QWidget* from = placedFrom_ ? placedFrom_->window() : opener_();
    if (const Placement* p = of(from); p && p->frame_ && x11Connection())
        return *p->frame_;
    return QMargins();
}

// Where the frame goes, of the size given: at the place wanted or centred, kept on the screen.
std::optional<QPoint> Placement::wantedFrameAt(const QSize& framed) const {
    const QRect area = keptArea(placedFrom_ ? placedFrom_.data() : &window_);
    if (centred_) {
        if (area.isEmpty())
            return std::nullopt;
        const QPoint centre(area.x() + (area.width() - framed.width()) / 2,
                            area.y() + (area.height() - framed.height()) / 2);
        return keptInside(QRect(centre, framed), area);
    }
    if (!wanted_)
        return std::nullopt;
    return area.isEmpty() ? *wanted_ : keptInside(QRect(*wanted_, framed), area);
}

void Placement::keepOnScreen() {
    const std::optional<QPoint> at = wantedFrameAt(window_.size().grownBy(frameOrGuess()));
    if (!at)
        return;
    window_.move(*at);
    placedAt_ = window_.pos();
}

void Placement::firstShown() {
    shown_ = true;
    frame_ = windowManagerFrame(&window_);
    fitScreen();
    // The size may have changed since the window was placed (unless moved since).
    if (window_.pos() == placedAt_)
        keepOnScreen();
    // A window framed around a client that stays put sends no move: its first exposure is the
    // first moment its frame is sure to be known.
    if (!frame_ && window_.windowHandle())
        window_.windowHandle()->installEventFilter(this);
}

bool Placement::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Expose && watched == window_.windowHandle() && !frame_)
        frameArrived();
    return false;
}

void Placement::moved() {
    if (shown_ && !frame_)
        frameArrived();
    else if (placing_)
        keepPlacing();
}

void Placement::resized() {
    if (shown_ && !frame_)
        frameArrived();
}

QPoint placedOnceFramed(const QRect& client, const QMargins& frame, const QPoint& placedAt,
                        const std::optional<QPoint>& wanted, const QRect& area) {
    const QRect framed = client.marginsAdded(frame);
    const QPoint framedAround = placedAt - QPoint(frame.left(), frame.top());
    if (wanted && (framed.topLeft() == placedAt || framed.topLeft() == framedAround))
        return area.isEmpty() ? *wanted
                              : keptInside(QRect(*wanted, client.size().grownBy(frame)), area);
    if (!area.isEmpty() && !area.contains(framed))
        return keptInside(framed, area);
    return framed.topLeft();
}

// On X11 the window manager frames a window only once it is shown, and a window placed before
// then may stand with its client where its frame was meant to (the title bar above the screen's
// top): fitted and placed again once the window manager has said what the frame is, frame
// included. Before then no one can have dragged the window.
void Placement::frameArrived() {
    frame_ = windowManagerFrame(&window_);
    if (!frame_)
        return;
    fitScreen();
    const std::optional<QPoint> wanted = wantedFrameAt(window_.size().grownBy(*frame_));
    const QPoint to =
        placedOnceFramed(window_.geometry(), *frame_, placedAt_, wanted, keptArea(&window_));
    const QPoint client = to + QPoint(frame_->left(), frame_->top());
    if (client != window_.geometry().topLeft())
        placeClientAt(client);
}

// The toolkit turns a frame's place into its client's by the frame it last worked out, which in
// some starts was still none when the window manager had framed the window already: the client
// stood where its frame was meant to, its title bar above the screen. The client is placed by the
// frame the window manager says it drew, and placed there again should the answer put it a frame
// off (a toolkit that still adds or takes off the frame it knew); a late answer to the placement
// before is let pass. A few times at most, and not once it stood elsewhere: the user moved it.
void Placement::placeClientAt(const QPoint& client) {
    placing_.reset();
    const QPoint from = window_.geometry().topLeft();
    window_.setGeometry(QRect(client, window_.size()));
    placing_ = Placing{client, from};
}

PlacingStep nextPlacingStep(Placing& p, const QPoint& at, const QPoint& frameCorner) {
    if (at == p.from)
        return PlacingStep::Wait;
    if ((at == p.to - frameCorner || at == p.to + frameCorner) && p.triesLeft-- > 0)
        return PlacingStep::PlaceAgain;
    return PlacingStep::Done;
}

void Placement::keepPlacing() {
    switch (nextPlacingStep(*placing_, window_.geometry().topLeft(),
                            QPoint(frame_->left(), frame_->top()))) {
    case PlacingStep::Wait:
        break;
    case PlacingStep::PlaceAgain:
        window_.setGeometry(QRect(placing_->to, window_.size()));
        break;
    case PlacingStep::Done:
        placing_.reset();
        break;
    }
}

} // namespace forms
