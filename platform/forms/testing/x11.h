// SPDX-License-Identifier: GPL-3.0-or-later
// For tests on a real X server with a window manager (scripts/x11-session.sh): what the window
// manager shows of the program's windows, and what a user does through it (a click, Alt+Tab,
// the close box, the taskbar), as the X server's own input.
#pragma once
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;
class QWidget;

namespace forms::testing::x11 {

// True when the program runs on an X server (Qt's xcb platform).
bool running();

// The windows the window manager manages, bottom to top (their client windows).
std::vector<std::uint32_t> stacking();
// True when the window manager stacks `upper` above `lower`.
bool stackedAbove(const QWidget* upper, const QWidget* lower);
// The window the window manager has made active (0 for none).
std::uint32_t activeWindow();
bool isActive(const QWidget* w);
// The window the window manager was told `w` works for (its WM_TRANSIENT_FOR), 0 for none.
std::uint32_t transientFor(const QWidget* w);
std::uint32_t id(const QWidget* w);

// A left click at a point of the screen (logical pixels), through the X server's input.
void click(QPoint global);
// Keys pressed in order and released in reverse, through the X server's input; with heldUntil,
// released once it holds, as a user's finger stays down until the program has acted on the key
// (for a key that closes a box while a screen reader listens: the toolkit holds each key event
// for the screen reader, and never frees one whose widget is deleted meanwhile). Not for the
// window manager's Alt+Tab: it grabs the keyboard only once it has seen Tab, and keys released
// before then leave it cycling; activate() is what its Alt+Tab ends in.
void keys(const std::vector<std::uint32_t>& keysyms, const std::function<bool()>& heldUntil = {});
// X key symbols.
constexpr std::uint32_t AltKey = 0xffe9, F4Key = 0xffc1, EscapeKey = 0xff1b, SpaceKey = 0x20,
                        TabKey = 0xff09, LeftKey = 0xff51, UpKey = 0xff52, RightKey = 0xff53,
                        DownKey = 0xff54, ReturnKey = 0xff0d, F10Key = 0xffc7,
                        ShiftKey = 0xffe1;
// As a taskbar or Alt+Tab does: asks the window manager to activate (and raise) the window.
void activate(const QWidget* w);
// As the close box does: asks the window manager to close the window.
void closeBox(const QWidget* w);
// As the minimise button does.
void minimise(const QWidget* w);

// Handles events until `done` holds, for at most `ms` milliseconds; true when it held.
bool waitFor(const std::function<bool()>& done, int ms = 10000);

} // namespace forms::testing::x11

// What a screen reader reads of the program's windows and controls: asked over the
// accessibility bus (AT-SPI) as a screen reader asks, while the program answers from its own
// event loop.
namespace forms::testing::atspi {

// The AT-SPI object path of a window or control.
QString path(QObject* o);
// A call to the AT-SPI interface `interface` (org.a11y.atspi.<interface>) of the object, and its
// reply's arguments; empty when no reply came.
QList<QVariant> call(QObject* o, const QString& interface, const QString& method,
                     const QList<QVariant>& args = {});
// Its AT-SPI states (bits numbered as AtspiStateType), 0 when no reply came.
std::uint64_t states(QObject* o);
constexpr int Active = 1, Focused = 12, Showing = 25, Visible = 30;
bool has(QObject* o, int state);

// What a screen reader hears of an object (by its AT-SPI path): its name and its role
// (numbered as AtspiRole).
QString name(const QString& path);
int role(const QString& path);
constexpr int LabelRole = 29;
// The objects its labelled-by relation points at, in the order given.
QStringList labelledBy(QObject* o);
// Its text (Text interface) and value (Value interface), empty where it has none.
QString text(QObject* o);
QString value(QObject* o);

} // namespace forms::testing::atspi

// Orca, the screen reader users of the suite run, run beside this program on its desktop with
// settings of its own (speech on; key echo, braille and sound off) and its speech written to a
// file, an utterance a line, in place of a sound device.
namespace forms::testing::orca {

// True when Orca is installed.
bool installed();
// Why Orca cannot listen to this program here (no X server, or no Orca); null where it can.
const char* notListening();

class ScreenReader {
  public:
    // Starts Orca and waits until it says it is on.
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    // Empty while Orca runs; else what went wrong, with what it wrote.
    QString error() const { return error_; }
    // What Orca said since the last call, up to an announcement made now in `window`: Orca
    // speaks it after everything the program told it before.
    QStringList said(QWidget* window);

  private:
    QStringList lines() const;
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess orca_;
    QString error_;
    qsizetype heard_ = 0; // the lines taken by said() so far
    int marks_ = 0;
};

} // namespace forms::testing::orca
