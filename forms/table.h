#pragma once

// What a window is: its table of controls, with their kinds, places in twips,
// fonts and colours. The operations the windows call (forms.h) and the rules
// every backend draws by (rules.h) both stand on it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace forms {

enum class Kind { Label, TextBox, List, Button, Picture };
enum class Align { Default, Left, Right, Centre };
enum class Weight { Normal = 400, Bold = 700 };

inline constexpr std::string_view kSansSerif = "MS Sans Serif";
inline constexpr std::string_view kVerdana = "Verdana";

// An empty face or a size of 0 takes the window's font.
struct Font {
    double points = 0;
    Weight weight = Weight::Normal;
    bool underline = false;
    std::string_view face = {};
};

// 0x00BBGGRR, or with the top bit set an index into the desktop's colour scheme.
struct Colour {
    std::uint32_t value;
};

inline constexpr Colour scheme(std::uint32_t index)
{
    return {0x8000'0000u | index};
}

inline constexpr Colour kMenu = scheme(4);
inline constexpr Colour kWindowBackground = scheme(5);
inline constexpr Colour kWindowText = scheme(8);
inline constexpr Colour kActiveBorder = scheme(10);
inline constexpr Colour kButtonFace = scheme(15);
inline constexpr Colour kButtonText = scheme(18);

// Geometry in twips, 15 to a pixel at 96 dots per inch.
struct Twips {
    int left, top, width, height;
};

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view text = {};
    Twips rect;
    Font font = {};
    std::optional<Colour> back = {};
    std::optional<Colour> fore = {};
    Align align = Align::Default;
    int tab = 0;
    std::string_view picture = {};  // resource path of a picture box's picture

    // What a screen reader says. A field is named by the label that captions it;
    // a label that shows a value is named by that value and told by its description.
    std::string_view caption = {};  // name of the label that captions this control
    std::string_view spoken = {};   // a name where nothing shown gives one (pictures)
    std::string_view description = {};
    // A shown value the mouse can select and copy. It is one number: a
    // double-click selects all of it, where a word would end at its point or
    // a sign, and half of "7.37898465171192E-05" is another number.
    bool selectable = false;
    // The label that gives a selectable value's unit. A selection that runs
    // from the value over its unit takes both, as "295.159386068477 micro
    // meters per second".
    std::string_view unit = {};
    // A value a screen reader says each time a handler writes it, between the
    // texts of the controls named here, separated by blanks:
    // "Copper, Free Electron Density 8.47E+28".
    bool spokenWhenWritten = false;
    std::string_view saidBefore = {};
    std::string_view saidAfter = {};
    bool spokenAtOpen = false;  // read out, in reading order, when its window opens
};

// A window's arrangement where the screen is too narrow for its table, block
// by block in reading order. A block names the controls that keep their places
// relative to each other, so that a caption stays on the line of what it
// captions; a "|" between names marks where the block may wrap, where the
// screen is narrower still.
struct NarrowBlock {
    std::string_view controls;
    bool inViewWhenWritten = false;  // brought into sight as a handler writes it
};

enum class Placement { CentreScreen };

inline constexpr Font kWindowFont{8.25, Weight::Normal, false, kSansSerif};

// Every window of ours is a plain sizable window in the button-face colour,
// in the window font, opening centred on the screen, unless it says otherwise.
struct FormDefinition {
    std::string_view name;
    std::string_view caption;
    int clientWidth;  // twips
    int clientHeight;
    std::span<const Control> controls;
    std::span<const NarrowBlock> narrow = {};  // empty: read and reflowed line by line
    Placement placement = Placement::CentreScreen;
    Font font = kWindowFont;
    Colour background = kButtonFace;
};

// The place in a window's table of the control with that name; a name the
// table lacks is a fault of ours and ends the program, naming it.
std::size_t indexOf(const FormDefinition& definition, std::string_view name);

}  // namespace forms
