// What a screen reader is told while a person uses the main window: run on a
// live accessibility bus (accessibility_bus.sh), where Qt sends its events.
#include "gui_support.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>

#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";

// A notification that shows, which a screen reader reads out wherever the focus is.
struct Heard {
    std::string control;
    std::string name;  // what it is called when it shows
    bool duringBox;    // while a message box was open

    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << "{" << h.control << " \"" << h.name << "\"" << (h.duringBox ? " during a box" : "") << "}";
}

std::vector<Heard>* heard = nullptr;

void record(QAccessibleEvent* event)
{
    QAccessibleInterface* accessible = event->accessibleInterface();
    if (!heard || event->type() != QAccessible::ObjectShow || !accessible ||
        accessible->role() != QAccessible::Notification)
        return;
    // With no state at all, not even visible, a screen reader passes it over.
    const QAccessible::State state = accessible->state();
    if (state.invisible && state.disabled)
        return;
    heard->push_back({event->object()->objectName().toStdString(), accessible->text(QAccessible::Name).toStdString(),
                      QApplication::activeModalWidget() != nullptr});
}

Heard shown(const char* control, std::string name)
{
    return {control, std::move(name), false};
}

class Speech : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "no accessibility bus: run under accessibility_bus.sh";
        QAccessible::installUpdateHandler(record);
        heard = &events;
        forms::Show<Frm_ChargeVelocity>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window(kMain)));
        window(kMain)->activateWindow();  // no window manager here to do it
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(kMain)));
        // A person presses OK only once the box has the focus, which it takes
        // as it shows; answered sooner, whether it ever had the focus would
        // depend on the machine's load.
        boxes.onBox = [](const SeenBox&) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(QApplication::activeModalWidget())) << "the box never had the focus";
        };
    }

    void TearDown() override
    {
        heard = nullptr;
        QAccessible::installUpdateHandler(nullptr);
        WindowTest::TearDown();
    }

    // What was said once the handlers have returned and the window is active
    // again: the window's activation and the queued speech, each waited for.
    std::vector<Heard> said()
    {
        // The widget's own activation, which speech waits for: a closing popup
        // or box hands it back to the window only after the window system says
        // so, and with no window manager here only because the box asks for it.
        if (QWidget* main = window(kMain)) {
            EXPECT_TRUE(QTest::qWaitFor([main] { return main->isActiveWindow(); })) << "the main window is not active again";
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return std::exchange(events, {});
    }

    std::vector<Heard> events;
};

TEST_F(Speech, APickSaysTheEntryAndItsDensity)
{
    auto* combo = child(kMain, "Combo1");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(said(), std::vector<Heard>{shown("Lbl_z", "Copper, Free Electron Density 8.47E+28")});
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(said(), std::vector<Heard>{shown("Lbl_z", "Aluminium, Free Electron Density 1.81E+29")});
    pick(kMain, "Combo1", "Lead");
    EXPECT_EQ(said(), std::vector<Heard>{shown("Lbl_z", "Lead, Free Electron Density 1.32E+29")});
    // The same entry again is said again.
    pick(kMain, "Combo1", "Lead");
    EXPECT_EQ(said(), std::vector<Heard>{shown("Lbl_z", "Lead, Free Electron Density 1.32E+29")});
}

TEST_F(Speech, SolveSaysBothResultsWithTheirUnitsEveryTime)
{
    type(kMain, "Txt_i", "1");
    type(kMain, "Txt_a", "1");
    pick(kMain, "Combo1", "Copper");
    said();
    const std::vector<Heard> results = {shown("Lbl_v", "7.37898465171192E-05 meters per second"),
                                        shown("Lbl_v2", "73.7898465171192 micro meters per second")};
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        click(kMain, "Command1");
        EXPECT_EQ(said(), results);
    }
}

TEST_F(Speech, AValueWrittenBehindAnotherWindowIsSaidOnceItsWindowIsActiveAgain)
{
    type(kMain, "Txt_i", "1");
    type(kMain, "Txt_a", "1");
    pick(kMain, "Combo1", "Copper");
    said();
    forms::Show<frm_About>();
    forms::Window* about = window("frm_About");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    about->activateWindow();  // no window manager here to do it
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    // A press that reaches the main window while About is in front, as a click behind it does.
    click(kMain, "Command1");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(std::exchange(events, {}), std::vector<Heard>{}) << "said while About was active";
    window(kMain)->activateWindow();
    EXPECT_EQ(said(), (std::vector<Heard>{shown("Lbl_v", "7.37898465171192E-05 meters per second"),
                                          shown("Lbl_v2", "73.7898465171192 micro meters per second")}));
}

TEST_F(Speech, AfterTheLastBoxTheBannerThenTheResults)
{
    type(kMain, "Txt_i", "0");
    type(kMain, "Txt_a", "1");
    pick(kMain, "Combo1", "Copper");
    said();
    click(kMain, "Command1");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"You can't enter Zero"});
    EXPECT_EQ(said(), (std::vector<Heard>{shown("Lbl_e", "OOOps..A Mistake !"), shown("Lbl_v", "0 meters per second"),
                                          shown("Lbl_v2", "0 micro meters per second")}));
}

// Two boxes in a row: once the second is gone, the window that stood under
// both is active again, so what the handler wrote after them is heard.
TEST_F(Speech, AfterTwoBoxesTheWindowUnderThemIsActiveAndSaysWhatWasWritten)
{
    type(kMain, "Txt_i", "0");
    type(kMain, "Txt_a", "0");
    pick(kMain, "Combo1", "Copper");
    said();
    click(kMain, "Command1");
    EXPECT_EQ(boxes.texts().size(), 2u);
    EXPECT_EQ(said(), (std::vector<Heard>{shown("Lbl_e", "OOOps..A Mistake !"),
                                          shown("Lbl_v2", "0 micro meters per second")}));
}

TEST_F(Speech, ResetSaysOnlyCopper)
{
    type(kMain, "Txt_i", "0");
    type(kMain, "Txt_a", "1");
    pick(kMain, "Combo1", "Gold");
    click(kMain, "Command1");
    said();
    click(kMain, "Command2");
    EXPECT_EQ(said(), std::vector<Heard>{shown("Lbl_z", "Copper, Free Electron Density 8.47E+28")});
}

TEST_F(Speech, AWindowThatOpensAnnouncesNothingEmpty)
{
    // Opening shows every control, the values that show nothing among them.
    closeAll();
    said();
    forms::Show<Frm_ChargeVelocity>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(kMain)));
    window(kMain)->activateWindow();  // no window manager here to do it
    EXPECT_EQ(said(), std::vector<Heard>{});
}

// An object on the accessibility bus: a bus name and a path.
struct Remote {
    QString service;
    QString path;
};

// Asks the accessibility bus about our own objects as a screen reader does.
// Qt answers from this process's event loop, so every call to it is made
// without blocking and waited for.
class AccessibilityBus {
public:
    AccessibilityBus()
    {
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        connection_ = QDBusConnection::connectToBus(address.value(), QStringLiteral("screen reader"));
    }

    ~AccessibilityBus() { QDBusConnection::disconnectFromBus(QStringLiteral("screen reader")); }

    bool connected() const { return connection_.isConnected(); }

    // This program as the registry of accessible applications lists it.
    std::optional<Remote> application()
    {
        std::optional<Remote> found;
        const bool listed = QTest::qWaitFor([&] {
            for (const Remote& app : children({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"})) {
                const QDBusReply<uint> pid = connection_.interface()->servicePid(app.service);
                if (pid.isValid() && qint64(pid.value()) == QCoreApplication::applicationPid())
                    found = app;
            }
            return found.has_value();
        }, 10000);
        return listed ? found : std::nullopt;
    }

    std::vector<Remote> children(const Remote& of)
    {
        const QDBusMessage reply = call(of, "org.a11y.atspi.Accessible", "GetChildren", {});
        std::vector<Remote> result;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return result;
        const auto refs = reply.arguments().value(0).value<QDBusArgument>();
        refs.beginArray();
        while (!refs.atEnd()) {
            QString service;
            QDBusObjectPath path;
            refs.beginStructure();
            refs >> service >> path;
            refs.endStructure();
            result.push_back({service, path.path()});
        }
        refs.endArray();
        return result;
    }

    std::string roleName(const Remote& of)
    {
        return call(of, "org.a11y.atspi.Accessible", "GetRoleName", {}).arguments().value(0).toString().toStdString();
    }

    std::string name(const Remote& of)
    {
        const QDBusMessage reply =
            call(of, "org.freedesktop.DBus.Properties", "Get", {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString().toStdString();
    }

private:
    QDBusMessage call(const Remote& to, const char* interface, const char* method, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(to.service, to.path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(connection_.asyncCall(message));
        if (!QTest::qWaitFor([&] { return watcher.isFinished(); }, 10000))
            ADD_FAILURE() << "no answer to " << method << " from " << to.path.toStdString();
        return watcher.reply();
    }

    QDBusConnection connection_{QString()};
};

// What a screen reader reads as a window's title bar: each window is a frame
// named by its caption.
TEST_F(Speech, EveryWindowIsAFrameNamedByItsCaption)
{
    forms::Show<Frm_CVT>();
    forms::Show<frm_About>();
    AccessibilityBus bus;
    ASSERT_TRUE(bus.connected());
    const std::optional<Remote> app = bus.application();
    ASSERT_TRUE(app) << "this program is not on the accessibility bus";
    std::vector<std::pair<std::string, std::string>> windows;
    for (const Remote& window : bus.children(*app))
        windows.emplace_back(bus.roleName(window), bus.name(window));
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (std::vector<std::pair<std::string, std::string>>{
                           {"frame", "About"},
                           {"frame", "Formula for Electron Charge Velocity of a Conductor"},
                           {"frame", "Quorvane's  Keldora  for Conductor  Material"},
                       }));
}

}  // namespace
