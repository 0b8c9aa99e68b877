#include "forms/rules.h"

#include <algorithm>
#include <cmath>

namespace forms {

Pixels pixels(const Twips& t)
{
    return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel, t.height / kTwipsPerPixel};
}

Font effectiveFont(const Font& font, const Font& windowFont)
{
    Font result = font;
    if (result.face.empty())
        result.face = windowFont.face;
    if (result.points <= 0)
        result.points = windowFont.points;
    return result;
}

int pixelSize(double points)
{
    return static_cast<int>(points * 96.0 / 72.0 + 0.5);
}

Rgb rgbOf(Colour fixed)
{
    return {static_cast<int>(fixed.value & 0xFF), static_cast<int>((fixed.value >> 8) & 0xFF),
            static_cast<int>((fixed.value >> 16) & 0xFF)};
}

namespace {

double relativeLuminance(const Rgb& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

bool contains(const Twips& outer, const Twips& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width && inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

double contrastRatio(const Rgb& a, const Rgb& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableText(const Rgb& text, const Rgb& background, const Font& font, const Font& windowFont)
{
    const double points = font.points > 0 ? font.points : windowFont.points;
    const bool large = points >= 18 || (points >= 14 && font.weight == Weight::Bold);
    if (contrastRatio(text, background) >= (large ? 3.0 : 4.5))
        return text;
    return contrastRatio(kBlack, background) >= contrastRatio(kWhite, background) ? kBlack : kWhite;
}

bool isCovered(const Control& label, std::span<const Control> controls)
{
    for (const Control& other : controls) {
        if (&other == &label)
            return std::any_of(&other + 1, controls.data() + controls.size(), [&](const Control& below) {
                return below.kind != Kind::Label && contains(below.rect, label.rect);
            });
        if (contains(other.rect, label.rect))
            return true;
    }
    return false;
}

}  // namespace forms
