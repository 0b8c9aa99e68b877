// The builder over a small window of our own: what each cell of a control
// table must turn into on the widget.
#include "gui_support.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <QFontInfo>
#include <QMoveEvent>
#include <QPalette>
#include <QScreen>

using namespace gui;
using forms::Colour;
using forms::Control;
using forms::Kind;
using forms::Weight;

namespace {

// A colour as the desktop's palette gives it for a role, or one of its own.
struct Shade {
    std::optional<QPalette::ColorRole> role;
    QColor rgb = {};

    QColor colour() const { return role ? QApplication::palette().color(*role) : rgb; }
};

Shade role(QPalette::ColorRole r)
{
    return {r};
}

Shade rgb(int red, int green, int blue)
{
    return {std::nullopt, QColor(red, green, blue)};
}

struct Cell {
    Control control;
    int pixels;
    bool bold;
    const char* family;
    Shade back;
    Shade fore;
};

// Every text stays readable on its background in the palette below.
const Cell kCells[] = {
    {{.name = "WindowFont", .kind = Kind::Label, .text = "a", .rect = {0, 0, 1500, 495},
      .back = forms::kButtonFace, .fore = forms::kButtonText},
     11, false, "Liberation Sans", role(QPalette::Button), role(QPalette::ButtonText)},
    {{.name = "Cyan", .kind = Kind::Label, .text = "a", .rect = {0, 600, 1500, 495}, .font = {9.75, Weight::Bold},
      .back = Colour{0x00FFFF80}},
     13, true, "Liberation Sans", rgb(128, 255, 255), role(QPalette::ButtonText)},
    {{.name = "Menu", .kind = Kind::Label, .text = "a", .rect = {0, 1200, 1500, 495}, .font = {12, Weight::Bold},
      .back = forms::kMenu},
     16, true, "Liberation Sans", role(QPalette::Window), role(QPalette::ButtonText)},
    {{.name = "WindowText", .kind = Kind::Label, .text = "a", .rect = {0, 1800, 1500, 495},
      .font = {18, Weight::Bold}, .back = forms::kWindowBackground, .fore = forms::kWindowText},
     24, true, "Liberation Sans", role(QPalette::Base), role(QPalette::Text)},
    {{.name = "Navy", .kind = Kind::Label, .text = "a", .rect = {0, 2400, 1500, 495}, .font = {24},
      .back = Colour{0x00C0FFFF}, .fore = Colour{0x00800000}},
     32, false, "Liberation Sans", rgb(255, 255, 192), rgb(0, 0, 128)},
    {{.name = "Border", .kind = Kind::Label, .text = "a", .rect = {0, 3000, 1500, 495},
      .font = {13.5, Weight::Bold, false, forms::kVerdana}, .fore = forms::kActiveBorder},
     18, true, "DejaVu Sans", role(QPalette::Button), role(QPalette::Mid)},
    {{.name = "Press", .kind = Kind::Button, .text = "a", .rect = {1800, 0, 1215, 495},
      .font = {8.25, Weight::Bold, false, forms::kSansSerif}},
     11, true, "Liberation Sans", role(QPalette::Button), role(QPalette::ButtonText)},
};

const std::vector<Control> kControls = [] {
    std::vector<Control> controls;
    for (const Cell& cell : kCells)
        controls.push_back(cell.control);
    return controls;
}();

// 301 × 201 pixels: an odd size cannot be centred to the pixel.
const forms::FormDefinition kDefinition{
    .name = "Cells",
    .caption = "Cells",
    .clientWidth = 4515,
    .clientHeight = 3015,
    .controls = kControls,
};

// Hands each event that reaches a widget to a callback, before the widget sees it.
class EventSpy : public QObject {
public:
    EventSpy(QWidget& widget, std::function<void(QEvent*)> seen) : seen_(std::move(seen))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen_(event);
        return false;
    }

private:
    std::function<void(QEvent*)> seen_;
};

class FormsBuilder : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        saved_ = QApplication::palette();
        // The stock light palette gives Window and Button one colour, Text and ButtonText
        // another, and a Mid too pale to read on either; here each role has its own,
        // with dark text on light backgrounds.
        QPalette palette = saved_;
        palette.setColor(QPalette::Window, QColor(236, 236, 236));
        palette.setColor(QPalette::Base, QColor(255, 255, 255));
        palette.setColor(QPalette::Button, QColor(224, 224, 224));
        palette.setColor(QPalette::Text, QColor(16, 16, 16));
        palette.setColor(QPalette::ButtonText, QColor(32, 32, 32));
        palette.setColor(QPalette::Mid, QColor(80, 80, 80));
        QApplication::setPalette(palette);
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        QApplication::setPalette(saved_);
    }

    forms::Window& open()
    {
        form_ = std::make_unique<forms::Form>(kDefinition);
        form_->load();
        return static_cast<forms::Window&>(forms::widgetOf(*form_));
    }

private:
    QPalette saved_;
    std::unique_ptr<forms::Form> form_;
};

TEST_F(FormsBuilder, FontAndColourCellsBecomeTheWidgetsFontsAndColours)
{
    const forms::Window& form = open();
    for (const Cell& cell : kCells) {
        const QWidget& widget = form.control(cell.control.name);
        SCOPED_TRACE(widget.objectName().toStdString());
        EXPECT_EQ(widget.font().pixelSize(), cell.pixels);
        EXPECT_EQ(widget.font().bold(), cell.bold);
        EXPECT_EQ(widget.fontInfo().family().toStdString(), cell.family);
        EXPECT_EQ(widget.palette().color(widget.backgroundRole()).name().toStdString(),
                  cell.back.colour().name().toStdString());
        EXPECT_EQ(widget.palette().color(widget.foregroundRole()).name().toStdString(),
                  cell.fore.colour().name().toStdString());
    }
}

// The frame is known only once the window shows; a window placed by its
// client area alone sits off centre by half its frame (half a title bar on a
// desktop).
TEST_F(FormsBuilder, WindowsOpenCentredOnTheScreen)
{
    forms::Window& form = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(301, 201));
    ASSERT_NE(form.frameGeometry().size(), form.size()) << "the platform gives windows no frame to centre";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Left minus right and top minus bottom margin, frame included; an odd size leaves one pixel over.
    const auto unevenness = [&] {
        const QRect frame = form.frameGeometry();
        return QPoint((frame.left() - screen.left()) - (screen.right() - frame.right()),
                      (frame.top() - screen.top()) - (screen.bottom() - frame.bottom()));
    };
    const auto centred = [&] { return std::abs(unevenness().x()) <= 1 && std::abs(unevenness().y()) <= 1; };
    // The window may be placed once its frame is known, a little after it shows.
    static_cast<void>(QTest::qWaitFor(centred, 2000));
    const QRect frame = form.frameGeometry();
    SCOPED_TRACE(QStringLiteral("frame %1,%2 %3x%4 on screen %5,%6 %7x%8")
                     .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                     .arg(screen.x()).arg(screen.y()).arg(screen.width()).arg(screen.height())
                     .toStdString());
    EXPECT_LE(std::abs(unevenness().x()), 1);
    EXPECT_LE(std::abs(unevenness().y()), 1);

    // Once it is placed and in front, a window the user moves stays where it was put.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QPoint moved = form.frameGeometry().topLeft() + QPoint(40, 30);
    const QPoint movedClient = moved + (form.geometry().topLeft() - form.frameGeometry().topLeft());
    QPoint lastMove;
    EventSpy spy(form, [&](QEvent* event) {
        if (event->type() == QEvent::Move)
            lastMove = static_cast<QMoveEvent*>(event)->pos();
    });
    form.move(moved);
    // Until the latest move reported is this one, by the frame or by the client area as
    // platforms differ; a desktop may still report an earlier place first. A jump back
    // would be asked for while that move is handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastMove == moved || lastMove == movedClient; }, 5000));
    EXPECT_EQ(form.frameGeometry().topLeft(), moved);
}

}  // namespace
