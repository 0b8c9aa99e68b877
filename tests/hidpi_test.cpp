// Run with QT_SCALE_FACTOR=2: a high-density screen doubles every window; the
// fractional case with QT_SCALE_FACTOR=1.25, 1.5 or 3.
#include "gui_support.h"

#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"

using namespace gui;

namespace {

class HighDensity : public WindowTest {};

TEST_F(HighDensity, WindowsDoubleAndPicturesStaySharp)
{
    forms::Show<Frm_ChargeVelocity>();
    forms::Show<frm_About>();
    forms::Window* main = window("Frm_ChargeVelocity");
    ASSERT_EQ(main->devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";

    // Places stay in device-independent pixels; the screen shows twice as many.
    EXPECT_EQ(main->grab().size(), QSize(1450, 880));
    EXPECT_EQ(child("Frm_ChargeVelocity", "Lbl_z")->geometry(), QRect(248, 144, 85, 33));

    struct Picture {
        const char* window;
        const char* resource;
        int shownColumns;
    };
    for (const Picture& p : {Picture{"Frm_ChargeVelocity", ":/logo@2x.png", 145}, Picture{"frm_About", ":/logo-wide@2x.png", 173}}) {
        SCOPED_TRACE(p.window);
        const QImage shot = child(p.window, "Picture1")->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage logo = QImage(p.resource).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(logo.height(), 202);
        // Drawn from the double-size picture pixel for pixel, not the small one blown up.
        EXPECT_EQ(shot.copy(4, 4, 2 * p.shownColumns, 202), logo.copy(0, 0, 2 * p.shownColumns, 202));
    }
}

// At a scale other than 1 or 2 the logo is the double-size picture scaled
// smoothly to the screen's pixels, not a picture stretched by whole pixels.
TEST_F(HighDensity, FractionalScalesResampleTheDoubleSizePicture)
{
    forms::Show<Frm_ChargeVelocity>();
    forms::Show<frm_About>();
    const qreal ratio = window("Frm_ChargeVelocity")->devicePixelRatioF();
    ASSERT_TRUE(ratio != 1.0 && ratio != 2.0) << "run with QT_SCALE_FACTOR=1.25, 1.5 or 3";

    for (const auto& [windowName, resource] :
         {std::pair{"Frm_ChargeVelocity", ":/logo@2x.png"}, std::pair{"frm_About", ":/logo-wide@2x.png"}}) {
        SCOPED_TRACE(windowName);
        QWidget* box = child(windowName, "Picture1");
        ASSERT_TRUE(box);
        const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage logo = QImage(resource).convertToFormat(QImage::Format_RGB32);
        const QImage smooth = logo.scaled(qRound(logo.width() * ratio / 2), qRound(logo.height() * ratio / 2),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The inside of the two-pixel border, in the screen's pixels; the picture is cut at its edge.
        const auto device = [ratio](int pixels) { return qRound(pixels * ratio); };
        const QRect inside(QPoint(device(2), device(2)),
                           QPoint(device(box->width() - 2) - 1, device(box->height() - 2) - 1));
        const QSize shown = inside.size().boundedTo(smooth.size());
        EXPECT_EQ(shot.copy(QRect(inside.topLeft(), shown)), smooth.copy(QRect(QPoint(0, 0), shown)));
    }
}

}  // namespace
