/*
 * Turns a window's table of controls into values a backend can draw and speak: pixel places,
 * fonts, colours, stacking, tab order and spoken text. The functions keep no state and change none
 * of their input, so they may be called in whatever order suits the caller. Colours pass through a
 * scheme to channel values, then through the contrast rule, which a covered label skips. Orders
 * come back as positions in the table, so a caller can index its own parallel list of widgets with
 * them.
 */
#include "forms/rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace forms {

Pixels pixels(const Twips& t)
{
    return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel, t.height / kTwipsPerPixel};
}

Font effectiveFont(const Font& font, const Font& windowFont)
{
    Font result = font;
    // Face and size fall back separately; whatever else the font holds stays the control's own.
    if (result.face.empty())
        result.face = windowFont.face;
    if (result.points <= 0)
        result.points = windowFont.points;
    return result;
}

int pixelSize(double points)
{
    // Adding a half before the cast rounds to nearest for positive sizes: 8 points give 10.67 and
    // so 11 pixels, 10 points give 13.33 and so 13.
    return static_cast<int>(points * 96.0 / 72.0 + 0.5);
}

Rgb rgbOf(Colour fixed)
{
    // Red sits in the lowest byte, so 0x0000FF is pure red. A scheme colour must be resolved
    // through the scheme before it gets here.
    return {static_cast<int>(fixed.value & 0xFF), static_cast<int>((fixed.value >> 8) & 0xFF),
            static_cast<int>((fixed.value >> 16) & 0xFF)};
}

Colour fixedColour(const Rgb& rgb)
{
    // Channels must lie within 0 to 255, or one would spill into its neighbour's byte.
    return {static_cast<std::uint32_t>(rgb.red) | static_cast<std::uint32_t>(rgb.green) << 8 |
            static_cast<std::uint32_t>(rgb.blue) << 16};
}

Rgb rgbOf(Colour colour, const Scheme& scheme)
{
    if (!isScheme(colour))
        return rgbOf(colour);
    switch (colour.value) {
    case kMenu.value:
        return scheme.menu;
    case kWindowBackground.value:
        return scheme.window;
    case kWindowText.value:
        return scheme.windowText;
    case kActiveBorder.value:
        return scheme.activeBorder;
    case kButtonText.value:
        return scheme.buttonText;
    // A scheme colour without a case above is shown as the button face.
    default:
        return scheme.buttonFace;
    }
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
    // Shared edges count as inside, so a rectangle contains itself.
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width && inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

double contrastRatio(const Rgb& a, const Rgb& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The ratio is the same whichever colour comes first, from 1 for equal colours to 21 for black
    // on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableText(const Rgb& text, const Rgb& background, const Font& font, const Font& windowFont)
{
    const double points = font.points > 0 ? font.points : windowFont.points;
    // Bold 14 point text needs only 3:1, while bold 12 point text still needs 4.5:1.
    const bool large = points >= 18 || (points >= 14 && font.weight == Weight::Bold);
    if (contrastRatio(text, background) >= (large ? 3.0 : 4.5))
        return text;
    // The better of the two reaches about 4.58:1 even on the least favourable background, so it
    // meets either threshold.
    return contrastRatio(kBlack, background) >= contrastRatio(kWhite, background) ? kBlack : kWhite;
}

LabelColours labelColours(const Control& label, const FormDefinition& form, const Scheme& scheme)
{
    const Colour background = label.back.value_or(kButtonFace);
    const Colour text = label.fore.value_or(kButtonText);
    if (isCovered(label, form.controls))
        return {text, background};
    const Rgb shown = rgbOf(text, scheme);
    const Rgb readable = readableText(shown, rgbOf(background, scheme), label.font, form.font);
    // An unchanged colour is returned as it was given, so a scheme colour still follows the
    // palette; only a replacement becomes fixed.
    return {readable == shown ? text : fixedColour(readable), background};
}

std::string_view installedFace(std::string_view face)
{
    return face == kVerdana ? "DejaVu Sans" : "Liberation Sans";
}

std::string doubleSizePicture(std::string_view picture)
{
    const std::size_t slash = picture.rfind('/');
    const std::size_t dot = picture.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(picture) + "@2x";
    return std::string(picture.substr(0, dot)) + "@2x" + std::string(picture.substr(dot));
}

bool isCovered(const Control& label, std::span<const Control> controls)
{
    for (const Control& other : controls) {
        // The label is recognised by its address, so it must be an element of this span; a copy
        // would count as covered by its own entry. Earlier entries of any kind lie above it, later
        // ones only if they are not labels, as in bottomToTop.
        if (&other == &label)
            return std::any_of(&other + 1, controls.data() + controls.size(), [&](const Control& below) {
                return below.kind != Kind::Label && contains(below.rect, label.rect);
            });
        if (contains(other.rect, label.rect))
            return true;
    }
    return false;
}

namespace {

std::vector<std::string> words(std::string_view names)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < names.size()) {
        // Without the clamp, the last word's end would be npos, and adding one would wrap the
        // start back to zero.
        const std::size_t end = std::min(names.find(' ', start), names.size());
        if (end > start)
            result.emplace_back(names.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace

std::string spokenValue(const Control& control, std::string_view value,
                        const std::function<std::string(std::string_view name)>& shownText)
{
    const auto textsOf = [&](std::string_view names, std::string_view separator) {
        std::string joined;
        for (const std::string& name : words(names))
            if (const std::string text = shownText(name); !text.empty()) {
                if (!joined.empty())
                    joined.append(separator);
                joined.append(text);
            }
        return joined;
    };
    // With "Total" and "Net" shown before, the value "5" and "kg" after, this yields "Total, Net 5
    // kg".
    std::string said = textsOf(control.saidBefore, ", ");
    if (!said.empty())
        said.push_back(' ');
    said.append(value);
    if (const std::string after = textsOf(control.saidAfter, " "); !after.empty()) {
        said.push_back(' ');
        said.append(after);
    }
    return said;
}

std::vector<std::size_t> bottomToTop(std::span<const Control> controls)
{
    std::vector<std::size_t> order;
    // Labels go first and so lie under everything else; within each group the table runs
    // backwards, leaving earlier entries on top. Label, button, label, button gives 2, 0, 3, 1.
    for (const bool labels : {true, false})
        for (std::size_t i = controls.size(); i-- > 0;)
            if ((controls[i].kind == Kind::Label) == labels)
                order.push_back(i);
    return order;
}

std::vector<std::size_t> tabOrder(std::span<const Control> controls)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind != Kind::Label)
            order.push_back(i);
    // Controls with equal tab values keep their table order, which needs the stable sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return controls[a].tab < controls[b].tab; });
    return order;
}

std::string textsReadAtOpen(std::span<const Control> controls)
{
    std::vector<const Control*> read;
    for (const Control& c : controls)
        if (c.spokenAtOpen)
            read.push_back(&c);
    std::stable_sort(read.begin(), read.end(), [](const Control* a, const Control* b) {
        // Only exactly equal tops make a row read left to right.
        return std::pair(a->rect.top, a->rect.left) < std::pair(b->rect.top, b->rect.left);
    });
    std::string texts;
    for (const Control* c : read) {
        if (!texts.empty())
            texts.push_back(' ');
        texts.append(c->text);
    }
    return texts;
}

int lineSpacing(std::string_view face, int pixelSize)
{
    // Vertical metrics of the faces we lay out with, in font units of 2048 to the em.
    struct Metrics {
        int ascender, descender, lineGap;
    };
    const Metrics m = face == kVerdana ? Metrics{1901, 483, 0} : Metrics{1854, 434, 67};
    const auto px = [pixelSize](int units) { return static_cast<int>(std::lround(units * pixelSize / 2048.0)); };
    // Each metric is rounded by itself: at 11 pixels the second set gives 10 + 2 + 0 = 12, where
    // rounding the sum would give 13.
    return px(m.ascender) + px(m.descender) + px(m.lineGap);
}

}  // namespace forms
