// Each window, drawn at the scale the run is given (QT_SCALE_FACTOR), is the
// committed screenshot to the pixel: a control a pixel out of place, a text
// that changed, a button drawn as a default one, all show here. When a window
// is meant to change, `make screenshots` draws its pictures again and the
// difference is looked at there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "pictures.h"

namespace {

TEST(Pictures, EveryWindowIsItsScreenshot)
{
    const int scale = qRound(qApp->devicePixelRatio());
    const QString subfolder = scale == 1 ? QString() : QStringLiteral("scale%1").arg(scale);
    const QDir committed(QDir(QStringLiteral(KELDORA_SCREENSHOTS)).filePath(subfolder));
    const QDir drawn(QDir(QStringLiteral(KELDORA_DRAWN_SCREENSHOTS)).filePath(subfolder));

    int compared = 0;
    const std::string problems = pictures::walk([&](const char* file, QWidget& window) {
        // The box is Qt's own, drawn a few pixels taller on X11 than here.
        if (qobject_cast<QMessageBox*>(&window))
            return;
        ++compared;
        const QString name = QString::fromLatin1(file);
        const QImage picture = pictures::drawing(window);
        const QImage expected = QImage(committed.filePath(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull()) << "no picture " << committed.filePath(name).toStdString();
        if (picture == expected) {
            QFile::remove(drawn.filePath(name));  // no stale picture left from an earlier run
            return;
        }
        QDir().mkpath(drawn.path());
        const QString path = drawn.filePath(name);
        picture.save(path);
        int differing = 0;
        if (picture.size() == expected.size())
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    differing += picture.pixel(x, y) != expected.pixel(x, y);
        ADD_FAILURE() << window.objectName().toStdString() << " at scale " << scale << " is not " << file
                      << ": " << picture.width() << "x" << picture.height() << " drawn against "
                      << expected.width() << "x" << expected.height() << ", " << differing
                      << " pixels differ; drawn as " << path.toStdString();
    }, true);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(compared, 5);
}

}  // namespace
