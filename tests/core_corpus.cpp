// Writes a generated corpus of inputs to the core and what the core makes of
// each, one line per input, exact to the bit. Every build of the core (the
// standard library's conversions or the stand-ins, native or wasm) must write
// the same bytes; core_corpus_compare.sh compares two of them.

#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "core/materials.h"
#include "core/numeric_text.h"
#include "core/solve.h"
#include "tests/core_inputs.h"

using namespace keldora;
using namespace keldora::inputs;

namespace {

// Writes all 16 hex digits. to_chars leaves out leading zeros, so they are put back in front: the
// bits of +0 come out as "0" and get fifteen more. 64 bits never need more than the 16 characters
// of the buffer.
std::string hexBits(double x)
{
    char buffer[16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, bitsOfDouble(x), 16);
    return std::string(16 - static_cast<std::size_t>(written.ptr - buffer), '0') + std::string(buffer, written.ptr);
}

// A text as one line: printable ASCII as is, anything else escaped.
std::string quoted(std::string_view text)
{
    std::string line(1, '"');
    for (const char c : text) {
        // char may be signed, and a negative value would index outside the hex digits below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
            line.push_back(c);
        } else {
            // A line feed becomes \x0a, which keeps each input on one line. The quote becomes \x22
            // and the backslash \x5c, so the quoted text can be read back in just one way.
            const char* hex = "0123456789abcdef";
            line += "\\x";
            line.push_back(hex[byte >> 4]);
            line.push_back(hex[byte & 15]);
        }
    }
    line.push_back('"');
    return line;
}

// Appends the parts, space-separated, as one line.
template <typename... Parts>
void writeLine(std::string& out, const Parts&... parts)
{
    // The fold runs from left to right, so only the first part goes without a space before it.
    bool first = true;
    ((out.append(first ? "" : " ").append(parts), first = false), ...);
    out.push_back('\n');
}

std::string valueLine(const std::optional<double>& value)
{
    return value ? hexBits(*value) : "none";
}

// The bare word cannot be mistaken for a text that reads "unchanged", since that one would stand
// in quotes.
std::string optionalText(const std::optional<std::string>& text)
{
    return text ? quoted(*text) : "unchanged";
}

// usualCount must be the length of usual, as it bounds the index drawn.
std::string solveField(Draw& draw, const char* const* usual, int usualCount)
{
    return draw.chance(60) ? usual[draw.below(usualCount)] : typedText(draw);
}

}  // namespace

int main()
{
    constexpr int kNumbers = 40000;
    constexpr int kLenientTexts = 40000;
    constexpr int kStrictTexts = 40000;
    constexpr int kPresses = 10000;
    // All inputs come from this one generator, so adding, dropping or reordering a draw changes
    // the inputs after it. Corpora can be compared only between builds that draw alike.
    Draw draw;
    std::string out;

    for (int i = 0; i < kNumbers; ++i) {
        const double x = shownNumber(draw);
        writeLine(out, "textOfNumber", hexBits(x), quoted(textOfNumber(x)));
    }
    for (int i = 0; i < kLenientTexts; ++i) {
        const std::string text = typedText(draw);
        writeLine(out, "valueOfText", quoted(text), valueLine(valueOfText(text)));
    }
    for (int i = 0; i < kStrictTexts; ++i) {
        std::string text = typedText(draw);
        if (draw.chance(30)) {  // the spaces a strict reading steps over
            text.insert(0, static_cast<std::size_t>(draw.below(3)), ' ');
            text.append(static_cast<std::size_t>(draw.below(3)), ' ');
        }
        writeLine(out, "numberOfText", quoted(text), valueLine(numberOfText(text)));
    }

    static constexpr const char* kCurrents[] = {"1", "-1", "0", "2.5", "", "abc", "1E-300", "1E300", "&H10", "0.0"};
    static constexpr const char* kCrossSections[] = {"1", "0.5", "0", "", "1E-320", "1E308", "-2", "x"};
    static constexpr const char* kMaterials[] = {"", "Copper", "Aluminium", "Lead", "Ferrous", "Silver", "Gold"};
    static constexpr const char* kDensities[] = {"8.47E+28", "1.81E+29", "1.32E+29", "1.7E+29",
                                                 "5.86E+28", "5.9E+28",  "0",        ""};
    for (int i = 0; i < kPresses; ++i) {
        SolveInput input;
        // Each field is drawn in a statement of its own. As arguments of one call they could be
        // drawn in a different order by another compiler.
        input.currentText = solveField(draw, kCurrents, 10);
        input.crossSectionText = solveField(draw, kCrossSections, 8);
        input.materialText = kMaterials[draw.below(7)];
        input.densityText = solveField(draw, kDensities, 8);
        const SolveOutcome outcome = solve(input);
        // Stays a bare "->" when solve gives no messages.
        std::string messages = "->";
        for (const std::string& message : outcome.messages)
            messages.append(" ").append(quoted(message));
        writeLine(out, "solve", quoted(input.currentText), quoted(input.crossSectionText), quoted(input.materialText),
                  quoted(input.densityText), messages, "banner", optionalText(outcome.bannerText), "v",
                  quoted(outcome.velocityText), "micro", optionalText(outcome.microVelocityText),
                  quoted(outcome.connectorText));
    }

    writeLine(out, "inputs:", decimal(kNumbers), "numbers,", decimal(kLenientTexts + kStrictTexts), "texts,",
              decimal(kPresses), "presses");
    std::cout << out;
    // A failed write gives exit code 1, so a caller can tell that the corpus is incomplete.
    return std::cout.good() ? 0 : 1;
}
