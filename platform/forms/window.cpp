// SPDX-License-Identifier: GPL-3.0-or-later
#include "window.h"

#include "accessible_names.h"
#include "application_filter.h"
#include "captionfit.h"
#include "controls.h"
#include "coverage.h"
#include "dialogs_detail.h"
#include "menu_keys.h"
#include "opener_view.h"
#include "placement.h"
#include "taborder.h"
#include "wm_frame.h"
#include "x11_connection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace forms {

namespace {

// Calls back whenever the objects it is installed on get an event of one type, for as long as
// its owner lives: the opener's window getting its native window (which it may get after the
// window working for it), a window's exposure.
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

FormWindow::FormWindow(ProgramWindow) : client_(new QWidget(this)) {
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

void FormWindow::setClientSizeTwips(int width, int height) {
    int h = px(height);
    if (menuWidget())
        h += menuWidget()->sizeHint().height();
    resize(px(width), h);
    client_->setMinimumSize(px(width), px(height));
    if (shownOnce_)
        fitScreen();
}

void FormWindow::placeFrom(const QWidget* from, int dxTwips, int dyTwips) {
    const QPoint o = from ? from->pos() : QPoint(0, 0);
    wanted_ = QPoint(o.x() + px(dxTwips), o.y() + px(dyTwips));
    centred_ = false;
    placedFrom_ = from;
    keepOnScreen();
}

void FormWindow::centreOnScreen() {
    wanted_.reset();
    centred_ = true;
    keepOnScreen();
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

// The screen area a window keeps to, as far as the screen shows it whole.
static QRect keptArea(const QWidget* w) {
    return shownWhole(w, availableScreenArea(w));
}

// Controls stand where the window's design puts them, at fixed places: on a screen too small for
// the window (a laptop at a large scale factor) the client scrolls inside a window that fits.
void FormWindow::fitScreen() {
    const QRect area = keptArea(this);
    if (area.isEmpty())
        return;
    const QSize room = area.size().shrunkBy(frameOrGuess()).expandedTo(QSize(1, 1));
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

// A window not yet framed has no frame yet: on X11 the window it was placed from shows how large
// its frame will be.
QMargins FormWindow::frameOrGuess() const {
    if (frame_)
        return *frame_;
    const QWidget* from = placedFrom_ ? placedFrom_->window() : worksFor_.data();
    if (auto* f = qobject_cast<const FormWindow*>(from); f && f->frame_ && x11Connection())
        return *f->frame_;
    return QMargins();
}

// Where the frame goes, of the size given: at the place wanted or centred, kept on the screen.
std::optional<QPoint> FormWindow::wantedFrameAt(const QSize& framed) const {
    const QRect area = keptArea(placedFrom_ ? placedFrom_.data() : this);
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

void FormWindow::keepOnScreen() {
    const std::optional<QPoint> at = wantedFrameAt(size().grownBy(frameOrGuess()));
    if (!at)
        return;
    move(*at);
    placedAt_ = pos();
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

void FormWindow::setEscapeButton(QAbstractButton* b) {
    escape_ = b;
}

void FormWindow::showEvent(QShowEvent* e) {
    stayAboveOpener();
    followCoverage(this);
    if (!shownOnce_) {
        shownOnce_ = true;
        fitCaptions(client_);
        frame_ = windowManagerFrame(this);
        fitScreen();
        // The size may have changed since the window was placed (unless moved since).
        if (pos() == placedAt_)
            keepOnScreen();
        // A window framed around a client that stays put sends no move: its first exposure
        // is the first moment its frame is sure to be known.
        if (!frame_ && windowHandle()) {
            QPointer<FormWindow> self(this);
            windowHandle()->installEventFilter(
                new EventCall(windowHandle(), QEvent::Expose, [self] {
                    if (self && !self->frame_)
                        self->frameArrived();
                }));
        }
        setReadingTabOrder(client_);
        nameControlsByLabels(client_, readingOrder);
    }
    QMainWindow::showEvent(e);
}

void FormWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (shownOnce_ && !frame_)
        frameArrived();
    else if (placing_)
        keepPlacing();
}

void FormWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (shownOnce_ && !frame_)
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
void FormWindow::frameArrived() {
    frame_ = windowManagerFrame(this);
    if (!frame_)
        return;
    fitScreen();
    const std::optional<QPoint> wanted = wantedFrameAt(size().grownBy(*frame_));
    const QPoint to = placedOnceFramed(geometry(), *frame_, placedAt_, wanted, keptArea(this));
    const QPoint client = to + QPoint(frame_->left(), frame_->top());
    if (client != geometry().topLeft())
        placeClientAt(client);
}

// The toolkit turns a frame's place into its client's by the frame it last worked out, which in
// some starts was still none when the window manager had framed the window already: the client
// stood where its frame was meant to, its title bar above the screen. The client is placed by the
// frame the window manager says it drew, and placed there again should the answer put it a frame
// off (a toolkit that still adds or takes off the frame it knew); a late answer to the placement
// before is let pass. A few times at most, and not once it stood elsewhere: the user moved it.
void FormWindow::placeClientAt(const QPoint& client) {
    placing_.reset();
    const QPoint from = geometry().topLeft();
    setGeometry(QRect(client, size()));
    placing_ = Placing{client, from};
}

PlacingStep nextPlacingStep(Placing& p, const QPoint& at, const QPoint& frameCorner) {
    if (at == p.from)
        return PlacingStep::Wait;
    if ((at == p.to - frameCorner || at == p.to + frameCorner) && p.triesLeft-- > 0)
        return PlacingStep::PlaceAgain;
    return PlacingStep::Done;
}

void FormWindow::keepPlacing() {
    switch (
        nextPlacingStep(*placing_, geometry().topLeft(), QPoint(frame_->left(), frame_->top()))) {
    case PlacingStep::Wait:
        break;
    case PlacingStep::PlaceAgain:
        setGeometry(QRect(placing_->to, size()));
        break;
    case PlacingStep::Done:
        placing_.reset();
        break;
    }
}

static bool usable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

// The button Esc answers as when none was set: the first Cancel the user can press now (a window
// may show a Cancel of its own only for a step under way, creating a project, before its own
// Cancel), else the first Finished (a window whose work is done, its Cancel become Finished).
static QPushButton* usableCancel(const QWidget* client) {
    const QList<QPushButton*> buttons = client->findChildren<QPushButton*>();
    for (const char* caption : {"Cancel", "Finished"})
        for (QPushButton* b : buttons)
            if (usable(b) &&
                b->text().remove('&').trimmed().compare(caption, Qt::CaseInsensitive) == 0)
                return b;
    return nullptr;
}

constexpr const char* FrameStepProperty = "tavoFrameStep";

void setFrameStep(QAbstractButton* step) {
    step->setProperty(FrameStepProperty, true);
}

static bool isCancel(const QPushButton* b) {
    const QString caption = b->text().remove('&').trimmed();
    return caption.compare("Cancel", Qt::CaseInsensitive) == 0 ||
           caption.compare("Finished", Qt::CaseInsensitive) == 0;
}

// A frame with a step of its own (naming a new project, with Create and Cancel) is finished by
// its own button: the window's default would act on what the frame has not yet made. The frame
// around the focus that holds buttons the user can press decides: its default button, else its
// one button that goes ahead (a Cancel or Finished leaves the step) where the window named that
// button the frame's step; otherwise the window's rule. A button is no step by standing alone:
// Enter pressed a frame's help button, a listing, and a Save File left standing after the user
// had declined the save. A result label only shows what a step found: Enter there presses none
// of its frame's buttons.
static QPushButton* frameButton(QWidget* focus, const QWidget* client) {
    if (qobject_cast<QLabel*>(focus))
        return nullptr;
    for (QWidget* w = focus; w && w != client; w = w->parentWidget()) {
        auto* frame = qobject_cast<QGroupBox*>(w);
        if (!frame)
            continue;
        QList<QPushButton*> buttons = frame->findChildren<QPushButton*>();
        buttons.removeIf([](const QPushButton* b) { return !usable(b); });
        if (buttons.isEmpty())
            continue;
        for (QPushButton* b : buttons)
            if (b->isDefault())
                return b;
        buttons.removeIf(isCancel);
        return buttons.size() == 1 && buttons.front()->property(FrameStepProperty).toBool()
                   ? buttons.front()
                   : nullptr;
    }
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
        if (QPushButton* own = frameButton(focusWidget(), client_)) {
            own->click();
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

// The chain follows the controls as they stand when Tab is pressed: a frame shown after the first
// show (a result), a control enabled since, an option chosen since or none chosen.
bool FormWindow::focusNextPrevChild(bool next) {
    setReadingTabOrder(client_);
    return QMainWindow::focusNextPrevChild(next);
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
