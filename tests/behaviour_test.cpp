#include "gui_support.h"

#include <map>

#include "ui/frm_chargevelocity.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";

struct Act {
    enum Kind { Type, Retype, Paste, Pick, Key, Click, Overwrite } kind;
    const char* control = nullptr;
    std::string text = {};
    Qt::Key key = Qt::Key_unknown;
};

Act typeIn(const char* box, std::string text)
{
    return {Act::Type, box, std::move(text)};
}

// Selects all that the box holds and types over it.
Act retype(const char* box, std::string text)
{
    return {Act::Retype, box, std::move(text)};
}

Act pasteIn(const char* box, std::string text)
{
    return {Act::Paste, box, std::move(text)};
}

Act pickEntry(std::string entry)
{
    return {Act::Pick, "Combo1", std::move(entry)};
}

// A key pressed on the control, or in its list while the list is open.
Act keyIn(const char* control, Qt::Key key)
{
    return {Act::Key, control, {}, key};
}

Act press(const char* button)
{
    return {Act::Click, button};
}

const Act kSolve = press("Command1");
const Act kReset = press("Command2");

const std::string kZero = "You can't enter Zero";
const std::string kSelect = "Select Material";
const std::string kBanner = "OOOps..A Mistake !";

struct Scenario {
    const char* name;
    std::vector<Act> acts;
    std::vector<std::string> messages;
    std::map<std::string, std::string> texts;  // control -> text at the end
};

const Scenario kScenarios[] = {
    {"1 A through 1 sq.mm of copper",
     {typeIn("Txt_i", "1"), typeIn("Txt_a", "1"), pickEntry("Copper"), kSolve},
     {},
     {{"Label10", "1"}, {"Lbl_z", "8.47E+28"}, {"Lbl_v", "7.37898465171192E-05"}, {"Lbl_v2", "73.7898465171192"},
      {"Lbl_y", "or"}, {"Lbl_e", ""}}},
    {"aluminium computes with the density it shows",
     {typeIn("Txt_i", "9"), typeIn("Txt_a", "4"), pickEntry("Aluminium"), kSolve},
     {},
     {{"Label10", "2"}, {"Lbl_z", "1.81E+29"}, {"Lbl_v2", "77.6933701657459"}}},
    {"picking Lead again writes its texts again",
     {pickEntry("Lead"), {Act::Overwrite, "Lbl_z", "x"}, {Act::Overwrite, "Label10", "y"}, pickEntry("Lead")},
     {},
     {{"Label10", "3"}, {"Lbl_z", "1.32E+29"}, {"Combo1", "Lead"}}},
    {"a pick by keyboard is a pick",
     {keyIn("Combo1", Qt::Key_Down), keyIn("Combo1", Qt::Key_Down)},
     {},
     {{"Label10", "2"}, {"Lbl_z", "1.81E+29"}, {"Combo1", "Aluminium"}}},
    {"the first Down in the open list, with nothing picked, goes to the first entry",
     {keyIn("Combo1", Qt::Key_F4), keyIn("Combo1", Qt::Key_Down), keyIn("Combo1", Qt::Key_Return)},
     {},
     {{"Label10", "1"}, {"Lbl_z", "8.47E+28"}, {"Combo1", "Copper"}}},
    {"the first Down in the open list goes on from the entry picked",
     {pickEntry("Lead"), keyIn("Combo1", Qt::Key_F4), keyIn("Combo1", Qt::Key_Down), keyIn("Combo1", Qt::Key_Return)},
     {},
     {{"Label10", "4"}, {"Lbl_z", "1.7E+29"}, {"Combo1", "Ferrous"}}},
    {"Gold after a copper Solve leaves the copper velocity",
     {typeIn("Txt_i", "1"), typeIn("Txt_a", "1"), pickEntry("Copper"), kSolve, pickEntry("Gold")},
     {},
     {{"Label10", "6"}, {"Lbl_z", "5.9E+28"}, {"Lbl_v", "7.37898465171192E-05"}, {"Lbl_v2", "73.7898465171192"}}},
    {"zero current, then a good Solve: the banner stays",
     {typeIn("Txt_i", "0"), typeIn("Txt_a", "1"), pickEntry("Copper"), kSolve, typeIn("Txt_i", "1"), kSolve},
     {kZero},
     {{"Txt_i", "01"}, {"Lbl_v", "7.37898465171192E-05"}, {"Lbl_v2", "73.7898465171192"}, {"Lbl_e", kBanner}}},
    {"Solve before any pick",
     {typeIn("Txt_i", "1"), typeIn("Txt_a", "1"), kSolve},
     {kSelect},
     {{"Lbl_e", kBanner}, {"Lbl_v", ""}, {"Lbl_v2", "0"}, {"Lbl_y", "or"}, {"Lbl_z", ""}}},
    {"zero, zero and no material: three boxes in order",
     {typeIn("Txt_i", "0"), typeIn("Txt_a", "0"), kSolve},
     {kZero, kZero, kSelect},
     {{"Lbl_e", kBanner}, {"Lbl_v", ""}, {"Lbl_v2", "0"}, {"Lbl_y", "or"}}},
    {"an overflow of the micro velocity keeps the earlier text",
     {typeIn("Txt_i", "1"), typeIn("Txt_a", "1"), pickEntry("Copper"), kSolve, retype("Txt_i", "1E300"),
      retype("Txt_a", "1E-10"), kSolve},
     {},
     {{"Lbl_v", "7.37898465171192E+305"}, {"Lbl_v2", "73.7898465171192"}}},
    {"an overflow of the velocity's last step empties it and zeroes the micro velocity",
     {typeIn("Txt_i", "1"), typeIn("Txt_a", "1"), pickEntry("Copper"), kSolve, retype("Txt_i", "1E300"),
      retype("Txt_a", "1E-13"), kSolve},
     {},
     {{"Lbl_v", ""}, {"Lbl_v2", "0"}, {"Lbl_y", "or"}}},
    {"a negative overflow there too",
     {typeIn("Txt_i", "1"), typeIn("Txt_a", "1"), pickEntry("Copper"), kSolve, retype("Txt_i", "-1E300"),
      retype("Txt_a", "1E-13"), kSolve},
     {},
     {{"Lbl_v", ""}, {"Lbl_v2", "0"}, {"Lbl_y", "or"}}},
    {"a current beyond the double range",
     {typeIn("Txt_i", "1E400"), typeIn("Txt_a", "1"), pickEntry("Copper"), kSolve},
     {},
     {{"Lbl_v", ""}, {"Lbl_v2", "0"}, {"Lbl_y", "or"}, {"Lbl_e", ""}}},
    {"Reset after Silver shows copper's density",
     {typeIn("Txt_i", "0"), typeIn("Txt_a", "2"), pickEntry("Silver"), kSolve, kReset},
     {kZero},
     {{"Txt_i", ""}, {"Txt_a", ""}, {"Combo1", "Copper"}, {"Label10", "1"}, {"Lbl_z", "8.47E+28"}, {"Lbl_v", ""},
      {"Lbl_v2", ""}, {"Lbl_y", ""}, {"Lbl_e", ""}}},
    {"a Solve right after Reset computes with copper",
     {pickEntry("Gold"), kReset, typeIn("Txt_i", "1"), typeIn("Txt_a", "1"), kSolve},
     {},
     {{"Lbl_v", "7.37898465171192E-05"}, {"Lbl_e", ""}}},
    {"Reset with copper already selected still shows its density",
     {pickEntry("Copper"), kReset},
     {},
     {{"Combo1", "Copper"}, {"Lbl_z", "8.47E+28"}}},
    {"a 100 000-character paste is read whole",
     {pasteIn("Txt_i", std::string(99999, '0') + "1"), pasteIn("Txt_a", "1" + std::string(99999, ' ')),
      pickEntry("Copper"), kSolve},
     {},
     {{"Lbl_v", "7.37898465171192E-05"}, {"Lbl_v2", "73.7898465171192"}}},
    {"letters of any script and control characters",
     {pasteIn("Txt_i", "\xd9\xa3\xe2\x80\xae\x01\tπ"), typeIn("Txt_a", "1"), pickEntry("Lead"), kSolve},
     {},
     {{"Lbl_v", "0"}, {"Lbl_v2", "0"}}},
};

class MainWindow : public WindowTest {};

TEST_F(MainWindow, Scenarios)
{
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        boxes.seen.clear();
        forms::Show<Frm_ChargeVelocity>();
        for (const Act& act : s.acts) {
            const QString text = QString::fromStdString(act.text);
            switch (act.kind) {
            case Act::Type:
                type(kMain, act.control, text);
                break;
            case Act::Retype:
                child(kMain, act.control)->setFocus();
                QTest::keyClick(child(kMain, act.control), Qt::Key_A, Qt::ControlModifier);
                type(kMain, act.control, text);
                break;
            case Act::Paste:
                paste(kMain, act.control, text);
                break;
            case Act::Pick:
                pick(kMain, act.control, text);
                break;
            case Act::Key: {
                QWidget* target = child(kMain, act.control);
                if (auto* list = qobject_cast<QComboBox*>(target); list && list->view()->isVisible())
                    target = list->view();
                else
                    target->setFocus();
                QTest::keyClick(target, act.key);
                break;
            }
            case Act::Click:
                click(kMain, act.control);
                break;
            case Act::Overwrite:
                child<QLabel>(kMain, act.control)->setText(text);
                break;
            }
        }
        EXPECT_EQ(boxes.texts(), s.messages);
        for (const auto& [control, expected] : s.texts)
            EXPECT_EQ(text(kMain, control.c_str()), expected) << control;
        EXPECT_EQ(entries(kMain, "Combo1"),
                  (std::vector<std::string>{"Copper", "Aluminium", "Lead", "Ferrous", "Silver", "Gold"}));
        closeAll();
    }
}

TEST_F(MainWindow, BannerAndResultsWaitForTheLastMessageBox)
{
    forms::Show<Frm_ChargeVelocity>();
    const auto labels = [] {
        return text(kMain, "Lbl_e") + "|" + text(kMain, "Lbl_v") + "|" + text(kMain, "Lbl_v2") + "|" +
               text(kMain, "Lbl_y");
    };
    // What the labels show as each box stands open, taken by the box watcher itself.
    std::vector<std::string> whileOpen;
    boxes.onBox = [&](const gui::SeenBox&) { whileOpen.push_back(labels()); };
    // While any box of a press is open, the labels still show what the press before left.
    const auto pressSolve = [&](std::size_t boxCount, const std::string& before, const std::string& after) {
        SCOPED_TRACE(after);
        boxes.seen.clear();
        whileOpen.clear();
        click(kMain, "Command1");
        ASSERT_EQ(boxes.seen.size(), boxCount);
        ASSERT_EQ(whileOpen.size(), boxCount);
        for (const std::string& state : whileOpen)
            EXPECT_EQ(state, before);
        EXPECT_EQ(labels(), after);
    };

    // Fresh window, no material: three boxes, then the banner, "0" and "or".
    type(kMain, "Txt_i", "0");
    type(kMain, "Txt_a", "0");
    pressSolve(3, "|||", kBanner + "||0|or");

    // Zero inputs with copper after a good press: two boxes, over velocities that the press empties and zeroes.
    click(kMain, "Command2");
    type(kMain, "Txt_i", "1");
    type(kMain, "Txt_a", "1");
    click(kMain, "Command1");
    ASSERT_EQ(text(kMain, "Lbl_v2"), "73.7898465171192");
    child<QLineEdit>(kMain, "Txt_i")->clear();
    child<QLineEdit>(kMain, "Txt_a")->clear();
    type(kMain, "Txt_i", "0");
    type(kMain, "Txt_a", "0");
    pressSolve(2, "|7.37898465171192E-05|73.7898465171192|or", kBanner + "||0|or");
}

}  // namespace
