// What a screen reader is told while a person uses the main window: run on a
// live accessibility bus (accessibility_bus.sh), where Qt sends its events.
#include "gui_support.h"

#include <QAccessible>

#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"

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
        if (QWidget* main = window(kMain)) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(main));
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
    forms::Form* about = window("frm_About");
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

}  // namespace
