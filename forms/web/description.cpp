// A window's table as the page's script builds it.
// - Implements: description.h, with a small JSON writer of its own.
// - Departs: pictures are named as files beside the page, not as resources.

#include "forms/web/description.h"

#include "forms/list_keys.h"
#include "forms/rules.h"
#include "forms/web/look.h"

namespace forms {

namespace {

// The rooms the narrow arrangement is laid out for, in pixels: from a
// small phone's zoomed in to a landscape tablet's.
constexpr int kNarrowestRoom = 160;
constexpr int kWidestRoom = 1024;

void appendJson(std::string& out, std::string_view text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
        // a control character below; the cast keeps it at 195.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (byte < 0x20) {
            out.append("\\u00");
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// A small writer of one JSON object, in the order fields are added.
class JsonObject {
public:
    JsonObject& field(std::string_view name, std::string_view text)
    {
        key(name);
        appendJson(out_, text);
        return *this;
    }
    // Without this overload a string literal would go to the bool one, as pointer to bool is a
    // standard conversion and ranks ahead of making a string_view, and the field would read true.
    JsonObject& field(std::string_view name, const char* text) { return field(name, std::string_view(text)); }
    JsonObject& field(std::string_view name, int number)
    {
        key(name);
        out_.append(std::to_string(number));
        return *this;
    }
    JsonObject& field(std::string_view name, bool flag)
    {
        key(name);
        out_.append(flag ? "true" : "false");
        return *this;
    }
    // The value goes in unescaped, so it must already be complete JSON: an array, or what another
    // object's done() returned.
    JsonObject& raw(std::string_view name, std::string_view json)
    {
        key(name);
        out_.append(json);
        return *this;
    }
    // The closing brace goes on a copy and out_ stays open. With no field added there is no
    // opening brace either, hence the separate "{}".
    std::string done() const { return out_.empty() ? "{}" : out_ + "}"; }

private:
    void key(std::string_view name)
    {
        // An empty out_ marks the first field: the opening brace is written then, and a comma
        // before each later one.
        out_.push_back(out_.empty() ? '{' : ',');
        appendJson(out_, name);
        out_.push_back(':');
    }

    std::string out_;
};

std::string_view kindName(Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return "label";
    case Kind::TextBox:
        return "textbox";
    case Kind::List:
        return "list";
    case Kind::Button:
        return "button";
    case Kind::Picture:
        return "picture";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new Kind is not handled.
    return "label";
}

// Default and Left both give "left"; Centre takes the spelling CSS uses.
std::string_view alignName(Align align)
{
    switch (align) {
    case Align::Right:
        return "right";
    case Align::Centre:
        return "center";
    default:
        return "left";
    }
}

// ":/logo.png" names a picture among the program's files.
std::string pictureFile(std::string_view resource)
{
    if (resource.starts_with(":/"))
        resource.remove_prefix(2);
    return std::string(resource);
}

// The page's names of the table's moves, picks and popups, in the enums' order.
std::string_view moveName(ListMove move)
{
    // Indexed by the enumerator's value: a move added or reordered in ListMove must change here at
    // the same place. The two tables below depend on their enums in the same way.
    constexpr std::string_view kNames[] = {"none", "next", "previous", "first", "last", "initial"};
    return kNames[static_cast<int>(move)];
}

std::string_view pickName(ListPick pick)
{
    constexpr std::string_view kNames[] = {"never", "ifChanged", "always"};
    return kNames[static_cast<int>(pick)];
}

std::string_view popupName(ListPopup popup)
{
    constexpr std::string_view kNames[] = {"stays", "opens", "closes"};
    return kNames[static_cast<int>(popup)];
}

// The list's keys as the page answers them:
// {"closed": {"ArrowDown": {"move": "next", "pick": "ifChanged", "popup": "stays"}, ...}, "open": {...}}.
std::string listKeysJson()
{
    JsonObject closed, open;
    for (const ListKeyRule& rule : listKeyRules()) {
        JsonObject row;
        row.field("move", moveName(rule.move)).field("pick", pickName(rule.pick)).field("popup", popupName(rule.popup));
        // Written only when true; a row without the field means the key is not passed on.
        if (rule.passesOn)
            row.field("passesOn", true);
        (rule.open ? open : closed).raw(listKeyName(rule.key), row.done());
    }
    return JsonObject().raw("closed", closed.done()).raw("open", open.done()).done();
}

}  // namespace

std::string jsonText(std::string_view text)
{
    std::string out;
    appendJson(out, text);
    return out;
}

// Builds the control list, the tab order and the narrow arrangement as finished JSON strings, then
// joins them under the window's id. A control is known by its index in the table throughout, the
// same number that setColours and the page's click and pick events carry, so the list must keep
// the table's order.
std::string describe(int id, const FormDefinition& d)
{
    const auto& controls = d.controls;
    // Later elements lie above earlier ones.
    std::vector<int> stacking(controls.size());
    // Turns the drawing order into a height for each control, counted from 1: an order of 2, 0, 1
    // gives control 0 the height 2, control 1 the height 3 and control 2 the height 1.
    int z = 0;
    for (const std::size_t i : bottomToTop(controls))
        stacking[i] = ++z;

    std::string list = "[";
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        // Resolved before the pixel size and line spacing are worked out, since a control may
        // leave its face empty or its size 0 to take the window's.
        const Font font = effectiveFont(c.font, d.font);
        const Pixels place = pixels(c.rect);
        const int px = pixelSize(font.points);
        JsonObject o;
        o.field("name", c.name)
            .field("kind", kindName(c.kind))
            .field("text", c.text)
            .field("left", place.left)
            .field("top", place.top)
            .field("width", place.width)
            .field("height", place.height)
            .field("face", installedFace(font.face))
            .field("px", px)
            .field("lineHeight", lineSpacing(font.face, px))
            .field("bold", font.weight == Weight::Bold)
            .field("underline", font.underline)
            .field("align", alignName(c.align))
            .field("z", stacking[i])
            .field("selectable", c.selectable)
            .field("valueUnit", isValueUnit(c, controls))
            .field("covered", c.kind == Kind::Label && isCovered(c, controls))
            .field("spoken", c.spoken)
            .field("description", c.description);
        // A label gets both colours worked out under the scheme in force now, so the scheme must
        // be chosen before the window is made, and Window::recolour sends them again when it
        // changes. Other kinds send only the colours their table sets; a scheme colour there is a
        // style sheet variable and follows by itself.
        if (c.kind == Kind::Label) {
            const auto [fore, back] = labelCss(c, d);
            o.field("fore", fore).field("back", back);
        } else {
            if (c.fore)
                o.field("fore", cssOf(*c.fore));
            if (c.back)
                o.field("back", cssOf(*c.back));
        }
        if (c.kind == Kind::List)
            o.raw("keys", listKeysJson());
        // Sent as an index, not a name. indexOf ends the program on a name the table lacks, so a
        // mistyped caption shows as soon as its window is made.
        if (!c.caption.empty())
            o.field("caption", static_cast<int>(indexOf(d, c.caption)));
        if (!c.picture.empty()) {
            const std::string file = pictureFile(c.picture);
            o.field("picture", file).field("picture2x", doubleSizePicture(file));
        }
        list += (i ? "," : "") + o.done();
    }
    list += "]";

    // A size above 1 means something already follows the opening bracket, so a comma is due; no
    // indices give "[]".
    const auto numbers = [](const std::vector<std::size_t>& indices) {
        std::string json = "[";
        for (const std::size_t index : indices)
            json += (json.size() > 1 ? "," : "") + std::to_string(index);
        return json + "]";
    };
    const std::string order = numbers(tabOrder(controls));

    // The narrow arrangement over every room a phone or a zoomed page
    // gives, so the page draws any width without asking the program; a
    // place is [control, left, top, width, height, px, lineHeight].
    std::string narrow = "[";
    // The nesting is block, step, row, place, and each level below builds its own array in the
    // same way.
    const auto steps = narrowSteps(d, kNarrowestRoom, kWidestRoom);
    for (std::size_t b = 0; b < steps.size(); ++b) {
        std::string stepsJson = "[";
        for (const NarrowStep& step : steps[b]) {
            std::string rows = "[";
            for (const NarrowRow& row : step.rows) {
                // numbers takes unsigned values, so every part of a place must be zero or more: a
                // negative one would be written as a huge number.
                std::string places = "[";
                for (const NarrowPlace& p : row.places)
                    places += (places.size() > 1 ? "," : "") +
                              numbers({p.control, std::size_t(p.left), std::size_t(p.top), std::size_t(p.width),
                                       std::size_t(p.height), std::size_t(p.px), std::size_t(p.lineHeight)});
                rows += (rows.size() > 1 ? "," : "") + JsonObject()
                                                           .field("width", row.width)
                                                           .field("height", row.height)
                                                           .field("grows", row.grows)
                                                           .raw("places", places + "]")
                                                           .done();
            }
            stepsJson += (stepsJson.size() > 1 ? "," : "") +
                         JsonObject().field("from", step.from).raw("rows", rows + "]").done();
        }
        // Step lists pair with the table's blocks by index. A window that names no blocks has an
        // empty d.narrow, and the bounds test then gives false instead of reading past its end.
        const bool inView = b < d.narrow.size() && d.narrow[b].inViewWhenWritten;
        narrow += (b ? "," : "") + JsonObject().field("inView", inView).raw("steps", stepsJson + "]").done();
    }
    narrow += "]";

    // Arrays go in by raw, as field would quote them as text. The client size is a whole-number
    // division that drops any remainder: at 15 twips to a pixel, 4800 and 4810 both give 320.
    return JsonObject()
        .field("id", id)
        .field("name", d.name)
        .field("caption", d.caption)
        .field("width", d.clientWidth / kTwipsPerPixel)
        .field("height", d.clientHeight / kTwipsPerPixel)
        .field("background", cssOf(d.background))
        .field("readAtOpen", textsReadAtOpen(d))
        .raw("tabOrder", order)
        .raw("readingOrder", numbers(readingOrder(d)))
        .raw("narrow", narrow)
        .raw("controls", list)
        .done();
}

}  // namespace forms
