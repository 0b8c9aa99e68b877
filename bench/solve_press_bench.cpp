// One press of Solve, as the user makes it: a mouse click on the button until
// the three result labels show the new values. Painting is left out: it
// happens after the handler returns, between presses.
//
//   solve_press_bench [PRESSES]   (default 2000, or SOLVE_PRESSES)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "forms/qt/window.h"
#include "ui/frm_chargevelocity.h"

namespace {

using Clock = std::chrono::steady_clock;

// In microseconds, the unit the loop stores, so the limit is one millisecond; the median must be
// strictly below it.
constexpr double kTargetMicroseconds = 1000.0;
// An even count, so the first counted press starts again with the first entry of kCases.
constexpr int kWarmUp = 50;

// What to type as the current and the exact label texts it must produce, compared character by
// character. The two velocities are one value a factor of 1e6 apart: 7.37898465171192E-05 and
// 73.7898465171192.
struct Expected {
    const char* current;
    const char* velocity;
    const char* microVelocity;
    const char* connector;
};

// One ampere through one square millimetre of copper, and twice that current.
constexpr Expected kCases[] = {
    {"1", "7.37898465171192E-05", "73.7898465171192", "or"},
    {"2", "0.000147579693034238", "147.579693034238", "or"},
};

// Takes a copy, so sorting leaves the caller's order alone, and interpolates between the two
// nearest ranks. With 2000 times, q = 0.5 gives pos 999.5, halfway between v[999] and v[1000]; q =
// 1.0 gives 1999, where hi is clamped to the last element. The vector must not be empty, which
// main ensures by refusing fewer than one press.
double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(pos);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

// Looks a control up by object name and type, and ends the process if there is none, so callers
// use the result without a null check.
template <class T>
T* find(QWidget& window, const char* name)
{
    auto* widget = window.findChild<T*>(QLatin1String(name));
    if (!widget) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return widget;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Must precede the QApplication, which picks its platform plugin when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int presses = 2000;
    // The command line overrides the environment, which overrides the default. Text that is not a
    // number becomes 0 in atoi and is refused below.
    if (const char* env = std::getenv("SOLVE_PRESSES"))
        presses = std::atoi(env);
    if (argc > 1)
        presses = std::atoi(argv[1]);
    if (presses < 1) {
        std::fprintf(stderr, "usage: solve_press_bench [PRESSES]\n");
        return 2;
    }
    QApplication app(argc, argv);

    QWidget& window = forms::widgetOf(forms::Show<Frm_ChargeVelocity>());
    auto* current = find<QLineEdit>(window, "Txt_i");
    auto* area = find<QLineEdit>(window, "Txt_a");
    auto* material = find<QComboBox>(window, "Combo1");
    auto* solve = find<QPushButton>(window, "Command1");
    auto* velocity = find<QLabel>(window, "Lbl_v");
    auto* microVelocity = find<QLabel>(window, "Lbl_v2");
    auto* connector = find<QLabel>(window, "Lbl_y");
    QCoreApplication::processEvents();

    // The area and material typed here stay for the whole run; the loop changes only the current.
    current->setFocus();
    QTest::keyClicks(current, QStringLiteral("1"));
    area->setFocus();
    QTest::keyClicks(area, QStringLiteral("1"));
    // The list starts with nothing selected; one step down picks its first entry.
    material->setFocus();
    QTest::keyClick(material, Qt::Key_Down);
    QCoreApplication::processEvents();
    // The texts in kCases hold for copper alone, so any other selection would make every press
    // count as failed.
    if (material->currentText() != QLatin1String("Copper")) {
        std::fprintf(stderr, "could not pick Copper (list shows \"%s\")\n", qPrintable(material->currentText()));
        return 1;
    }

    // A message box would wait for an answer in its own event loop: close it, and count the press as failed.
    int boxes = 0;
    // Fires only while an event loop runs, which during a click means the box's own; closing the
    // box lets mouseClick return.
    QTimer boxCloser;
    boxCloser.setInterval(20);
    QObject::connect(&boxCloser, &QTimer::timeout, [&boxes] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                ++boxes;
                box->done(QMessageBox::Ok);
            }
    });
    boxCloser.start();

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(presses));
    int failures = 0;
    for (int i = 0; i < kWarmUp + presses; ++i) {
        // The cases alternate, so velocities left over from the previous press cannot pass for the
        // new ones.
        const Expected& want = kCases[i % 2];
        current->setText(QLatin1String(want.current));
        const int boxesBefore = boxes;

        // The clock starts after the current is set and stops once the labels have been read and
        // compared, so the span covers the click, its handler and the comparison.
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(solve, Qt::LeftButton);
        const bool shown = velocity->text() == QLatin1String(want.velocity) &&
                           microVelocity->text() == QLatin1String(want.microVelocity) &&
                           connector->text() == QLatin1String(want.connector);
        const Clock::time_point end = Clock::now();

        if (!shown || boxes != boxesBefore) {
            // Only the first failure is printed in detail; the rest are just counted, warm-up
            // presses included.
            if (failures == 0)
                std::fprintf(stderr, "press %d with current %s: labels show \"%s\" \"%s\" \"%s\"\n", i, want.current,
                             qPrintable(velocity->text()), qPrintable(microVelocity->text()),
                             qPrintable(connector->text()));
            ++failures;
        }
        if (i >= kWarmUp)
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // Let the repaints the press asked for happen, outside the timed span.
        QCoreApplication::processEvents();
    }

    const double median = percentile(times, 0.5);
    std::printf("Solve press, click to labels updated: %d presses (after %d not counted), platform %s\n", presses,
                kWarmUp, qPrintable(QGuiApplication::platformName()));
    std::printf("  median %.1f us   p90 %.1f us   max %.1f us\n", median, percentile(times, 0.9),
                percentile(times, 1.0));
    std::printf("  median under %.0f us (target): %s\n", kTargetMicroseconds,
                median < kTargetMicroseconds ? "met" : "MISSED");
    // Wrong results fail the run, while a missed time target is only printed.
    if (failures) {
        std::printf("  %d presses did not show the expected results\n", failures);
        return 1;
    }
    return 0;
}
