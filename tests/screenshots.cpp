// Saves each window as the picture test draws it, and the message box over
// the main window. `make screenshots` runs it on an X display with --light,
// once at scale 1 and once at scale 2; without --light the windows take the
// desktop's theme, as for the themed screenshots.

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/identity.h"
#include "own_desktop.h"
#include "pictures.h"

int main(int argc, char* argv[])
{
    const bool light = std::any_of(argv + 1, argv + argc, [](const char* a) { return std::strcmp(a, "--light") == 0; });
    // Before the application, which reads them as it starts; the themed
    // screenshots keep the theme they are taken under.
    gui::holdOutTheDesktop(!light);
    QApplication app(argc, argv);
    forms::setApplicationTitle(keldora::kApplicationTitle);
    const QStringList arguments = QApplication::arguments().mid(1);
    const QStringList folders = arguments.filter(QRegularExpression(QStringLiteral("^[^-]")));
    const QString folder = folders.isEmpty() ? QStringLiteral(".") : folders.first();
    QDir().mkpath(folder);

    int status = 0;
    QTimer::singleShot(0, [&] {
        const std::string problems = pictures::walk([&](const char* file, QWidget& window) {
            const QImage picture = pictures::drawing(window);
            const QString path = QDir(folder).filePath(QString::fromLatin1(file));
            if (picture.save(path)) {
                std::printf("%s %dx%d\n", qPrintable(path), picture.width(), picture.height());
            } else {
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
                status = 1;
            }
        }, light);
        if (!problems.empty()) {
            std::fprintf(stderr, "%s\n", problems.c_str());
            status = 1;
        }
        QApplication::quit();
    });
    app.exec();
    return status;
}
