// Every text stays readable whatever colours the desktop gives: light, dark
// and high-contrast palettes, also when the palette changes while the windows
// are open.
#include "gui_support.h"

#include <algorithm>

#include <QImage>
#include <QStyle>

#include "forms/rules.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

using namespace gui;

namespace {

constexpr const char* kMain = "Frm_ChargeVelocity";

// The rules' own measure, which rules_test pins to the digit.
double contrast(const QColor& a, const QColor& b)
{
    return forms::contrastRatio({a.red(), a.green(), a.blue()}, {b.red(), b.green(), b.blue()});
}

QPalette filled(const QColor& background, const QColor& text, const QColor& base, const QColor& mid)
{
    QPalette palette(background);
    for (const auto role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, background);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Mid, mid);
    return palette;
}

struct Theme {
    const char* name;
    QPalette palette;
};

std::vector<Theme> themes()
{
    return {
        {"light", QApplication::style()->standardPalette()},
        // The colours of a common "darker" desktop scheme.
        {"dark", filled(QColor(0x42, 0x42, 0x45), Qt::white, QColor(0x3d, 0x3d, 0x3d), QColor(0x4a, 0x49, 0x47))},
        {"high contrast", filled(Qt::black, Qt::white, Qt::black, QColor(0x80, 0x80, 0x80))},
        // Grey text at 3.4:1: enough for large text, too little for the rest.
        {"grey", filled(QColor(0xef, 0xef, 0xef), QColor(0x80, 0x80, 0x80), Qt::white, QColor(0xa0, 0xa0, 0xa0))},
    };
}

// As the desktop does it: the windows hear of the change from the event loop.
void usePalette(const QPalette& palette)
{
    QApplication::setPalette(palette);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Every window open, every value and the banner showing.
void openEverything()
{
    forms::Show<Frm_ChargeVelocity>();
    type(kMain, "Txt_i", "0");
    type(kMain, "Txt_a", "1");
    pick(kMain, "Combo1", "Copper");
    click(kMain, "Command1");
    forms::Show<Frm_CVT>();
    forms::Show<frm_About>();
}

bool isLarge(const QLabel* label)
{
    const double points = label->font().pixelSize() * 72.0 / 96.0;
    return points >= 18 || (points >= 14 && label->font().bold());
}

// The pixel of the drawn label that stands out most from its background.
double drawnContrast(QLabel* label, QColor* background)
{
    const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *background = shot.pixelColor(0, shot.height() - 1);
    double best = 1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            best = std::max(best, contrast(shot.pixelColor(x, y), *background));
    return best;
}

class Themes : public WindowTest {
protected:
    void TearDown() override
    {
        WindowTest::TearDown();
        usePalette(QApplication::style()->standardPalette());
    }
};

TEST_F(Themes, EveryShownTextReachesItsContrast)
{
    openEverything();
    for (const Theme& theme : themes()) {
        // Set while the windows are open: they must follow.
        usePalette(theme.palette);
        for (forms::Window* form : openWindows()) {
            for (QLabel* label : form->findChildren<QLabel*>()) {
                if (label->text().isEmpty() || label->objectName() == "Label10")
                    continue;  // Label10 lies wholly under Lbl_z: its text is never on the screen
                SCOPED_TRACE(std::string(theme.name) + " " + form->objectName().toStdString() + "." +
                             label->objectName().toStdString());
                QColor background;
                const double reached = drawnContrast(label, &background);
                EXPECT_GE(reached, isLarge(label) ? 3.0 : 4.5) << "on " << background.name().toStdString();
            }
        }
    }
}

TEST_F(Themes, TheLightPaletteDrawsTheTableColours)
{
    openEverything();
    const QPalette light = QApplication::style()->standardPalette();
    usePalette(light);
    for (forms::Window* form : openWindows()) {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            SCOPED_TRACE(form->objectName().toStdString() + "." + label->objectName().toStdString());
            QColor expected = light.color(QPalette::ButtonText);
            if (form->objectName() == kMain && label->objectName() == "Lbl_e")
                expected = QColor(0, 0, 128);
            if (form->objectName() == kMain && label->objectName() == "Label10")
                expected = light.color(QPalette::Mid);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), expected);
        }
    }
}

TEST_F(Themes, SchemeColoursFollowAPaletteChange)
{
    openEverything();
    const std::vector<Theme> all = themes();
    // To each theme and back to light, so nothing keeps the colours it had.
    for (const Theme* theme : {&all[1], &all[2], &all[0]}) {
        SCOPED_TRACE(theme->name);
        usePalette(theme->palette);
        const QPalette& p = theme->palette;
        forms::Window* main = window(kMain);
        const QImage shot = main->grab().toImage();
        EXPECT_EQ(shot.pixelColor(2, main->height() - 2), p.color(QPalette::Button));  // the window itself
        EXPECT_EQ(child<QLabel>(kMain, "Lbl_q")->palette().color(QPalette::Window), p.color(QPalette::Window));
        EXPECT_EQ(child<QLabel>(kMain, "Label7")->palette().color(QPalette::Window), p.color(QPalette::Button));
        EXPECT_EQ(child<QLabel>(kMain, "Label7")->palette().color(QPalette::WindowText), p.color(QPalette::ButtonText));
        // The fixed light boxes keep their colour.
        EXPECT_EQ(child<QLabel>(kMain, "Lbl_v2")->palette().color(QPalette::Window), QColor(255, 255, 0));
    }
    EXPECT_EQ(child<QLabel>(kMain, "Lbl_e")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
}

}  // namespace

// The open list's highlighted entry: its text on it reaches 4.5:1 in every
// theme, and under a highlight that alone would not (Fusion's, under white);
// each time the list opens, under the theme in force then.
TEST_F(Themes, TheOpenListsHighlightReachesItsContrast)
{
    QPalette paleHighlight = QApplication::style()->standardPalette();
    paleHighlight.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    paleHighlight.setColor(QPalette::HighlightedText, Qt::white);
    // And one whose own highlight reads already, unlike the one in force
    // when the list was made.
    QPalette navyHighlight = paleHighlight;
    navyHighlight.setColor(QPalette::Highlight, QColor(0, 0, 0x80));
    std::vector<Theme> all = themes();
    all.push_back({"pale highlight", paleHighlight});
    all.push_back({"navy highlight", navyHighlight});
    forms::Show<Frm_ChargeVelocity>();
    auto* combo = child<QComboBox>(kMain, "Combo1");
    for (const Theme& theme : all) {
        SCOPED_TRACE(theme.name);
        usePalette(theme.palette);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        // The colours the view draws its current entry in.
        const QPalette drawn = view->palette();
        EXPECT_GE(contrast(drawn.color(QPalette::Highlight), drawn.color(QPalette::HighlightedText)), 4.5)
            << "highlight " << drawn.color(QPalette::Highlight).name().toStdString();
        // The theme in force, not the one the list was made under: a highlight
        // that reads already is the theme's own.
        const QColor own = QApplication::palette().color(QPalette::Highlight);
        if (contrast(own, QApplication::palette().color(QPalette::HighlightedText)) >= 4.5) {
            EXPECT_EQ(drawn.color(QPalette::Highlight), own) << "highlight " << own.name().toStdString();
        }
        combo->hidePopup();
    }
}
