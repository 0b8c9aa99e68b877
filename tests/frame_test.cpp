/*
 * Replays scripted clicks, closes and typing on the real windows and checks which of them stay
 * open and whether the program ends by itself. Scenarios are read from frame.json into lists of
 * acts, and one test runs them in turn, each inside its own event loop. The loop's exit code then
 * tells an ended program from one still running.
 */
#include "gui_support.h"

#include <functional>
#include <map>

#include "scenario_file.h"
#include "ui/frm_chargevelocity.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";
constexpr const char* kAbout = "frm_About";
constexpr const char* kFormula = "Frm_CVT";

// One thing a user does to the windows.
struct Act {
    enum Kind { Click, TitleBarClose, Type } kind;
    std::string window;
    std::string control = {};
    std::string text = {};
};

struct Scenario {
    std::string name;
    std::vector<Act> acts;
    // Windows open at the end (each exactly once), or empty when the program has ended.
    std::vector<std::string> open;
    std::map<std::string, std::string> mainTexts = {};
};

// ["click", window, button], ["close", window] or ["type", window, box, text].
Act actOf(const QJsonArray& row)
{
    const QString kind = row.at(0).toString();
    const std::string window = row.at(1).toString().toStdString();
    if (kind == "click")
        return {Act::Click, window, row.at(2).toString().toStdString()};
    if (kind == "close")
        return {Act::TitleBarClose, window};
    // An unknown kind fails the test but does not stop the load, so the row still becomes a Type
    // act.
    if (kind != "type")
        ADD_FAILURE() << "no such act: " << kind.toStdString();
    return {Act::Type, window, row.at(2).toString().toStdString(), scenarios::text(row.at(3))};
}

std::vector<Scenario> loadScenarios()
{
    std::vector<Scenario> result;
    for (const QJsonValue& value : scenarios::load("frame.json").value("scenarios").toArray()) {
        const QJsonObject row = value.toObject();
        Scenario s{row.value("name").toString().toStdString(), {}, scenarios::texts(row.value("open")),
                   scenarios::textsByControl(row.value("mainTexts"))};
        for (const QJsonValue& act : row.value("acts").toArray())
            s.acts.push_back(actOf(act.toArray()));
        result.push_back(std::move(s));
    }
    return result;
}

class Frame : public WindowTest {};

// Both codes must differ from 0, which is what the loop returns when the program ends by itself.
constexpr int kStillRunning = 7;
constexpr int kHung = 99;

TEST_F(Frame, WindowRules)
{
    const std::vector<Scenario> all = loadScenarios();
    // A table without scenarios loads as an empty list, and the loop below would then pass without
    // checking anything.
    ASSERT_FALSE(all.empty());
    for (const Scenario& s : all) {
        SCOPED_TRACE(s.name);
        bool checked = false;
        // Runs once exec() below has started the loop, so the acts happen in a running program.
        // The captured locals outlive it because exec() returns within the same iteration.
        QTimer::singleShot(0, [&] {
            forms::Show<Frm_ChargeVelocity>();  // what start-up does
            for (const Act& act : s.acts) {
                const char* const name = act.window.c_str();
                // A failed assertion leaves only this lambda: checked stays false, and if windows
                // are still open the loop runs on until the watchdog ends it.
                ASSERT_TRUE(window(name)) << name;
                switch (act.kind) {
                case Act::Click:
                    click(name, act.control.c_str());
                    break;
                case Act::TitleBarClose:
                    window(name)->windowHandle()->close();
                    break;
                case Act::Type:
                    type(name, act.control.c_str(), QString::fromStdString(act.text));
                    break;
                }
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::vector<std::string> open;
            // The names are gathered in this fixed order and compared element by element, so the
            // table must list them the same way: main, about, formula.
            for (const char* name : {kMain, kAbout, kFormula}) {
                EXPECT_LE(countOpen(name), 1) << name;
                if (countOpen(name))
                    open.emplace_back(name);
            }
            EXPECT_EQ(open, s.open);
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
        // With no window expected the code must be 0, otherwise 7; a hang gives 99 and fails
        // either way.
        EXPECT_EQ(exitCode, s.open.empty() ? 0 : kStillRunning);
        // SetUp runs once for the whole test, so each scenario has to clear its own windows before
        // the next.
        closeAll();
    }
}

}  // namespace
