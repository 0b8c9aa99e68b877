#include "forms/qt/look.h"

#include <QApplication>
#include <QLabel>

#include "forms/qt/controls.h"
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

// The faces our tables name are not on a Linux desktop; their nearest relatives
// that Debian ships stand in, chosen here once so that Qt never has to search.
static QString installedFace(std::string_view face)
{
    if (face == kVerdana)
        return QStringLiteral("DejaVu Sans");
    return QStringLiteral("Liberation Sans");
}

QFont fontOf(const Font& font, const Font& windowFont)
{
    const Font effective = effectiveFont(font, windowFont);
    QFont result(installedFace(effective.face));
    // Pixel sizes keep every text in its twips box whatever DPI the desktop
    // reports; high-density screens scale pixels as a whole.
    result.setPixelSize(pixelSize(effective.points));
    result.setWeight(font.weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    result.setUnderline(font.underline);
    return result;
}

// Scheme colours follow the desktop's palette, by the role that plays that part.
QColor colourOf(Colour colour)
{
    if (!isScheme(colour)) {
        const Rgb rgb = rgbOf(colour);
        return QColor(rgb.red, rgb.green, rgb.blue);
    }
    const QPalette palette = QApplication::palette();
    switch (schemeIndex(colour)) {
    case 4:
        return palette.color(QPalette::Window);
    case 5:
        return palette.color(QPalette::Base);
    case 8:
        return palette.color(QPalette::Text);
    case 10:
        return palette.color(QPalette::Mid);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 15:
    default:
        return palette.color(QPalette::Button);
    }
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

QColor readableText(const QColor& text, const QColor& background, const Font& font, const Font& windowFont)
{
    const auto rgb = [](const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; };
    const Rgb chosen = forms::readableText(rgb(text), rgb(background), font, windowFont);
    return QColor(chosen.red, chosen.green, chosen.blue);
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

void colourLabel(QLabel* label, const Control& c, const Font& windowFont)
{
    const QColor background = colourOf(c.back.value_or(kButtonFace));
    QColor text = colourOf(c.fore.value_or(kButtonText));
    // Nobody sees a covered label's text, so nothing needs to make it readable.
    if (!dynamic_cast<CoveredLabel*>(label))
        text = readableText(text, background, c.font, windowFont);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

}  // namespace forms
