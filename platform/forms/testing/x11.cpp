// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QDBusReply>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace forms::testing::x11 {

namespace {

xcb_connection_t* connection() {
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x ? x->connection() : nullptr;
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char* name) {
    static std::map<std::string, xcb_atom_t> known;
    if (auto it = known.find(name); it != known.end())
        return it->second;
    xcb_connection_t* c = connection();
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr),
        &std::free);
    return known[name] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> windowsIn(xcb_window_t w, const char* property, xcb_atom_t type) {
    xcb_connection_t* c = connection();
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(property), type, 0, 4096),
                               nullptr),
        &std::free);
    if (!r || r->format != 32)
        return {};
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<std::uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

// A message to the window manager about a window, as pagers and taskbars send them (source 2:
// the user asked through them).
void tellWindowManager(const QWidget* w, const char* message, std::uint32_t d0, std::uint32_t d1) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id(w);
    e.type = atom(message);
    e.data.data32[0] = d0;
    e.data.data32[1] = d1;
    xcb_send_event(connection(), 0, root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(connection());
}

xcb_keycode_t keycodeOf(std::uint32_t keysym) {
    xcb_connection_t* c = connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> r(
        xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr),
        &std::free);
    if (!r)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
    for (int k = 0; k < count; ++k)
        if (syms[k * r->keysyms_per_keycode] == keysym)
            return static_cast<xcb_keycode_t>(setup->min_keycode + k);
    return 0;
}

void fake(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0) {
    xcb_test_fake_input(connection(), type, detail, XCB_CURRENT_TIME,
                        type == XCB_MOTION_NOTIFY ? root() : XCB_NONE, x, y, 0);
}

} // namespace

bool running() {
    return QGuiApplication::platformName() == "xcb" && connection();
}

std::uint32_t id(const QWidget* w) {
    return w ? static_cast<std::uint32_t>(w->window()->winId()) : 0;
}

std::vector<std::uint32_t> stacking() {
    return windowsIn(root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

bool stackedAbove(const QWidget* upper, const QWidget* lower) {
    const std::vector<std::uint32_t> s = stacking();
    const auto u = std::find(s.begin(), s.end(), id(upper));
    const auto l = std::find(s.begin(), s.end(), id(lower));
    return u != s.end() && l != s.end() && u > l;
}

std::uint32_t activeWindow() {
    const std::vector<std::uint32_t> a = windowsIn(root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return a.empty() ? 0 : a.front();
}

bool isActive(const QWidget* w) {
    return activeWindow() == id(w);
}

std::uint32_t transientFor(const QWidget* w) {
    const std::vector<std::uint32_t> t = windowsIn(id(w), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    return t.empty() ? 0 : t.front();
}

void click(QPoint global) {
    const QPoint at = global * qGuiApp->primaryScreen()->devicePixelRatio();
    fake(XCB_MOTION_NOTIFY, 0, static_cast<std::int16_t>(at.x()),
         static_cast<std::int16_t>(at.y()));
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    xcb_flush(connection());
}

void keys(const std::vector<std::uint32_t>& keysyms) {
    for (std::uint32_t k : keysyms)
        fake(XCB_KEY_PRESS, keycodeOf(k));
    for (auto k = keysyms.rbegin(); k != keysyms.rend(); ++k)
        fake(XCB_KEY_RELEASE, keycodeOf(*k));
    xcb_flush(connection());
}

void activate(const QWidget* w) {
    tellWindowManager(w, "_NET_ACTIVE_WINDOW", 2, XCB_CURRENT_TIME);
}

void closeBox(const QWidget* w) {
    tellWindowManager(w, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

void minimise(const QWidget* w) {
    const std::uint32_t iconic = 3;
    tellWindowManager(w, "WM_CHANGE_STATE", iconic, 0);
}

bool waitFor(const std::function<bool()>& done, int ms) {
    return QTest::qWaitFor(done, ms);
}

} // namespace forms::testing::x11

namespace forms::testing::atspi {

namespace {

// The program's own connection to the accessibility bus, beside the one its toolkit answers on.
QDBusConnection& bus() {
    static QDBusConnection c = [] {
        const QDBusReply<QString> address =
            QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
                "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        return QDBusConnection::connectToBus(address.value(), "tavo-screen-reader");
    }();
    return c;
}

// The name the toolkit answers under: the other connection of this process.
QString application() {
    static QString name;
    if (!name.isEmpty())
        return name;
    QDBusConnectionInterface* d = bus().interface();
    if (!d)
        return {};
    for (const QString& n : d->registeredServiceNames().value())
        if (n.startsWith(':') && n != bus().baseService() &&
            d->servicePid(n).value() == static_cast<uint>(getpid()))
            name = n;
    return name;
}

} // namespace

QString path(QObject* o) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    return i ? "/org/a11y/atspi/accessible/" + QString::number(QAccessible::uniqueId(i)) : QString();
}

namespace {

QList<QVariant> callAt(const QString& path, const QString& interface, const QString& method,
                       const QList<QVariant>& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(application(), path, interface, method);
    m.setArguments(args);
    // Answered from this program's event loop, which must run meanwhile: it runs until the reply
    // is in, and no longer (a walk over every window asks thousands of questions).
    const QDBusPendingCall pending = bus().asyncCall(m);
    if (!pending.isFinished()) {
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QDBusMessage reply = pending.reply();
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QList<QVariant>();
}

} // namespace

QList<QVariant> call(QObject* o, const QString& interface, const QString& method,
                     const QList<QVariant>& args) {
    return callAt(path(o), "org.a11y.atspi." + interface, method, args);
}

QString name(const QString& path) {
    const QList<QVariant> r = callAt(path, "org.freedesktop.DBus.Properties", "Get",
                                     {"org.a11y.atspi.Accessible", "Name"});
    return r.isEmpty() ? QString() : r.front().value<QDBusVariant>().variant().toString();
}

int role(const QString& path) {
    const QList<QVariant> r = callAt(path, "org.a11y.atspi.Accessible", "GetRole");
    return r.isEmpty() ? -1 : r.front().toInt();
}

QStringList labelledBy(QObject* o) {
    constexpr uint LabelledBy = 2; // AtspiRelationType
    QStringList out;
    const QList<QVariant> r = call(o, "Accessible", "GetRelationSet");
    if (r.isEmpty())
        return out;
    const QDBusArgument set = r.front().value<QDBusArgument>();
    set.beginArray();
    while (!set.atEnd()) {
        uint type = 0;
        set.beginStructure();
        set >> type;
        set.beginArray();
        while (!set.atEnd()) {
            QString bus;
            QDBusObjectPath target;
            set.beginStructure();
            set >> bus >> target;
            set.endStructure();
            if (type == LabelledBy)
                out << target.path();
        }
        set.endArray();
        set.endStructure();
    }
    set.endArray();
    return out;
}

std::uint64_t states(QObject* o) {
    const QList<QVariant> r = call(o, "Accessible", "GetState");
    if (r.isEmpty())
        return 0;
    QList<uint> words;
    r.front().value<QDBusArgument>() >> words;
    std::uint64_t s = 0;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        s |= std::uint64_t(words[i]) << (32 * i);
    return s;
}

bool has(QObject* o, int state) {
    return states(o) & (std::uint64_t(1) << state);
}

} // namespace forms::testing::atspi
