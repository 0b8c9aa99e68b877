#include "forms/web/look.h"

namespace forms {

namespace {

// The desktop's light scheme, as the desktop's own screenshots show it, and a
// dark one; by scheme index (menu, window, window text, active border,
// button face, button text).
struct Scheme {
    Rgb menu, window, windowText, activeBorder, buttonFace, buttonText;
};
constexpr Scheme kLight{{0xEF, 0xEF, 0xEF}, {0xFF, 0xFF, 0xFF}, {0, 0, 0},
                        {0xB8, 0xB8, 0xB8}, {0xEF, 0xEF, 0xEF}, {0, 0, 0}};
constexpr Scheme kDark{{0x2B, 0x2B, 0x2B}, {0x1E, 0x1E, 0x1E}, {0xEE, 0xEE, 0xEE},
                       {0x5A, 0x5A, 0x5A}, {0x35, 0x35, 0x35}, {0xEE, 0xEE, 0xEE}};

bool dark = false;

Rgb schemeColour(int index)
{
    const Scheme& s = dark ? kDark : kLight;
    switch (index) {
    case 4:
        return s.menu;
    case 5:
        return s.window;
    case 8:
        return s.windowText;
    case 10:
        return s.activeBorder;
    case 18:
        return s.buttonText;
    case 15:
    default:
        return s.buttonFace;
    }
}

Rgb rgb(Colour colour)
{
    return isScheme(colour) ? schemeColour(schemeIndex(colour)) : rgbOf(colour);
}

}  // namespace

void setDarkScheme(bool isDark)
{
    dark = isDark;
}

std::string schemeColours()
{
    std::string colours = "{";
    for (int index : {4, 5, 8, 10, 15, 18}) {
        if (colours.size() > 1)
            colours.push_back(',');
        colours += "\"" + std::to_string(index) + "\":\"" + css(schemeColour(index)) + "\"";
    }
    colours += "}";
    return colours;
}

std::string css(const Rgb& c)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (int channel : {c.red, c.green, c.blue}) {
        text.push_back(kDigits[(channel >> 4) & 0xF]);
        text.push_back(kDigits[channel & 0xF]);
    }
    return text;
}

std::string cssOf(Colour colour)
{
    if (isScheme(colour))
        return "var(--scheme-" + std::to_string(schemeIndex(colour)) + ")";
    return css(rgbOf(colour));
}

std::pair<std::string, std::string> labelColours(const Control& c, const FormDefinition& form)
{
    const Rgb back = rgb(c.back.value_or(kButtonFace));
    Rgb fore = rgb(c.fore.value_or(kButtonText));
    // Nobody sees a covered label's text, so nothing needs to make it readable.
    if (!isCovered(c, form.controls))
        fore = readableText(fore, back, c.font, form.font);
    return {css(fore), css(back)};
}

std::string_view shippedFace(std::string_view face)
{
    return face == kVerdana ? "DejaVu Sans" : "Liberation Sans";
}

}  // namespace forms
