#include "gui_support.h"

#include <map>

#include "scenario_file.h"
#include "ui/frm_chargevelocity.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";

struct Act {
    enum Kind { Type, Retype, Paste, Pick, Key, Click, Overwrite } kind;
    std::string control;
    std::string text = {};
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = {};
    char letter = 0;  // a letter's key, typed as itself
};

const std::string kBanner = "OOOps..A Mistake !";

struct Scenario {
    std::string name;
    std::vector<Act> acts;
    std::vector<std::string> messages;
    std::map<std::string, std::string> texts;  // control -> text at the end
    std::string focus;  // the control with the focus at the end, where given
};

// ["type", box, text], ["retype", box, text], ["paste", box, text], ["pick", entry],
// ["key", control, key], ["click", button], ["overwrite", label, text]. Keys
// go by the web's names for them, which the browser tests press as they are,
// "Alt+" before one with Alt held.
Act actOf(const QJsonArray& row)
{
    static const std::map<QString, Act::Kind> kinds = {
        {"type", Act::Type}, {"retype", Act::Retype}, {"paste", Act::Paste}, {"pick", Act::Pick},
        {"key", Act::Key}, {"click", Act::Click}, {"overwrite", Act::Overwrite}};
    static const std::map<QString, Qt::Key> keys = {
        {"ArrowDown", Qt::Key_Down}, {"ArrowUp", Qt::Key_Up}, {"ArrowRight", Qt::Key_Right},
        {"ArrowLeft", Qt::Key_Left}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}, {"PageDown", Qt::Key_PageDown},
        {"PageUp", Qt::Key_PageUp}, {"F4", Qt::Key_F4}, {"Enter", Qt::Key_Return}, {"Escape", Qt::Key_Escape},
        {"Tab", Qt::Key_Tab}, {" ", Qt::Key_Space}};
    const auto kind = kinds.find(row.at(0).toString());
    if (kind == kinds.end()) {
        ADD_FAILURE() << "no such act: " << row.at(0).toString().toStdString();
        return {Act::Click, ""};
    }
    if (kind->second == Act::Pick)
        return {Act::Pick, "Combo1", scenarios::text(row.at(1))};
    if (kind->second == Act::Key) {
        QString name = row.at(2).toString();
        Qt::KeyboardModifiers modifiers;
        if (name.startsWith(QStringLiteral("Alt+"))) {
            modifiers = Qt::AltModifier;
            name.remove(0, 4);
        }
        if (name.size() == 1 && name.at(0).isLetter())
            return {Act::Key, row.at(1).toString().toStdString(), {}, Qt::Key_unknown, modifiers,
                    name.at(0).toLatin1()};
        const auto key = keys.find(name);
        if (key == keys.end())
            ADD_FAILURE() << "no such key: " << row.at(2).toString().toStdString();
        return {Act::Key, row.at(1).toString().toStdString(), {}, key == keys.end() ? Qt::Key_unknown : key->second,
                modifiers};
    }
    return {kind->second, row.at(1).toString().toStdString(), row.size() > 2 ? scenarios::text(row.at(2)) : ""};
}

const QJsonObject& table()
{
    // Loaded on the first call and kept, since the scenarios and the expected list entries both
    // come from it.
    static const QJsonObject loaded = scenarios::load("behaviour.json");
    return loaded;
}

std::vector<Scenario> loadScenarios()
{
    std::vector<Scenario> result;
    for (const QJsonValue& value : table().value("scenarios").toArray()) {
        const QJsonObject row = value.toObject();
        Scenario s{row.value("name").toString().toStdString(), {}, scenarios::texts(row.value("messages")),
                   scenarios::textsByControl(row.value("texts")), row.value("focus").toString().toStdString()};
        for (const QJsonValue& act : row.value("acts").toArray())
            s.acts.push_back(actOf(act.toArray()));
        result.push_back(std::move(s));
    }
    return result;
}

// A click on a control that takes no click (a label): where a list is open,
// its popup has the mouse, as Qt hands it every click while it shows.
void clickOutsidePopup(QWidget* target)
{
    ASSERT_TRUE(target);
    const QPoint centre = target->rect().center();
    if (QWidget* popup = QApplication::activePopupWidget())
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(target->mapToGlobal(centre)));
    else
        QTest::mouseClick(target, Qt::LeftButton, {}, centre);
    QCoreApplication::processEvents();
}

class MainWindow : public WindowTest {};

TEST_F(MainWindow, Scenarios)
{
    const std::vector<Scenario> all = loadScenarios();
    ASSERT_FALSE(all.empty());
    for (const Scenario& s : all) {
        SCOPED_TRACE(s.name);
        boxes.seen.clear();
        forms::Show<Frm_ChargeVelocity>();
        for (const Act& act : s.acts) {
            const QString text = QString::fromStdString(act.text);
            switch (act.kind) {
            case Act::Type:
                type(kMain, act.control.c_str(), text);
                break;
            case Act::Retype:
                child(kMain, act.control.c_str())->setFocus();
                QTest::keyClick(child(kMain, act.control.c_str()), Qt::Key_A, Qt::ControlModifier);
                type(kMain, act.control.c_str(), text);
                break;
            case Act::Paste:
                paste(kMain, act.control.c_str(), text);
                break;
            case Act::Pick:
                pick(kMain, act.control.c_str(), text);
                break;
            case Act::Key: {
                QWidget* target = child(kMain, act.control.c_str());
                if (auto* list = qobject_cast<QComboBox*>(target); list && list->view()->isVisible())
                    target = list->view();
                else
                    target->setFocus();
                if (act.letter)
                    QTest::keyClick(target, act.letter, act.modifiers);
                else
                    QTest::keyClick(target, act.key, act.modifiers);
                break;
            }
            case Act::Click:
                if (qobject_cast<QPushButton*>(child(kMain, act.control.c_str())))
                    click(kMain, act.control.c_str());
                else
                    clickOutsidePopup(child(kMain, act.control.c_str()));
                break;
            case Act::Overwrite:
                child<QLabel>(kMain, act.control.c_str())->setText(text);
                break;
            }
        }
        EXPECT_EQ(boxes.texts(), s.messages);
        for (const auto& [control, expected] : s.texts)
            EXPECT_EQ(text(kMain, control.c_str()), expected) << control;
        EXPECT_EQ(entries(kMain, "Combo1"), scenarios::texts(table().value("entries")));
        if (!s.focus.empty()) {
            // The window's own, also where the test's platform makes no window active.
            const QWidget* focused = child(kMain, "Combo1")->window()->focusWidget();
            EXPECT_EQ(focused ? focused->objectName().toStdString() : "(none)", s.focus);
        }
        closeAll();
    }
}

TEST_F(MainWindow, BannerAndResultsWaitForTheLastMessageBox)
{
    forms::Show<Frm_ChargeVelocity>();
    const auto labels = [] {
        // Four empty labels give "|||".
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
        // Without this count, a box at which the watcher did not run would slip past the loop
        // below.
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
    // The next press must start from shown results, or the check that they stay while boxes are
    // open would prove nothing.
    ASSERT_EQ(text(kMain, "Lbl_v2"), "73.7898465171192");
    child<QLineEdit>(kMain, "Txt_i")->clear();
    child<QLineEdit>(kMain, "Txt_a")->clear();
    type(kMain, "Txt_i", "0");
    type(kMain, "Txt_a", "0");
    pressSolve(2, "|7.37898465171192E-05|73.7898465171192|or", kBanner + "||0|or");
}

// Over the window that asked, centred on the part of it on the screen, and
// wholly on the screen: at the screen's middle, at its right edge, and past it.
TEST_F(MainWindow, AMessageBoxStandsOverThePartOfTheWindowInSight)
{
    forms::Show<Frm_ChargeVelocity>();
    QWidget* window = child(kMain, "Command1")->window();
    // Active, as the window whose button the user presses is.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QRect screen = window->screen()->availableGeometry();
    struct Case {
        int left, top;  // where the main window stands, 725 × 440 with its frame
        int overLeft, overTop, overWidth, overHeight;  // the part of it in sight
    };
    const QRect frame = window->frameGeometry();
    const int width = frame.width(), height = frame.height();
    const Case cases[] = {
        {screen.left() + 10, screen.top() + 20, screen.left() + 10, screen.top() + 20, width, height},
        {screen.right() + 1 - width / 2, screen.top(), screen.right() + 1 - width / 2, screen.top(), width - width / 2,
         height},
        // Gone past the screen's right edge: over the whole screen.
        {screen.right() + 50, screen.top(), screen.left(), screen.top(), screen.width(), screen.height()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        window->move(c.left, c.top);
        QRect placed;
        boxes.onBox = [&](const gui::SeenBox&) { placed = QApplication::activeModalWidget()->frameGeometry(); };
        boxes.seen.clear();
        click(kMain, "Command1");  // nothing typed: a box
        ASSERT_FALSE(boxes.seen.empty());
        const int overRight = std::min(c.overLeft + c.overWidth, screen.right() + 1);
        const int overBottom = std::min(c.overTop + c.overHeight, screen.bottom() + 1);
        EXPECT_LE(std::abs(placed.center().x() - (c.overLeft + overRight) / 2), 1);
        EXPECT_LE(std::abs(placed.center().y() - (c.overTop + overBottom) / 2), 1);
        EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                             << placed.height();
    }
}

}  // namespace
