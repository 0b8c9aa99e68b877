// The desktop's look of a window's table, on Qt.
// - Implements: look.h, each rule taken from forms/rules.h; the desktop's
//   scheme read from the palette's roles.
// - Departs: a control that keeps the desktop's colours keeps the
//   application's palette, so that the style's cache is not filled afresh
//   for every window.

#include "forms/qt/look.h"

#include <QApplication>
#include <QLabel>

#include "forms/rules.h"

namespace forms {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect rectOf(const Twips& twips)
{
    const Pixels p = pixels(twips);
    return {p.left, p.top, p.width, p.height};
}

QFont fontOf(const Font& font, const Font& windowFont)
{
    const Font effective = effectiveFont(font, windowFont);
    QFont result(qs(installedFace(effective.face)));
    // Pixel sizes keep every text in its twips box whatever DPI the desktop
    // reports; high-density screens scale pixels as a whole.
    result.setPixelSize(pixelSize(effective.points));
    result.setWeight(font.weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    result.setUnderline(font.underline);
    return result;
}

namespace {

// The role of the desktop's palette that plays each part of the scheme.
QPalette::ColorRole roleOf(Colour scheme)
{
    switch (scheme.value) {
    case kMenu.value:
        return QPalette::Window;
    case kWindowBackground.value:
        return QPalette::Base;
    case kWindowText.value:
        return QPalette::Text;
    case kActiveBorder.value:
        return QPalette::Mid;
    case kButtonText.value:
        return QPalette::ButtonText;
    default:
        return QPalette::Button;
    }
}

Scheme desktopScheme()
{
    const QPalette palette = QApplication::palette();
    const auto rgb = [&](Colour colour) {
        const QColor c = palette.color(roleOf(colour));
        return Rgb{c.red(), c.green(), c.blue()};
    };
    return {rgb(kMenu), rgb(kWindowBackground), rgb(kWindowText), rgb(kActiveBorder), rgb(kButtonFace), rgb(kButtonText)};
}

}  // namespace

QColor colourOf(Colour colour)
{
    if (isScheme(colour))
        return QApplication::palette().color(roleOf(colour));
    const Rgb rgb = rgbOf(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QColor readableHighlight(const QPalette& palette)
{
    const auto rgb = [](const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; };
    const Rgb shown = forms::readableHighlight(rgb(palette.color(QPalette::Highlight)),
                                               rgb(palette.color(QPalette::HighlightedText)));
    return QColor(shown.red, shown.green, shown.blue);
}

Qt::Alignment alignmentOf(Align align, Align fallback)
{
    switch (align == Align::Default ? fallback : align) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Centre:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// A control that keeps the desktop's colours keeps the application palette
// too: the style caches what it draws under the palette, and one palette of
// our own per window would make every window drawn afresh fill that cache.
void setColours(QWidget* widget, const Control& c, QPalette::ColorRole back, QPalette::ColorRole fore)
{
    if (!c.back && !c.fore)
        return;
    QPalette palette = widget->palette();
    if (c.back)
        palette.setColor(back, colourOf(*c.back));
    if (c.fore)
        palette.setColor(fore, colourOf(*c.fore));
    widget->setPalette(palette);
}

void colourLabel(QLabel* label, const Control& c, const FormDefinition& form)
{
    const LabelColours colours = labelColours(c, form, desktopScheme());
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colourOf(colours.background));
    palette.setColor(QPalette::WindowText, colourOf(colours.text));
    label->setPalette(palette);
}

}  // namespace forms
