// The rules every backend draws a window's table by, on small tables of our
// own and on rows of the real windows, each against values worked out by hand.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "forms/forms.h"
#include "forms/list_keys.h"
#include "forms/rules.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

namespace forms {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Rgb
// itself. Failed colour comparisons and the traces built with PrintToString further down then show
// {0, 0, 128} and not raw bytes.
void PrintTo(const Rgb& c, std::ostream* out)
{
    *out << "{" << c.red << ", " << c.green << ", " << c.blue << "}";
}

}  // namespace forms

using namespace forms;

namespace {

// Gives the table's own row and not a copy, so a label handed to isCovered is an element of the
// very table it is checked against. The index is used without a bounds check here: ask for names
// the form has. The reference is good for as long as the form's table.
const Control& named(const FormDefinition& form, std::string_view name)
{
    return form.controls[indexOf(form, name)];
}

// Turns row numbers into names, so that a failed order reads as names. The numbers must come from
// the same controls, as they are used unchecked, and the views point into the table's own strings.
std::vector<std::string_view> namesOf(std::span<const Control> controls, const std::vector<std::size_t>& order)
{
    std::vector<std::string_view> names;
    for (const std::size_t i : order)
        names.push_back(controls[i].name);
    return names;
}

// --- stacking --------------------------------------------------------------

constexpr Control kLabelsOnly[] = {
    {.name = "L1", .kind = Kind::Label, .rect = {}},
    {.name = "L2", .kind = Kind::Label, .rect = {}},
    {.name = "L3", .kind = Kind::Label, .rect = {}},
};
constexpr Control kOthersOnly[] = {
    {.name = "B", .kind = Kind::Button, .rect = {}},
    {.name = "T", .kind = Kind::TextBox, .rect = {}},
};
// Labels and other controls alternate here, so that simply reversing the rows, which is enough for
// the two tables above, gives a wrong answer: C P L2 T L1 B instead of L2 L1 C P T B.
constexpr Control kMixed[] = {
    {.name = "B", .kind = Kind::Button, .rect = {}},
    {.name = "L1", .kind = Kind::Label, .rect = {}},
    {.name = "T", .kind = Kind::TextBox, .rect = {}},
    {.name = "L2", .kind = Kind::Label, .rect = {}},
    {.name = "P", .kind = Kind::Picture, .rect = {}},
    {.name = "C", .kind = Kind::List, .rect = {}},
};

// The order comes out in two runs, bottom to top: first the labels from the last row to the first,
// then the other controls, again from the last row to the first. An empty table must give an empty
// order.
TEST(Stacking, LabelsLieBelowEveryOtherControlAndEarlierRowsLieHigher)
{
    const struct {
        std::span<const Control> controls;
        std::vector<std::string_view> bottomToTop;
    } cases[] = {
        {{}, {}},
        {kLabelsOnly, {"L3", "L2", "L1"}},
        {kOthersOnly, {"T", "B"}},
        {kMixed, {"L2", "L1", "C", "P", "T", "B"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(c.controls, bottomToTop(c.controls)), c.bottomToTop);
}

// Topmost first; the button lies above every label wherever its row stands.
constexpr Control kStack[] = {
    {.name = "Top", .kind = Kind::Label, .rect = {0, 0, 1000, 1000}},
    {.name = "UnderTop", .kind = Kind::Label, .rect = {100, 100, 500, 500}},
    {.name = "Partly", .kind = Kind::Label, .rect = {1800, 0, 600, 300}},
    {.name = "UnderButton", .kind = Kind::Label, .rect = {2100, 100, 300, 300}},
    {.name = "OverLater", .kind = Kind::Label, .rect = {100, 2100, 300, 300}},
    {.name = "Button", .kind = Kind::Button, .rect = {2000, 0, 1000, 1000}},
    {.name = "Later", .kind = Kind::Label, .rect = {0, 2000, 1000, 1000}},
    {.name = "SameAsButton", .kind = Kind::Label, .rect = {2000, 0, 1000, 1000}},
    {.name = "OneTwipWider", .kind = Kind::Label, .rect = {2000, 0, 1001, 1000}},
};
constexpr FormDefinition kStackForm{.name = "Stack", .caption = "", .clientWidth = 3000, .clientHeight = 3000,
                                    .controls = kStack};

// Covering needs both the stacking order and the whole rectangle. Partly runs from 1800 to 2400
// while the button starts at 2000, so 200 twips stay in sight. OneTwipWider ends at 3001 against
// the button's 3000. OverLater lies wholly inside Later's rectangle, but Later has the later row
// and so lies beneath it.
TEST(Covering, ALabelIsCoveredOnlyWhollyUnderAControlAboveIt)
{
    const struct {
        std::string_view label;
        bool covered;
    } cases[] = {
        {"Top", false},
        {"UnderTop", true},       // under an earlier label
        {"Partly", false},        // sticks out from under the button
        {"UnderButton", true},    // under a button of a later row
        {"OverLater", false},     // the later label that holds it lies below it
        {"Later", false},
        {"SameAsButton", true},   // edges that meet still cover
        {"OneTwipWider", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isCovered(named(kStackForm, c.label), kStackForm.controls), c.covered) << c.label;
}

// Asks about labels alone and keeps the order of the table's rows, so an expected list has to name
// its labels in that order too.
std::vector<std::string_view> coveredLabels(const FormDefinition& form)
{
    std::vector<std::string_view> names;
    for (const Control& c : form.controls)
        if (c.kind == Kind::Label && isCovered(c, form.controls))
            names.push_back(c.name);
    return names;
}

TEST(Covering, OfTheWindowsLabelsOnlyTheMaterialCodeIsCovered)
{
    const Frm_ChargeVelocity main;
    const Frm_CVT formula;
    const frm_About about;
    // The main window's Label7 runs under the About button and the formula
    // window's Label10 under Label11, each only in part.
    const struct {
        // Refers to the windows above, which must outlive the table of cases.
        const Form& window;
        std::vector<std::string_view> covered;
    } cases[] = {
        {main, {"Label10"}},
        {formula, {}},
        {about, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coveredLabels(c.window.definition()), c.covered) << c.window.definition().name;
}

// --- what a screen reader says ----------------------------------------------

std::string shownText(std::string_view name)
{
    // Blank is listed with an empty text on purpose: a control that shows nothing is a case of its
    // own, while a name missing from this map is a failure.
    static const std::map<std::string_view, std::string> shown = {
        {"Combo1", "Copper"},
        {"Lbl_8", "Free Electron Density"},
        {"Label6", "micro meters per second"},
        {"Lbl_q", "meters per second"},
        {"Blank", ""},
    };
    const auto found = shown.find(name);
    if (found == shown.end()) {
        // An ASSERT cannot stand here, since it returns without a value and this function returns
        // a string. The failure is recorded and the empty text lets the sentence be finished, so
        // the comparison prints as well.
        ADD_FAILURE() << "asked for the text of " << name;
        return {};
    }
    return found->second;
}

// The names before and after the value are lists parted by spaces, and extra spaces count for
// nothing. Texts before the value are joined by a comma and a space, the last of them and the
// value by a space alone, and texts after it by spaces: Copper, Free Electron Density 5 micro
// meters per second.
TEST(Speech, AValueIsSaidBetweenTheTextsOfTheControlsItNames)
{
    const struct {
        std::string_view before, after, value, said;
    } cases[] = {
        {"", "", "8.47E+28", "8.47E+28"},
        {"Combo1 Lbl_8", "", "8.47E+28", "Copper, Free Electron Density 8.47E+28"},
        {"", "Label6", "73.7898465171192", "73.7898465171192 micro meters per second"},
        {"Combo1", "Label6 Lbl_q", "1", "Copper 1 micro meters per second meters per second"},
        // A control that shows nothing adds neither its text nor a separator.
        {"Blank Lbl_8", "", "8.47E+28", "Free Electron Density 8.47E+28"},
        {"Combo1 Blank Lbl_8", "", "8.47E+28", "Copper, Free Electron Density 8.47E+28"},
        {"Blank", "Blank", "0", "0"},
        {"  Combo1   Lbl_8 ", " Label6 ", "5", "Copper, Free Electron Density 5 micro meters per second"},
    };
    for (const auto& c : cases) {
        // The row has no text of its own: the value is handed over separately, as it would be once
        // a calculation has filled the label.
        const Control control{.name = "Value", .kind = Kind::Label, .rect = {}, .saidBefore = c.before, .saidAfter = c.after};
        EXPECT_EQ(spokenValue(control, c.value, shownText), c.said) << "[" << c.before << "] [" << c.after << "]";
    }
}

// Here the names come from the real window's rows, so renaming a control there without changing
// the rows that mention it shows up in this test.
TEST(Speech, TheMainWindowsValuesAreSaidWithWhatTheyMean)
{
    const Frm_ChargeVelocity main;
    const FormDefinition& form = main.definition();
    // The labels' own texts, and Copper picked.
    const auto shown = [&](std::string_view name) {
        // The combo box's text depends on what is picked, which the table cannot tell, so it is
        // supplied here. Any other name is looked up in the table, unchecked.
        return name == "Combo1" ? std::string("Copper") : std::string(named(form, name).text);
    };
    // Lbl_e holds a message and not a quantity, so it must be said with nothing before or after
    // it.
    const struct {
        std::string_view label, value, said;
    } cases[] = {
        {"Lbl_z", "8.47E+28", "Copper, Free Electron Density 8.47E+28"},
        {"Lbl_v", "7.37898465171192E-05", "7.37898465171192E-05 meters per second"},
        {"Lbl_v2", "73.7898465171192", "73.7898465171192 micro meters per second"},
        {"Lbl_e", "OOOps..A Mistake !", "OOOps..A Mistake !"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spokenValue(named(form, c.label), c.value, shown), c.said) << c.label;
}

// --- colours ----------------------------------------------------------------

constexpr Rgb kGrey128{128, 128, 128};
constexpr Rgb kGrey239{239, 239, 239};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
// The same navy as kNavy below, which is a Colour. Against the light scheme's button face, 240, it
// reaches 14.05:1, against the dark one's, 50, only 1.25:1; the window's Lbl_e turns on that
// difference.
constexpr Rgb kNavyRgb{0, 0, 128};

TEST(Contrast, RatiosAsTheAccessibilityGuidelinesMeasureThem)
{
    const struct {
        Rgb a, b;
        double ratio;
    } cases[] = {
        {kBlack, kWhite, 21},
        {{12, 34, 56}, {12, 34, 56}, 1},
        {kRed, kBlack, 5.252},
        {kRed, kWhite, 3.998476770754},
        {kGreen, kBlack, 15.304},
        {kBlue, kWhite, 8.592471358429},
        {kNavyRgb, {240, 240, 240}, 14.048415330964},
        {kNavyRgb, {50, 50, 50}, 1.248698225273},
        {kGrey128, kGrey239, 3.434723146398},
        // Either side of the knee where the channel's curve turns from straight to a power.
        {{10, 10, 10}, kBlack, 1.060705396710},
        {{11, 11, 11}, kBlack, 1.066930715278},
        // Grey 117 stands out more from white, grey 118 from black.
        {kWhite, {117, 117, 117}, 4.607518093747},
        {kBlack, {117, 117, 117}, 4.557768319673},
        {kWhite, {118, 118, 118}, 4.542224959605},
        {kBlack, {118, 118, 118}, 4.623284884997},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " " + ::testing::PrintToString(c.b));
        // The ratios are written to at most twelve decimals, so their own rounding stays well
        // inside this tolerance, while a slightly different constant in the curve would not.
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 1e-11);
        // Swapping the two colours must change nothing: the lighter one goes on top whichever
        // comes first.
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 1e-11);
    }
}

// Two limits are at work: 4.5:1 for ordinary text and 3:1 for large text, which starts at 18
// points, or at 14 when bold. The grey pair's 3.43:1 lies between them, so these rows show exactly
// where large begins: 13.5 bold and 14 regular are still small.
TEST(Contrast, TextTooFaintForItsSizeTurnsBlackOrWhite)
{
    constexpr Font kSmall{8.25};
    const struct {
        Rgb text, background;
        // The label's own font and the window's. The second matters where the label's size is 0:
        // {0, Bold} in a 14 point window counts as 14 bold and keeps its grey, while {0} in a 14
        // bold window counts as 14 regular and turns black.
        Font font, windowFont;
        Rgb shown;
    } cases[] = {
        // Grey on light grey reaches 3.43:1: enough for large text only.
        {kGrey128, kGrey239, kSmall, kWindowFont, kBlack},
        {kGrey128, kGrey239, {14}, kWindowFont, kBlack},
        {kGrey128, kGrey239, {13.5, Weight::Bold}, kWindowFont, kBlack},
        {kGrey128, kGrey239, {14, Weight::Bold}, kWindowFont, kGrey128},
        {kGrey128, kGrey239, {18}, kWindowFont, kGrey128},
        // A size of 0 takes the window's; the weight stays the label's own.
        {kGrey128, kGrey239, {0, Weight::Bold}, {14}, kGrey128},
        {kGrey128, kGrey239, {0}, {14, Weight::Bold}, kBlack},
        {kGrey128, kGrey239, {0}, {18}, kGrey128},
        {kRed, kWhite, kSmall, kWindowFont, kBlack},
        {kRed, kWhite, {18}, kWindowFont, kRed},
        // Readable text keeps its colour, however much more black would stand out.
        {kBlue, kWhite, kSmall, kWindowFont, kBlue},
        // Otherwise whichever of black and white stands out more.
        {kNavyRgb, {50, 50, 50}, {18, Weight::Bold}, kWindowFont, kWhite},
        {kWhite, {255, 255, 0}, kSmall, kWindowFont, kBlack},
        {{117, 117, 117}, {117, 117, 117}, kSmall, kWindowFont, kWhite},
        {{118, 118, 118}, {118, 118, 118}, kSmall, kWindowFont, kBlack},
    };
    for (const auto& c : cases) {
        // The size printed is the label's own, so a trace that ends in 0.000000 belongs to a case
        // that takes the window's size.
        SCOPED_TRACE(::testing::PrintToString(c.text) + " on " + ::testing::PrintToString(c.background) + " at " +
                     std::to_string(c.font.points));
        EXPECT_EQ(readableText(c.text, c.background, c.font, c.windowFont), c.shown);
    }
}

// The two schemes are chosen so that the active border is too faint on the button face in both:
// 180 on 240 is about 1.8:1 and, in the dark one below, 60 on 50 about 1.2:1. Both miss even the
// limit for large text, so the outcome does not hang on a label's size.
constexpr Scheme kLight{.menu = {255, 255, 255}, .window = {255, 255, 255}, .windowText = {0, 0, 0},
                        .activeBorder = {180, 180, 180}, .buttonFace = {240, 240, 240}, .buttonText = {0, 0, 0}};
constexpr Scheme kDark{.menu = {43, 43, 43}, .window = {30, 30, 30}, .windowText = {255, 255, 255},
                       .activeBorder = {60, 60, 60}, .buttonFace = {50, 50, 50}, .buttonText = {255, 255, 255}};

// These values keep red in the lowest byte, then green, then blue, the reverse of the usual web
// notation. So 0x0000FFFF is red and green, yellow, and 0x00800000 is blue at 128.
constexpr Colour kFixedBlack{0x00000000};
constexpr Colour kFixedWhite{0x00FFFFFF};
constexpr Colour kYellow{0x0000FFFF};
constexpr Colour kLightCyan{0x00FFFF80};
constexpr Colour kNavy{0x00800000};

// Box encloses Hidden and has the earlier row, so Hidden is covered. Shown has the same faint
// colour but stands clear, which leaves being in sight as the one difference between the two. A
// row without colours takes the button text on the button face.
constexpr Control kColoured[] = {
    {.name = "Box", .kind = Kind::Label, .rect = {0, 0, 1500, 1000}},
    {.name = "Hidden", .kind = Kind::Label, .rect = {100, 100, 600, 300}, .fore = kActiveBorder},
    {.name = "Shown", .kind = Kind::Label, .rect = {2000, 0, 600, 300}, .fore = kActiveBorder},
    {.name = "FixedPair", .kind = Kind::Label, .rect = {3000, 0, 600, 300}, .back = kFixedWhite, .fore = kYellow},
};
constexpr FormDefinition kColouredForm{.name = "Coloured", .caption = "", .clientWidth = 4000,
                                       .clientHeight = 2000, .controls = kColoured};

// The scheme is held by reference and later told apart by its address, so a case has to name
// kLight or kDark themselves: a copy of kDark would be traced as light.
struct ColourCase {
    std::string_view label;
    const Scheme& scheme;
    Colour text, background;
};

// Compares the symbolic values and not the colours they resolve to. Button text is black under the
// light scheme, yet it must not be answered with kFixedBlack: a label that needs no help has to
// keep following the scheme.
void expectLabelColours(const FormDefinition& form, std::span<const ColourCase> cases)
{
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (&c.scheme == &kDark ? " dark" : " light"));
        const LabelColours colours = labelColours(named(form, c.label), form, c.scheme);
        EXPECT_EQ(colours.text.value, c.text.value);
        EXPECT_EQ(colours.background.value, c.background.value);
    }
}

// A colour is replaced by fixed black or white, whichever stands out more from the background as
// the scheme draws it: black on 240 and white on 50 for Shown. FixedPair is yellow on white, about
// 1.07:1, and names no scheme colour, so it turns black under both.
TEST(LabelColours, SchemeColoursStayUnlessTheTextWouldVanish)
{
    const ColourCase cases[] = {
        {"Box", kLight, kButtonText, kButtonFace},
        {"Box", kDark, kButtonText, kButtonFace},
        // Nobody sees a covered label's text, so nothing makes it readable.
        {"Hidden", kLight, kActiveBorder, kButtonFace},
        {"Hidden", kDark, kActiveBorder, kButtonFace},
        {"Shown", kLight, kFixedBlack, kButtonFace},
        {"Shown", kDark, kFixedWhite, kButtonFace},
        {"FixedPair", kLight, kFixedBlack, kFixedWhite},
        {"FixedPair", kDark, kFixedBlack, kFixedWhite},
    };
    expectLabelColours(kColouredForm, cases);
}

// Button text on a fixed background is where the schemes part. On Lbl_v2's yellow it is black
// under the light scheme and stays, but white under the dark one, about 1.07:1, and becomes fixed
// black. On Lbl_q the menu colour darkens together with the scheme, so white on 43 stays as it is.
TEST(LabelColours, TheMainWindowsLabelsUnderALightAndADarkScheme)
{
    const Frm_ChargeVelocity main;
    const ColourCase cases[] = {
        {"Label7", kLight, kButtonText, kButtonFace},
        {"Label7", kDark, kButtonText, kButtonFace},
        {"Lbl_e", kLight, kNavy, kButtonFace},
        {"Lbl_e", kDark, kFixedWhite, kButtonFace},
        {"Lbl_v2", kLight, kButtonText, kYellow},
        {"Lbl_v2", kDark, kFixedBlack, kYellow},
        {"Lbl_z", kLight, kButtonText, kLightCyan},
        {"Lbl_z", kDark, kFixedBlack, kLightCyan},
        {"Lbl_q", kLight, kButtonText, kMenu},
        {"Lbl_q", kDark, kButtonText, kMenu},
        {"Label10", kLight, kActiveBorder, kButtonFace},
        {"Label10", kDark, kActiveBorder, kButtonFace},
    };
    expectLabelColours(main.definition(), cases);
}

// --- pictures and lines ------------------------------------------------------

TEST(Pictures, TheDoubleSizeFileTakesAtTwoXBeforeItsExtension)
{
    // What counts as the extension starts at the last dot after the last slash. That is why
    // logo.tar.png is split before .png, and why the dot in pictures.v2/logo is no extension at
    // all and the mark goes at the end.
    const struct {
        std::string_view picture, doubled;
    } cases[] = {
        {":/logo.png", ":/logo@2x.png"},
        {":/logo-wide.png", ":/logo-wide@2x.png"},
        {"logo.tar.png", "logo.tar@2x.png"},
        {"logo", "logo@2x"},
        {"pictures.v2/logo", "pictures.v2/logo@2x"},
        {"pictures.v2/logo.png", "pictures.v2/logo@2x.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doubleSizePicture(c.picture), c.doubled);
}

// Each part is its units times the pixel size over 2048, rounded before adding. For Liberation
// Sans at 24: 21.73, 5.09 and 0.79 become 22, 5 and 1, together 28. At 13 the gap is 0.43 and
// falls away, leaving 12 + 3 = 15.
TEST(Lines, SpacingIsAscentDescentAndGapEachRoundedToAPixel)
{
    const struct {
        std::string_view face;
        int pixelSize;
        int spacing;
    } cases[] = {
        // Liberation Sans: 1854, 434 and 67 units of 2048.
        {kSansSerif, 11, 12},  // 9.96 + 2.33 + 0.36; rounding the sum, 12.65, would give 13
        {kSansSerif, 13, 15},
        {kSansSerif, 16, 18},  // the gap, 0.52, is a pixel from here on
        {kSansSerif, 18, 21},
        {kSansSerif, 24, 28},
        {kSansSerif, 32, 37},
        {"Courier New", 11, 12},  // any other face stands in as Liberation Sans
        // DejaVu Sans for Verdana: 1901 and 483 units, no gap.
        {kVerdana, 12, 14},
        {kVerdana, 32, 38},  // 29.70 + 7.55; the sum, 37.25, would give 37
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineSpacing(c.face, c.pixelSize), c.spacing) << c.face << " " << c.pixelSize;
}

}  // namespace

// --- reading order ---------------------------------------------------------

// In pixels: 15 twips each. A caption set 2 px lower than its box joins its
// line, a logo as tall as several lines joins none, and half the taller
// one's height overlapping is enough.
constexpr Control kLines[] = {
    {.name = "Caption", .kind = Kind::Label, .rect = {0, 7 * 15, 60 * 15, 13 * 15}},
    {.name = "Box", .kind = Kind::TextBox, .rect = {70 * 15, 5 * 15, 100 * 15, 21 * 15}},
    {.name = "Logo", .kind = Kind::Picture, .rect = {300 * 15, 0, 150 * 15, 101 * 15}},
    {.name = "Unit", .kind = Kind::Label, .rect = {180 * 15, 8 * 15, 40 * 15, 13 * 15}},
    {.name = "Below", .kind = Kind::Label, .rect = {0, 40 * 15, 60 * 15, 20 * 15}},
    {.name = "HalfOn", .kind = Kind::Label, .rect = {100 * 15, 50 * 15, 60 * 15, 20 * 15}},
    {.name = "Last", .kind = Kind::Button, .rect = {0, 120 * 15, 60 * 15, 20 * 15}},
};

// Caption spans 7 to 20 and Box 5 to 26, so they share 13 px, more than half of Box's 21. Logo is
// 101 px tall and would need 50.5 px in common with Box, so it stays alone, and comes first
// because its top is 0. Below and HalfOn share 50 to 60, exactly half of 20.
TEST(ReadingOrder, LinesFromTheTopEachFromTheLeft)
{
    std::vector<std::vector<std::string_view>> lines;
    for (const std::vector<std::size_t>& line : readingLines(kLines))
        lines.push_back(namesOf(kLines, line));
    const std::vector<std::vector<std::string_view>> expected = {
        {"Logo"}, {"Caption", "Box", "Unit"}, {"Below", "HalfOn"}, {"Last"}};
    EXPECT_EQ(lines, expected);
    // The plain order is the same lines laid end to end.
    EXPECT_EQ(namesOf(kLines, readingOrder(kLines)),
              (std::vector<std::string_view>{"Logo", "Caption", "Box", "Unit", "Below", "HalfOn", "Last"}));
}

// The whole string is compared, so the order of the texts and the single spaces between them count
// as much as the words. Changing a text that is read at opening means changing it here as well.
TEST(ReadingOrder, AWindowIsReadInItAsItOpens)
{
    const frm_About about;
    const Frm_CVT formula;
    EXPECT_EQ(textsReadAtOpen(about.definition()), "Keldora Made by Quorvane 2026 www.quorvane.example");
    EXPECT_EQ(textsReadAtOpen(formula.definition()), "What is Charge Velocity");
    std::vector<std::vector<std::string_view>> lines;
    for (const std::vector<std::size_t>& line : readingLines(about.definition().controls))
        lines.push_back(namesOf(about.definition().controls, line));
    EXPECT_EQ(lines, (std::vector<std::vector<std::string_view>>{
                         {"Command1"}, {"Picture1"}, {"Label4"}, {"Label1"}, {"Label2"}, {"Label3"}}));
}

// --- narrow arrangement ----------------------------------------------------

namespace {

// Lets the tables below be written in pixels while the rows hold twips. It is constexpr because
// those tables are.
constexpr Twips at(int left, int top, int width, int height)
{
    return {left * 15, top * 15, width * 15, height * 15};
}

// In pixels: a caption, its box and its unit in the window's 11 px; a value
// and its unit in 13 px, with a mark between them; a note too long for a
// phone.
constexpr Control kNarrowControls[] = {
    {.name = "Caption", .kind = Kind::Label, .rect = at(0, 2, 60, 20)},
    {.name = "Box", .kind = Kind::TextBox, .rect = at(70, 0, 80, 24)},
    {.name = "Unit", .kind = Kind::Label, .rect = at(160, 2, 40, 20)},
    {.name = "Value", .kind = Kind::Label, .rect = at(0, 40, 200, 30), .font = {9.75}},
    {.name = "Per", .kind = Kind::Label, .rect = at(210, 40, 90, 30), .font = {9.75}},
    {.name = "Note", .kind = Kind::Label, .rect = at(0, 80, 400, 40), .font = {9.75}},
};
// Names in a block are parted by spaces, and a bar marks where the block may be broken. The first
// block has no bar, so when it must wrap it may break between any two controls.
constexpr NarrowBlock kNarrowBlocks[] = {{"Caption Box Unit"}, {"Value | Per"}, {"Note"}};
// 6000 by 1800 twips is 400 by 120 px, just what the rows above take up: Note is 400 px wide and
// ends at 80 + 40.
constexpr FormDefinition kNarrowForm{.name = "Narrow", .caption = "", .clientWidth = 6000, .clientHeight = 1800,
                                     .controls = kNarrowControls, .narrow = kNarrowBlocks};

// A row as "Name@left,top/px" for each place.
std::string shown(const FormDefinition& form, const NarrowRow& row)
{
    std::string out;
    // Widths and heights are left out, so two rows that print alike may still differ in size. The
    // test over the real windows below is the one that looks at sizes.
    for (const NarrowPlace& p : row.places) {
        if (!out.empty())
            out.push_back(' ');
        out.append(form.controls[p.control].name);
        out.append("@").append(std::to_string(p.left)).append(",").append(std::to_string(p.top));
        out.append("/").append(std::to_string(p.px));
    }
    return out;
}

// The arrangement is kept in a local because the loop refers into it. A block number out of range
// makes at() throw, which GoogleTest reports as a failure of the test.
std::vector<std::string> shownRows(const FormDefinition& form, std::size_t block, int room)
{
    std::vector<std::string> rows;
    const auto blocks = narrowArrangement(form, room);
    for (const NarrowRow& row : blocks.at(block))
        rows.push_back(shown(form, row));
    return rows;
}

}  // namespace

// Three steps are tried in turn: the block at its floor size, then the block scaled down as far as
// 12 px text allows, then rows. In every row the places are measured from that row's own left and
// top, so a control that starts a new row stands at 0,0 again.
TEST(NarrowArrangement, ABlockKeepsItsPlacesScaledToTheFloorsThenShrinksThenWraps)
{
    struct Case {
        const char* what;
        // Index into kNarrowBlocks, which is also the block's index in the arrangement.
        std::size_t block;
        int room;
        std::vector<std::string> rows;
    };
    // At 12/11 Box moves from 70 to 76.4 and Unit from 160 to 174.5, written 76 and 175. In a room
    // of 150, Box and Unit take 130 * 12/11, about 142, and so share a row, with Unit 90 * 12/11 =
    // 98 from Box. At 290 the block needs 300 * 15/16, about 281, and Per moves from 210 to 197.
    const Case cases[] = {
        // 11 px text is drawn at 12: every place and size 12/11 of the table's.
        {"wide room, 11 px", 0, 300, {"Caption@0,2/12 Box@76,0/12 Unit@175,2/12"}},
        // 65 + 11 + 87 is more than 150: wrapped between controls, as few rows as fit.
        {"no mark, too narrow", 0, 150, {"Caption@0,0/12", "Box@0,0/12 Unit@98,2/12"}},
        {"wide room, 13 px", 1, 300, {"Value@0,0/13 Per@210,0/13"}},
        // Scaled down a sixteenth, as far as 13 px text may go.
        {"a little narrow", 1, 290, {"Value@0,0/12 Per@197,0/12"}},
        // 12/13 of 300 is 277: wrapped at the mark, each part at its size.
        {"narrower", 1, 250, {"Value@0,0/13", "Per@0,0/13"}},
        {"a lone label fits any room", 2, 250, {"Note@0,0/13"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownRows(kNarrowForm, c.block, c.room), c.rows) << c.what;
    // The note as tall as its text takes; a label beside others keeps its height.
    EXPECT_TRUE(narrowArrangement(kNarrowForm, 250).at(2).at(0).grows);
    EXPECT_FALSE(narrowArrangement(kNarrowForm, 300).at(1).at(0).grows);
}

// Checks properties instead of exact places, for three windows at each of 865 widths. A new
// control or a changed block in a window is therefore tested here without adding a case.
TEST(NarrowArrangement, EveryWindowAtEveryRoomKeepsTheFloorsAndTheRoom)
{
    const Frm_ChargeVelocity main;
    const Frm_CVT formula;
    const frm_About about;
    // Pointers, since an initializer list cannot hold references. They point at the tables of the
    // three windows above, which live to the end of the test.
    for (const FormDefinition* form : {&main.definition(), &formula.definition(), &about.definition()}) {
        // Every control stands in one block, once.
        std::vector<int> seen(form->controls.size());
        // Counting catches both mistakes in a window's blocks: a control left out stays at 0 and
        // one named twice reaches 2.
        for (const std::size_t i : readingOrder(*form))
            ++seen[i];
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], 1) << form->name << " " << form->controls[i].name;
        for (int room = 160; room <= 1024; ++room)
            for (const std::vector<NarrowRow>& block : narrowArrangement(*form, room))
                for (const NarrowRow& row : block) {
                    // A row that grows is let off the width because its height follows its text: a
                    // long text can go on to further lines.
                    EXPECT_TRUE(row.width <= room || row.grows) << form->name << " " << room << ": " << shown(*form, row);
                    for (const NarrowPlace& p : row.places) {
                        const Control& c = form->controls[p.control];
                        // A picture has no text, so the floor for text sizes does not apply to it.
                        if (c.kind != Kind::Picture) {
                            EXPECT_GE(p.px, kNarrowText) << form->name << " " << room << " " << c.name;
                        }
                        // Labels are only read. Everything else has to be large enough to hit, and
                        // taking the smaller of width and height holds both sides to that.
                        if (c.kind != Kind::Label) {
                            EXPECT_GE(std::min(p.width, p.height), kNarrowTarget)
                                << form->name << " " << room << " " << c.name;
                        }
                    }
                }
    }
}

TEST(NarrowArrangement, WhatBelongsTogetherStaysTogetherOnAPhone)
{
    const Frm_ChargeVelocity main;
    const Frm_CVT formula;
    // Where a control stands: its block, its row and its place.
    struct Where {
        // The row is counted within its block, so two controls are on one row only when both
        // numbers agree.
        std::size_t block, row;
        NarrowPlace place;
    };
    // Gives the place by value, because the arrangement it was found in ends with the call. The
    // first match is enough, as the test above makes sure that a control is placed once.
    const auto where = [](const FormDefinition& form, int room, std::string_view name) {
        const auto blocks = narrowArrangement(form, room);
        for (std::size_t b = 0; b < blocks.size(); ++b)
            for (std::size_t r = 0; r < blocks[b].size(); ++r)
                for (const NarrowPlace& p : blocks[b][r].places)
                    if (form.controls[p.control].name == name)
                        return Where{b, r, p};
        // A name that is nowhere would otherwise pass unseen: two empty answers have the same
        // block and row, and 0 + 0 <= 0 holds. The recorded failure keeps the test red.
        ADD_FAILURE() << name << " is not arranged";
        return Where{};
    };
    struct Case {
        const FormDefinition& form;
        std::string_view first, second;  // on one row, the second after the first
        // Both rooms are 24 px less than the phone's width: 320 - 24 = 296 and 390 - 24 = 366.
        std::vector<int> rooms;          // a 320 px and a 390 px phone's
    };
    // Lbl_v2 and Label6 are held to one row at 366 only; nothing is asked of them at 296.
    const Case cases[] = {
        {main.definition(), "Label1", "Txt_i", {296, 366}},  {main.definition(), "Txt_i", "Label4", {296, 366}},
        {main.definition(), "Label2", "Txt_a", {296, 366}},  {main.definition(), "Txt_a", "Label5", {296, 366}},
        {main.definition(), "Label3", "Combo1", {296, 366}}, {main.definition(), "Lbl_z", "Lbl_8", {296, 366}},
        {main.definition(), "Lbl_v", "Lbl_q", {296, 366}},   {main.definition(), "Lbl_v2", "Label6", {366}},
        {formula.definition(), "Label3", "Label4", {296, 366}}, {formula.definition(), "Label4", "Label5", {296, 366}},
        {formula.definition(), "Label13", "Label7", {296, 366}}, {formula.definition(), "Label14", "Label8", {296, 366}},
        {formula.definition(), "Label15", "Label9", {296, 366}}, {formula.definition(), "Label16", "Label17", {296, 366}},
        {formula.definition(), "Label21", "Label20", {296, 366}},
    };
    for (const Case& c : cases)
        for (const int room : c.rooms) {
            // Besides the same block and row, the first control must end where the second begins
            // or before it, so a pair that overlaps fails as well as one in the wrong order.
            const Where a = where(c.form, room, c.first), b = where(c.form, room, c.second);
            EXPECT_TRUE(a.block == b.block && a.row == b.row && a.place.left + a.place.width <= b.place.left)
                << c.form.name << " " << room << ": " << c.first << " then " << c.second;
        }
    // The fraction stays a fraction: the numerator over the denominator, from one left edge.
    for (const int room : {296, 366}) {
        const Where numerator = where(formula.definition(), room, "Label5");
        const Where denominator = where(formula.definition(), room, "Label6");
        EXPECT_EQ(numerator.row, denominator.row);
        EXPECT_EQ(numerator.place.left, denominator.place.left);
        // The boxes may overlap by up to 8 px. That slack alone would let a very low numerator
        // stand level with the denominator, so the next check asks for a top that is strictly
        // higher.
        EXPECT_LE(numerator.place.top + numerator.place.height, denominator.place.top + 8);
        EXPECT_LT(numerator.place.top, denominator.place.top);
    }
}

// --- message boxes ---------------------------------------------------------

TEST(MessageBox, CentredOverTheAskingWindowInSightAndWhollyOnTheScreen)
{
    // The box is centred on the part of the window that is on the screen, then pushed back inside.
    // Over the first window the centre is 300,250, which puts a 200 by 100 box at 200,200. A
    // window at 600 to 1000 counts as 600 to 800, centre 700, so left is 600. One at -300 to 100
    // counts as 0 to 100, which gives -50, moved to 0.
    struct Case {
        const char* what;
        int width, height;
        // Empty when no window asked; the box is then centred on the screen, just as it is for a
        // window wholly out of sight.
        std::optional<Area> asking;
        Area screen;
        Area placed;
    };
    const Area screen{0, 0, 800, 600};
    // 401 - 200 leaves 201, half of which is 100.5 and becomes 100. A box larger than the screen
    // would be centred at -100,-50; it is put at the screen's corner instead, so its top left
    // stays in sight and it runs over at the right and bottom.
    const Case cases[] = {
        {"over the window", 200, 100, Area{100, 100, 400, 300}, screen, {200, 200, 200, 100}},
        {"half a pixel goes left and up", 200, 100, Area{0, 0, 401, 301}, screen, {100, 100, 200, 100}},
        {"over the part in sight, at the right", 200, 100, Area{600, 100, 400, 300}, screen, {600, 200, 200, 100}},
        {"kept on the screen, at the left", 200, 100, Area{-300, 0, 400, 300}, screen, {0, 100, 200, 100}},
        {"a window wholly out of sight", 200, 100, Area{900, 0, 400, 300}, screen, {300, 250, 200, 100}},
        {"no window asked", 200, 100, std::nullopt, screen, {300, 250, 200, 100}},
        {"a box larger than the screen", 1000, 700, std::nullopt, screen, {0, 0, 1000, 700}},
        {"a screen that does not start at 0", 200, 100, std::nullopt, Area{100, 50, 800, 600}, {400, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Area placed = messageBoxPlace(c.width, c.height, c.asking, c.screen);
        // Compared as lists so that a failure prints all four numbers at once.
        EXPECT_EQ((std::vector<int>{placed.left, placed.top, placed.width, placed.height}),
                  (std::vector<int>{c.placed.left, c.placed.top, c.placed.width, c.placed.height}));
    }
}

// --- the open list's highlight ---------------------------------------------

TEST(Highlight, DarkenedOrLightenedUntilItsTextReadsOnIt)
{
    // The expected colours fit steps that each take a twenty-fifth off a channel and drop the
    // fraction: 140 goes to 134, 128 and 122. Under black text the distance to 255 shrinks in the
    // same way: 32 is 223 away, and after eleven steps 138 away, which is 117. A highlight that
    // already reads well must come back unchanged.
    struct Case {
        Rgb highlight, text, shown;
    };
    const Case cases[] = {
        {{0x2A, 0x7A, 0xB3}, kWhite, {0x2A, 0x7A, 0xB3}},  // 4.63:1 already
        {{0x30, 0x8C, 0xC6}, kWhite, {42, 122, 174}},      // three steps darker: 4.67:1
        {{0xFF, 0xFF, 0x00}, kWhite, {121, 121, 0}},       // seventeen
        {{0x20, 0x20, 0x60}, kBlack, {117, 117, 159}},     // eleven lighter, under black
        {kWhite, kBlack, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readableHighlight(c.highlight, c.text), c.shown);
}

// --- the list's keys -------------------------------------------------------

TEST(ListKeys, EachKeyMovesPicksOpensOrClosesAsTheTableSays)
{
    // The order matters to the cases, which give entries by position: A is found at Aluminium, 1,
    // and l at Lead, 2, whatever the case of the letter typed.
    const std::vector<std::string> entries = {"Copper", "Aluminium", "Lead", "Ferrous", "Silver", "Gold"};
    struct Case {
        const char* what;
        ListKey key;
        bool open;
        // -1 stands for none in both, and likewise for the highlighted and picked entries of an
        // answer.
        int selected, highlighted;
        char32_t letter;
        ListAnswer answer;  // handled, open after, highlighted, picked, passes on
    };
    // A closed list picks at once as the keys move, while an open one moves its highlight and
    // picks nothing until Enter. A move that leads nowhere is still handled, but picks -1 and not
    // the entry already selected, so no second pick is reported. Enter on the open list does
    // report the selected entry again.
    const Case cases[] = {
        {"Down picks the next", ListKey::Down, false, 2, -1, 0, {true, false, -1, 3, false}},
        {"Down at the last picks nothing", ListKey::Down, false, 5, -1, 0, {true, false, -1, -1, false}},
        {"Up with none picks nothing", ListKey::Up, false, -1, -1, 0, {true, false, -1, -1, false}},
        {"Down with none picks the first", ListKey::Down, false, -1, -1, 0, {true, false, -1, 0, false}},
        {"End picks the last", ListKey::End, false, 2, -1, 0, {true, false, -1, 5, false}},
        {"a letter, round the list", ListKey::Letter, false, 5, -1, U'A', {true, false, -1, 1, false}},
        {"a letter only the selected has", ListKey::Letter, false, 2, -1, U'l', {true, false, -1, -1, false}},
        {"a letter no entry has", ListKey::Letter, false, 2, -1, U'z', {true, false, -1, -1, false}},
        {"Space opens at the selected", ListKey::Space, false, 2, -1, 0, {true, true, 2, -1, false}},
        {"Enter is not the closed list's", ListKey::Enter, false, 2, -1, 0, {false, false, -1, -1, true}},
        {"Tab is not the closed list's", ListKey::Tab, false, 2, -1, 0, {false, false, -1, -1, true}},
        {"Up in the open list from none", ListKey::Up, true, -1, -1, 0, {true, true, 0, -1, false}},
        {"Home in the open list", ListKey::Home, true, 2, 4, 0, {true, true, 0, -1, false}},
        {"Enter picks the highlighted", ListKey::Enter, true, 2, 4, 0, {true, false, -1, 4, false}},
        {"Enter picks the selected again", ListKey::Enter, true, 2, 2, 0, {true, false, -1, 2, false}},
        {"Escape closes, picking nothing", ListKey::Escape, true, 2, 4, 0, {true, false, -1, -1, false}},
        {"Tab closes and moves on", ListKey::Tab, true, 2, 4, 0, {true, false, -1, -1, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListAnswer a = answerListKey(c.key, c.open, c.selected, c.highlighted, entries, c.letter);
        // The flags become 0 or 1 beside the two positions, so one failure shows the complete
        // answer.
        EXPECT_EQ((std::vector<int>{a.handled, a.open, a.highlighted, a.picked, a.passesOn}),
                  (std::vector<int>{c.answer.handled, c.answer.open, c.answer.highlighted, c.answer.picked,
                                    c.answer.passesOn}));
    }
    // An empty list opens for no key, and no move reaches an entry.
    const ListAnswer none = answerListKey(ListKey::F4, false, -1, -1, {});
    EXPECT_FALSE(none.open);
    // With entries, Down from none picks 0; in an empty list that would be a position outside it.
    EXPECT_EQ(answerListKey(ListKey::Down, false, -1, -1, {}).picked, -1);
}

// The loop goes by the table of rules, so a key added there is tested without a change here.
TEST(ListKeys, EveryKeyHasTheWebsNameBothWays)
{
    for (const ListKeyRule& rule : listKeyRules()) {
        const std::string_view name = listKeyName(rule.key);
        // Stops at a key without a name, since looking an empty name up again would say nothing
        // useful.
        ASSERT_FALSE(name.empty());
        // Going there and back also shows that no two of these keys share a name: the lookup could
        // return just one of them, and the other would fail.
        EXPECT_EQ(listKeyNamed(name), rule.key) << name;
    }
    // A key pressed with Alt carries the modifier in its name, and the space bar's name is the
    // space character itself, as in a browser's key events, so names must not be trimmed.
    EXPECT_EQ(listKeyName(ListKey::AltUp), "Alt+ArrowUp");
    EXPECT_EQ(listKeyName(ListKey::Space), " ");
    // A name outside the table must give no key at all, not some default one.
    EXPECT_FALSE(listKeyNamed("Insert").has_value());
}
