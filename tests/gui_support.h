#pragma once

// Drives the real windows the way a person does, headless: keys into text
// boxes, picks through the list's popup, clicks on buttons, and a watcher that
// answers every message box and records what it said.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "forms/qt/window.h"

namespace gui {

struct SeenBox {
    std::string title;
    std::string text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality;
    Qt::WindowFlags flags;
    int width;
};

// Presses OK on every message box that opens while it lives.
class BoxWatcher {
public:
    BoxWatcher()
    {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const SeenBox& box : seen)
            result.push_back(box.text);
        return result;
    }

    std::vector<SeenBox> seen;
    // Runs while each box is still open, just before its OK is pressed.
    std::function<void(const SeenBox&)> onBox;

private:
    void answer()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // Boxes live on the stack, so a new one may reuse an old one's address: mark each.
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                            box->standardButtons(), box->windowModality(), box->windowFlags(), box->width()});
            if (onBox)
                onBox(seen.back());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        }
    }

    QTimer timer_;
};

inline QList<forms::Window*> openWindows()
{
    QList<forms::Window*> result;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<forms::Window*>(widget); form && form->isLoaded() && form->isVisible())
            result.append(form);
    return result;
}

inline int countOpen(const char* name)
{
    int count = 0;
    for (forms::Window* form : openWindows())
        count += form->objectName() == QLatin1String(name);
    return count;
}

inline forms::Window* window(const char* name)
{
    for (forms::Window* form : openWindows())
        if (form->objectName() == QLatin1String(name))
            return form;
    return nullptr;
}

template <class T = QWidget>
T* child(const char* windowName, const char* controlName)
{
    forms::Window* form = window(windowName);
    return form ? form->findChild<T*>(QLatin1String(controlName)) : nullptr;
}

// Closes every window and lets deferred deletions run, so each test starts clean.
inline void closeAll()
{
    for (forms::Window* form : openWindows())
        form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void click(const char* windowName, const char* button)
{
    auto* target = child<QPushButton>(windowName, button);
    ASSERT_TRUE(target) << windowName << "." << button;
    QTest::mouseClick(target, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline void type(const char* windowName, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(windowName, box);
    ASSERT_TRUE(edit);
    edit->setFocus();
    for (const QChar ch : text) {
        if (ch.unicode() > 0x20 && ch.unicode() < 0x7F) {
            QTest::keyClick(edit, ch.toLatin1());
        } else {
            // What a keyboard of another script, or an input method, delivers.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
    }
}

// A paste, as from the clipboard: the whole text arrives at once.
inline void paste(const char* windowName, const char* box, const QString& text)
{
    auto* edit = child<QLineEdit>(windowName, box);
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->insert(text);
}

// Opens the list and clicks the entry, as a user does with the mouse.
inline void pick(const char* windowName, const char* list, const QString& entry)
{
    auto* combo = child<QComboBox>(windowName, list);
    ASSERT_TRUE(combo);
    const int index = combo->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QCoreApplication::processEvents();
}

inline std::string text(const char* windowName, const char* control)
{
    QWidget* widget = child(windowName, control);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text().toStdString();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentIndex() < 0 ? std::string() : combo->currentText().toStdString();
    ADD_FAILURE() << "no control " << windowName << "." << control;
    return {};
}

inline std::vector<std::string> entries(const char* windowName, const char* list)
{
    std::vector<std::string> result;
    if (auto* combo = child<QComboBox>(windowName, list))
        for (int i = 0; i < combo->count(); ++i)
            result.push_back(combo->itemText(i).toStdString());
    return result;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { closeAll(); }
    void TearDown() override { closeAll(); }
    BoxWatcher boxes;
};

}  // namespace gui
