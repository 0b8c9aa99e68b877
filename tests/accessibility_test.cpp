#include "gui_support.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include "scenario_file.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";

struct Spoken {
    const char* window;
    const char* control;
    QAccessible::Role role;
    std::string name;
    std::string description;
    std::string labelledBy = {};  // what a screen reader names a field by, beside it
};

class Accessibility : public WindowTest {};

// 1 A through 1 sq.mm of copper, solved: every value shows.
void showResultForCopper()
{
    forms::Show<Frm_ChargeVelocity>();
    type(kMain, "Txt_i", "1");
    type(kMain, "Txt_a", "1");
    pick(kMain, "Combo1", "Copper");
    click(kMain, "Command1");
}

// Drags the mouse across part of a label, from one character position to another.
void selectWithMouse(QLabel* label, int fromX, int toX)
{
    const int y = label->fontMetrics().height() / 2;  // the first line: texts stand at the top
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(fromX, y));
    QTest::mouseMove(label, QPoint(toX, y));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(toX, y));
}

TEST_F(Accessibility, EveryControlTellsWhatItIs)
{
    forms::Show<Frm_CVT>();
    forms::Show<frm_About>();
    showResultForCopper();

    const Spoken cases[] = {
        {kMain, "Txt_i", QAccessible::EditableText, "Current", "Amps", "Current"},
        {kMain, "Txt_a", QAccessible::EditableText, "Cross Section", "Sq.mm", "Cross Section"},
        // A list says its selected entry as its name, and its caption as its label.
        {kMain, "Combo1", QAccessible::ComboBox, "Copper", "", "Select Material"},
        // Values a screen reader says when they are written: named by what it says.
        {kMain, "Lbl_z", QAccessible::Notification, "Copper, Free Electron Density 8.47E+28", ""},
        {kMain, "Lbl_v", QAccessible::Notification, "7.37898465171192E-05 meters per second", ""},
        {kMain, "Lbl_v2", QAccessible::Notification, "73.7898465171192 micro meters per second", ""},
        {kMain, "Lbl_e", QAccessible::Notification, "", ""},
        {kMain, "Command1", QAccessible::Button, "Solve", ""},
        {kMain, "Command5", QAccessible::Button, "Exit", ""},
        {kMain, "Picture1", QAccessible::Graphic, "Quorvane logo", ""},
        {kMain, "Label7", QAccessible::StaticText, "Electron Charge Velocity", ""},
        {"Frm_CVT", "Command1", QAccessible::Button, "Main page", ""},
        // What has the focus when a window opens tells the texts the window is read by.
        {"Frm_CVT", "Picture1", QAccessible::Graphic, "Quorvane logo", "What is Charge Velocity"},
        {"frm_About", "Picture1", QAccessible::Graphic, "Quorvane logo", "Keldora Made by Quorvane 2026 www.quorvane.example"},
        {"frm_About", "Command1", QAccessible::Button, "Close", ""},
    };
    for (const Spoken& s : cases) {
        SCOPED_TRACE(std::string(s.window) + "." + s.control);
        QWidget* widget = child(s.window, s.control);
        ASSERT_TRUE(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), s.role);
        EXPECT_EQ(accessible->text(QAccessible::Name).toStdString(), s.name);
        EXPECT_EQ(accessible->text(QAccessible::Description).toStdString(), s.description);
        std::string labels;
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            labels += other->text(QAccessible::Name).toStdString();
        EXPECT_EQ(labels, s.labelledBy);
    }

    // A spoken value that shows nothing is not there for a screen reader; the
    // banner is there once a mistake raised it.
    QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(child(kMain, "Lbl_e"));
    EXPECT_TRUE(banner->state().invisible);
    click(kMain, "Command2");
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(child(kMain, "Lbl_v"))->state().invisible);
    type(kMain, "Txt_i", "0");
    click(kMain, "Command1");
    EXPECT_FALSE(banner->state().invisible);
    EXPECT_EQ(banner->text(QAccessible::Name).toStdString(), "OOOps..A Mistake !");
}

TEST_F(Accessibility, ResultsCanBeSelectedAndCopiedButNeverTakeTheFocus)
{
    forms::Show<Frm_CVT>();
    forms::Show<frm_About>();
    showResultForCopper();

    // The other labels are texts to read: a drag across one selects nothing.
    for (forms::Window* form : openWindows())
        for (QLabel* label : form->findChildren<QLabel*>()) {
            const std::string name = form->objectName().toStdString() + "." + label->objectName().toStdString();
            if (name == "Frm_ChargeVelocity.Lbl_z" || name == "Frm_ChargeVelocity.Lbl_v" || name == "Frm_ChargeVelocity.Lbl_v2")
                continue;
            selectWithMouse(label, 1, label->width() - 1);
            EXPECT_FALSE(label->hasSelectedText()) << name;
        }

    for (const char* name : {"Lbl_z", "Lbl_v", "Lbl_v2"}) {
        SCOPED_TRACE(name);
        auto* label = child<QLabel>(kMain, name);
        QApplication::clipboard()->clear();
        selectWithMouse(label, 1, label->width() - 1);  // across the whole box
        EXPECT_EQ(label->selectedText(), label->text());
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        EXPECT_NE(QApplication::focusWidget(), label);

        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &event);
        QMenu* menu = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QMenu*>(widget); candidate && candidate->isVisible())
                menu = candidate;
        ASSERT_TRUE(menu);
        bool copied = false;
        for (QAction* action : menu->actions())
            if (action->text().contains(QLatin1String("Copy")) && action->isEnabled()) {
                action->trigger();
                copied = true;
            }
        menu->close();
        EXPECT_TRUE(copied);
        EXPECT_EQ(QApplication::clipboard()->text(), label->text());
    }

    // With nothing selected, Copy takes the whole value.
    auto* label = child<QLabel>(kMain, "Lbl_v");
    label->setSelection(0, 0);
    QApplication::clipboard()->clear();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(label, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    menu->actions().front()->trigger();
    menu->close();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "7.37898465171192E-05");
}

TEST_F(Accessibility, CtrlCCopiesTheSelectedPartOfAResult)
{
    showResultForCopper();

    // Where the focus is when Ctrl+C is pressed: none of these has a selection of its own.
    for (const char* focused : {"Txt_i", "Combo1", "Command1"}) {
        for (const char* name : {"Lbl_z", "Lbl_v", "Lbl_v2"}) {
            SCOPED_TRACE(std::string(name) + ", focus in " + focused);
            auto* label = child<QLabel>(kMain, name);
            selectWithMouse(label, label->width() / 2, label->width() - 1);
            const QString selected = label->selectedText();
            ASSERT_FALSE(selected.isEmpty());
            ASSERT_LT(selected.size(), label->text().size());  // a part, not the whole value
            QApplication::clipboard()->setText(QStringLiteral("before"));
            QWidget* focus = child(kMain, focused);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text(), selected);
            EXPECT_EQ(child<QLineEdit>(kMain, "Txt_i")->text(), "1");
        }
    }

    // A new selection ends the one in the other result.
    auto* first = child<QLabel>(kMain, "Lbl_v");
    auto* second = child<QLabel>(kMain, "Lbl_v2");
    selectWithMouse(first, 1, first->width() - 1);
    selectWithMouse(second, 1, second->width() - 1);
    EXPECT_FALSE(first->hasSelectedText());
    EXPECT_TRUE(second->hasSelectedText());

    // A "c" typed while a result is selected is a letter in the box, not a copy.
    auto* area = child<QLineEdit>(kMain, "Txt_a");
    area->setFocus();
    area->end(false);
    ASSERT_TRUE(second->hasSelectedText());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(area, Qt::Key_C);
    EXPECT_EQ(area->text().toStdString(), "1c");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before");

    // A text box that has a selection of its own copies that one.
    auto* current = child<QLineEdit>(kMain, "Txt_i");
    current->setFocus();
    current->selectAll();
    QTest::keyClick(current, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "1");
}

// The middle of a character of a label's first line, where the label draws it.
QPoint characterCentre(const QLabel* label, int at)
{
    const QString shown = label->text();
    const QFontMetrics metrics = label->fontMetrics();
    const QRect inside = label->contentsRect();
    const int width = metrics.horizontalAdvance(shown);
    int left = inside.left();
    if (label->alignment() & Qt::AlignHCenter)
        left += (inside.width() - width) / 2;
    else if (label->alignment() & Qt::AlignRight)
        left += inside.width() - width;
    const int x = left + metrics.horizontalAdvance(shown.left(at)) + metrics.horizontalAdvance(shown.at(at)) / 2;
    return {x, metrics.height() / 2};
}

// The shared table: a double-click anywhere on a value selects all of it.
TEST_F(Accessibility, ADoubleClickSelectsTheWholeValue)
{
    const QJsonArray all = scenarios::load("selection.json").value("scenarios").toArray();
    ASSERT_FALSE(all.isEmpty());
    for (const QJsonValue& value : all) {
        const QJsonObject s = value.toObject();
        SCOPED_TRACE(s.value("name").toString().toStdString());
        forms::Show<Frm_ChargeVelocity>();
        for (const QJsonValue& actValue : s.value("acts").toArray()) {
            const QJsonArray act = actValue.toArray();
            const QString kind = act.at(0).toString();
            if (kind == "type")
                type(kMain, act.at(1).toString().toUtf8().constData(), act.at(2).toString());
            else if (kind == "pick")
                pick(kMain, "Combo1", act.at(1).toString());
            else if (kind == "click")
                click(kMain, act.at(1).toString().toUtf8().constData());
            else
                ADD_FAILURE() << "no such act: " << kind.toStdString();
        }
        const QJsonArray rows = s.value("doubleClicks").toArray();
        ASSERT_FALSE(rows.isEmpty());
        for (const QJsonValue& rowValue : rows) {
            const QJsonArray row = rowValue.toArray();
            const std::string name = row.at(0).toString().toStdString();
            const int at = row.at(1).toInt();
            const std::string expected = scenarios::text(row.at(2));
            SCOPED_TRACE(name + " at " + std::to_string(at));
            auto* label = child<QLabel>(kMain, name.c_str());
            ASSERT_TRUE(label);
            ASSERT_EQ(label->text().toStdString(), expected);  // the value the row is about
            label->setSelection(0, 0);
            // Through the window, as the desktop delivers one: press, release, press, double-click, release.
            QWindow* window = label->window()->windowHandle();
            ASSERT_TRUE(window);
            QTest::mouseDClick(window, Qt::LeftButton, {}, window->mapFromGlobal(label->mapToGlobal(characterCentre(label, at))));
            EXPECT_EQ(label->selectedText().toStdString(), expected);
            QApplication::clipboard()->setText(QStringLiteral("before"));
            QWidget* focus = child(kMain, "Txt_i");
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
        }
        closeAll();
    }
}

// What a screen reader meets as it reads a window, whatever the stacking:
// the table's controls in reading order, as the page orders them too.
TEST_F(Accessibility, EachWindowIsReadBlockByBlock)
{
    forms::Show<Frm_CVT>();
    forms::Show<frm_About>();
    forms::Show<Frm_ChargeVelocity>();
    const QJsonObject expected = scenarios::load("reading_order.json");
    for (const char* name : {"Frm_ChargeVelocity", "Frm_CVT", "frm_About"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> order;
        for (const QJsonValue& line : expected.value(QString::fromUtf8(name)).toArray())
            for (const QJsonValue& control : line.toArray())
                order.push_back(control.toString().toStdString());
        ASSERT_FALSE(order.empty());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(child(name, order.front().c_str())->window());
        ASSERT_TRUE(window);
        std::vector<std::string> met;
        for (int i = 0; i < window->childCount(); ++i)
            if (QAccessibleInterface* control = window->child(i); control && control->object())
                met.push_back(control->object()->objectName().toStdString());
        EXPECT_EQ(met, order);
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(window->indexOfChild(window->child(static_cast<int>(i))), static_cast<int>(i)) << order[i];
    }
}

TEST_F(Accessibility, TheCoveredCodeLabelIsNotPresented)
{
    forms::Show<Frm_ChargeVelocity>();
    pick(kMain, "Combo1", "Lead");
    ASSERT_EQ(text(kMain, "Label10"), "3");
    QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(child(kMain, "Label10"));
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->state().invisible);
    for (const auto kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
        EXPECT_EQ(hidden->text(kind), "");
    // The label over it is presented as before.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(child(kMain, "Lbl_z"));
    EXPECT_FALSE(shown->state().invisible);
    EXPECT_EQ(shown->text(QAccessible::Name).toStdString(), "Lead, Free Electron Density 1.32E+29");
}

}  // namespace
