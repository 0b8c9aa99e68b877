/*
 * Pins the core's materials table, its conversions between numbers and text, and the
 * drift-velocity computation to exact expected results, with no tolerance anywhere. Each test runs
 * a table of literal rows through one core function and compares texts or bit patterns, so a
 * change in the last rounding shows up. The groups build on each other: densities are shown as
 * text, that text is read back, and solve takes its inputs as such texts and returns texts. The
 * tests share only constant tables and small helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "core/materials.h"
#include "core/numeric_text.h"
#include "core/solve.h"

using namespace keldora;

namespace {

// By hand: emscripten's libc++ has no std::bit_cast.
std::uint64_t bitsOf(double x)
{
    // Copying the bytes reads the representation without the undefined behaviour of a pointer
    // cast. Comparing bits rather than values also tells 0 from -0.
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Inverse of bitsOf, so that a test can name a double exactly where a decimal literal would hide
// which neighbour is meant.
double fromBits(std::uint64_t bits)
{
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// --- materials -------------------------------------------------------------

struct MaterialRow {
    const char* name;
    int code;
    std::uint64_t coefficientBits;
    // The density as densityOfCode returns it, to the last bit. It can differ by one unit in the
    // last place from what densityText reads back to.
    std::uint64_t densityBits;
    const char* densityText;
};

// Row order matters: the rows are matched by index with conductorMaterials().
const MaterialRow kMaterialRows[] = {
    {"Copper", 1, 0x4020F0A3D70A3D71, 0x45F11AE32A879E27, "8.47E+28"},
    {"Aluminium", 2, 0x403219999999999A, 0x460246BD86E7F356, "1.81E+29"},
    {"Lead", 3, 0x402A666666666666, 0x45FAA83D74267821, "1.32E+29"},
    {"Ferrous", 4, 0x4031000000000000, 0x46012A65A21103A9, "1.7E+29"},
    {"Silver", 5, 0x401770A3D70A3D71, 0x45E7AB1915AC3DAB, "5.86E+28"},
    {"Gold", 6, 0x401799999999999A, 0x45E7D474FF1AA1B2, "5.9E+28"},
};

TEST(Materials, SixRowsInListOrderWithTheirDensities)
{
    const auto materials = conductorMaterials();
    // Has to stop the test on a mismatch, since the loop indexes kMaterialRows by the size of the
    // other list.
    ASSERT_EQ(materials.size(), std::size(kMaterialRows));
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const MaterialRow& row = kMaterialRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(materials[i].name, row.name);
        EXPECT_EQ(materials[i].code, row.code);
        EXPECT_EQ(bitsOf(materials[i].densityCoefficient), row.coefficientBits);
        const std::optional<double> density = densityOfCode(row.code);
        ASSERT_TRUE(density);
        EXPECT_EQ(bitsOf(*density), row.densityBits);
        EXPECT_EQ(textOfNumber(*density), row.densityText);
    }
}

TEST(Materials, NoDensityForAnythingButTheSixCodes)
{
    // The code is a double and must match exactly: 2.5 is neither truncated to 2 nor rounded to 3,
    // and 1.0000000000000002, the next double above 1, is not taken for copper's 1.
    for (double code : {0.0, 7.0, 2.5, -1.0, 1.0000000000000002, std::nan("")})
        EXPECT_FALSE(densityOfCode(code)) << code;
}

TEST(Materials, ShownDensityReadsBackOneUlpAwayForAluminiumAndLead)
{
    // The window computes with the density it shows, not with the product.
    for (const MaterialRow& row : kMaterialRows) {
        const double shown = *valueOfText(row.densityText);
        const double product = fromBits(row.densityBits);
        // For aluminium (2) and lead (3) the 15 shown digits drop the rounding error of the
        // product, so the text reads back to a neighbouring double. For the other four the text
        // gives the product back unchanged.
        const bool differs = row.code == 2 || row.code == 3;
        EXPECT_EQ(shown != product, differs) << row.name;
    }
    // The two errors go opposite ways: aluminium's shown density lies below its product, lead's
    // above. Neither can be corrected by rounding in one fixed direction.
    EXPECT_LT(*valueOfText("1.81E+29"), fromBits(0x460246BD86E7F356));
    EXPECT_GT(*valueOfText("1.32E+29"), fromBits(0x45FAA83D74267821));
}

// --- textOfNumber ----------------------------------------------------------

struct NumberText {
    double value;
    const char* text;
};

TEST(TextOfNumber, FifteenDigitGeneralForm)
{
    // Rounding to 15 significant digits comes before the choice of form. 999999999999999.4 stays
    // plain, but 999999999999999.6 rounds up to a 16th digit and becomes 1E+15. At the small end
    // 0.0001 is still plain and 0.00001 turns into 1E-05, with at least two exponent digits.
    // Trailing zeros go, and so does the sign of -0.0.
    const NumberText cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {1.0, "1"},
        {1000000.0, "1000000"},
        {73.78984651711921, "73.7898465171192"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.4, "999999999999999"},
        {999999999999999.6, "1E+15"},
        {1e15, "1E+15"},
        {1e28 * 8.47, "8.47E+28"},
        {1e28 * 13.2, "1.32E+29"},
        {7.378984651711921e-05, "7.37898465171192E-05"},
        {7.37898465171192e+305, "7.37898465171192E+305"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {-std::numeric_limits<double>::denorm_min(), "-4.94065645841247E-324"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.000295159386068477, "0.000295159386068477"},
        {0.00001, "1E-05"},
        {0.099999999999999995, "0.1"},
        {0.000099999999999999995, "0.0001"},
        {12.5, "12.5"},
        {1e100, "1E+100"},
        {-2.5e-7, "-2.5E-07"},
        {1e-10, "1E-10"},
    };
    for (const NumberText& c : cases)
        EXPECT_EQ(textOfNumber(c.value), c.text) << c.text;
}

TEST(TextOfInteger, DecimalDigits)
{
    EXPECT_EQ(textOfInteger(3), "3");
    EXPECT_EQ(textOfInteger(-5), "-5");
    EXPECT_EQ(textOfInteger(0), "0");
    // The smallest 32-bit integer has no positive counterpart, so code that negates first and then
    // writes digits would overflow here.
    EXPECT_EQ(textOfInteger(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// --- valueOfText -----------------------------------------------------------

struct TextValue {
    const char* text;
    double value;
};

TEST(ValueOfText, LeadingNumberOfAnyText)
{
    // The reader takes the longest leading number and ignores the rest, giving 0 where there is
    // none. Spaces, tabs and newlines are skipped even inside a number, so "12 34" is 1234, while
    // a carriage return ends it. An exponent without digits is dropped: "1e-x" is 1. Hexadecimal
    // values wrap by size: &HFFFF is -1 as a signed 16-bit number, &H10000 is 65536, and
    // &HFFFFFFFF is -1 again at 32 bits. A sign before the & makes the text read as 0.
    const TextValue cases[] = {
        {"", 0},
        {"abc", 0},
        {"2.5 A", 2.5},
        {"1,5", 1},
        {"-1", -1},
        {"+2", 2},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"1E-3", 0.001},
        {"8.47E+28", 8.47e28},
        {"12 34", 1234},
        {"- 2", -2},
        {" \t\n7\n", 7},
        {"1 e 3", 1000},
        {"1E 3", 1000},
        {"1E+ 3", 1000},
        {"1e- 3", 0.001},
        {"1 .5", 1.5},
        {". 5", 0.5},
        {"- .5", -0.5},
        {"-. 5", -0.5},
        {"-.", 0},
        {"+-5", 0},
        {"12345678901234567890 1", 123456789012345678901.0},
        {"inf", 0},
        {"nan", 0},
        {"-inf", 0},
        {"1E", 1},
        {"1E+", 1},
        {"1e-x", 1},
        {"1D3", 1},
        {"5.e3", 5000},
        {".", 0},
        {"-", 0},
        {"+.e5", 0},
        {"00012", 12},
        {"1\r2", 1},
        {"1\xc2\xa0" "2", 1},        // a no-break space ends the number
        {"\xd9\xa3", 0},             // Arabic-Indic three is no digit
        {"$5", 0},
        {"&H10", 16},
        {"&h1f", 31},
        {"&HFFFF", -1},
        {"&H7FFF", 32767},
        {"&H8000", -32768},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H7FFFFFFF", 2147483647},
        {"&H0000000000000010", 16},
        {"&HG", 0},
        {"&H", 0},
        {" & H 1 0", 16},
        {"&O17", 15},
        {"&o777", 511},
        {"&O8", 0},
        {"-&H10", 0},
        {"&X10", 0},
        {"4.9E-324", std::numeric_limits<double>::denorm_min()},
        {"1E-400", 0},
        {"0E99999999999999999999", 0},
        {"0.0000000000000000000000000000001E+31", 1},
    };
    for (const TextValue& c : cases) {
        const std::optional<double> value = valueOfText(c.text);
        // Text without a number still has a value, 0. An empty optional is kept for numbers out of
        // range.
        ASSERT_TRUE(value) << c.text;
        // Equality cannot tell -0 from 0, so the sign of a zero result is left to the SignedZeros
        // test.
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

TEST(ValueOfText, SignedZeros)
{
    EXPECT_TRUE(std::signbit(*valueOfText("-0")));
    // An underflow to zero keeps the sign of the number typed, whereas text with no number gives a
    // positive zero.
    EXPECT_TRUE(std::signbit(*valueOfText("-1E-400")));
    EXPECT_FALSE(std::signbit(*valueOfText("abc")));
    EXPECT_FALSE(std::signbit(*valueOfText("")));
}

TEST(ValueOfText, NoValueOnlyBeyondTheDoubleRange)
{
    // Radix texts run out earlier than decimal ones: &H100000000 needs 33 bits and has no value,
    // although a double could hold it. In the last text the exponent 300 would fit by itself; its
    // many digits push the number over the limit.
    for (const char* text : {"1E400", "-1E400", "1e309", "1 E 400", "&H100000000", "&H10000000000000000",
                             "&O77777777777777", "99999999999999999999999999999999999E300"})
        EXPECT_FALSE(valueOfText(text)) << text;
    // The largest finite double itself must still read, so the limit may not be drawn too tightly.
    EXPECT_TRUE(valueOfText("1.7976931348623157E308"));
}

TEST(ValueOfText, LongDigitStringsAreReadOverAllTheirDigits)
{
    // 2^-1074 / 2 plus a tiny bit rounds up to the smallest subnormal, only if the last digits are read.
    const std::string justAboveHalf =
        "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618"
        "989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931"
        "802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338"
        "409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450"
        "736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840"
        "300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388"
        "587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722"
        "826145437693412532098591327667236328125001E-324";
    EXPECT_EQ(*valueOfText(justAboveHalf), std::numeric_limits<double>::denorm_min());
    // Leading zeros may not count towards any limit on length or magnitude.
    EXPECT_EQ(*valueOfText(std::string(100000, '0') + "42"), 42);
    // Overflow through digits alone, with no exponent: this is 10^400.
    EXPECT_FALSE(valueOfText("1" + std::string(400, '0')));
    // The digits alone are 10^-401, which underflows, and 10^401 alone overflows; together they
    // make exactly 1. The exponent therefore has to be combined with the position of the digits
    // before any range check.
    EXPECT_EQ(*valueOfText("0." + std::string(400, '0') + "1E+401"), 1);
    // About 1E-351: an underflow, though its exponent is positive.
    EXPECT_EQ(valueOfText("0." + std::string(400, '0') + "1E+50"), std::optional<double>(0.0));
}

TEST(ValueOfText, AShownTextReadsBackToTheNumberItShows)
{
    for (double x : {7.378984651711921e-05, -1.0 / 3.0, 8.47e28, 1.8100000000000002e29, 5e-324, 1e300, 0.5}) {
        const std::string shown = textOfNumber(x);
        // What survives the round trip is the text, not the number: 1.8100000000000002e29 shows as
        // 1.81E+29, reads back as 1.81e29 and shows the same again.
        EXPECT_EQ(textOfNumber(*valueOfText(shown)), shown);
    }
    EXPECT_EQ(*valueOfText(textOfNumber(0.5)), 0.5);
    EXPECT_EQ(*valueOfText(textOfNumber(1.8100000000000002e29)), 1.81e29);
}

// --- numberOfText ----------------------------------------------------------

TEST(NumberOfText, WholeTextMustBeOneNumber)
{
    // Stricter than valueOfText: spaces around the number are accepted, but nothing else may be
    // left over. Underflow still counts as a number, 0.
    const TextValue good[] = {
        {"1", 1}, {"6", 6}, {"-5", -5}, {" 3 ", 3}, {"+2", 2}, {"2.5", 2.5}, {".5", 0.5},
        {"5.", 5}, {"1e3", 1000}, {"1E-400", 0},
    };
    for (const TextValue& c : good) {
        const std::optional<double> value = numberOfText(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
    // Several of these have a value for valueOfText: "1,5" gives 1 there and "&H10" gives 16. Here
    // a tab or newline at the edge is enough to refuse the text, as is a space between digits.
    for (const char* text : {"", " ", "abc", "1a", "1 2", "\t1", "1\n", "1E", "1E+", ".", "-", "&H10",
                             "1,5", "1E400", "0x10", "1..2"})
        EXPECT_FALSE(numberOfText(text)) << text;
}

TEST(NumberOfText, ReadsEveryCodeTheWindowWrites)
{
    // Ties the writer to the strict reader: a code written by textOfInteger has to come back as
    // the same number. An empty optional compares unequal to the code, so a refusal fails the test
    // without being dereferenced.
    for (const ConductorMaterial& material : conductorMaterials())
        EXPECT_EQ(numberOfText(textOfInteger(material.code)), material.code);
}

// --- solve -----------------------------------------------------------------

constexpr const char* kNone = nullptr;  // label left unchanged

// The first four members are the texts handed to solve, the last two the texts expected back.
struct SolveCase {
    const char* current;
    const char* crossSection;
    const char* material;
    // The computation reads the density from this text, not from the material's name; a row with
    // no material but a density still gets a velocity.
    const char* density;
    const char* velocity;
    const char* microVelocity;  // kNone: unchanged
};

void expectVelocities(const SolveCase& c)
{
    // The braces fill solve's input by position, so the order current, cross-section, material,
    // density must be kept.
    const SolveOutcome outcome = solve({c.current, c.crossSection, c.material, c.density});
    EXPECT_EQ(outcome.velocityText, c.velocity);
    // The null test must come first, because building a std::string from a null pointer is
    // undefined.
    if (c.microVelocity)
        EXPECT_EQ(outcome.microVelocityText, std::optional<std::string>(c.microVelocity));
    else
        EXPECT_FALSE(outcome.microVelocityText);
}

TEST(Solve, ElectronChargeIsTenToTheMinus19TimesOnePointSix)
{
    // The literal 1.6e-19, one unit in the last place lower, shows 7.37898465171193E-05 and 73.7898465171193.
    expectVelocities({"1", "1", "Copper", "8.47E+28", "7.37898465171192E-05", "73.7898465171192"});
}

TEST(Solve, VelocitiesToTheLastDigit)
{
    // For the first row n × e is 8.47E+28 × 1.6E-19 = 1.3552E+10; 1 divided by that and by an area
    // of 1 is about 7.379E-11, and × 10^6 for square millimetres gives 7.379E-05. A further × 10^6
    // gives 73.79. Inputs are read by their leading number, so "2.5 A" over "1,5" is 2.5 over 1. A
    // zero divisor, an unreadably large input or an overflow on the way gives an empty velocity
    // and "0". If only the micro-velocity overflows, as with 1E300 over 1E-10, the velocity is
    // shown and the other label is left alone.
    const SolveCase cases[] = {
        {"1", "1", "Copper", "8.47E+28", "7.37898465171192E-05", "73.7898465171192"},
        {"-1", "1", "Copper", "8.47E+28", "-7.37898465171192E-05", "-73.7898465171192"},
        {"9", "4", "Aluminium", "1.81E+29", "7.76933701657459E-05", "77.6933701657459"},
        {"1", "1.5", "Gold", "5.9E+28", "7.06214689265536E-05", "70.6214689265536"},
        {"10", "2.5", "Copper", "8.47E+28", "0.000295159386068477", "295.159386068477"},
        {"2.5 A", "1,5", "Copper", "8.47E+28", "0.000184474616292798", "184.474616292798"},
        {" 0", "1", "Copper", "8.47E+28", "0", "0"},
        {"00", "1", "Copper", "8.47E+28", "0", "0"},
        {"0.0", "1", "Copper", "8.47E+28", "0", "0"},
        {"", "1", "Copper", "8.47E+28", "0", "0"},
        {"abc", "1", "Copper", "8.47E+28", "0", "0"},
        {"-0", "1", "Copper", "8.47E+28", "0", "0"},
        {"1", "", "Copper", "8.47E+28", "", "0"},
        {"1", "00", "Copper", "8.47E+28", "", "0"},
        {"1", "1", "Copper", "", "", "0"},
        {"1E300", "1E-10", "Copper", "8.47E+28", "7.37898465171192E+305", kNone},
        {"1E300", "1E-300", "Copper", "8.47E+28", "", "0"},
        {"1E400", "1", "Copper", "8.47E+28", "", "0"},
        {"1", "1E400", "Copper", "8.47E+28", "", "0"},
        {"1", "1", "Copper", "1E400", "", "0"},
        {"1", "1E-400", "Copper", "8.47E+28", "", "0"},
        {"1", "1", "Copper", "1E308", "6.25E-284", "6.25E-278"},
        {"1", "1E308", "Copper", "1E308", "", "0"},
        // n × e, × A and I ÷ stay finite; only the last × 10^6 overflows.
        {"1E300", "1E-13", "Copper", "8.47E+28", "", "0"},
        {"-1E300", "1E-13", "Copper", "8.47E+28", "", "0"},
    };
    for (const SolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " | " + c.crossSection + " | " + c.density);
        const SolveOutcome outcome = solve({c.current, c.crossSection, c.material, c.density});
        // A failed computation is not a reported mistake: rows with an empty velocity raise no
        // message and no banner either.
        EXPECT_TRUE(outcome.messages.empty());
        EXPECT_FALSE(outcome.bannerText);
        EXPECT_EQ(outcome.velocityText, c.velocity);
        if (c.microVelocity)
            EXPECT_EQ(outcome.microVelocityText, std::optional<std::string>(c.microVelocity));
        else
            EXPECT_FALSE(outcome.microVelocityText);
        // The connector is set whether or not the computation succeeded.
        EXPECT_EQ(outcome.connectorText, "or");
    }
}

// The electron charge as solve forms it, 10^-19 × 1.6.
const double kElectronCharge = std::pow(10.0, -19.0) * 1.6;

// The velocity in metres per second from I, A in square millimetres and n,
// by some grouping of the operations.
using Grouping = double (*)(double current, double crossSection, double density);

TEST(Solve, OtherGroupingsWouldMissTheLastDigit)
{
    // The same inputs and results as in VelocitiesToTheLastDigit, chosen because their last digit
    // depends on the order of operations.
    const SolveCase aluminium{"9", "4", "Aluminium", "1.81E+29", "7.76933701657459E-05", "77.6933701657459"};
    const SolveCase gold{"1", "1.5", "Gold", "5.9E+28", "7.06214689265536E-05", "70.6214689265536"};
    const struct {
        const char* grouping;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing; kElectronCharge is at namespace scope and needs no capture.
        Grouping velocity;
        // A reference, so aluminium and gold must be declared before the table and outlive it.
        const SolveCase& shown;
        const char* velocityText;  // what the other grouping would show
        const char* microVelocityText;
    } cases[] = {
        // Aluminium's velocity comes out alike every way; its micro-velocity does not.
        {"I × 10^6 ÷ (n × e × A)",
         [](double i, double a, double n) { return i * 1000000.0 / (n * kElectronCharge * a); }, aluminium,
         "7.76933701657459E-05", "77.6933701657458"},
        {"I ÷ ((n × e) × A in square metres)",
         [](double i, double a, double n) { return i / ((n * kElectronCharge) * (a / 1000000.0)); }, aluminium,
         "7.76933701657459E-05", "77.6933701657458"},
        {"I ÷ (n × (e × A)) × 10^6",
         [](double i, double a, double n) { return i / (n * (kElectronCharge * a)) * 1000000.0; }, gold,
         "7.06214689265537E-05", "70.6214689265537"},
        {"I ÷ (n × e) ÷ A × 10^6",
         [](double i, double a, double n) { return i / (n * kElectronCharge) / a * 1000000.0; }, gold,
         "7.06214689265537E-05", "70.6214689265537"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grouping) + " for " + c.shown.material);
        // Solve itself must still give the right digits; the rest of the loop looks only at the
        // alternative grouping.
        expectVelocities(c.shown);
        // The alternative starts from the same texts through the same reader, which leaves the
        // grouping as the one difference.
        const double v = c.velocity(*valueOfText(c.shown.current), *valueOfText(c.shown.crossSection),
                                    *valueOfText(c.shown.density));
        // These two checks prove that the other grouping really shows the listed texts. Without
        // them the inequality below would merely compare literals.
        EXPECT_EQ(textOfNumber(v), c.velocityText);
        EXPECT_EQ(textOfNumber(v * 1000000.0), c.microVelocityText);
        using Texts = std::pair<std::string, std::string>;
        // Compared as a pair since one differing label is enough: aluminium's velocity agrees, but
        // 77.6933701657458 is not 77.6933701657459. The std::string pair compares characters,
        // where bare const char* would compare addresses.
        EXPECT_NE(Texts(c.velocityText, c.microVelocityText), Texts(c.shown.velocity, c.shown.microVelocity));
    }
}

struct MistakeCase {
    const char* current;
    const char* crossSection;
    const char* material;
    const char* density;
    // Expected in the order raised: current, cross-section, then material.
    std::vector<std::string> messages;
    const char* velocity;
};

TEST(Solve, MistakesAreReportedInOrderAndTheComputationStillRuns)
{
    const std::string zero = "You can't enter Zero";
    const std::string select = "Select Material";
    // A mistake does not stop the computation. A zero current is reported and still yields "0", a
    // zero cross-section yields an empty velocity, and a missing material with a density present
    // yields the usual result. In the last row the out-of-range current raises no message of its
    // own; the one shown belongs to the cross-section.
    const MistakeCase cases[] = {
        {"0", "1", "Copper", "8.47E+28", {zero}, "0"},
        {"1", "0", "Copper", "8.47E+28", {zero}, ""},
        {"0", "0", "Copper", "8.47E+28", {zero, zero}, ""},
        {"1", "1", "", "", {select}, ""},
        {"0", "0", "", "", {zero, zero, select}, ""},
        {"1", "1", "", "8.47E+28", {select}, "7.37898465171192E-05"},
        {"1E400", "0", "Copper", "8.47E+28", {zero}, ""},
    };
    for (const MistakeCase& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " | " + c.crossSection + " | " + c.material);
        const SolveOutcome outcome = solve({c.current, c.crossSection, c.material, c.density});
        // Comparing whole vectors checks count and order too: two zero inputs must give the same
        // message twice.
        EXPECT_EQ(outcome.messages, c.messages);
        // One banner text, however many messages there are.
        EXPECT_EQ(outcome.bannerText, std::optional<std::string>("OOOps..A Mistake !"));
        EXPECT_EQ(outcome.velocityText, c.velocity);
        EXPECT_EQ(outcome.connectorText, "or");
    }
}

TEST(Solve, OnlyTheExactTextZeroIsAZeroInput)
{
    // The check is on the text, not the value: "00" and "0.0" read as 0 but are not reported. "O"
    // is the letter, and an empty box counts as no mistake.
    for (const char* text : {" 0", "0 ", "00", "0.0", "", "O", "+0", "-0"}) {
        // The same text goes into current and cross-section, so one call covers both zero checks;
        // material and density are filled in to keep other messages out.
        const SolveOutcome outcome = solve({text, text, "Copper", "8.47E+28"});
        EXPECT_TRUE(outcome.messages.empty()) << '"' << text << '"';
        EXPECT_FALSE(outcome.bannerText) << '"' << text << '"';
    }
}

}  // namespace
