// The main window for a test that opens its list from outside, with a
// keyboard of the desktop's: the list has the focus, with the entry named on
// the command line picked.  Once the window is on the screen this prints
// where the list's field lies in the window's frame, the frame in which a
// Wayland compositor places the window's popups, then each entry picked:
//
//   field <left> <top> <width> <height>
//   picked <entry>
//
// It runs until it is ended.

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWindow>

#include <cstdio>

#include "forms/qt/window.h"
#include "ui/frm_chargevelocity.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget& main = forms::widgetOf(forms::Show<Frm_ChargeVelocity>());
    auto* list = main.findChild<QComboBox*>(QStringLiteral("Combo1"));
    if (!list)
        return 1;
    if (argc > 1)
        list->setCurrentIndex(list->findText(QString::fromLocal8Bit(argv[1])));
    list->setFocus();
    QObject::connect(list, &QComboBox::activated, [list] {
        std::printf("picked %s\n", qPrintable(list->currentText()));
        std::fflush(stdout);
    });
    if (!QTest::qWaitForWindowExposed(&main)) {
        std::fprintf(stderr, "the main window never came on the screen\n");
        return 1;
    }
    const QMargins frame = main.windowHandle()->frameMargins();
    const QPoint field = list->mapTo(&main, QPoint()) + QPoint(frame.left(), frame.top());
    std::printf("field %d %d %d %d\n", field.x(), field.y(), list->width(), list->height());
    std::fflush(stdout);
    return app.exec();
}
