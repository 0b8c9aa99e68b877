/*
 * Drives the real windows with random typing, picking, pressing, closing and reopening, and after
 * each event compares what they show with a small model of what they should show. The model is one
 * banner text plus the core's own answer, worked out from the texts on screen just before Solve is
 * pressed. The random generator, the expected banner and the recorded message boxes are shared by
 * the steps of a run, so their order matters. A second test opens and closes the windows in a
 * fixed order and counts what is left alive.
 */
#include "gui_support.h"

#include <cstdlib>
#include <random>

#include "core/solve.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";
constexpr const char* kAbout = "frm_About";
constexpr const char* kFormula = "Frm_CVT";
// In the order the list must show them. The random pick draws an index with below(6), so that
// number has to change with the count here.
const std::vector<std::string> kMaterials = {"Copper", "Aluminium", "Lead", "Ferrous", "Silver", "Gold"};

int fromEnvironment(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    // A variable that is set but holds no number gives 0, not the fallback: as an event count that
    // means the loop never runs.
    return value ? std::atoi(value) : fallback;
}

class Soak : public WindowTest {
protected:
    // A draw added or removed anywhere shifts all later ones, so a seed then replays a different
    // run.
    std::mt19937 random{static_cast<std::mt19937::result_type>(fromEnvironment("KELDORA_SOAK_SEED", 20261218))};
    std::string bannerExpected;  // what the banner must show by the rules

    // From 0 to n - 1, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    QString randomText()
    {
        static const QStringList pieces = {
            "0", "1", "2.5", "-", "+", ".", "E", "e", "9", "1E300", "1E-10", "1E400", "&H", "FFFF", "&O", " ",
            "\t", ",", "abc", "π", "Ж", "中文", "٣", "🙂", "\u202e", "\x01", "1E-300", "00", "8.47E+28"};
        QString text;
        // The count is drawn once, from 0 to 5, so an empty text is possible. Pieces join without
        // a gap: "&H" then "FFFF" gives "&HFFFF".
        for (int n = below(6); n > 0; --n)
            text += pieces[below(static_cast<int>(pieces.size()))];
        return text;
    }

    // By its own button or from its title bar, at random.
    void closeOne(const char* name, const char* button)
    {
        // The caller must have found the window open, as its pointer is used unchecked here.
        if (below(2))
            click(name, button);
        else
            window(name)->windowHandle()->close();
    }

    // The window was just opened afresh: nothing shows yet.
    void opened() { bannerExpected.clear(); }

    // One draw picks the action, typing being the likeliest at 3 in 14. An action whose window is
    // closed does nothing, yet still counts as an event.
    void act()
    {
        const bool mainOpen = window(kMain) != nullptr;
        switch (below(14)) {
        case 0:
        case 1:
        case 2:
            if (mainOpen)
                type(kMain, below(2) ? "Txt_i" : "Txt_a", randomText());
            break;
        case 3:
            // One time in twenty a single character, repeated 100000 times, is pasted; otherwise
            // the box is emptied. The literal has 13 characters, so the index runs from 0 to 12.
            if (mainOpen && below(20) == 0)
                paste(kMain, below(2) ? "Txt_i" : "Txt_a",
                      QString(100000, QChar(u"0123456789 .E"[below(13)])) + randomText());
            else if (mainOpen)
                child<QLineEdit>(kMain, below(2) ? "Txt_i" : "Txt_a")->clear();
            break;
        case 4:
        case 5:
            if (mainOpen)
                pick(kMain, "Combo1", QString::fromStdString(kMaterials[below(6)]));
            break;
        case 6:
        case 7:
            if (mainOpen)
                solveAndCheck();
            break;
        case 8:
            if (mainOpen) {
                click(kMain, "Command2");
                bannerExpected.clear();
            }
            break;
        case 9:
            if (mainOpen)
                click(kMain, below(2) ? "Command3" : "Command4");
            break;
        case 10:
            if (window(kAbout))
                closeOne(kAbout, "Command1");
            break;
        case 11:
            if (window(kFormula)) {
                if (below(2)) {
                    click(kFormula, "Command1");
                    // This button is expected to bring the main window back. A newly made one has
                    // an empty banner, but one that was already open keeps its own.
                    if (!mainOpen)
                        opened();
                } else {
                    window(kFormula)->windowHandle()->close();
                }
            }
            break;
        case 12:
            if (mainOpen)
                closeOne(kMain, "Command5");
            break;
        case 13:
            if (!mainOpen) {  // as if the program were started again
                forms::Show<Frm_ChargeVelocity>();
                opened();
            }
            break;
        }
        // Qt holds back deleteLater until control returns to an event loop, so closed windows are
        // destroyed here, before the invariants are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void solveAndCheck()
    {
        // Read before the click, which overwrites these labels; the old Lbl_v2 is kept too, for
        // outcomes that leave it alone.
        const keldora::SolveInput input{text(kMain, "Txt_i"), text(kMain, "Txt_a"), text(kMain, "Combo1"),
                                        text(kMain, "Lbl_z")};
        const keldora::SolveOutcome expected = keldora::solve(input);
        const std::string microBefore = text(kMain, "Lbl_v2");
        boxes.seen.clear();
        click(kMain, "Command1");
        EXPECT_EQ(boxes.texts(), expected.messages);
        if (expected.bannerText)
            bannerExpected = *expected.bannerText;
        EXPECT_EQ(text(kMain, "Lbl_v"), expected.velocityText);
        EXPECT_EQ(text(kMain, "Lbl_v2"), expected.microVelocityText.value_or(microBefore));
        EXPECT_EQ(text(kMain, "Lbl_y"), "or");
    }

    // A failed ASSERT leaves only this function; the loop in the test stops because it asks
    // HasFailure.
    void checkInvariants(int event)
    {
        for (const char* name : {kMain, kAbout, kFormula})
            ASSERT_LE(countOpen(name), 1) << name << " after event " << event;
        // The expected banner may be stale while the main window is closed; both ways of reopening
        // it clear the text first.
        if (!window(kMain))
            return;
        ASSERT_EQ(entries(kMain, "Combo1"), kMaterials) << "after event " << event;
        ASSERT_EQ(text(kMain, "Lbl_e"), bannerExpected) << "after event " << event;
        const std::string density = text(kMain, "Lbl_z");
        ASSERT_TRUE(density.empty() || density.find("E+") != std::string::npos) << density;
    }
};

// Every Solve press is compared with what solve itself gives for the texts on
// screen, so this checks how the windows are wired to the core (texts handed
// in, outcome shown, banner kept), never the core's own results.
TEST_F(Soak, RandomUseKeepsTheWindowsWiredToTheCore)
{
    const int events = fromEnvironment("KELDORA_SOAK_EVENTS", 3000);
    forms::Show<Frm_ChargeVelocity>();
    opened();
    int event = 0;
    // One failure says enough; the seed replays it.
    for (; event < events && !HasFailure(); ++event) {
        act();
        checkInvariants(event);
    }
    // After a failure in event 41 this prints 42, since events count from 0.
    std::printf("soaked %d events\n", event);
}

TEST_F(Soak, OpeningAndClosingWindowsManyTimes)
{
    forms::Show<Frm_ChargeVelocity>();
    for (int round = 0; round < 300; ++round) {
        forms::Show<frm_About>();
        forms::Show<Frm_CVT>();
        // The main window closes while the other two are open, and the formula window's button
        // then has to reopen it, leaving one window per round.
        click(kMain, "Command5");
        click(kFormula, "Command1");
        click(kAbout, "Command1");
        ASSERT_EQ(openWindows().size(), 1);
        ASSERT_EQ(entries(kMain, "Combo1"), kMaterials);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every closed window has been destroyed, not merely hidden.
    int forms = 0;
    // Other top-level widgets, such as a list's popup, fail the cast and add 0.
    for (QWidget* widget : QApplication::topLevelWidgets())
        forms += dynamic_cast<forms::Window*>(widget) != nullptr;
    EXPECT_EQ(forms, 1);
}

}  // namespace
