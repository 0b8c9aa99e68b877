#pragma once

// The forms layer: what our three windows need from a toolkit, under the
// names their handlers use (Show, Unload, Caption, Text, AddItem, NewIndex,
// ItemData, ListIndex, MsgBox). A window is a table of controls. Nothing here
// names a toolkit: each backend (forms/qt for the desktop, forms/web for the
// browser) makes the table's controls and carries out these operations.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace forms {

// --- how a window is described --------------------------------------------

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
    bool selectable = false;  // a shown value the mouse can select and copy
    // A value a screen reader says each time a handler writes it, between the
    // texts of the controls named here, separated by blanks:
    // "Copper, Free Electron Density 8.47E+28".
    bool spokenWhenWritten = false;
    std::string_view saidBefore = {};
    std::string_view saidAfter = {};
    bool spokenAtOpen = false;  // read out, in reading order, when its window opens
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
    Placement placement = Placement::CentreScreen;
    Font font = kWindowFont;
    Colour background = kButtonFace;
};

// The place in a window's table of the control with that name; a name the
// table lacks is a fault of ours and ends the program, naming it.
std::size_t indexOf(const FormDefinition& definition, std::string_view name);

// --- windows --------------------------------------------------------------

class Window;  // a form's window on the screen, as a backend makes it

// One window of ours, built from its definition: it has a window on the screen
// and controls from load until it is closed, by Unload or from its title bar.
// A closed form keeps nothing.
class Form {
public:
    explicit Form(const FormDefinition& definition);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    bool isLoaded() const { return loaded_ && window_; }
    const FormDefinition& definition() const { return definition_; }
    // The row of a control of this window's table, and its place in the
    // table, by the control's name; a name the table lacks ends the program.
    const Control& row(std::string_view name) const;
    std::size_t indexOf(std::string_view name) const;
    // Null once the window is closed.
    Window* window() const { return window_; }

    // Load and make visible; called by Show only.
    void load();
    // Bring the open window to the front.
    void raise();

protected:
    virtual void Form_Load() {}

private:
    friend class Window;
    const FormDefinition& definition_;
    Window* window_ = nullptr;
    bool loaded_ = false;
};

// What each backend does for a form's window; the forms layer asks nothing
// else of it.
namespace backend {
Window* make(Form& form);      // the window with every control, not yet shown
void show(Window& window);     // once the load handler has filled it
void raise(Window& window);    // to the front, as the active window
void close(Window& window);    // as Unload: the window goes, its form is closed
void release(Window& window);  // the form itself goes, and its window with it
}  // namespace backend

// Opens the window of kind W, loading it if it is closed, or brings the open
// one to the front. At most one window of each kind exists.
template <class W>
W& Show()
{
    // Kept to the end of the process on purpose: a closed instance holds
    // nothing, and the toolkit is gone before statics would be destroyed.
    static std::unique_ptr<W>& slot = *new std::unique_ptr<W>;
    if (!slot || !slot->isLoaded()) {
        slot.reset();  // the closed instance goes before a new one loads
        slot = std::make_unique<W>();
        slot->load();
    } else {
        slot->raise();
    }
    return *slot;
}

// Closes a window; the program ends once no window is open.
void Unload(Form& window);

// The program's title, which every message box bears; each program's start-up
// names it before the first window opens.
void setApplicationTitle(std::string_view title);
const std::string& applicationTitle();

// A modal message box titled with the application title, with one OK button.
void MsgBox(std::string_view prompt);

// --- controls -------------------------------------------------------------
// Each names one control of its form's table; what it does goes through the
// backend to the control on the screen.

class Label {
public:
    Label(Form& form, std::string_view name);
    std::string Caption() const;
    void setCaption(std::string_view caption);

private:
    Form& form_;
    std::size_t index_;
};

class TextBox {
public:
    TextBox(Form& form, std::string_view name);
    std::string Text() const;
    void setText(std::string_view text);

private:
    Form& form_;
    std::size_t index_;
};

// A drop-down list that cannot be typed into; its click is a pick of an entry.
class List {
public:
    List(Form& form, std::string_view name);
    void AddItem(std::string_view text);
    int NewIndex() const { return newIndex_; }
    std::int32_t ItemData(int index) const;
    void setItemData(int index, std::int32_t data);
    int ListIndex() const;
    std::string Text() const;
    // Selects the entry with that text, and reports it as a pick.
    void setText(std::string_view text);
    void onClick(std::function<void()> handler);

private:
    Form& form_;
    std::size_t index_;
    int newIndex_ = -1;
    std::function<void()> click_;
};

class Button {
public:
    Button(Form& form, std::string_view name);
    void onClick(std::function<void()> handler);

private:
    Form& form_;
    std::size_t index_;
};

}  // namespace forms
