#pragma once

// The windows as the committed screenshots show them. One walk through the
// windows serves both the screenshot maker, which saves what it draws, and the
// picture test, which compares what it draws with what was saved: both draw a
// window through the widgets themselves, so a picture does not depend on the
// display it was taken on.

#include <functional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleHints>
#include <QTest>

#include "forms/qt/window.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

namespace pictures {

// What the window shows, at the scale of its screen.
inline QImage drawing(QWidget& window)
{
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);  // compared and saved pixel for pixel
    return image;
}

// Answers each message box once it stands open, after handing it to onBox.
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(std::function<void(QMessageBox&)> onBox) : onBox_(std::move(onBox))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show)
            // Runs inside the box's own event loop, once it is showing.
            QMetaObject::invokeMethod(
                box,
                [this, box] {
                    onBox_(*box);
                    box->button(QMessageBox::Ok)->click();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(QMessageBox&)> onBox_;
};

template <class T>
T& control(QWidget& window, const char* name)
{
    return *window.findChild<T*>(QLatin1String(name));
}

// The window in front with the keyboard focus, as a person sees it once it opens.
inline bool activate(QWidget& window, std::string& problems)
{
    if (!QTest::qWaitForWindowExposed(&window))
        problems += window.objectName().toStdString() + " was never shown; ";
    window.activateWindow();  // there may be no window manager to do it
    if (!QTest::qWaitForWindowActive(&window)) {
        problems += window.objectName().toStdString() + " never became active; ";
        return false;
    }
    return true;
}

// Walks through the windows, handing each picture's file name and the window
// it shows to take; in the light palette of our own style, or else in the
// desktop's theme. Returns what went wrong on the way.
inline std::string walk(const std::function<void(const char* file, QWidget& window)>& take, bool light)
{
    std::string problems;
    if (light) {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // A steady text cursor: a blinking one would be drawn or not by chance.
    QApplication::styleHints()->setCursorFlashTime(0);

    Frm_ChargeVelocity& mainForm = forms::Show<Frm_ChargeVelocity>();
    QWidget& main = forms::widgetOf(mainForm);
    activate(main, problems);
    take("main-start.png", main);

    QTest::keyClicks(&control<QLineEdit>(main, "Txt_i"), "10");
    QTest::keyClicks(&control<QLineEdit>(main, "Txt_a"), "2.5");
    auto& list = control<QComboBox>(main, "Combo1");
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::mouseClick(&control<QPushButton>(main, "Command1"), Qt::LeftButton);
    take("main.png", main);

    // A mistake: the box as it stands over the window, then the banner after OK.
    QTest::mouseClick(&control<QPushButton>(main, "Command2"), Qt::LeftButton);
    QTest::keyClicks(&control<QLineEdit>(main, "Txt_i"), "0");
    {
        bool boxShown = false;
        BoxAnswer answer([&](QMessageBox& box) {
            boxShown = true;
            take("message.png", box);
        });
        QTest::mouseClick(&control<QPushButton>(main, "Command1"), Qt::LeftButton);
        if (!boxShown)
            problems += "no message box; ";
    }
    take("main-banner.png", main);

    Frm_CVT& formulaForm = forms::Show<Frm_CVT>();
    QWidget& formula = forms::widgetOf(formulaForm);
    activate(formula, problems);
    take("formula.png", formula);
    forms::Unload(formulaForm);

    frm_About& aboutForm = forms::Show<frm_About>();
    QWidget& about = forms::widgetOf(aboutForm);
    activate(about, problems);
    take("about.png", about);
    forms::Unload(aboutForm);
    forms::Unload(mainForm);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return problems;
}

}  // namespace pictures
