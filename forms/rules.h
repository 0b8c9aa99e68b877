#pragma once

// The rules every backend draws a window's table by, in one place, so that
// the desktop and the browser agree to the pixel and to the colour.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/table.h"

namespace forms {

inline constexpr int kTwipsPerPixel = 15;

struct Pixels {
    int left, top, width, height;
};

Pixels pixels(const Twips& twips);

// The font of a cell, its empty parts taken from the window's font.
Font effectiveFont(const Font& font, const Font& windowFont);

// Sizes are laid out for 96 dots per inch: 8.25 pt is 11 pixels.
int pixelSize(double points);

struct Rgb {
    int red, green, blue;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

// A fixed colour's value as red, green and blue; scheme colours have none.
Rgb rgbOf(Colour fixed);
Colour fixedColour(const Rgb& rgb);
inline bool isScheme(Colour colour) { return (colour.value & 0x8000'0000u) != 0; }
inline int schemeIndex(Colour colour) { return static_cast<int>(colour.value & 0xFF); }

// The desktop's colour scheme, as far as our windows use it.
struct Scheme {
    Rgb menu, window, windowText, activeBorder, buttonFace, buttonText;
};
inline constexpr Colour kSchemeColours[] = {kMenu, kWindowBackground, kWindowText,
                                            kActiveBorder, kButtonFace, kButtonText};
// Any colour as red, green and blue, a scheme colour as the scheme has it. An
// index our windows do not use takes the button face.
Rgb rgbOf(Colour colour, const Scheme& scheme);

// Contrast as the web's accessibility guidelines measure it, from 1:1 to 21:1.
double contrastRatio(const Rgb& a, const Rgb& b);

// A fixed colour meets a scheme colour on many labels: light boxes with the
// desktop's text colour, the navy banner on the desktop's window colour. Under
// a dark or high-contrast scheme such a pair can vanish; then the text takes
// black or white, whichever stands out more. Large text (18 pt, or 14 pt
// bold) needs 3:1, other text 4.5:1.
Rgb readableText(const Rgb& text, const Rgb& background, const Font& font, const Font& windowFont);

// The open list's highlight under its text: darkened under light text, or
// lightened under dark, a twenty-fifth of the way at a time, until the text
// on it reaches 4.5:1. Some styles' own (Fusion's) is lighter than that
// under white.
Rgb readableHighlight(const Rgb& highlight, const Rgb& text);

// A label's colours under a scheme: its own or the button face and text, the
// text black or white where it would not be readable. Nobody sees a covered
// label's text, so nothing makes that readable.
struct LabelColours {
    Colour text, background;
};
LabelColours labelColours(const Control& label, const FormDefinition& form, const Scheme& scheme);

// The faces our tables name are on no Linux desktop and in no browser; their
// nearest relatives that Debian ships stand in.
std::string_view installedFace(std::string_view face);

// The double-size version of a picture, for dense screens: "logo.png" has
// "logo@2x.png".
std::string doubleSizePicture(std::string_view picture);

// A label that lies wholly under a control stacked above it: every other
// control lies above the labels, and of two labels the earlier row does.
// Nobody sees it, so no screen reader presents it either.
bool isCovered(const Control& label, std::span<const Control> controls);

// A label that some selectable value of the window names as its unit.
bool isValueUnit(const Control& label, std::span<const Control> controls);

// What a screen reader says of a value just written: the texts of the controls
// named before the value, then the value, then those named after it, as
// "Copper, Free Electron Density 8.47E+28" or "73.7898465171192 micro meters
// per second". A control that shows nothing adds nothing.
std::string spokenValue(const Control& control, std::string_view value,
                        const std::function<std::string(std::string_view name)>& shownText);

// The window's controls from the bottom of the stack to its top: every
// control that is not a label lies above every label, and otherwise the
// table runs topmost first.
std::vector<std::size_t> bottomToTop(std::span<const Control> controls);

// The window's controls that take the focus, in the order Tab visits them.
std::vector<std::size_t> tabOrder(std::span<const Control> controls);

// The window's controls in reading order, line by line: lines from top to
// bottom, each line's controls from left to right. Two controls share a line
// where their heights on the screen overlap by half the taller one's at
// least: a caption set a little lower than its box joins it, while a logo or
// a banner as tall as several rows beside them joins none of them. The page
// orders its elements so, a screen reader on the desktop meets the controls
// so, and a window is read so as it opens.
std::vector<std::vector<std::size_t>> readingLines(std::span<const Control> controls);
std::vector<std::size_t> readingOrder(std::span<const Control> controls);

// A window with a narrow arrangement is read block by block, each block line
// by line, on every screen: what a reader meets is what a narrow screen
// shows, in the same order. Without one, line by line as above.
std::vector<std::vector<std::size_t>> readingBlocks(const FormDefinition& definition);
std::vector<std::size_t> readingOrder(const FormDefinition& definition);

// The texts a window is read by as it opens, in reading order, blank-separated.
std::string textsReadAtOpen(const FormDefinition& definition);

// The window on a screen too narrow for its table, or touched by a finger:
// block under block, each block drawn at one scale with its controls where
// the table puts them relative to each other. A block is scaled so that its
// text is 12 px and its targets 24 px at least, and no larger than that or
// the table's size; where it is wider than the room, it is scaled down as
// far as those floors allow, then wrapped at its marks, into as few rows as
// will fit, and past that between its controls. A label alone on its row
// fits any room: no wider than the room, it shows all its text, as tall as
// that takes.
inline constexpr int kNarrowText = 12;
inline constexpr int kNarrowTarget = 24;
inline constexpr int kNarrowGap = 8;  // between parts the table sets apart

struct NarrowPlace {
    std::size_t control;
    int left, top, width, height;  // pixels, from the row's top left
    int px, lineHeight;
    friend bool operator==(const NarrowPlace&, const NarrowPlace&) = default;
};
struct NarrowRow {
    int width, height;
    bool grows;  // its one label no wider than the room, and as tall as its text
    std::vector<NarrowPlace> places;
    friend bool operator==(const NarrowRow&, const NarrowRow&) = default;
};
// Each block's rows, for a room `width` pixels wide.
std::vector<std::vector<NarrowRow>> narrowArrangement(const FormDefinition& definition, int width);

// Each block's rows over every room from `widest` pixels down to `narrowest`:
// the rows that hold from a width up to the next step's, widest first; the
// last step holds down to nothing.
struct NarrowStep {
    int from;
    std::vector<NarrowRow> rows;
};
std::vector<std::vector<NarrowStep>> narrowSteps(const FormDefinition& definition, int narrowest, int widest);

// Where a message box stands on the screen: centred over the part of the
// window that asked for it that is on the screen (over the whole screen where
// no part is, or no window asked), and wholly on the screen, from its top
// left where it is larger. Frames included, in pixels.
struct Area {
    int left, top, width, height;
    friend bool operator==(const Area&, const Area&) = default;
};
Area messageBoxPlace(int width, int height, const std::optional<Area>& asking, const Area& screen);

// Line spacing in pixels of a face at a pixel size, as the desktop lays out
// lines: ascent, descent and line gap each rounded to whole pixels.
int lineSpacing(std::string_view face, int pixelSize);

}  // namespace forms
