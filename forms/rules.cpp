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

Colour fixedColour(const Rgb& rgb)
{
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

Rgb readableHighlight(const Rgb& highlight, const Rgb& text)
{
    const bool lightText = contrastRatio(text, kBlack) > contrastRatio(text, kWhite);
    const auto step = [lightText](int channel) {
        return lightText ? channel * 24 / 25 : channel + (255 - channel + 24) / 25;
    };
    Rgb shown = highlight;
    for (int steps = 0; steps < 100 && contrastRatio(shown, text) < 4.5; ++steps)
        shown = {step(shown.red), step(shown.green), step(shown.blue)};
    return shown;
}

LabelColours labelColours(const Control& label, const FormDefinition& form, const Scheme& scheme)
{
    const Colour background = label.back.value_or(kButtonFace);
    const Colour text = label.fore.value_or(kButtonText);
    if (isCovered(label, form.controls))
        return {text, background};
    const Rgb shown = rgbOf(text, scheme);
    const Rgb readable = readableText(shown, rgbOf(background, scheme), label.font, form.font);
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
        if (&other == &label)
            return std::any_of(&other + 1, controls.data() + controls.size(), [&](const Control& below) {
                return below.kind != Kind::Label && contains(below.rect, label.rect);
            });
        if (contains(other.rect, label.rect))
            return true;
    }
    return false;
}

bool isValueUnit(const Control& label, std::span<const Control> controls)
{
    return label.kind == Kind::Label && std::any_of(controls.begin(), controls.end(), [&](const Control& value) {
        return value.selectable && !value.unit.empty() && value.unit == label.name;
    });
}

namespace {

std::vector<std::string> words(std::string_view names)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < names.size()) {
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
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return controls[a].tab < controls[b].tab; });
    return order;
}

std::vector<std::vector<std::size_t>> readingLines(std::span<const Control> controls)
{
    // In pixels, as the windows are drawn: the page orders its elements by these.
    std::vector<Pixels> at;
    for (const Control& c : controls)
        at.push_back(pixels(c.rect));
    const auto shareLine = [&](std::size_t a, std::size_t b) {
        const int overlap = std::min(at[a].top + at[a].height, at[b].top + at[b].height) - std::max(at[a].top, at[b].top);
        return 2 * overlap >= std::max(at[a].height, at[b].height);
    };
    std::vector<std::size_t> byTop(controls.size());
    for (std::size_t i = 0; i < byTop.size(); ++i)
        byTop[i] = i;
    std::stable_sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(at[a].top, at[a].left) < std::pair(at[b].top, at[b].left);
    });
    std::vector<std::vector<std::size_t>> lines;
    for (const std::size_t index : byTop) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::vector<std::size_t>& l) {
            return std::any_of(l.begin(), l.end(), [&](std::size_t other) { return shareLine(other, index); });
        });
        if (line != lines.end())
            line->push_back(index);
        else
            lines.push_back({index});
    }
    for (std::vector<std::size_t>& line : lines)
        std::stable_sort(line.begin(), line.end(), [&](std::size_t a, std::size_t b) {
            return std::pair(at[a].left, at[a].top) < std::pair(at[b].left, at[b].top);
        });
    return lines;
}

std::vector<std::size_t> readingOrder(std::span<const Control> controls)
{
    std::vector<std::size_t> order;
    for (const std::vector<std::size_t>& line : readingLines(controls))
        order.insert(order.end(), line.begin(), line.end());
    return order;
}

std::string textsReadAtOpen(std::span<const Control> controls)
{
    std::string texts;
    for (const std::size_t i : readingOrder(controls)) {
        if (!controls[i].spokenAtOpen)
            continue;
        if (!texts.empty())
            texts.push_back(' ');
        texts.append(controls[i].text);
    }
    return texts;
}

Area messageBoxPlace(int width, int height, const std::optional<Area>& asking, const Area& screen)
{
    Area over = screen;
    if (asking) {
        const int left = std::max(asking->left, screen.left);
        const int top = std::max(asking->top, screen.top);
        const int right = std::min(asking->left + asking->width, screen.left + screen.width);
        const int bottom = std::min(asking->top + asking->height, screen.top + screen.height);
        if (right > left && bottom > top)
            over = {left, top, right - left, bottom - top};
    }
    // Half a pixel left over goes to the left and the top.
    const auto within = [](int start, int length, int from, int room) {
        return std::max(from, std::min(start, from + room - length));
    };
    return {within(over.left + (over.width - width) / 2, width, screen.left, screen.width),
            within(over.top + (over.height - height) / 2, height, screen.top, screen.height), width, height};
}

int lineSpacing(std::string_view face, int pixelSize)
{
    // Vertical metrics of the faces we lay out with, in font units of 2048 to the em.
    struct Metrics {
        int ascender, descender, lineGap;
    };
    const Metrics m = face == kVerdana ? Metrics{1901, 483, 0} : Metrics{1854, 434, 67};
    const auto px = [pixelSize](int units) { return static_cast<int>(std::lround(units * pixelSize / 2048.0)); };
    return px(m.ascender) + px(m.descender) + px(m.lineGap);
}

}  // namespace forms
