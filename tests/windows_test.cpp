/*
 * Opens the program's three windows through their own forms and checks them from outside, by
 * sending keys and mouse presses, reading widget properties and comparing grabbed pictures. One
 * table holds each window's caption, pixel size and tab order; some tests walk it and others pick
 * single entries from it. Controls are looked up by name, so renaming one breaks the tests that
 * mention it. Where keys go to the application's focus widget, the test first waits for the window
 * to become active, because before that there may be no focus widget at all.
 */
#include "gui_support.h"

#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

using namespace gui;

namespace {

using Opener = void (*)();

// One row of the window table. The opener is a plain function pointer, so only lambdas without
// captures fit in it.
struct WindowCase {
    const char* name;
    Opener open;
    const char* caption;
    // Pixels, while the form tables count in units of which fifteen make a pixel: 10875 / 15 = 725
    // and 6600 / 15 = 440.
    QSize client;
    std::vector<const char*> tabCycle;  // from the control focused at opening
};

// The order matters, because later tests take rows by index: 0 is the main window, 1 the formula
// window and 2 the About window. The tab cycles leave out the labels, although these have tab
// numbers of their own in the form tables.
const WindowCase kWindows[] = {
    {"Frm_ChargeVelocity", [] { forms::Show<Frm_ChargeVelocity>(); },
     "Quorvane's  Keldora  for Conductor  Material", {725, 440},
     {"Txt_i", "Txt_a", "Combo1", "Command1", "Command2", "Command4", "Command3", "Command5", "Picture1"}},
    {"Frm_CVT", [] { forms::Show<Frm_CVT>(); }, "Formula for Electron Charge Velocity of a Conductor", {725, 440},
     {"Picture1", "Command1"}},
    {"frm_About", [] { forms::Show<frm_About>(); }, "About", {717, 440}, {"Picture1", "Command1"}},
};

// Adds nothing to WindowTest; it only gives these tests a group name of their own.
class Windows : public WindowTest {};

TEST_F(Windows, CaptionSizeAndTabCycle)
{
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(w.name);
        w.open();
        forms::Window* form = window(w.name);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle().toStdString(), w.caption);
        EXPECT_EQ(form->size(), w.client);
        // The focus settles only once the window is active; the loop below needs a focus widget to
        // send Tab to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ASSERT_TRUE(QApplication::focusWidget());
        // Forwards twice round, so the wrap from the last control back to the first counts too.
        for (std::size_t step = 0; step <= 2 * w.tabCycle.size(); ++step) {
            // The check comes before the key, so step 0 tests the focus given at opening. With the
            // nine stops of the main window the steps run from 0 to 18, and steps 9 and 18 must
            // both be back at Txt_i.
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(),
                      w.tabCycle[step % w.tabCycle.size()])
                << "after " << step << " Tab";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Each round starts without the previous window, so the active window and its focus can
        // only belong to the form under test.
        closeAll();
    }
}

TEST_F(Windows, APressOfTheMouseGivesTheFocus)
{
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(w.name);
        w.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(w.name)));
        // From the last stop of the cycle back, so that each press moves the focus.
        for (auto it = w.tabCycle.rbegin(); it != w.tabCycle.rend(); ++it) {
            QWidget* control = child(w.name, *it);
            ASSERT_TRUE(control) << *it;
            if (qobject_cast<QComboBox*>(control))
                continue;  // a press opens the list
            // Released outside, so that no button is clicked.
            QTest::mousePress(control, Qt::LeftButton, {}, QPoint(4, 4));
            // Nothing may have the focus, and then focusWidget() is null; the empty string turns
            // that into a readable failure instead of a crash.
            EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "", *it);
            QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(-4, -4));
        }
        closeAll();
    }
}

// The focus starts on Txt_i, the first stop, so the very first step back has to wrap round to
// Picture1. Command5 and Command3 follow, which is the end of the main window's tab cycle read in
// reverse.
TEST_F(Windows, ShiftTabGoesBackwards)
{
    forms::Show<Frm_ChargeVelocity>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window("Frm_ChargeVelocity")));
    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Picture1", "Command5", "Command3"}));
}

QImage shotOf(QWidget* widget)
{
    // A common format without alpha lets two shots be compared pixel by pixel or as whole images.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// What the focus adds to a picture box lies inside its two-pixel border and
// reaches the border all round: the style's focus rectangle.
void expectFocusRectangle(const QImage& focused, const QImage& plain)
{
    // The loops below use the coordinates of one image for both, so the sizes must agree first.
    ASSERT_EQ(focused.size(), plain.size());
    // Starts as a null rectangle. Uniting that with the first differing pixel gives just that
    // pixel, so the result is the bounding box of all differences.
    QRect changed;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (focused.pixel(x, y) != plain.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    // For the main window's box of 149 by 105 pixels the expected area is 145 by 101 at (2, 2).
    // Equality tests both sides of the rule: a changed border pixel would make the area larger,
    // and a rectangle that stops short of one side would make it smaller. Two identical images
    // leave it null and fail as well.
    EXPECT_EQ(changed, QRect(QPoint(0, 0), plain.size()).adjusted(2, 2, -2, -2));
}

// Switches to a window that is already open and returns once it is active. A failed ASSERT leaves
// only this helper, not the test that called it.
void activate(const char* name)
{
    forms::Window* form = window(name);
    ASSERT_TRUE(form);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

// The logo is a focus stop that shows its focus when it came from the
// keyboard or with the window's opening, and keeps showing it while the user
// visits another window; a click gives it the focus without the rectangle.
TEST_F(Windows, TheLogoShowsTheFocusThatCameByTheKeyboard)
{
    for (const WindowCase& w : {kWindows[1], kWindows[2]}) {
        SCOPED_TRACE(w.name);
        w.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window(w.name)));
        QWidget* logo = child(w.name, "Picture1");
        ASSERT_EQ(QApplication::focusWidget(), logo);
        // Taken while the logo still has the focus from the opening; the shot without focus can
        // only follow after Tab has moved on.
        const QImage opened = shotOf(logo);
        QTest::keyClick(logo, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), logo);
        expectFocusRectangle(opened, shotOf(logo));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), logo);
        // Coming back by the keyboard must give exactly the picture seen at opening, not merely
        // some focus mark.
        EXPECT_EQ(shotOf(logo), opened);
        closeAll();
    }

    const char* kMain = "Frm_ChargeVelocity";
    forms::Show<Frm_ChargeVelocity>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window(kMain)));
    QWidget* logo = child(kMain, "Picture1");
    // In the main window the focus opens on Txt_i, so here the plain picture comes first and the
    // focused one second.
    const QImage plain = shotOf(logo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // from the first text box
    ASSERT_EQ(QApplication::focusWidget(), logo);
    const QImage focused = shotOf(logo);
    expectFocusRectangle(focused, plain);
    // The second window takes the activation away while the logo remains the focus widget of the
    // first, which is the state that the return below has to restore.
    forms::Show<frm_About>();
    activate("frm_About");
    activate(kMain);
    ASSERT_EQ(QApplication::focusWidget(), logo);
    EXPECT_EQ(shotOf(logo), focused);

    // Moves the focus off the logo, so that the click has to bring it back and counts as a focus
    // change of its own.
    QTest::keyClick(logo, Qt::Key_Tab);
    QTest::mouseClick(logo, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), logo);
    EXPECT_EQ(shotOf(logo), plain);
    // The same switch of windows again, now after a click: the return must not add the rectangle
    // that the click left out.
    activate("frm_About");
    activate(kMain);
    ASSERT_EQ(QApplication::focusWidget(), logo);
    EXPECT_EQ(shotOf(logo), plain);
}

TEST_F(Windows, LabelsNeverTakeTheFocus)
{
    for (const WindowCase& w : kWindows) {
        w.open();
        // Covers the selectable labels too, such as Lbl_z and Lbl_v: selecting their text must not
        // make them focus stops.
        for (QLabel* label : window(w.name)->findChildren<QLabel*>())
            EXPECT_EQ(label->focusPolicy(), Qt::NoFocus) << w.name << "." << label->objectName().toStdString();
    }
}

// What a click at the centre of one control reaches.
struct Overlap {
    const char* window;
    const char* under;
    QPoint at;  // pixels in the client area
    const char* hit;
};

// Where controls overlap, the one listed earlier in the form's table must win. The points are
// written in the table's units and divided as whole numbers: the first is (3967 / 15, 2407 / 15) =
// (264, 160), which lies inside both Label10 and Lbl_z. The second, (496, 25), lies inside both
// Label7 and Command3.
TEST_F(Windows, StackingPutsTheRightControlOnTop)
{
    const Overlap cases[] = {
        {"Frm_ChargeVelocity", "Label10", {(3780 + 375 / 2) / 15, (2160 + 495 / 2) / 15}, "Lbl_z"},
        {"Frm_ChargeVelocity", "Label7", {(6840 + 600) / 15, (180 + 200) / 15}, "Command3"},
        {"Frm_CVT", "Label10", {(2280 + 300) / 15, (4500 + 7) / 15}, "Label11"},
    };
    forms::Show<Frm_ChargeVelocity>();
    forms::Show<Frm_CVT>();
    for (const Overlap& o : cases) {
        // childAt gives the topmost visible child at a point, so it answers for a click without
        // sending one, and no button is pressed.
        QWidget* top = window(o.window)->childAt(o.at);
        ASSERT_TRUE(top) << o.window << " " << o.under;
        EXPECT_EQ(top->objectName().toStdString(), o.hit) << o.window << " " << o.under;
    }
}

struct Paint {
    const char* control;
    QColor colour;
};

TEST_F(Windows, EmptyLabelsPaintTheirBackground)
{
    forms::Show<Frm_ChargeVelocity>();
    forms::Window* form = window("Frm_ChargeVelocity");
    // One shot of the whole form rather than of each label, so that whatever covers a label shows
    // in it.
    const QImage shot = form->grab().toImage();
    const Paint cases[] = {
        {"Lbl_z", QColor(128, 255, 255)},  // also hides Label10 beneath it
        {"Lbl_v", QColor(255, 255, 192)},
        {"Lbl_v2", QColor(255, 255, 0)},
        {"Lbl_p", QColor(192, 255, 192)},
        {"Lbl_r", QColor(255, 255, 192)},
    };
    for (const Paint& p : cases) {
        // The rectangle serves as a position in the shot because it is relative to the form.
        // QRect's bottom() is the last row inside, so the point read is one pixel in from the left
        // and lower edges.
        const QRect area = form->findChild<QWidget*>(p.control)->geometry();
        // Bottom-left corner stays clear of any text.
        EXPECT_EQ(shot.pixelColor(area.left() + 1, area.bottom() - 1), p.colour) << p.control;
    }
    // The centre of Label10 must show the colour of Lbl_z, which proves that the covering label
    // paints its background even without text.
    EXPECT_EQ(shot.pixelColor(form->findChild<QWidget*>("Label10")->geometry().center()), QColor(128, 255, 255));
}

TEST_F(Windows, TextsWrapBetweenWordsAndStayInTheirBoxes)
{
    forms::Show<Frm_ChargeVelocity>();
    forms::Show<Frm_CVT>();
    for (const char* name : {"Frm_ChargeVelocity", "Frm_CVT"}) {
        forms::Window* form = window(name);
        for (QLabel* label : form->findChildren<QLabel*>()) {
            SCOPED_TRACE(std::string(name) + "." + label->objectName().toStdString());
            EXPECT_TRUE(label->wordWrap());
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_TRUE(label->alignment() & Qt::AlignTop);
        }
    }
    // A label never grows: the long note keeps its rectangle.
    EXPECT_EQ(child("Frm_ChargeVelocity", "Lbl_r")->geometry(), QRect(32, 328, 337, 81));
    EXPECT_EQ(child<QLabel>("Frm_ChargeVelocity", "Lbl_r")->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(child<QLabel>("Frm_ChargeVelocity", "Lbl_z")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// Gathers every underlined widget of the three windows and compares the whole list, so an extra
// one fails as surely as a missing one, and the failure names it.
TEST_F(Windows, OnlyTheFractionBarIsUnderlined)
{
    forms::Show<Frm_ChargeVelocity>();
    forms::Show<Frm_CVT>();
    forms::Show<frm_About>();
    std::vector<std::string> underlined;
    for (forms::Window* form : openWindows())
        for (QWidget* widget : form->findChildren<QWidget*>())
            if (widget->font().underline())
                underlined.push_back(form->objectName().toStdString() + "." + widget->objectName().toStdString());
    EXPECT_EQ(underlined, std::vector<std::string>{"Frm_CVT.Label5"});
    EXPECT_EQ(child<QLabel>("Frm_CVT", "Label5")->text(), "i__");
}

// The box is shownColumns wide plus a border of two pixels on each side. For the main window that
// is 145 + 4 = 149, the 2235 / 15 of its form table.
struct PictureCase {
    Opener open;
    const char* window;
    const char* resource;
    int shownColumns;  // what the box's inside leaves of the picture's width
};

TEST_F(Windows, PicturesAreDrawnUnscaledAndCutAtTheRight)
{
    const PictureCase cases[] = {
        {kWindows[0].open, "Frm_ChargeVelocity", ":/logo.png", 145},
        {kWindows[1].open, "Frm_CVT", ":/logo.png", 149},
        {kWindows[2].open, "frm_About", ":/logo-wide.png", 173},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
        QWidget* box = child(c.window, "Picture1");
        ASSERT_TRUE(box);
        const QImage logo = QImage(c.resource).convertToFormat(QImage::Format_RGB32);
        // Guards the comparison below, which copies 101 rows; with another height it would no
        // longer cover the whole picture.
        ASSERT_EQ(logo.height(), 101);
        const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.width(), c.shownColumns + 4);
        // Skips the border at the top left and compares with the picture's own left part. Scaling,
        // centring or an offset would shift pixels and fail, while columns beyond shownColumns are
        // simply cut off.
        EXPECT_EQ(shot.copy(2, 2, c.shownColumns, 101), logo.copy(0, 0, c.shownColumns, 101));
        EXPECT_NE(shot.pixel(0, 50), logo.pixel(0, 50));  // the border, not the picture
    }
}

// Command1 starts at 9060 / 15 = 604 pixels from the left, so at a width of 300 it lies wholly
// outside the window. It must keep its place there, and also when the window grows beyond its
// first size.
TEST_F(Windows, ResizingMovesNothing)
{
    forms::Show<Frm_ChargeVelocity>();
    forms::Window* form = window("Frm_ChargeVelocity");
    const QRect solve = child("Frm_ChargeVelocity", "Command1")->geometry();
    form->resize(300, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(child("Frm_ChargeVelocity", "Command1")->geometry(), solve);
    form->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(child("Frm_ChargeVelocity", "Command1")->geometry(), solve);
}

// In a dialog, Return may press a default button and Escape may close the window. A press of Solve
// would show in the recorded boxes or in Lbl_y, and a close in the count of open windows.
TEST_F(Windows, EnterInATextBoxPressesNoButton)
{
    forms::Show<Frm_ChargeVelocity>();
    type("Frm_ChargeVelocity", "Txt_i", "1");
    QTest::keyClick(child("Frm_ChargeVelocity", "Txt_i"), Qt::Key_Return);
    QTest::keyClick(child("Frm_ChargeVelocity", "Txt_i"), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(text("Frm_ChargeVelocity", "Lbl_y"), "");
    EXPECT_EQ(countOpen("Frm_ChargeVelocity"), 1);
}

TEST_F(Windows, TheListCannotBeTypedInto)
{
    forms::Show<Frm_ChargeVelocity>();
    auto* combo = child<QComboBox>("Frm_ChargeVelocity", "Combo1");
    EXPECT_FALSE(combo->isEditable());
    // A plain QComboBox selects its first entry as soon as one is added; here the field must stay
    // empty until something is picked.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), "");
}

TEST_F(Windows, MessageBoxHasOneOkNoIconAndTheApplicationTitle)
{
    forms::MsgBox("You can't enter Zero");
    ASSERT_EQ(boxes.seen.size(), 1u);
    const SeenBox& box = boxes.seen.front();
    EXPECT_EQ(box.title, "Pellastra");
    EXPECT_EQ(box.text, "You can't enter Zero");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    // A dialog, so that window managers that follow the hints offer no minimise or maximise.
    EXPECT_EQ(box.flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(box.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The strictest frame seen, Qt's own on Wayland: the title at 14 px, centred on
    // the window (the box and 3 px each side), 77 px of buttons at the right.
    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(14);
    // A centred title has to keep the width of the buttons free on both sides, hence twice 77. A
    // box 300 pixels wide leaves 300 + 6 - 154 = 152 for the title.
    EXPECT_LE(QFontMetrics(titleFont).horizontalAdvance("Pellastra"), box.width + 2 * 3 - 2 * 77) << box.width;
}


TEST_F(Windows, TheListOpensBelowItsFieldInEveryStyleOrAboveWithNoRoomBelow)
{
    // The style belongs to the whole application, so its name is kept and set again after the
    // loop.
    const QString original = QApplication::style()->name();
    for (const QString& style : QStyleFactory::keys()) {
        QApplication::setStyle(style);
        // Where the screen leaves no room below the field, the list opens above it.
        for (const bool nearTheBottom : {false, true}) {
            SCOPED_TRACE(nearTheBottom ? "field near the bottom of the screen" : "centred window");
            forms::Show<Frm_ChargeVelocity>();
            auto* combo = child<QComboBox>("Frm_ChargeVelocity", "Combo1");
            if (nearTheBottom) {
                // Once it is active, the window no longer centres itself.
                QWidget* window = combo->window();
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                const int roomBelow = 30;
                const int bottom = combo->screen()->availableGeometry().bottom() - roomBelow;
                // Moves the window by the distance between the field's lower edge and the target.
                // If the edge is at 500 and must be at 1000, the window goes down by 500.
                window->move(window->x(), window->y() + bottom - combo->mapToGlobal(QPoint(0, combo->height())).y());
                QCoreApplication::processEvents();
                // Confirms that the move took effect, since otherwise the list would rightly open
                // below and the later checks would mislead.
                ASSERT_EQ(combo->mapToGlobal(QPoint(0, combo->height())).y(), bottom);
            }
            // With an entry selected too: some styles would put that entry over the field.
            for (const char* selected : {"", "Ferrous"}) {
                if (*selected)
                    pick("Frm_ChargeVelocity", "Combo1", selected);
                combo->showPopup();
                QWidget* popup = combo->view()->window();
                ASSERT_TRUE(popup->isVisible());
                // In screen coordinates, like the geometry of the popup, which is a window of its
                // own. The edges are inclusive, so a difference of one means that list and field
                // touch without a gap or an overlap.
                const QRect field(combo->mapToGlobal(QPoint(0, 0)), combo->size());
                if (nearTheBottom)
                    EXPECT_EQ(popup->geometry().bottom(), field.top() - 1) << selected;
                else
                    EXPECT_EQ(popup->geometry().top(), field.bottom() + 1) << selected;
                EXPECT_EQ(popup->geometry().left(), field.left()) << selected;
                combo->hidePopup();
            }
            closeAll();
        }
    }
    QApplication::setStyle(original);
}

// What pressing one button does, seen from outside.
struct Press {
    Opener open;
    const char* window;
    const char* button;
    bool (*done)();
};

// One stroke of a key, held down for some auto-repeats before it is let go.
struct Stroke {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int repeats;
    bool presses;
};

// Runs eight strokes on seven buttons, with a new window for each of the 56 pairs. The keypad
// modifier only tells where the key sits and must not block the press; Ctrl, Shift and Alt must.
TEST_F(Windows, EnterPressesTheFocusedButtonOnce)
{
    const Press presses[] = {
        {kWindows[0].open, "Frm_ChargeVelocity", "Command1", [] { return text("Frm_ChargeVelocity", "Lbl_y") == "or"; }},
        {kWindows[0].open, "Frm_ChargeVelocity", "Command2", [] { return text("Frm_ChargeVelocity", "Combo1") == "Copper"; }},
        {kWindows[0].open, "Frm_ChargeVelocity", "Command3", [] { return countOpen("frm_About") == 1; }},
        {kWindows[0].open, "Frm_ChargeVelocity", "Command4", [] { return countOpen("Frm_CVT") == 1; }},
        {kWindows[0].open, "Frm_ChargeVelocity", "Command5", [] { return countOpen("Frm_ChargeVelocity") == 0; }},
        {kWindows[1].open, "Frm_CVT", "Command1", [] { return countOpen("Frm_CVT") == 0 && countOpen("Frm_ChargeVelocity") == 1; }},
        {kWindows[2].open, "frm_About", "Command1", [] { return countOpen("frm_About") == 0; }},
    };
    const Stroke strokes[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 0, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, true},
        // Held down: Solve would otherwise open its box again with every repeat.
        {"Return held down", Qt::Key_Return, Qt::NoModifier, 2, true},
        {"keypad Enter held down", Qt::Key_Enter, Qt::KeypadModifier, 2, true},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, 0, false},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, 0, false},
        {"Alt+Return", Qt::Key_Return, Qt::AltModifier, 0, false},
        {"Ctrl+keypad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 0, false},
    };
    for (const Stroke& stroke : strokes) {
        for (const Press& p : presses) {
            SCOPED_TRACE(std::string(p.window) + "." + p.button + " " + stroke.name);
            p.open();
            auto* button = child<QPushButton>(p.window, p.button);
            ASSERT_TRUE(button);
            button->setFocus();
            // Without this, a condition that already held would let a dead button pass.
            ASSERT_FALSE(p.done());
            // The done condition cannot tell one click from three, so the signal is counted as
            // well. The lambda refers to this local, and the window is closed before it goes out
            // of scope.
            int clicks = 0;
            QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
            QTest::keyPress(button, stroke.key, stroke.modifiers);
            for (int i = 0; i < stroke.repeats; ++i) {
                // Built by hand because QTest::keyPress sends no auto-repeats; the last argument
                // marks the event as one.
                QKeyEvent repeat(QEvent::KeyPress, stroke.key, stroke.modifiers, QStringLiteral("\r"), true);
                QApplication::sendEvent(button, &repeat);
            }
            QTest::keyRelease(button, stroke.key, stroke.modifiers);
            EXPECT_EQ(clicks, stroke.presses ? 1 : 0);
            // Carries out pending deleteLater calls only after the key is up, because the button
            // must still exist to receive the repeats and the release.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(p.done(), stroke.presses);
            closeAll();
        }
    }
}

}  // namespace
