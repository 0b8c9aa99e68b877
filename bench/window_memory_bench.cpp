// Resident memory while the windows are opened and closed over and over: a
// window that leaves anything behind shows as growth per cycle.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

#include "forms/qt/window.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

namespace {

long residentKiB()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the program holds on the heap; resident memory also counts what the
// allocator keeps for reuse.
long heapInUseKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

void press(QWidget& window, const char* button)
{
    QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// About, Formula, Exit, Main page, Close: every window made and destroyed once.
void cycle()
{
    QWidget& main = forms::widgetOf(forms::Show<Frm_ChargeVelocity>());
    QWidget& about = forms::widgetOf(forms::Show<frm_About>());
    QWidget& formula = forms::widgetOf(forms::Show<Frm_CVT>());
    press(main, "Command5");
    press(formula, "Command1");
    press(about, "Command1");
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    for (int i = 0; i < 100; ++i)  // caches, fonts and pictures settle first
        cycle();
    const long start = residentKiB();
    const long heapStart = heapInUseKiB();
    long previous = start;
    int done = 0;
    for (int block : {500, 1000, 2000, 4000}) {
        for (int i = 0; i < block; ++i)
            cycle();
        done += block;
        const long now = residentKiB();
        std::printf("after %5d cycles: resident %ld KiB (%+ld since the last figure), heap in use %ld KiB\n", done,
                    now, now - previous, heapInUseKiB());
        previous = now;
    }
    std::printf("window cycles: %d; resident %ld -> %ld KiB (%.3f KiB per cycle); heap in use %ld -> %ld KiB (%.3f KiB per cycle)\n",
                done, start, previous, static_cast<double>(previous - start) / done, heapStart, heapInUseKiB(),
                static_cast<double>(heapInUseKiB() - heapStart) / done);
    return 0;
}
