// Shows each window on a real X display as a person would use it and saves
// what the screen shows: `make screenshots` runs it under Xvfb.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "forms/qt/window.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

namespace {

QString folder;

void save(QWidget* window, const QString& name)
{
    QTest::qWait(150);  // let the X server show what was painted
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    const QString path = QDir(folder).filePath(name);
    if (!shot.save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
    else
        std::printf("%s %dx%d\n", qPrintable(path), shot.width(), shot.height());
}

void waitForScreen(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "%s was never shown\n", qPrintable(window->objectName()));
}

// As a window manager makes a window that opens the active one, with the
// focus where the window puts it; there is none under a bare X server.
void activate(QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        std::fprintf(stderr, "%s never became active\n", qPrintable(window->objectName()));
}

template <class T>
T* find(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    QApplication::setQuitOnLastWindowClosed(false);

    QTimer::singleShot(0, [] {
        QWidget& main = forms::widgetOf(forms::Show<Frm_ChargeVelocity>());
        waitForScreen(&main);
        save(&main, "main-start.png");

        QTest::keyClicks(find<QLineEdit>(&main, "Txt_i"), "10");
        QTest::keyClicks(find<QLineEdit>(&main, "Txt_a"), "2.5");
        auto* list = find<QComboBox>(&main, "Combo1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::mouseClick(find<QPushButton>(&main, "Command1"), Qt::LeftButton);
        save(&main, "main.png");

        // A mistake: the box as it stands over the window, then the banner after OK.
        QTest::mouseClick(find<QPushButton>(&main, "Command2"), Qt::LeftButton);
        QTest::keyClicks(find<QLineEdit>(&main, "Txt_i"), "0");
        QTimer::singleShot(300, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            save(box, "message.png");
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(find<QPushButton>(&main, "Command1"), Qt::LeftButton);
        save(&main, "main-banner.png");

        Frm_CVT& formulaForm = forms::Show<Frm_CVT>();
        QWidget& formula = forms::widgetOf(formulaForm);
        waitForScreen(&formula);
        activate(&formula);
        save(&formula, "formula.png");
        forms::Unload(formulaForm);

        QWidget& about = forms::widgetOf(forms::Show<frm_About>());
        waitForScreen(&about);
        activate(&about);
        save(&about, "about.png");
        QApplication::quit();
    });
    return app.exec();
}
