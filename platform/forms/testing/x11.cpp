// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11.h"

#include "forms/screen_reader.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <poll.h>
#include <sys/prctl.h>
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
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count),
                                       nullptr),
        &std::free);
    if (!r)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
    for (int k = 0; k < count; ++k)
        if (syms[k * r->keysyms_per_keycode] == keysym)
            return static_cast<xcb_keycode_t>(setup->min_keycode + k);
    return 0;
}

// A connection and a window of the harness's own, which no other event waits on: what the server
// and the window manager answer about the window tells that they have come this far.
struct OwnWindow {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
};

OwnWindow& ownWindow() {
    static OwnWindow own;
    if (!own.connection) {
        own.connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(own.connection))
            return own;
        own.window = xcb_generate_id(own.connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(own.connection, XCB_COPY_FROM_PARENT, own.window,
                          xcb_setup_roots_iterator(xcb_get_setup(own.connection)).data->root, -1,
                          -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &events);
    }
    return own;
}

// Waits for the notice of a change to a property of the own window, for at most ten seconds
// (which only a server or window manager that never answers reaches), and gives its time.
std::optional<xcb_timestamp_t> propertyChanged(xcb_atom_t property) {
    const OwnWindow& own = ownWindow();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(own.connection)) {
            const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
            const bool notice =
                (e->response_type & ~0x80) == XCB_PROPERTY_NOTIFY && n->atom == property;
            const xcb_timestamp_t t = n->time;
            std::free(e);
            if (notice)
                return t;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd fd{xcb_get_file_descriptor(own.connection), POLLIN, 0};
        if (xcb_connection_has_error(own.connection) || left.count() <= 0 ||
            poll(&fd, 1, static_cast<int>(left.count())) < 0)
            return std::nullopt;
    }
}

// The X server's time now, as the user's input that asks for a change carries it. The window
// manager hands the focus on with the time it was asked at, and the toolkit sets it with that
// time when it takes it: asked with no time, a toolkit's late answer to an earlier activation
// would take the focus back from a window activated since (and a key meant for that window go
// elsewhere), as no real taskbar's request lets it.
xcb_timestamp_t serverTime() {
    const OwnWindow& own = ownWindow();
    if (xcb_connection_has_error(own.connection))
        return XCB_CURRENT_TIME;
    xcb_change_property(own.connection, XCB_PROP_MODE_APPEND, own.window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(own.connection);
    return propertyChanged(XCB_ATOM_WM_NAME).value_or(XCB_CURRENT_TIME);
}

// Returns once the window manager has read everything the server sent it so far: it answers a
// request for the frame a window would get (which it handles in turn with its other events) by
// setting a property on that window.
void windowManagerCaughtUp() {
    const OwnWindow& own = ownWindow();
    if (xcb_connection_has_error(own.connection))
        return;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = own.window;
    e.type = atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(own.connection, 0,
                   xcb_setup_roots_iterator(xcb_get_setup(own.connection)).data->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(own.connection);
    propertyChanged(atom("_NET_FRAME_EXTENTS"));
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

// A bound only a broken setup reaches: a key the program never acts on is let go after it.
constexpr int HeldBound = 180000;

void keys(const std::vector<std::uint32_t>& keysyms, const std::function<bool()>& heldUntil) {
    // The first key the harness types comes from a keyboard of its own, and the server hands
    // every client that keyboard's map: the window manager takes its key bindings anew, and a
    // shortcut typed meanwhile could reach it between the two and be lost. A lone Shift makes
    // that change, and the shortcut follows once the window manager has taken it.
    static bool keyboardIsOurs = false;
    if (!keyboardIsOurs) {
        keyboardIsOurs = true;
        fake(XCB_KEY_PRESS, keycodeOf(ShiftKey));
        fake(XCB_KEY_RELEASE, keycodeOf(ShiftKey));
        // A key held until the program has acted stays one key press, however long that takes.
        const std::uint32_t repeatOff = XCB_AUTO_REPEAT_MODE_OFF;
        xcb_change_keyboard_control(connection(), XCB_KB_AUTO_REPEAT_MODE, &repeatOff);
        std::free(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()),
                                            nullptr));
        windowManagerCaughtUp();
    }
    for (std::uint32_t k : keysyms)
        fake(XCB_KEY_PRESS, keycodeOf(k));
    if (heldUntil) {
        xcb_flush(connection());
        waitFor(heldUntil, HeldBound);
    }
    for (auto k = keysyms.rbegin(); k != keysyms.rend(); ++k)
        fake(XCB_KEY_RELEASE, keycodeOf(*k));
    xcb_flush(connection());
}

void activate(const QWidget* w) {
    tellWindowManager(w, "_NET_ACTIVE_WINDOW", 2, serverTime());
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
    return i ? "/org/a11y/atspi/accessible/" + QString::number(QAccessible::uniqueId(i))
             : QString();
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

QString text(QObject* o) {
    const QList<QVariant> r = call(o, "Text", "GetText", {0, -1});
    return r.isEmpty() ? QString() : r.front().toString();
}

QString value(QObject* o) {
    const QList<QVariant> r = callAt(path(o), "org.freedesktop.DBus.Properties", "Get",
                                     {"org.a11y.atspi.Value", "CurrentValue"});
    return r.isEmpty() ? QString()
                       : QString::number(r.front().value<QDBusVariant>().variant().toDouble());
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

namespace forms::testing::orca {

namespace {

// Orca's speech server: Orca takes the module its settings name from its settings folder. Python
// handles Orca's signal to end only when it runs, which a server waiting on no device of its own
// must let it do now and then.
const char* SpeechServer = R"(import os
from gi.repository import GLib
from orca import speechserver

_log = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech.log")


def _say(text):
    with open(_log, "a", encoding="utf-8") as f:
        f.write(" ".join(str(text).split()) + "\n")


class SpeechServer(speechserver.SpeechServer):
    _server = None

    @staticmethod
    def getFactoryName():
        return "speech log"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if not SpeechServer._server:
            SpeechServer._server = SpeechServer()
        return SpeechServer._server

    @staticmethod
    def shutdownActiveServers():
        pass

    def getInfo(self):
        return ["speech log", "speech log"]

    def getVoiceFamilies(self):
        return []

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _say(text)

    def speakCharacter(self, character, acss=None):
        _say(character)

    def sayAll(self, utteranceIterator, progressCallback):
        for context, acss in utteranceIterator:
            _say(context.utterance)


GLib.timeout_add(100, lambda: True)
)";

const char* Settings =
    R"({"general": {"speechServerFactory": "tavo_speech_log", "speechServerInfo": null,
  "enableSpeech": true, "enableKeyEcho": false, "enableBraille": false, "enableSound": false,
  "profile": ["Default", "default"]},
 "profiles": {"default": {"profile": ["Default", "default"]}}, "pronunciations": {}, "keybindings": {}}
)";

// Orca refuses to start beside another Orca of the same user anywhere on the machine, which it
// looks for with pgrep: each test's desktop is a session of its own.
const char* NoOtherOrca = "#!/bin/sh\nexit 1\n";

// Bounds a broken setup reaches, never a working one on a loaded machine: Orca reads a window
// through once it comes up, which, asked of a program built with the sanitizers on a machine
// busy on every core, has taken over a minute.
constexpr int StartBound = 120000, SpeechBound = 180000, EndBound = 30000;

bool write(const QString& path, const char* text, bool executable = false) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0)
        return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFile::ExeOwner);
}

} // namespace

bool installed() {
    return !QStandardPaths::findExecutable("orca").isEmpty();
}

const char* notListening() {
    if (!x11::running())
        return "runs on an X server: scripts/x11-session.sh";
    return installed() ? nullptr : "Orca is not installed";
}

ScreenReader::ScreenReader() : dir_(std::make_unique<QTemporaryDir>()) {
    const QString home = dir_->path(), prefs = home + "/orca", bin = home + "/bin";
    if (!QDir().mkpath(prefs) || !QDir().mkpath(bin) ||
        !write(prefs + "/tavo_speech_log.py", SpeechServer) ||
        !write(prefs + "/user-settings.conf", Settings) ||
        !write(bin + "/pgrep", NoOtherOrca, true)) {
        error_ = "cannot write Orca's settings in " + home;
        return;
    }
    // Everything it keeps stays in the folder, which goes with it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("PATH", bin + ":" + env.value("PATH"));
    orca_.setProcessEnvironment(env);
    orca_.setProcessChannelMode(QProcess::MergedChannels);
    // It ends with this program, however this program ends.
    orca_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QStringList args{"--user-prefs", prefs};
    // Orca's own account of each event and why it spoke or kept silent, for a case that fails.
    if (const QString debug = qEnvironmentVariable("TAVO_ORCA_DEBUG_FILE"); !debug.isEmpty())
        args << "--debug-file=" + debug;
    orca_.start("orca", args);
    const bool on = x11::waitFor(
        [this] {
            return orca_.state() == QProcess::NotRunning || lines().contains("Screen reader on.");
        },
        StartBound);
    if (!on || orca_.state() == QProcess::NotRunning)
        error_ = "Orca did not start: " + QString::fromLocal8Bit(orca_.readAll());
    heard_ = lines().size();
}

ScreenReader::~ScreenReader() {
    if (orca_.state() == QProcess::NotRunning)
        return;
    orca_.terminate();
    if (!x11::waitFor([this] { return orca_.state() == QProcess::NotRunning; }, EndBound))
        orca_.kill();
    orca_.waitForFinished(EndBound);
}

QStringList ScreenReader::lines() const {
    QFile f(dir_->path() + "/orca/speech.log");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out = QString::fromUtf8(f.readAll()).split('\n');
    out.removeLast(); // a line still being written, or the empty rest after the last
    return out;
}

QStringList ScreenReader::said(QWidget* window) {
    if (!error_.isEmpty())
        return {};
    // What the program posted in answer to the last input (a value told once its read-out shows
    // it), and what that posted in turn, goes to Orca before the mark.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
    const QString mark = QString("tavo mark %1").arg(++marks_);
    const QRegularExpression heardMark("\\b" + mark + "\\b");
    forms::announce(window, mark);
    QStringList all;
    qsizetype at = -1;
    x11::waitFor(
        [&] {
            all = lines();
            for (qsizetype i = heard_; i < all.size(); ++i)
                if (heardMark.match(all[i]).hasMatch())
                    return (at = i), true;
            return orca_.state() == QProcess::NotRunning;
        },
        SpeechBound);
    if (at < 0) {
        error_ = orca_.state() == QProcess::NotRunning ? "Orca ended"
                                                       : "Orca did not speak \"" + mark + "\"";
        return {};
    }
    const QStringList out = all.mid(heard_, at - heard_);
    heard_ = at + 1;
    return out;
}

} // namespace forms::testing::orca
