#include "ui/frm_about.h"

using namespace forms;

namespace {

constexpr Font kVerdanaBold{9, Weight::Bold, false, kVerdana};

// Topmost first.
constexpr Control kControls[] = {
    {.name = "Command1", .kind = Kind::Button, .text = "Close", .rect = {9060, 360, 1215, 495}, .font = {8.25}, .tab = 1},
    {.name = "Picture1", .kind = Kind::Picture, .rect = {3960, 480, 2655, 1575}, .tab = 0, .picture = ":/logo-wide.png", .spoken = "Quorvane logo"},
    {.name = "Label4", .kind = Kind::Label, .text = "Keldora", .rect = {1920, 2640, 6855, 495}, .font = {13.5, Weight::Bold}, .align = Align::Centre, .tab = 5, .spokenAtOpen = true},
    {.name = "Label3", .kind = Kind::Label, .text = "www.quorvane.example", .rect = {7080, 5220, 2895, 315}, .font = kVerdanaBold, .tab = 4, .spokenAtOpen = true},
    {.name = "Label2", .kind = Kind::Label, .text = "Quorvane 2026", .rect = {7080, 4680, 2235, 435}, .font = kVerdanaBold, .tab = 3, .spokenAtOpen = true},
    {.name = "Label1", .kind = Kind::Label, .text = "Made by", .rect = {7080, 4200, 1035, 315}, .font = {8.25}, .tab = 2, .spokenAtOpen = true},
};

// On a narrow screen, from the logo, where the focus opens, to the button.
constexpr NarrowBlock kNarrow[] = {
    {"Picture1"},
    {"Label4"},
    {"Label1 Label2 Label3"},
    {"Command1"},
};

constexpr FormDefinition kDefinition{
    .name = "frm_About",
    .caption = "About",
    .clientWidth = 10755,
    .clientHeight = 6600,
    // Centred on the screen: it has no owner window, and the screen's centre
    // is the main window's centre until the user moves it.
    .controls = kControls,
    .narrow = kNarrow,
};

}  // namespace

frm_About::frm_About() : Form(kDefinition)
{
    // The handler holds a bare pointer to the form, so it may run only while the form exists.
    Command1.onClick([this] { Command1_Click(); });
}

void frm_About::Command1_Click()
{
    Unload(*this);
}
