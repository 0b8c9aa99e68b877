#include "gui_support.h"

#include <functional>
#include <map>

#include "ui/frm_chargevelocity.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";
constexpr const char* kAbout = "frm_About";
constexpr const char* kFormula = "Frm_CVT";

// One thing a user does to the windows.
struct Act {
    enum Kind { Click, TitleBarClose, Type } kind;
    const char* window;
    const char* control = nullptr;
    const char* text = nullptr;
};

Act clickOn(const char* window, const char* button)
{
    return {Act::Click, window, button};
}

Act closeBox(const char* window)
{
    return {Act::TitleBarClose, window};
}

struct Scenario {
    const char* name;
    std::vector<Act> acts;
    // Windows open at the end (each exactly once), or empty when the program has ended.
    std::vector<const char*> open;
    std::map<std::string, std::string> mainTexts = {};
};

const Scenario kScenarios[] = {
    {"start", {}, {kMain}, {{"Combo1", ""}, {"Txt_i", ""}, {"Lbl_z", ""}}},
    {"About twice", {clickOn(kMain, "Command3"), clickOn(kMain, "Command3")}, {kMain, kAbout}},
    {"Formula twice", {clickOn(kMain, "Command4"), clickOn(kMain, "Command4")}, {kMain, kFormula}},
    {"Exit with About open keeps running", {clickOn(kMain, "Command3"), clickOn(kMain, "Command5")}, {kAbout}},
    {"Exit with Formula open keeps running", {clickOn(kMain, "Command4"), clickOn(kMain, "Command5")}, {kFormula}},
    {"Close ends About only", {clickOn(kMain, "Command3"), clickOn(kAbout, "Command1")}, {kMain}},
    {"Main page closes the formula window", {clickOn(kMain, "Command4"), clickOn(kFormula, "Command1")}, {kMain}},
    {"Main page keeps the main window's texts",
     {{Act::Type, kMain, "Txt_i", "12"}, clickOn(kMain, "Command4"), clickOn(kFormula, "Command1")},
     {kMain},
     {{"Txt_i", "12"}}},
    {"Main page after Exit brings a fresh main window",
     {{Act::Type, kMain, "Txt_i", "12"}, clickOn(kMain, "Command4"), clickOn(kMain, "Command5"),
      clickOn(kFormula, "Command1")},
     {kMain},
     {{"Txt_i", ""}, {"Combo1", ""}}},
    {"Exit as last window ends the program", {clickOn(kMain, "Command5")}, {}},
    {"title-bar close of the last window ends the program", {closeBox(kMain)}, {}},
    {"Close as last window ends the program",
     {clickOn(kMain, "Command3"), clickOn(kMain, "Command5"), clickOn(kAbout, "Command1")}, {}},
    {"title-bar close of the formula window as last ends the program",
     {clickOn(kMain, "Command4"), clickOn(kMain, "Command5"), closeBox(kFormula)}, {}},
    {"all three open, closed one by one",
     {clickOn(kMain, "Command3"), clickOn(kMain, "Command4"), closeBox(kFormula), clickOn(kMain, "Command5"),
      closeBox(kAbout)},
     {}},
    {"title-bar close of the main window with About open keeps running",
     {clickOn(kMain, "Command3"), closeBox(kMain)}, {kAbout}},
};

class Frame : public WindowTest {};

constexpr int kStillRunning = 7;
constexpr int kHung = 99;

TEST_F(Frame, WindowRules)
{
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        bool checked = false;
        QTimer::singleShot(0, [&] {
            forms::Show<Frm_ChargeVelocity>();  // what start-up does
            for (const Act& act : s.acts) {
                ASSERT_TRUE(window(act.window)) << act.window;
                switch (act.kind) {
                case Act::Click:
                    click(act.window, act.control);
                    break;
                case Act::TitleBarClose:
                    window(act.window)->windowHandle()->close();
                    break;
                case Act::Type:
                    type(act.window, act.control, QString::fromUtf8(act.text));
                    break;
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::vector<std::string> open;
            for (const char* name : {kMain, kAbout, kFormula}) {
                EXPECT_LE(countOpen(name), 1) << name;
                if (countOpen(name))
                    open.emplace_back(name);
            }
            EXPECT_EQ(open, std::vector<std::string>(s.open.begin(), s.open.end()));
            if (window(kMain)) {
                EXPECT_EQ(entries(kMain, "Combo1"),
                          (std::vector<std::string>{"Copper", "Aluminium", "Lead", "Ferrous", "Silver", "Gold"}));
                for (const auto& [control, expected] : s.mainTexts)
                    EXPECT_EQ(text(kMain, control.c_str()), expected) << control;
            }
            checked = true;
            // A program with windows left must keep running: end this loop
            // ourselves, after whatever the last close has posted, a quit among them.
            if (!s.open.empty())
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(kStillRunning); }, Qt::QueuedConnection);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kHung); });
        watchdog.start(10000);

        const int exitCode = QApplication::exec();
        EXPECT_TRUE(checked);
        EXPECT_EQ(exitCode, s.open.empty() ? 0 : kStillRunning);
        closeAll();
    }
}

}  // namespace
