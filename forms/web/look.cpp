// The page's look of a window's table.
// - Implements: look.h, each rule taken from forms/rules.h.
// - Departs: the light and dark schemes are fixed here, as no browser tells
//   the desktop's.

#include "forms/web/look.h"

namespace forms {

namespace {

// The page's stand-ins for the desktop's scheme, light and dark: the light one
// as the desktop's own screenshots show it.
constexpr Scheme kLight{{0xEF, 0xEF, 0xEF}, {0xFF, 0xFF, 0xFF}, {0, 0, 0},
                        {0xB8, 0xB8, 0xB8}, {0xEF, 0xEF, 0xEF}, {0, 0, 0}};
constexpr Scheme kDark{{0x2B, 0x2B, 0x2B}, {0x1E, 0x1E, 0x1E}, {0xEE, 0xEE, 0xEE},
                       {0x5A, 0x5A, 0x5A}, {0x35, 0x35, 0x35}, {0xEE, 0xEE, 0xEE}};
// The open list's highlight and its text, in either scheme, as a desktop's
// palette would have them.
constexpr Rgb kHighlight{0x2A, 0x7A, 0xB3};
constexpr Rgb kHighlightText = kWhite;

bool dark = false;

const Scheme& scheme()
{
    return dark ? kDark : kLight;
}

}  // namespace

void setDarkScheme(bool isDark)
{
    dark = isDark;
}

std::string schemeColours()
{
    std::string colours = "{";
    for (const Colour colour : kSchemeColours) {
        if (colours.size() > 1)
            colours.push_back(',');
        colours += "\"" + std::to_string(schemeIndex(colour)) + "\":\"" + css(rgbOf(colour, scheme())) + "\"";
    }
    colours += ",\"highlight\":\"" + css(readableHighlight(kHighlight, kHighlightText)) + "\",\"highlight-text\":\"" +
               css(kHighlightText) + "\"}";
    return colours;
}

std::string css(const Rgb& c)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (int channel : {c.red, c.green, c.blue}) {
        // High four bits first: 0xB8 gives b8, and 0 still gives two digits.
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

std::pair<std::string, std::string> labelCss(const Control& label, const FormDefinition& form)
{
    const LabelColours colours = labelColours(label, form, scheme());
    return {css(rgbOf(colours.text, scheme())), css(rgbOf(colours.background, scheme()))};
}

}  // namespace forms
