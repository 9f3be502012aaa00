// SPDX-License-Identifier: GPL-3.0-or-later
#include "window.h"

#include "accessible_names.h"
#include "captionfit.h"
#include "controls.h"
#include "coverage.h"
#include "dialogs_detail.h"
#include "opener_view.h"
#include "placement.h"
#include "taborder.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace forms {

int px(int twips) { return static_cast<int>(std::nearbyint(twips / double(TwipsPerPixel))); }

FormWindow::FormWindow(QWidget* parent) : QMainWindow(parent), client_(new QWidget(this)) {
    client_->setObjectName("client");
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
}

void FormWindow::setClientSizeTwips(int width, int height) {
    int h = px(height);
    if (menuWidget())
        h += menuWidget()->sizeHint().height();
    resize(px(width), h);
    client_->setMinimumSize(px(width), px(height));
    if (shownOnce_)
        fitScreen();
}

void FormWindow::placeFrom(const QWidget* opener, int dxTwips, int dyTwips) {
    const QPoint o = opener ? opener->pos() : QPoint(0, 0);
    wanted_ = QPoint(o.x() + px(dxTwips), o.y() + px(dyTwips));
    opener_ = opener;
    worksFor_ = opener;
    // The toolkit tells the window manager of a transient parent (WM_TRANSIENT_FOR on X11) only
    // for a dialog-type window; as one it keeps the frame and buttons of any other window.
    if (isWindow() && windowType() != Qt::Dialog) {
        const bool shown = isVisible();
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        if (shown)
            show();
    }
    keepOnScreen();
    stayAboveOpener();
}

// A click on the opener would otherwise hide the window behind it. The native window may not
// exist yet: it does by the time the window is shown.
void FormWindow::stayAboveOpener() {
    const QWidget* of = opener_ ? opener_->window() : nullptr;
    QWindow* above = of && of != this ? of->windowHandle() : nullptr;
    if (QWindow* own = windowHandle(); own && above && own->transientParent() != above)
        own->setTransientParent(above);
}

namespace {

// Calls back on each exposure of the window it watches, for as long as that window lives.
class ExposeWatch : public QObject {
  public:
    ExposeWatch(QWindow* window, std::function<void()> exposed)
        : QObject(window), exposed_(std::move(exposed)) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Expose)
            exposed_();
        return false;
    }

  private:
    std::function<void()> exposed_;
};

} // namespace

// Controls stand where the window's design puts them, at fixed places: on a screen too small for
// the window (a laptop at a large scale factor) the client scrolls inside a window that fits.
void FormWindow::fitScreen() {
    const QRect area = availableScreenArea(this);
    if (area.isEmpty() || !isWindow())
        return;
    const QSize room = area.size().shrunkBy(frameMargins(this)).expandedTo(QSize(1, 1));
    QSize fitted = size().boundedTo(room);
    if (fitted == size())
        return;
    // Where there is room, the window widens (or heightens) by the scroll bar that its other
    // side needs, so that the client does not scroll both ways for want of it.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (fitted.height() < size().height() && fitted.width() == size().width())
        fitted.setWidth(std::min(room.width(), fitted.width() + bar));
    else if (fitted.width() < size().width() && fitted.height() == size().height())
        fitted.setHeight(std::min(room.height(), fitted.height() + bar));
    if (!scroll_) {
        const QSize before = size();
        scroll_ = new QScrollArea;
        scroll_->setObjectName("clientScroll");
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setWidgetResizable(true);
        scroll_->setWidget(takeCentralWidget());
        setCentralWidget(scroll_);
        // Taken out of the window and put back while it shows.
        client_->show();
        scroll_->show();
        resize(before);
    }
    if (minimumSize() == maximumSize())
        setFixedSize(fitted);
    else
        setMinimumSize(minimumSize().boundedTo(fitted));
    resize(fitted);
}

void FormWindow::keepOnScreen() {
    // A window not yet shown has no frame yet: the opener's shows how large it will be.
    QMargins m = frameMargins(this);
    if (m.isNull() && opener_)
        m = frameMargins(opener_->window());
    const QRect area = availableScreenArea(opener_ ? opener_.data() : this);
    move(area.isEmpty() ? *wanted_ : keptInside(QRect(*wanted_, size().grownBy(m)), area));
    placedAt_ = pos();
}

void FormWindow::centreOnScreen() {
    const QRect r = availableScreenArea(this);
    if (r.isEmpty())
        return;
    const QSize sz = frameGeometry().size();
    const QRect centred(r.x() + (r.width() - sz.width()) / 2,
                        r.y() + (r.height() - sz.height()) / 2, sz.width(), sz.height());
    move(keptInside(centred, r));
}

void FormWindow::setBackColour(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    client_->setPalette(p);
}

QColor FormWindow::backColour() const { return client_->palette().color(QPalette::Window); }

void FormWindow::copyBackColour(const QWidget* from) {
    if (!from)
        return;
    if (auto f = qobject_cast<const FormWindow*>(from))
        setBackColour(f->backColour());
    else
        setBackColour(from->palette().color(QPalette::Window));
}

static QString menuText(QString caption) { return caption.replace('&', "&&"); }

QMenu* FormWindow::addMenu(const char* name, const QString& caption, QMenu* parent) {
    QMenu* m = parent ? parent->addMenu(menuText(caption)) : menuBar()->addMenu(menuText(caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

QAction* FormWindow::addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(menuText(caption));
    a->setObjectName(name);
    return a;
}

void FormWindow::closeWithoutAsking() {
    force_ = true;
    close();
}

namespace {

int closedWindows = 0; // windows closed and not yet deleted

// A closed window does nothing more of its own accord, also while it is kept for the dialogs
// that run: a timer of its own or a call queued to it or to one of its controls (a repaint, a
// queued signal) is dropped. What a handler still running on it does is that handler's.
class ClosedWindowsRest : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (closedWindows == 0 || (e->type() != QEvent::Timer && e->type() != QEvent::MetaCall))
            return false;
        for (QObject* p = o; p; p = p->parent())
            if (auto* f = qobject_cast<FormWindow*>(p))
                return f->isUnloaded();
        return false;
    }
};

void restWhenClosed() {
    static QPointer<ClosedWindowsRest> rest;
    if (!rest && qApp) {
        rest = new ClosedWindowsRest;
        rest->setParent(qApp);
        qApp->installEventFilter(rest);
    }
}

} // namespace

FormWindow::~FormWindow() {
    if (unloaded_)
        --closedWindows;
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // Closed before, and kept only until the dialogs running have returned: its unload step
    // has run and its closing has been told.
    if (unloaded_) {
        e->accept();
        return;
    }
    if (!force_ && formUnload()) {
        e->ignore();
        return;
    }
    unloaded_ = true;
    ++closedWindows;
    restWhenClosed();
    e->accept();
    // From here on no timer of its own reaches it (ClosedWindowsRest): what its timers were doing
    // ends as a cancel would end it, and nothing more is written or asked from a window the user
    // has closed.
    keepUntilDialogsReturn(this);
    // Its own boxes and dialogs go with it, answered as cancelled, so that the code that asked
    // goes on (on this window, still there) at once.
    for (QDialog* d : findChildren<QDialog*>())
        if (d->isVisible())
            d->reject();
    handFocusBack();
    emit unloaded();
}

// The window it worked for takes the focus back, as on any desktop, rather than whichever window
// the window manager falls back to; the control that had the focus there shows it.
void FormWindow::handFocusBack() {
    QWidget* to = worksFor_ ? worksFor_->window() : nullptr;
    if (!to || to == this || QApplication::activeWindow() != this || !to->isVisible() ||
        to->isMinimized() || !isOpenWindow(to))
        return;
    to->raise();
    to->activateWindow();
    if (QWidget* f = to->focusWidget(); !f || !f->isVisible() || !f->isEnabled()) {
        for (QWidget* w = to->nextInFocusChain(); w && w != to; w = w->nextInFocusChain())
            if (to->isAncestorOf(w) && w->isVisibleTo(to) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
    }
    to->setAttribute(Qt::WA_KeyboardFocusChange);
}

void FormWindow::heldDataChanged(unsigned) { closeWithoutAsking(); }

void FormWindow::closeWith(QWidget* opener) {
    if (!worksFor_)
        worksFor_ = opener;
    if (!isOpenWindow(opener)) {
        closeWithoutAsking();
        return;
    }
    QPointer<FormWindow> self(this);
    auto closeSelf = [self] {
        if (self && !self->isUnloaded())
            self->closeWithoutAsking();
    };
    if (auto* f = qobject_cast<FormWindow*>(opener))
        connect(f, &FormWindow::unloaded, this, closeSelf);
    connect(opener, &QObject::destroyed, this, closeSelf);
}

bool isOpenWindow(const QWidget* window) {
    const auto* f = qobject_cast<const FormWindow*>(window);
    return window && !(f && f->isUnloaded());
}

void FormWindow::setEscapeButton(QAbstractButton* b) {
    escape_ = b;
}

void FormWindow::showEvent(QShowEvent* e) {
    stayAboveOpener();
    followCoverage(this);
    if (!shownOnce_) {
        shownOnce_ = true;
        fitCaptions(client_);
        fitScreen();
        // The size may have changed since the window was placed (unless moved since).
        if (wanted_ && pos() == placedAt_)
            keepOnScreen();
        frameKnown_ = !frameMargins(this).isNull();
        // A window framed around a client that stays put sends no move: its first exposure
        // is the first moment its frame is sure to be known.
        if (!frameKnown_ && windowHandle()) {
            QPointer<FormWindow> self(this);
            new ExposeWatch(windowHandle(), [self] {
                if (self && !self->frameKnown_)
                    self->frameArrived();
            });
        }
        setReadingTabOrder(client_);
        nameControlsByLabels(client_, readingOrder);
    }
    QMainWindow::showEvent(e);
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (shownOnce_ && !frameKnown_)
        frameArrived();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (shownOnce_ && !frameKnown_)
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
// then may stand with its client where its frame was meant to (the title bar above the
// screen's top): placed again once the frame is known, frame included. Before then no one
// can have dragged the window.
void FormWindow::frameArrived() {
    const QMargins m = frameMargins(this);
    if (m.isNull())
        return;
    frameKnown_ = true;
    fitScreen();
    const QPoint to = placedOnceFramed(geometry(), m, placedAt_, wanted_,
                                       availableScreenArea(this));
    if (to != pos())
        move(to);
}

static bool usable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

// The first Cancel the user can press now: a window may show a Cancel of its own only for a
// step under way (creating a project), before its own Cancel.
static QPushButton* usableCancel(const QWidget* client) {
    for (QPushButton* b : client->findChildren<QPushButton*>())
        if (usable(b) && b->text().remove('&').trimmed().compare("Cancel", Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (usable(escape_)) {
            escape_->click();
            return;
        }
        if (QPushButton* cancel = escape_ ? nullptr : usableCancel(client_)) {
            cancel->click();
            return;
        }
        if (escapeCloses_) {
            close();
            return;
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (usable(focused)) {
            focused->click();
            return;
        }
        for (QPushButton* b : client_->findChildren<QPushButton*>()) {
            if (b->isDefault() && usable(b)) {
                b->click();
                return;
            }
        }
    }
    QMainWindow::keyPressEvent(e);
}

void WindowRegistry::closeAll() {
    for (auto& [type, w] : windows_)
        if (w)
            w->closeWithoutAsking();
    windows_.clear();
}

FormWindow* WindowRegistry::loaded(FormWindow* w) {
    if (!w->isUnloaded()) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        keep(w);
        w->formLoad();
    }
    // A window closed under a message of its load step is still here: its deletion waited for
    // the message to return.
    if (w->isUnloaded() || w->unloadedDuringLoad()) {
        delete w;
        return nullptr;
    }
    return w;
}

void WindowRegistry::keep(FormWindow* w) {
    std::erase_if(all_, [](const QPointer<FormWindow>& p) { return !p; });
    all_.push_back(w);
}

std::vector<QPointer<FormWindow>> WindowRegistry::everyWindow() const {
    std::vector<QPointer<FormWindow>> every;
    every.reserve(all_.size() + 1);
    if (main_)
        every.push_back(main_);
    every.insert(every.end(), all_.begin(), all_.end());
    return every;
}

void WindowRegistry::dataChanged(unsigned kinds, const FormWindow* by) {
    // A window told may close others (its children) or open none: take the list first and
    // skip any that is gone by its turn.
    const std::vector<QPointer<FormWindow>> open = everyWindow();
    for (const QPointer<FormWindow>& w : open)
        if (w && w != by && !w->isUnloaded() && (w->heldData() & kinds))
            w->heldDataChanged(w->heldData() & kinds);
}

int WindowRegistry::countHolding(unsigned kinds) const {
    int n = 0;
    for (const QPointer<FormWindow>& w : everyWindow())
        if (w && !w->isUnloaded() && (w->heldData() & kinds))
            ++n;
    return n;
}

WindowRegistry::~WindowRegistry() {
    windows_.clear();
    for (auto& w : all_)
        delete w.data();
}

} // namespace forms
