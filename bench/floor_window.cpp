// The least a Qt Widgets window costs to start: one empty top-level of the main
// window's client size, centred the same way. Start-up figures of the program
// are read as ratios to this one, taken in the same run.

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(725, 440);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.frameGeometry().size(),
                                        screen->availableGeometry())
                        .topLeft());
    window.show();
    return app.exec();
}
