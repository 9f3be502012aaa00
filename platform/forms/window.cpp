// SPDX-License-Identifier: GPL-3.0-or-later
// A window's life beside the window it works for: built for its opener and kept above it, set up
// on its first show, closed through its unload step, handing its own windows and the focus back
// as it goes. Where it stands is its Placement's; what its keys do, its WindowKeys'.
#include "window.h"

#include "accessible_names.h"
#include "application_filter.h"
#include "captionfit.h"
#include "controls.h"
#include "coverage.h"
#include "dialogs_detail.h"
#include "file_waits.h"
#include "lifetime.h"
#include "menu_keys.h"
#include "opener_view.h"
#include "placement.h"
#include "taborder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

namespace forms {

namespace {

// Calls back whenever the objects it is installed on get an event of one type, for as long as
// its owner lives: the opener's window getting its native window (which it may get after the
// window working for it).
class EventCall : public QObject {
  public:
    EventCall(QObject* owner, QEvent::Type type, std::function<void()> call)
        : QObject(owner), type_(type), call_(std::move(call)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_)
            call_();
        return false;
    }

  private:
    QEvent::Type type_;
    std::function<void()> call_;
};

} // namespace

FormWindow::FormWindow(ProgramWindow)
    : client_(new QWidget(this)),
      placement_(new Placement(*this, *client_, [this] { return worksFor_.data(); })) {
    client_->setObjectName("client");
    client_->setAutoFillBackground(true);
    setCentralWidget(client_);
    watchMenuKeys();
}

FormWindow::FormWindow(QWidget& opener) : FormWindow(programWindow) {
    // The toolkit tells the window manager of a transient parent (WM_TRANSIENT_FOR on X11) only
    // for a dialog-type window; as one it keeps the frame and buttons of any other window.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    worksFor(opener);
}

void FormWindow::worksFor(QWidget& opener) {
    QWidget* of = opener.window();
    if (of == this || of == worksFor_)
        return;
    if (worksFor_ && openerWatch_)
        worksFor_->removeEventFilter(openerWatch_);
    worksFor_ = of;
    if (!openerWatch_)
        openerWatch_ = new EventCall(this, QEvent::WinIdChange, [this] { stayAboveOpener(); });
    of->installEventFilter(openerWatch_);
    stayAboveOpener();
}

// As soon as both native windows exist, whichever comes first: a click on the opener would
// otherwise hide the window behind it. An opener is shown before the windows it opens; one not
// yet shown is left to make its native window when it is (a native window made early would
// stand where the opener's frame was meant to). An opener that has closed or is going leaves the
// window to its own opener: a compositor (Wayland's) hides, with a native window, every window
// transient for it, and ends the program when none is left, while the window was meant to
// outlive the window that opened it.
void FormWindow::stayAboveOpener() {
    QWindow* own = windowHandle();
    if (!own || !worksFor_)
        return;
    QWidget* of = nearestOpenOpener();
    QWindow* above = of ? of->windowHandle() : nullptr;
    if ((!of || above) && own->transientParent() != above)
        own->setTransientParent(above);
}

QWidget* FormWindow::nearestOpenOpener() const {
    QWidget* of = worksFor_.data();
    for (auto* f = qobject_cast<FormWindow*>(of); f && (f->unloaded_ || f->going_);
         f = qobject_cast<FormWindow*>(of))
        of = f->worksFor_.data();
    return of;
}

// Before its native window goes: those closing with it have closed by now. Every window open
// above it, directly or through windows closed before, keeps to the nearest open one below; a
// window that goes for good hands its own on for good, so that the chain stays whole.
void FormWindow::handOverWorkers() {
    auto above = [this](const FormWindow* f) {
        for (QWidget* of = f->worksFor_.data(); of;) {
            if (of == this)
                return true;
            auto* g = qobject_cast<FormWindow*>(of);
            if (!g || !(g->unloaded_ || g->going_))
                return false;
            of = g->worksFor_.data();
        }
        return false;
    };
    QWidget* below = going_ ? nearestOpenOpener() : nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* f = qobject_cast<FormWindow*>(w);
        if (!f || f == this)
            continue;
        if (below && f->worksFor_ == this)
            f->worksFor(*below);
        else if (!f->unloaded_ && above(f))
            f->stayAboveOpener();
    }
}

bool FormWindow::event(QEvent* e) {
    if (e->type() == QEvent::WinIdChange)
        stayAboveOpener();
    return QMainWindow::event(e);
}
void FormWindow::setBackColour(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    // Its captions are drawn on it: a white form on a dark desktop keeps them readable.
    p.setColor(QPalette::WindowText, textOn(c));
    setPalette(p);
    client_->setPalette(p);
}

QColor FormWindow::backColour() const {
    return client_->palette().color(QPalette::Window);
}

void FormWindow::copyBackColour(const QWidget* from) {
    if (!from)
        return;
    if (auto f = qobject_cast<const FormWindow*>(from))
        setBackColour(f->backColour());
    else
        setBackColour(from->palette().color(QPalette::Window));
}

void FormWindow::setClientSizeTwips(int width, int height) {
    placement_->setClientSizeTwips(width, height);
}

void FormWindow::placeFrom(const QWidget* from, int dxTwips, int dyTwips) {
    placement_->placeFrom(from, dxTwips, dyTwips);
}

void FormWindow::centreOnScreen() {
    placement_->centreOnScreen();
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    placement_->moved();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    placement_->resized();
}

void FormWindow::keyPressEvent(QKeyEvent* e) {
    if (!keys_.pressed(e, *this, client_))
        QMainWindow::keyPressEvent(e);
}

// Tab goes through the controls as they stand when it is pressed: a frame shown after the first
// show (a result), a control enabled since, an option chosen since or none chosen.
bool FormWindow::focusNextPrevChild(bool next) {
    setReadingTabOrder(client_);
    return QMainWindow::focusNextPrevChild(next);
}

static QString menuText(QString caption) {
    return caption.replace('&', "&&");
}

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
    filterApplicationOnce(rest);
}

} // namespace

FormWindow::~FormWindow() {
    going_ = true;
    handOverWorkers();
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
    // Closing the program's first window, or its last one shown, ends the program. While a save
    // waits for another program, the user decides first whether to wait for it; its own unload
    // step would ask of what the program holds as if nothing were under way.
    if (!force_ && isVisible() && (!opener() || !windowShownBesides(this))) {
        if (const EndDuringWait end = askEndDuringWait(); end == EndDuringWait::Wait) {
            e->ignore();
            return;
        } else if (end == EndDuringWait::EndAnyway) {
            force_ = true;
            quitApplication();
        }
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
    const QPointer<FormWindow> self(this);
    emit unloaded();
    if (self)
        handOverWorkers();
}

// The window it worked for takes the focus back, as on any desktop, rather than whichever window
// the window manager falls back to; the control that had the focus there shows it. Where that
// window is closing too (this one closes with it), the nearest opener still open takes it.
void FormWindow::handFocusBack() {
    QWidget* to = worksFor_ ? worksFor_->window() : nullptr;
    while (to && !isOpenWindow(to)) {
        const QWidget* up = static_cast<FormWindow*>(to)->opener();
        to = up ? up->window() : nullptr;
    }
    if (!to || QApplication::activeWindow() != this || !to->isVisible() || to->isMinimized())
        return;
    to->raise();
    // Its activation gives the focus to its control that had it or, where that one has been
    // hidden or disabled meanwhile, to the first that takes it (the toolkit's own rule).
    to->activateWindow();
    to->setAttribute(Qt::WA_KeyboardFocusChange);
}

void FormWindow::heldDataChanged(unsigned) {
    closeWithoutAsking();
}

void FormWindow::closeWith(QWidget* opener) {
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

void FormWindow::showEvent(QShowEvent* e) {
    stayAboveOpener();
    followCoverage(this);
    if (!shownOnce_) {
        shownOnce_ = true;
        fitCaptions(client_);
        placement_->firstShown();
        setReadingTabOrder(client_);
        nameControlsByLabels(client_, readingOrder);
    }
    QMainWindow::showEvent(e);
}

void quitApplication() {
    // Marked first: a window closed here may be one a save's wait runs in, whose notices must
    // then wait for the next start rather than go to a box that returns at once.
    markProgramEnding();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto f = qobject_cast<FormWindow*>(w))
            f->closeWithoutAsking();
        else
            w->close();
    }
    QApplication::exit(0);
}

} // namespace forms
