// SPDX-License-Identifier: GPL-3.0-or-later
// The base of every window: twips geometry, placement from the opener, back colour,
// load and unload steps, and one instance per window class.
#pragma once
#include "layout_scale.h"
#include "screen_area.h"
#include "window_keys.h"

#include <QMainWindow>
#include <QPointer>
#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <vector>

class QMenu;
class QMenuBar;
class QAction;
class QAbstractButton;

namespace forms {

class Placement;

// How a program's own first window is built (its main window, the launcher's splash): it works
// for no other window.
struct ProgramWindow {
    explicit ProgramWindow() = default;
};
inline constexpr ProgramWindow programWindow{};

class FormWindow : public QMainWindow {
    Q_OBJECT
  public:
    // A window that works for another, its opener (the window of the widget given): the window
    // manager is told so (its transient parent, WM_TRANSIENT_FOR on X11) from the moment its
    // native window exists, and keeps it above the opener. What minimising one of them does is
    // the window manager's to decide (openbox minimises the opener with every window that works
    // for it). When it closes, the opener takes the focus back.
    explicit FormWindow(QWidget& opener);
    // An opener of a window class (not taken for a copy of it).
    template <std::derived_from<QWidget> W>
    explicit FormWindow(W& opener) : FormWindow(static_cast<QWidget&>(opener)) {}
    explicit FormWindow(ProgramWindow);
    ~FormWindow() override;

    // The window it works for: null for a program's own first window. Once that window has gone,
    // the nearest one up the chain still open when it went, if any.
    QWidget* opener() const { return worksFor_.data(); }
    // A window left open by one opener for the next (see opener_link.h) works for that one from
    // now on; the window manager hears of it when the window is next shown.
    void worksFor(QWidget& opener);

    // The area that holds the controls, placed in twips.
    QWidget* client() const { return client_; }
    void setClientSizeTwips(int width, int height);
    // Left and top at the given window's left and top plus the offsets (which may be negative),
    // then moved as little as needed to lie wholly on that window's screen, frame included. The
    // window keeps to the screen again once its size is final and its frame known.
    void placeFrom(const QWidget* from, int dxTwips, int dyTwips);
    void centreOnScreen();
    void setBackColour(const QColor& c);
    QColor backColour() const;
    void copyBackColour(const QWidget* from);

    // Places a control on the client area (or on a frame of it) in twips and names it.
    template <class W>
    W* place(W* w, const char* name, int left, int top, int width, int height,
             QWidget* parent = nullptr) {
        w->setParent(parent ? parent : client_);
        w->setObjectName(name);
        w->setGeometry(px(left), px(top), px(width), px(height));
        return w;
    }

    // Menus of the menu bar, named after their handlers; a trailing blank stays in the caption.
    QMenu* addMenu(const char* name, const QString& caption, QMenu* parent = nullptr);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);

    // The load step: run once when the window is first shown from a registry.
    virtual void formLoad() {}
    // Asked before the window closes (close box or close() from code); true cancels.
    virtual bool formUnload() { return false; }
    // A load step that decides not to show its window calls this: the window is then
    // neither shown nor kept.
    void unloadDuringLoad() { unloadDuringLoad_ = true; }
    bool unloadedDuringLoad() const { return unloadDuringLoad_; }
    // Esc clicks this button (an about box's OK, a dialog's Cancel). Without one, a button
    // captioned "Cancel" answers Esc, else one captioned "Finished".
    void setEscapeButton(QAbstractButton* b) { keys_.setEscapeButton(b); }
    // Esc closes a window that has no button for it.
    void setEscapeCloses() { keys_.setEscapeCloses(); }
    // Closes without the unload step (ending the program).
    void closeWithoutAsking();
    // True once the window has closed (its deletion may still be pending: a window closed while
    // a dialog runs is deleted once the outermost dialog has returned, so that the handler that
    // asked finishes on it). A closed window acts no more of its own accord: its timers stop,
    // and neither a timer nor a queued call reaches it or its controls.
    bool isUnloaded() const { return unloaded_; }

    // What of the program's data the window was opened on, as bits of the program's own kinds
    // (its registry's dataChanged names the kinds that changed). A window holding none hears of
    // no change.
    void holdData(unsigned kinds) { held_ = kinds; }
    unsigned heldData() const { return held_; }
    // The data it holds changed under it: by default it closes without asking, since what it
    // would ask about is gone. A window that can show the new data instead refreshes here.
    virtual void heldDataChanged(unsigned kinds);

    // A window that works for its opener (calls back into it, reads its controls) closes when
    // the opener closes or is deleted, so that none of its buttons can reach a window that is gone.
    // The opener is any window; one of these (a FormWindow) also closes it as it closes.
    void closeWith(QWidget* opener);

  signals:
    // The window has closed (close box, close() from code or a data change).
    void unloaded();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Esc answers as the escape button would; Enter clicks the focused button, else the step of
    // the frame the focus is in (see setFrameStep), else the window's default button.
    void keyPressEvent(QKeyEvent* e) override;
    // Tab goes through the controls as they stand when it is pressed (see taborder.h).
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* e) override;

  private:
    void stayAboveOpener();
    // The window it works for, or where that one has closed or is going, the nearest open one
    // up the chain of openers (null for none).
    QWidget* nearestOpenOpener() const;
    // The windows working for this one and not closing with it stay above its opener instead.
    void handOverWorkers();
    void handFocusBack();

    QWidget* client_;
    Placement* placement_; // a child of the window
    WindowKeys keys_;
    QPointer<QWidget> worksFor_;     // the opener's window
    QObject* openerWatch_ = nullptr; // hears the opener's window get its native window
    bool shownOnce_ = false;
    bool force_ = false;
    bool unloadDuringLoad_ = false;
    bool unloaded_ = false;
    bool going_ = false; // being deleted
    unsigned held_ = 0;
};

// Closes every top-level window without asking and leaves the event loop: the program ends.
void quitApplication();

// One instance per window class and program: showing an open window raises it without its
// load step; showing a closed one builds it, runs its load step and shows it. A window that
// closed while it was built (a child whose opener had closed) or while it loaded (also under a
// message of its load step) is neither shown nor kept: it is deleted at once, so that it holds on
// to no window that is gone, and show and load give back null, which every caller checks.
class WindowRegistry {
  public:
    template <class T> T* show(const std::function<T*()>& make) {
        if (T* w = find<T>()) {
            w->show();
            w->raise();
            w->activateWindow();
            return w;
        }
        T* w = adopt(make());
        if (!w)
            return nullptr;
        windows_[typeid(T)] = w;
        w->show();
        return w;
    }
    // Loads without showing (a window filled by its opener before it is shown).
    template <class T> T* load(const std::function<T*()>& make) {
        if (T* w = find<T>())
            return w;
        T* w = adopt(make());
        if (w)
            windows_[typeid(T)] = w;
        return w;
    }
    template <class T> T* find() const {
        auto it = windows_.find(typeid(T));
        if (it == windows_.end() || !it->second || it->second->isUnloaded())
            return nullptr;
        return qobject_cast<T*>(it->second.data());
    }
    // Closes every window without their unload steps.
    void closeAll();
    // The program's data of these kinds were replaced or changed: every open window that holds
    // any of them hears of it (and by default closes), before anything reads them again. The
    // window that made the change (by) is not told: it shows the result itself.
    void dataChanged(unsigned kinds, const FormWindow* by = nullptr);
    // Open windows holding any of these kinds (tests, and guards that must not pass while one
    // is open).
    int countHolding(unsigned kinds) const;
    // The program's main window (null for none), made by the program rather than here: it hears
    // of a change and counts as a holder as the registry's own windows do, and is never deleted
    // here. The registry keeps its own watch on it, so the window may go before or after the
    // registry, and so may whatever set it.
    void watchMainWindow(FormWindow* main) { main_ = main; }
    FormWindow* mainWindow() const { return main_.data(); }
    // Deletes every window it made that still exists.
    ~WindowRegistry();

  private:
    std::map<std::type_index, QPointer<FormWindow>> windows_;
    // Takes a window just built through its load step: the window, or nullptr once deleted.
    template <class T> T* adopt(T* w) { return static_cast<T*>(loaded(w)); }
    FormWindow* loaded(FormWindow* w);
    void keep(FormWindow* w);
    std::vector<QPointer<FormWindow>> all_;
    QPointer<FormWindow> main_;
    // The main window, if watched and still there, then every window the registry made.
    std::vector<QPointer<FormWindow>> everyWindow() const;
};

} // namespace forms
