// Run with QT_SCALE_FACTOR=2: a high-density screen doubles every window.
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

}  // namespace
