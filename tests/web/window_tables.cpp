// Writes the three windows' tables as JSON, for the browser tests to compare
// the page with: the program's own tables, read through the rules every
// backend draws by, so that nobody keeps a second copy of a place or a text.

#include <cstdio>
#include <string>
#include <string_view>

#include <QApplication>

#include "forms/rules.h"
#include "ui/frm_about.h"
#include "ui/frm_chargevelocity.h"
#include "ui/frm_cvt.h"

using namespace forms;

namespace {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // The escape takes six characters and the terminating null, so it fits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string kindName(Kind kind)
{
    switch (kind) {
    case Kind::Label: return "label";
    case Kind::TextBox: return "textbox";
    case Kind::List: return "list";
    case Kind::Button: return "button";
    case Kind::Picture: return "picture";
    }
    return "?";
}

std::string alignName(Align align)
{
    switch (align) {
    case Align::Default: return "default";
    case Align::Left: return "left";
    case Align::Right: return "right";
    // Spelt as CSS spells it, unlike the enumerator.
    case Align::Centre: return "center";
    }
    return "?";
}

// A fixed colour as CSS writes it; a scheme colour follows the theme, so it has none here.
std::string colour(const std::optional<Colour>& c)
{
    // A bare JSON null, not a string. The result is complete JSON either way, so callers must not
    // quote it again: red 255, green 255, blue 0 gives "rgb(255, 255, 0)" with its quotes.
    if (!c || isScheme(*c))
        return "null";
    const Rgb rgb = rgbOf(*c);
    return quoted("rgb(" + std::to_string(rgb.red) + ", " + std::to_string(rgb.green) + ", " +
                  std::to_string(rgb.blue) + ")");
}

std::string window(const FormDefinition& d)
{
    std::string out = "{\"name\": " + quoted(d.name) + ", \"caption\": " + quoted(d.caption) +
                      ", \"clientWidth\": " + std::to_string(d.clientWidth) +
                      ", \"clientHeight\": " + std::to_string(d.clientHeight) + ",\n  \"controls\": [";
    // Written before each control and changed after the first, so no comma trails the last one,
    // which JSON would reject.
    const char* separator = "\n";
    for (const Control& c : d.controls) {
        // Size, weight and underline below come from this font, worked out from the control's and
        // the form's, not from the control's alone.
        const Font font = effectiveFont(c.font, d.font);
        out += separator;
        separator = ",\n";
        // The place stays in twips as the table has it; "px" is the font's size, not a place.
        // Covering is asked about labels only, so other kinds report false.
        out += "    {\"name\": " + quoted(c.name) + ", \"kind\": " + quoted(kindName(c.kind)) +
               ", \"text\": " + quoted(c.text) + ", \"twips\": [" + std::to_string(c.rect.left) + ", " +
               std::to_string(c.rect.top) + ", " + std::to_string(c.rect.width) + ", " +
               std::to_string(c.rect.height) + "], \"px\": " + std::to_string(pixelSize(font.points)) +
               ", \"bold\": " + (font.weight == Weight::Bold ? "true" : "false") +
               ", \"underline\": " + (font.underline ? "true" : "false") + ", \"align\": " +
               quoted(alignName(c.align)) + ", \"back\": " + colour(c.back) + ", \"fore\": " + colour(c.fore) +
               ", \"covered\": " + (c.kind == Kind::Label && isCovered(c, d.controls) ? "true" : "false") +
               ", \"spoken\": " + quoted(c.spoken) + ", \"caption\": " + quoted(c.caption) +
               ", \"description\": " + quoted(c.description) + "}";
    }
    out += "],\n  \"tabOrder\": [";
    separator = "";
    // The order comes as indexes into the controls and is written as names.
    for (const std::size_t i : tabOrder(d.controls)) {
        out += separator + quoted(d.controls[i].name);
        separator = ", ";
    }
    return out + "]}";
}

}  // namespace

// window_tables OUTPUT.json
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_tables OUTPUT.json\n");
        return 2;
    }
    // Copied before the application is made, because QApplication may remove arguments it
    // recognises from argv.
    const std::string output = argv[1];
    // Making a form makes its (hidden) window: no screen is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Widgets need a QApplication to exist first, and being declared after it they are also
    // destroyed before it.
    const Frm_ChargeVelocity main;
    const Frm_CVT formula;
    const frm_About about;
    std::FILE* file = std::fopen(output.c_str(), "w");
    if (!file)
        return 1;
    // The array's order is main window, formula, about; a reader that goes by position depends on
    // it.
    std::fprintf(file, "[%s,\n%s,\n%s]\n", window(main.definition()).c_str(), window(formula.definition()).c_str(),
                 window(about.definition()).c_str());
    // Buffered text may reach the disk only on closing, so a full disk can first show here, as
    // exit status 1.
    return std::fclose(file) == 0 ? 0 : 1;
}
