/*
 * Turns a current, a cross section and a chosen material into a charge velocity. The material list
 * must be filled first; a pick then writes that material's electron density to a label, and Solve
 * passes this label's text, the two inputs and the material name to solve() and spreads the
 * outcome over the result labels. State between clicks lives in the controls' text, which the
 * handlers read back and overwrite. The remaining buttons clear the form, open the formula and
 * About windows, or unload this one.
 */
#include "ui/frm_chargevelocity.h"

#include "core/materials.h"
#include "core/numeric_text.h"
#include "core/solve.h"
#include "ui/frm_about.h"
#include "ui/frm_cvt.h"

using namespace forms;
using namespace keldora;

namespace {

// Read as 0x00BBGGRR, red in the lowest byte, the values match their names: 0x00FFFF80 is full
// blue and green with half red. A value written as RRGGBB would come out with red and blue
// swapped.
constexpr Colour kLightCyan{0x00FFFF80};
constexpr Colour kYellow{0x0000FFFF};
constexpr Colour kPaleYellow{0x00C0FFFF};
constexpr Colour kPaleGreen{0x00C0FFC0};
constexpr Colour kNavy{0x00800000};

constexpr Font kSmall{8.25};
constexpr Font kSmallBold{8.25, Weight::Bold};
constexpr Font kMedium{9.75};
constexpr Font kMediumBold{9.75, Weight::Bold};

// Topmost first.
constexpr Control kControls[] = {
    {.name = "Combo1", .kind = Kind::List, .rect = {2400, 2160, 1215, 315}, .font = kSmall, .tab = 2, .caption = "Label3"},
    {.name = "Command5", .kind = Kind::Button, .text = "Exit", .rect = {9060, 4980, 1215, 495}, .font = kSmallBold, .tab = 8},
    {.name = "Command4", .kind = Kind::Button, .text = "Formula", .rect = {9060, 4080, 1215, 495}, .font = kSmallBold, .tab = 5},
    {.name = "Command3", .kind = Kind::Button, .text = "About", .rect = {6840, 180, 1215, 495}, .font = kSmallBold, .tab = 6},
    {.name = "Picture1", .kind = Kind::Picture, .rect = {8460, 180, 2235, 1575}, .tab = 16, .picture = ":/logo.png", .spoken = "Quorvane logo"},
    {.name = "Command2", .kind = Kind::Button, .text = "Reset", .rect = {9060, 3180, 1215, 495}, .font = kSmallBold, .tab = 4},
    {.name = "Txt_a", .kind = Kind::TextBox, .rect = {2340, 1440, 1215, 495}, .font = kMedium, .tab = 1, .caption = "Label2", .description = "Sq.mm"},
    {.name = "Txt_i", .kind = Kind::TextBox, .rect = {2340, 780, 1215, 495}, .font = kMedium, .tab = 0, .caption = "Label1", .description = "Amps"},
    {.name = "Command1", .kind = Kind::Button, .text = "Solve", .rect = {9060, 2280, 1215, 495}, .font = kSmallBold, .tab = 3},
    {.name = "Lbl_e", .kind = Kind::Label, .rect = {5880, 4260, 2835, 1335}, .font = {18, Weight::Bold}, .fore = kNavy, .align = Align::Centre, .tab = 27, .spokenWhenWritten = true},
    {.name = "Lbl_y", .kind = Kind::Label, .rect = {780, 3480, 1215, 495}, .font = {12, Weight::Bold}, .align = Align::Centre, .tab = 26},
    {.name = "Lbl_8", .kind = Kind::Label, .text = "Free Electron Density", .rect = {5160, 2160, 1875, 495}, .font = kSmallBold, .tab = 25},
    {.name = "Label3", .kind = Kind::Label, .text = "Select Material", .rect = {480, 2280, 1755, 495}, .font = kSmallBold, .align = Align::Right, .tab = 24},
    {.name = "Lbl_z", .kind = Kind::Label, .rect = {3720, 2160, 1275, 495}, .font = kSmallBold, .back = kLightCyan, .align = Align::Right, .tab = 23, .selectable = true, .spokenWhenWritten = true, .saidBefore = "Combo1 Lbl_8"},
    {.name = "Label10", .kind = Kind::Label, .rect = {3780, 2160, 375, 495}, .font = kSmallBold, .fore = kActiveBorder, .align = Align::Right, .tab = 22},
    {.name = "Label6", .kind = Kind::Label, .text = "micro meters per second", .rect = {5520, 3540, 1815, 495}, .font = kMediumBold, .tab = 21},
    {.name = "Lbl_v2", .kind = Kind::Label, .rect = {2100, 3420, 3135, 495}, .font = kMediumBold, .back = kYellow, .align = Align::Centre, .tab = 20, .selectable = true, .unit = "Label6", .spokenWhenWritten = true, .saidAfter = "Label6"},
    {.name = "Label7", .kind = Kind::Label, .text = "Electron Charge Velocity", .rect = {600, 120, 7155, 495}, .font = {18, Weight::Bold}, .tab = 19},
    {.name = "Label5", .kind = Kind::Label, .text = "Sq.mm", .rect = {3660, 1620, 615, 495}, .font = kSmallBold, .tab = 18},
    {.name = "Label4", .kind = Kind::Label, .text = "Amps", .rect = {3660, 960, 555, 495}, .font = kSmallBold, .tab = 17},
    {.name = "Lbl_s", .kind = Kind::Label, .text = "*  Velocity Values given in meters/sec and micro meters/sec for easy understanding.", .rect = {480, 4200, 4695, 495}, .font = kMediumBold, .back = kYellow, .align = Align::Centre, .tab = 15},
    {.name = "Lbl_r", .kind = Kind::Label, .text = "*  Negative Values appearing after E means the Velocity  value to be divided that times by 10. Positive Values after E means the Velocity  value to be multiplied that times by 10", .rect = {480, 4920, 5055, 1215}, .font = kMediumBold, .back = kPaleYellow, .align = Align::Centre, .tab = 14},
    {.name = "Lbl_q", .kind = Kind::Label, .text = "meters per second", .rect = {5520, 2820, 1275, 495}, .font = kMediumBold, .back = kMenu, .tab = 13},
    {.name = "Lbl_p", .kind = Kind::Label, .text = "*  Use  Tab  key to  navigate", .rect = {5940, 6120, 4695, 255}, .font = kMediumBold, .back = kPaleGreen, .align = Align::Centre, .tab = 12},
    {.name = "Lbl_n", .kind = Kind::Label, .text = "Velocity", .rect = {240, 2820, 1695, 495}, .font = kMediumBold, .back = kMenu, .align = Align::Right, .tab = 11},
    {.name = "Lbl_v", .kind = Kind::Label, .rect = {2100, 2820, 3135, 495}, .font = kMediumBold, .back = kPaleYellow, .align = Align::Centre, .tab = 10, .selectable = true, .unit = "Lbl_q", .spokenWhenWritten = true, .saidAfter = "Lbl_q"},
    {.name = "Label2", .kind = Kind::Label, .text = "Cross Section", .rect = {1020, 1560, 1215, 495}, .font = kSmallBold, .align = Align::Right, .tab = 9},
    {.name = "Label1", .kind = Kind::Label, .text = "Current", .rect = {1080, 900, 1215, 495}, .font = kSmallBold, .align = Align::Right, .tab = 7},
};

// On a narrow screen, in reading order: a caption on the line of what it
// captions, each unit after its value, Solve right after the inputs, both
// results kept in sight as Solve writes them.
constexpr NarrowBlock kNarrow[] = {
    {"Label7"},
    {"Label1 Txt_i Label4"},
    {"Label2 Txt_a Label5"},
    {"Label3 Combo1 | Lbl_z Label10 Lbl_8"},
    {"Command1"},
    {"Lbl_n | Lbl_v Lbl_q", true},
    {"Lbl_y | Lbl_v2 Label6", true},
    {"Lbl_e"},
    {"Lbl_s"},
    {"Lbl_r"},
    {"Command2 | Command4 | Command3 | Command5"},
    {"Lbl_p"},
    {"Picture1"},
};

// Control rectangles are left, top, width and height in the same units as this client area. The
// furthest right edge is Picture1's, 8460 + 2235 = 10695, and the lowest is Lbl_p's, 6120 + 255 =
// 6375, so both fit with a small margin.
constexpr FormDefinition kDefinition{
    .name = "Frm_ChargeVelocity",
    .caption = "Quorvane's  Keldora  for Conductor  Material",
    .clientWidth = 10875,
    .clientHeight = 6600,
    .controls = kControls,
    .narrow = kNarrow,
};

}  // namespace

// Each handler captures this, so it is valid only as long as this form object stays alive at the
// same address.
Frm_ChargeVelocity::Frm_ChargeVelocity() : Form(kDefinition)
{
    Combo1.onClick([this] { Combo1_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    Command3.onClick([this] { Command3_Click(); });
    Command4.onClick([this] { Command4_Click(); });
    Command5.onClick([this] { Command5_Click(); });
}

// Fills the list with names the user sees and attaches to each the code that Combo1_Click needs.
// It picks no entry itself, so the density waits for a pick or for Reset.
void Frm_ChargeVelocity::Form_Load()
{
    for (const ConductorMaterial& material : conductorMaterials()) {
        Combo1.AddItem(material.name);
        // NewIndex refers to the entry just added, so it has to be read before the next AddItem,
        // or the code would land on another material.
        Combo1.setItemData(Combo1.NewIndex(), material.code);
    }
}

// Goes from list index to material code to density, and leaves the density in Lbl_z as text for
// Solve to read. If the code does not parse or has no density, Lbl_z keeps its text.
void Frm_ChargeVelocity::Combo1_Click()
{
    if (Combo1.ListIndex() < 0)
        return;  // a pick always selects an entry; nothing to show otherwise
    // Label10 shares its place with Lbl_z and comes later in the topmost-first table, so at full
    // width the code lies behind the density.
    Label10.setCaption(textOfInteger(Combo1.ItemData(Combo1.ListIndex())));
    // The density follows the code label's text, read back as a number.
    if (const auto code = numberOfText(Label10.Caption()))
        if (const auto density = densityOfCode(*code))
            Lbl_z.setCaption(textOfNumber(*density));
}

// Calculates once, then shows the messages before touching any label, so the previous results stay
// in place while messages are reported.
void Frm_ChargeVelocity::Command1_Click()
{
    // All four values go in as text and by position, so swapping two could compile unnoticed. The
    // density is the displayed text, so any rounding in it carries into the result.
    const SolveOutcome outcome = solve({Txt_i.Text(), Txt_a.Text(), Combo1.Text(), Lbl_z.Caption()});
    for (const std::string& message : outcome.messages)
        MsgBox(message);
    // No banner text means the old banner stays; it does not mean an empty banner.
    if (outcome.bannerText)
        Lbl_e.setCaption(*outcome.bannerText);
    // Written on every Solve, even when the text is empty, and so is the connector text below.
    Lbl_v.setCaption(outcome.velocityText);
    // The same speed in micrometers per second, a million times the figure above: 0.0005 meters
    // per second is 500 here. Without a value the label is left alone.
    if (outcome.microVelocityText)
        Lbl_v2.setCaption(*outcome.microVelocityText);
    Lbl_y.setCaption(outcome.connectorText);
}

// Empties the inputs and results, then picks copper. The pick comes last because it refills Lbl_z
// through Combo1_Click; clearing Lbl_z afterwards would leave Solve without a density.
void Frm_ChargeVelocity::Command2_Click()
{
    Txt_a.setText("");
    Txt_i.setText("");
    Lbl_z.setCaption("");
    Lbl_v.setCaption("");
    Lbl_v2.setCaption("");
    Lbl_y.setCaption("");
    Lbl_e.setCaption("");
    // Reported as a pick, so the density of copper shows again.
    Combo1.setText("Copper");
}

void Frm_ChargeVelocity::Command3_Click()
{
    Show<frm_About>();
}

// This window is not unloaded here, so its inputs and results are not cleared by a visit to the
// formula.
void Frm_ChargeVelocity::Command4_Click()
{
    Show<Frm_CVT>();
}

void Frm_ChargeVelocity::Command5_Click()
{
    // Kept as the last statement, so no member is used once the form has been unloaded.
    Unload(*this);
}
