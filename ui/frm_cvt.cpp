/*
 * Shows a fixed explanation of the charge velocity formula, v = i / (n e A), with a legend giving
 * the meaning and unit of each symbol. Everything on it is static text from the control table;
 * nothing is calculated or read from the main window. The single button brings the main window up
 * and then unloads this one.
 */
#include "ui/frm_cvt.h"

#include "ui/frm_chargevelocity.h"

using namespace forms;

namespace {

// The legend has five rows, for v, i, n, e and A, and each row uses three fonts: this one for the
// symbol, kName for the bold term beside it and kExplanation for the unit or meaning.
constexpr Font kSymbol{12, Weight::Bold};
// Also used for the value of e, which stands in the legend where the other rows have a name.
constexpr Font kName{9.75, Weight::Bold};
constexpr Font kExplanation{9.75};
// Used for "v", "=" and "neA". The numerator, Label5, spells out the same size and weight itself
// because it adds the underline, so a change here must be repeated there to keep the fraction
// even. As an example of the formula, i = 16, n = 1e29, e = 1.6e-19 and A = 1e-6 (one square
// millimeter) give neA = 16000 and v = 0.001 meters per second.
constexpr Font kFormula{24, Weight::Bold};

// Topmost first.
constexpr Control kControls[] = {
    {.name = "Command1", .kind = Kind::Button, .text = "Main page", .rect = {9060, 2160, 1215, 495}, .font = {8.25}, .tab = 13},
    {.name = "Picture1", .kind = Kind::Picture, .rect = {8400, 180, 2295, 1575}, .tab = 0, .picture = ":/logo.png", .spoken = "Quorvane logo"},
    {.name = "Label21", .kind = Kind::Label, .text = "A =", .rect = {5760, 3780, 855, 495}, .font = kSymbol, .align = Align::Centre, .tab = 22},
    {.name = "Label20", .kind = Kind::Label, .text = "Cross Section", .rect = {6660, 3780, 1155, 495}, .font = kName, .tab = 21},
    {.name = "Label19", .kind = Kind::Label, .text = "in Square Meters of the conductor", .rect = {7920, 3780, 2955, 495}, .font = kExplanation, .tab = 20},
    {.name = "Label18", .kind = Kind::Label, .text = "Charge of each electron in Coulombs", .rect = {2700, 5940, 2355, 495}, .font = kExplanation, .tab = 19},
    {.name = "Label17", .kind = Kind::Label, .text = "1.6 x 10 ^ -19", .rect = {1020, 5940, 1515, 495}, .font = kName, .tab = 18},
    {.name = "Label16", .kind = Kind::Label, .text = "e =", .rect = {60, 5880, 855, 495}, .font = kSymbol, .align = Align::Centre, .tab = 17},
    {.name = "Label15", .kind = Kind::Label, .text = "n =", .rect = {60, 5220, 855, 495}, .font = kSymbol, .align = Align::Centre, .tab = 16},
    {.name = "Label14", .kind = Kind::Label, .text = "i =", .rect = {60, 4440, 855, 495}, .font = kSymbol, .align = Align::Centre, .tab = 15},
    {.name = "Label13", .kind = Kind::Label, .text = "v =", .rect = {60, 3900, 855, 495}, .font = kSymbol, .align = Align::Centre, .tab = 14},
    {.name = "Label12", .kind = Kind::Label, .text = "Number  of free electrons in a Cubic Meter of the conductor material", .rect = {2340, 5220, 2955, 495}, .font = kExplanation, .tab = 12},
    {.name = "Label11", .kind = Kind::Label, .text = "in Amperes", .rect = {2280, 4500, 2475, 495}, .font = kExplanation, .tab = 11},
    {.name = "Label10", .kind = Kind::Label, .text = "in Meters per Second", .rect = {2280, 3900, 2055, 615}, .font = kExplanation, .tab = 10},
    {.name = "Label9", .kind = Kind::Label, .text = "electron density", .rect = {1020, 5220, 1155, 495}, .font = kName, .tab = 9},
    {.name = "Label8", .kind = Kind::Label, .text = "current", .rect = {1020, 4500, 1095, 495}, .font = kName, .tab = 8},
    {.name = "Label7", .kind = Kind::Label, .text = "velocity", .rect = {1080, 3900, 1095, 375}, .font = kName, .tab = 7},
    {.name = "Label6", .kind = Kind::Label, .text = "neA", .rect = {1560, 2880, 975, 495}, .font = kFormula, .tab = 6},
    // The underline of "i__" is the fraction bar.
    {.name = "Label5", .kind = Kind::Label, .text = "i__", .rect = {1560, 2280, 675, 495}, .font = {24, Weight::Bold, true}, .tab = 5},
    {.name = "Label4", .kind = Kind::Label, .text = "=", .rect = {840, 2460, 615, 495}, .font = kFormula, .tab = 4},
    {.name = "Label3", .kind = Kind::Label, .text = "v", .rect = {300, 2460, 375, 615}, .font = kFormula, .tab = 3},
    {.name = "Label2", .kind = Kind::Label, .text = "The Speed of an Electron  charge drifting in a conductor is called the Charge Velocity. It is a very low figure in the range of  a  fraction of a meter per second along a conductor.", .rect = {180, 900, 7395, 1035}, .font = {12}, .tab = 2},
    {.name = "Label1", .kind = Kind::Label, .text = "What is Charge Velocity", .rect = {240, 180, 6555, 555}, .font = {18, Weight::Bold}, .tab = 1, .spokenAtOpen = true},
};

// On a narrow screen, from the logo, where the focus opens, to the button:
// the formula whole, then each symbol on the line of its meaning, in the
// formula's order.
constexpr NarrowBlock kNarrow[] = {
    {"Picture1"},
    {"Label1"},
    {"Label2"},
    {"Label3 Label4 Label5 Label6"},
    {"Label13 Label7 | Label10"},
    {"Label14 Label8 | Label11"},
    {"Label15 Label9 | Label12"},
    {"Label16 Label17 | Label18"},
    {"Label21 Label20 | Label19"},
    {"Command1"},
};

// There is no room to spare on the right: Label19 starts at 7920 and is 2955 wide, which ends
// exactly at the client width of 10875. Widening it or moving it right would push it past the
// edge.
constexpr FormDefinition kDefinition{
    .name = "Frm_CVT",
    .caption = "Formula for Electron Charge Velocity of a Conductor",
    .clientWidth = 10875,
    .clientHeight = 6600,
    .controls = kControls,
    .narrow = kNarrow,
};

}  // namespace

// The button is the only control wired to code; the labels and the picture need nothing beyond the
// table.
Frm_CVT::Frm_CVT() : Form(kDefinition)
{
    Command1.onClick([this] { Command1_Click(); });
}

// Returns to the main window by type, so this form holds no pointer to the one that opened it.
void Frm_CVT::Command1_Click()
{
    // Main window first, so that a window stays open throughout.
    Show<Frm_ChargeVelocity>();
    // Last, since the handler runs on the very form being unloaded and must not use it afterwards.
    Unload(*this);
}
