/*
 * Turns a window's table into what its backends draw and say: pixel places, fonts, readable
 * colours, stacking, Tab and reading orders, spoken texts and the narrow layout. These are
 * functions of their arguments with no shared state, and they speak of controls by their index in
 * the table. Geometry starts from pixels(), so orders and layouts are decided on whole pixels,
 * while covering is decided in twips. Reading lines feed the narrow layout: a block's pieces are
 * put in reading order, then BlockArranger tries scales and wraps until the rows fit the room.
 */
#include "forms/rules.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace forms {

// Each number is cut down to whole pixels by itself, so a right edge summed from pixels can fall
// one short of the edge in twips: left 25 and width 20 give 1 + 1 = 2, though 45 twips are 3
// pixels.
Pixels pixels(const Twips& t)
{
    return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel, t.height / kTwipsPerPixel};
}

// Only the face and the size are inherited; the weight stays the cell's own even where the rest
// comes from the window.
Font effectiveFont(const Font& font, const Font& windowFont)
{
    Font result = font;
    if (result.face.empty())
        result.face = windowFont.face;
    if (result.points <= 0)
        result.points = windowFont.points;
    return result;
}

int pixelSize(double points)
{
    // Adding a half before the cut rounds to the nearest pixel: 8 pt is 10.67, which becomes 11.
    return static_cast<int>(points * 96.0 / 72.0 + 0.5);
}

Rgb rgbOf(Colour fixed)
{
    // Red sits in the lowest byte and blue in the third, the reverse of the web's order: 0xFF0000
    // is pure blue.
    return {static_cast<int>(fixed.value & 0xFF), static_cast<int>((fixed.value >> 8) & 0xFF),
            static_cast<int>((fixed.value >> 16) & 0xFF)};
}

// The inverse of rgbOf for fixed colours. Channels must lie in 0 to 255, since nothing masks them
// and a larger one would spill into its neighbour.
Colour fixedColour(const Rgb& rgb)
{
    return {static_cast<std::uint32_t>(rgb.red) | static_cast<std::uint32_t>(rgb.green) << 8 |
            static_cast<std::uint32_t>(rgb.blue) << 16};
}

Rgb rgbOf(Colour colour, const Scheme& scheme)
{
    // Scheme colours carry an index in place of channels, so fixed ones must be sorted out before
    // the switch.
    if (!isScheme(colour))
        return rgbOf(colour);
    switch (colour.value) {
    case kMenu.value:
        return scheme.menu;
    case kWindowBackground.value:
        return scheme.window;
    case kWindowText.value:
        return scheme.windowText;
    case kActiveBorder.value:
        return scheme.activeBorder;
    case kButtonText.value:
        return scheme.buttonText;
    default:
        return scheme.buttonFace;
    }
}

namespace {

double relativeLuminance(const Rgb& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

// Edges that touch count as inside, so a rectangle contains itself.
bool contains(const Twips& outer, const Twips& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width && inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

double contrastRatio(const Rgb& a, const Rgb& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Lighter over darker, so the order of the arguments does not matter. Black and white give
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb readableText(const Rgb& text, const Rgb& background, const Font& font, const Font& windowFont)
{
    const double points = font.points > 0 ? font.points : windowFont.points;
    const bool large = points >= 18 || (points >= 14 && font.weight == Weight::Bold);
    // The wanted colour stays whenever it passes, so the table's look changes only where it must.
    // Grey 119, 119, 119 on white is about 4.48:1: it stays at 18 pt, but at 10 pt it gives way to
    // black.
    if (contrastRatio(text, background) >= (large ? 3.0 : 4.5))
        return text;
    return contrastRatio(kBlack, background) >= contrastRatio(kWhite, background) ? kBlack : kWhite;
}

Rgb readableHighlight(const Rgb& highlight, const Rgb& text)
{
    // Text that stands out more from black than from white is light, and the highlight must then
    // move away from it, towards black.
    const bool lightText = contrastRatio(text, kBlack) > contrastRatio(text, kWhite);
    const auto step = [lightText](int channel) {
        // The rounding keeps each step moving: darkening cuts down, so 1 becomes 0, and lightening
        // rounds up, so 254 becomes 255. With plain division on the light side, a channel would
        // stall short of 255.
        return lightText ? channel * 24 / 25 : channel + (255 - channel + 24) / 25;
    };
    Rgb shown = highlight;
    // The limit ends the loop even if the ratio is not reached; a highlight that already passes is
    // returned unchanged.
    for (int steps = 0; steps < 100 && contrastRatio(shown, text) < 4.5; ++steps)
        shown = {step(shown.red), step(shown.green), step(shown.blue)};
    return shown;
}

// The label must be the element of form.controls itself and not a copy, because isCovered finds
// its row by address.
LabelColours labelColours(const Control& label, const FormDefinition& form, const Scheme& scheme)
{
    const Colour background = label.back.value_or(kButtonFace);
    const Colour text = label.fore.value_or(kButtonText);
    if (isCovered(label, form.controls))
        return {text, background};
    const Rgb shown = rgbOf(text, scheme);
    const Rgb readable = readableText(shown, rgbOf(background, scheme), label.font, form.font);
    // A readable text keeps its Colour as given, so a scheme colour remains one and can follow the
    // scheme; only a replaced text becomes fixed black or white.
    return {readable == shown ? text : fixedColour(readable), background};
}

std::string_view installedFace(std::string_view face)
{
    return face == kVerdana ? "DejaVu Sans" : "Liberation Sans";
}

std::string doubleSizePicture(std::string_view picture)
{
    const std::size_t slash = picture.rfind('/');
    const std::size_t dot = picture.rfind('.');
    // A dot before the last slash belongs to a folder, not to an extension: "a.b/logo" becomes
    // "a.b/logo@2x".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(picture) + "@2x";
    return std::string(picture.substr(0, dot)) + "@2x" + std::string(picture.substr(dot));
}

bool isCovered(const Control& label, std::span<const Control> controls)
{
    for (const Control& other : controls) {
        // The label's own row divides the table: earlier rows of either kind lie above it, later
        // ones only if they are not labels. A copy of the label would never match here and would
        // count as covered by its own row, whose rectangle contains it.
        if (&other == &label)
            return std::any_of(&other + 1, controls.data() + controls.size(), [&](const Control& below) {
                return below.kind != Kind::Label && contains(below.rect, label.rect);
            });
        if (contains(other.rect, label.rect))
            return true;
    }
    return false;
}

bool isValueUnit(const Control& label, std::span<const Control> controls)
{
    // The test for an empty unit keeps a label without a name from matching the values that have
    // no unit.
    return label.kind == Kind::Label && std::any_of(controls.begin(), controls.end(), [&](const Control& value) {
        return value.selectable && !value.unit.empty() && value.unit == label.name;
    });
}

namespace {

std::vector<std::string> words(std::string_view names)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < names.size()) {
        // Without a further blank, find gives npos, which is cut to the end of the text. Runs of
        // blanks yield no empty words, as end then equals start.
        const std::size_t end = std::min(names.find(' ', start), names.size());
        if (end > start)
            result.emplace_back(names.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

}  // namespace

std::string spokenValue(const Control& control, std::string_view value,
                        const std::function<std::string(std::string_view name)>& shownText)
{
    // Looks up each named control's text and joins those that are not empty, so a separator never
    // stands beside a missing text.
    const auto textsOf = [&](std::string_view names, std::string_view separator) {
        std::string joined;
        for (const std::string& name : words(names))
            if (const std::string text = shownText(name); !text.empty()) {
                if (!joined.empty())
                    joined.append(separator);
                joined.append(text);
            }
        return joined;
    };
    std::string said = textsOf(control.saidBefore, ", ");
    if (!said.empty())
        said.push_back(' ');
    said.append(value);
    if (const std::string after = textsOf(control.saidAfter, " "); !after.empty()) {
        said.push_back(' ');
        said.append(after);
    }
    return said;
}

std::vector<std::size_t> bottomToTop(std::span<const Control> controls)
{
    std::vector<std::size_t> order;
    // Labels go first, then the rest, each from the last row to the first: a table of label A, box
    // B, label C gives C, A, B.
    for (const bool labels : {true, false})
        for (std::size_t i = controls.size(); i-- > 0;)
            if ((controls[i].kind == Kind::Label) == labels)
                order.push_back(i);
    return order;
}

std::vector<std::size_t> tabOrder(std::span<const Control> controls)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind != Kind::Label)
            order.push_back(i);
    // Stable, so controls with the same tab number keep their table order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return controls[a].tab < controls[b].tab; });
    return order;
}

std::vector<std::vector<std::size_t>> readingLines(std::span<const Control> controls)
{
    // In pixels, as the windows are drawn: the page orders its elements by these.
    std::vector<Pixels> at;
    for (const Control& c : controls)
        at.push_back(pixels(c.rect));
    const auto shareLine = [&](std::size_t a, std::size_t b) {
        // Negative where the two are apart vertically. A caption 13 high at 103 beside a box 21
        // high at 100 overlaps by 13, and 26 >= 21 joins them; a logo 64 high beside that box
        // overlaps by 21 at most, and 42 < 64 keeps it out.
        const int overlap = std::min(at[a].top + at[a].height, at[b].top + at[b].height) - std::max(at[a].top, at[b].top);
        return 2 * overlap >= std::max(at[a].height, at[b].height);
    };
    std::vector<std::size_t> byTop(controls.size());
    for (std::size_t i = 0; i < byTop.size(); ++i)
        byTop[i] = i;
    // Lines are opened in this order, which is what makes them come out from top to bottom.
    std::stable_sort(byTop.begin(), byTop.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(at[a].top, at[a].left) < std::pair(at[b].top, at[b].left);
    });
    std::vector<std::vector<std::size_t>> lines;
    for (const std::size_t index : byTop) {
        // One member that shares is enough, so a line can chain: with heights of 20 at tops 0, 8
        // and 16, the first and last overlap by only 4, yet the middle one joins both. Where
        // several lines would do, the uppermost takes the control.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::vector<std::size_t>& l) {
            return std::any_of(l.begin(), l.end(), [&](std::size_t other) { return shareLine(other, index); });
        });
        if (line != lines.end())
            line->push_back(index);
        else
            lines.push_back({index});
    }
    // Left to right only once the lines are complete, since membership was settled from the top
    // down.
    for (std::vector<std::size_t>& line : lines)
        std::stable_sort(line.begin(), line.end(), [&](std::size_t a, std::size_t b) {
            return std::pair(at[a].left, at[a].top) < std::pair(at[b].left, at[b].top);
        });
    return lines;
}

std::vector<std::size_t> readingOrder(std::span<const Control> controls)
{
    std::vector<std::size_t> order;
    for (const std::vector<std::size_t>& line : readingLines(controls))
        order.insert(order.end(), line.begin(), line.end());
    return order;
}

namespace {

// A block's names, one group for each stretch between its marks.
std::vector<std::vector<std::size_t>> piecesOf(const FormDefinition& definition, std::string_view names)
{
    std::vector<std::vector<std::size_t>> pieces(1);
    for (const std::string& name : words(names)) {
        // The mark must stand between blanks to be seen as a word of its own. "| a b | | c" gives
        // two groups, a b and c, as empty ones are dropped below.
        if (name == "|")
            pieces.emplace_back();
        else
            pieces.back().push_back(indexOf(definition, name));
    }
    std::erase_if(pieces, [](const std::vector<std::size_t>& piece) { return piece.empty(); });
    return pieces;
}

// Some of a window's controls, in the order the window's lines read them.
std::vector<std::size_t> inReadingOrder(std::span<const Control> controls, std::vector<std::size_t> some)
{
    // The window's order turned inside out: rank[i] is the position at which control i is read.
    // The whole window is ordered, not just these few, so they keep the lines they have among all
    // the controls.
    std::vector<std::size_t> rank(controls.size());
    const std::vector<std::size_t> order = readingOrder(controls);
    for (std::size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    std::sort(some.begin(), some.end(), [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
    return some;
}

// Controls that stay together at their table distances, with the bounds around them in unscaled
// table pixels.
struct Piece {
    std::vector<std::size_t> controls;
    Pixels box;
};

// Needs at least one control; with none, the starting extremes would remain and give a meaningless
// box.
Pixels boundsOf(std::span<const Control> controls, const std::vector<std::size_t>& some)
{
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (const std::size_t i : some) {
        const Pixels p = pixels(controls[i].rect);
        left = std::min(left, p.left);
        top = std::min(top, p.top);
        right = std::max(right, p.left + p.width);
        bottom = std::max(bottom, p.top + p.height);
    }
    return {left, top, right - left, bottom - top};
}

int scaled(int pixels, double scale)
{
    // lround rounds halves away from zero, so offsets up and down are treated alike.
    return static_cast<int>(std::lround(pixels * scale));
}

// The test readingLines makes between controls, made here between the boxes of whole pieces.
bool shareLine(const Pixels& a, const Pixels& b)
{
    const int overlap = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    return 2 * overlap >= std::max(a.height, b.height);
}

// Lays out one block for a given room. The constructor fixes the pieces and the smallest scale
// allowed; rows() then tries whole pieces, next pieces split into controls, and at last accepts an
// overflow. It can be asked for many widths, as rows() changes nothing.
class BlockArranger {
public:
    BlockArranger(const FormDefinition& definition, std::vector<std::vector<std::size_t>> pieces)
        : definition_(definition)
    {
        const auto& controls = definition.controls;
        for (std::vector<std::size_t>& piece : pieces) {
            // Sorts within the piece only; the pieces themselves keep the order in which they were
            // given.
            piece = inReadingOrder(controls, piece);
            pieces_.push_back({piece, boundsOf(controls, piece)});
        }
        for (const Piece& piece : pieces_)
            for (const std::size_t i : piece.controls) {
                const Control& c = controls[i];
                const Pixels p = pixels(c.rect);
                // The floor is the largest scale that some control demands: 11 px text asks for 12
                // / 11 = 1.09, a box 20 px high for 24 / 20 = 1.2, so the block is never drawn
                // below 1.2. Pictures have no text to count, labels are no targets, and a control
                // without extent would divide by zero.
                if (c.kind != Kind::Picture)
                    floor_ = std::max(floor_, double(kNarrowText) / pixelSize(effectiveFont(c.font, definition.font).points));
                if (c.kind != Kind::Label && std::min(p.width, p.height) > 0)
                    floor_ = std::max(floor_, double(kNarrowTarget) / std::min(p.width, p.height));
            }
    }

    std::vector<NarrowRow> rows(int width) const
    {
        if (auto fitted = fewestRows(pieces_, width))
            return *std::move(fitted);
        // Past its marks: each part too wide for the room wraps between its controls.
        std::vector<Piece> finer;
        for (const Piece& piece : pieces_) {
            // A piece that fits alone at the smallest scale stays whole, and a single control
            // cannot be split further.
            if (scaled(piece.box.width, floor_) <= width || piece.controls.size() == 1) {
                finer.push_back(piece);
                continue;
            }
            for (const std::size_t i : piece.controls) {
                // A label nobody sees stays under the control that covers it.
                const Control& c = definition_.controls[i];
                if (c.kind == Kind::Label && isCovered(c, definition_.controls) && !finer.empty())
                    finer.back().controls.push_back(i);
                else
                    finer.push_back({{i}, boundsOf(definition_.controls, {i})});
            }
        }
        if (auto fitted = fewestRows(finer, width))
            return *std::move(fitted);
        // Nothing fits even so: the smallest scale is used, and a row may be wider than the room.
        return wrapped(finer, floor_, width);
    }

private:
    // The scale the search starts from: the table's own size, or the floor where that is larger,
    // so the range is never upside down.
    double top() const { return std::max(1.0, floor_); }

    // The largest scale of those tried at which the fewest rows fit the room.
    std::optional<std::vector<NarrowRow>> fewestRows(const std::vector<Piece>& pieces, int width) const
    {
        std::optional<std::vector<NarrowRow>> best;
        for (int step = 0;; ++step) {
            // Goes down by sixteenths and ends exactly on the floor. Two pieces 200 wide and 10
            // apart, in a room of 350 with a floor of 0.8, take two rows at full size; at 13/16
            // they need 163 + 8 + 163 = 334 and fit on one.
            const double scale = std::max(floor_, top() - step / 16.0);
            std::vector<NarrowRow> rows = wrapped(pieces, scale, width);
            // A lone label fits any room: its text wraps, and it grows as tall as that takes.
            const bool fits = std::all_of(rows.begin(), rows.end(),
                                          [&](const NarrowRow& r) { return r.width <= width || r.grows; });
            // Only strictly fewer rows replace the best, so of the scales that give the same
            // number the largest, tried first, wins.
            if (fits && (!best || rows.size() < best->size()))
                best = std::move(rows);
            if (scale <= floor_ || (best && best->size() == 1))
                return best;  // none fewer than one row
        }
    }

    // As many parts on each row as the room takes, each where the table puts
    // it beside the one before where they share a line there.
    std::vector<NarrowRow> wrapped(const std::vector<Piece>& pieces, double scale, int width) const
    {
        std::vector<NarrowRow> rows;
        const Piece* previous = nullptr;
        int x = 0, y = 0;
        for (const Piece& piece : pieces) {
            const int pieceWidth = scaled(piece.box.width, scale);
            int gap = kNarrowGap, dy = 0;
            // Pieces on one table line keep their scaled distance and their difference in height.
            // Others, and those that overlap sideways, are set kNarrowGap apart, the former with
            // their tops level.
            if (previous && shareLine(previous->box, piece.box)) {
                const int apart = piece.box.left - (previous->box.left + previous->box.width);
                if (apart >= 0)
                    gap = scaled(apart, scale);
                dy = scaled(piece.box.top - previous->box.top, scale);
            }
            // The first piece of a row is placed whatever its width, so no row is empty; if it is
            // too wide, the row's width shows it and fewestRows rejects the scale, unless the row
            // is a lone label.
            if (!previous || x + gap + pieceWidth > width) {
                rows.push_back({0, 0, false, {}});
                x = y = 0;
            } else {
                x += gap;
                y += dy;
            }
            for (const std::size_t i : piece.controls)
                rows.back().places.push_back(place(i, piece.box, scale, x, y));
            x += pieceWidth;
            previous = &piece;
        }
        // Tops were counted from the row's first piece and can be negative. If a caption at 103 is
        // followed by a box at 100, the box lands at -3; moving all down by 3 puts the box at 0
        // and the caption at 3.
        for (NarrowRow& row : rows) {
            int least = 1 << 30;
            for (const NarrowPlace& p : row.places)
                least = std::min(least, p.top);
            for (NarrowPlace& p : row.places) {
                p.top -= least;
                row.width = std::max(row.width, p.left + p.width);
                row.height = std::max(row.height, p.top + p.height);
            }
            row.grows = row.places.size() == 1 && definition_.controls[row.places[0].control].kind == Kind::Label;
        }
        return rows;
    }

    // x and y are where the piece's box starts in the row; the control's offset inside that box is
    // scaled and added.
    NarrowPlace place(std::size_t i, const Pixels& box, double scale, int x, int y) const
    {
        const Control& c = definition_.controls[i];
        const Pixels p = pixels(c.rect);
        const Font font = effectiveFont(c.font, definition_.font);
        // A picture shows no text but the name it is given should it fail
        // to load, and that no smaller than the rest.
        const int px = c.kind == Kind::Picture ? std::max(kNarrowText, pixelSize(font.points))
                                               : scaled(pixelSize(font.points), scale);
        return {i,
                x + scaled(p.left - box.left, scale),
                y + scaled(p.top - box.top, scale),
                scaled(p.width, scale),
                scaled(p.height, scale),
                px,
                lineSpacing(font.face, px)};
    }

    // Held by reference, so the definition must outlive the arranger; the indices in the pieces
    // point into its controls.
    const FormDefinition& definition_;
    std::vector<Piece> pieces_;
    // Stays 0 when no control sets a minimum.
    double floor_ = 0;
};

std::vector<BlockArranger> arrangersOf(const FormDefinition& definition)
{
    std::vector<BlockArranger> blocks;
    if (definition.narrow.empty()) {
        // Line by line, wrapping between any two controls.
        for (const std::vector<std::size_t>& line : readingLines(definition.controls)) {
            std::vector<std::vector<std::size_t>> pieces;
            for (const std::size_t i : line)
                pieces.push_back({i});
            blocks.emplace_back(definition, std::move(pieces));
        }
    }
    // Runs not at all when the table has no narrow blocks, so the two ways of building never mix.
    for (const NarrowBlock& block : definition.narrow)
        blocks.emplace_back(definition, piecesOf(definition, block.controls));
    return blocks;
}

}  // namespace

std::vector<std::vector<std::size_t>> readingBlocks(const FormDefinition& definition)
{
    if (definition.narrow.empty())
        return readingLines(definition.controls);
    std::vector<std::vector<std::size_t>> blocks;
    for (const NarrowBlock& block : definition.narrow) {
        std::vector<std::size_t> order;
        // Piece by piece, as BlockArranger orders its controls: what stands before a mark is read
        // before what follows it. A control that no block names is absent from the result, and one
        // named twice appears twice.
        for (const std::vector<std::size_t>& piece : piecesOf(definition, block.controls))
            for (const std::size_t i : inReadingOrder(definition.controls, piece))
                order.push_back(i);
        blocks.push_back(std::move(order));
    }
    return blocks;
}

std::vector<std::size_t> readingOrder(const FormDefinition& definition)
{
    std::vector<std::size_t> order;
    for (const std::vector<std::size_t>& block : readingBlocks(definition))
        order.insert(order.end(), block.begin(), block.end());
    return order;
}

std::string textsReadAtOpen(const FormDefinition& definition)
{
    std::string texts;
    for (const std::size_t i : readingOrder(definition)) {
        const Control& c = definition.controls[i];
        if (!c.spokenAtOpen)
            continue;
        if (!texts.empty())
            texts.push_back(' ');
        texts.append(c.text);
    }
    return texts;
}

std::vector<std::vector<NarrowRow>> narrowArrangement(const FormDefinition& definition, int width)
{
    std::vector<std::vector<NarrowRow>> rows;
    for (const BlockArranger& block : arrangersOf(definition))
        rows.push_back(block.rows(width));
    return rows;
}

std::vector<std::vector<NarrowStep>> narrowSteps(const FormDefinition& definition, int narrowest, int widest)
{
    std::vector<std::vector<NarrowStep>> steps;
    for (const BlockArranger& block : arrangersOf(definition)) {
        // Starts with the widest room and goes down a pixel at a time, opening a step only where
        // the rows change. If they are the same from 400 to 351 and differ from 350 down, the
        // steps begin at 351 and 0.
        std::vector<NarrowStep> blockSteps{{widest, block.rows(widest)}};
        for (int width = widest - 1; width >= narrowest; --width) {
            std::vector<NarrowRow> rows = block.rows(width);
            if (rows == blockSteps.back().rows)
                blockSteps.back().from = width;
            else
                blockSteps.push_back({width, std::move(rows)});
        }
        // The narrowest rows also serve every smaller room, so a width below `narrowest` still
        // finds a step.
        blockSteps.back().from = 0;
        steps.push_back(std::move(blockSteps));
    }
    return steps;
}

Area messageBoxPlace(int width, int height, const std::optional<Area>& asking, const Area& screen)
{
    Area over = screen;
    if (asking) {
        const int left = std::max(asking->left, screen.left);
        const int top = std::max(asking->top, screen.top);
        const int right = std::min(asking->left + asking->width, screen.left + screen.width);
        const int bottom = std::min(asking->top + asking->height, screen.top + screen.height);
        // A window that only touches the screen's edge has no visible part, so the box stays over
        // the whole screen.
        if (right > left && bottom > top)
            over = {left, top, right - left, bottom - top};
    }
    // Half a pixel left over goes to the left and the top.
    const auto within = [](int start, int length, int from, int room) {
        // The far edge is applied first and the near edge last, so a box larger than the screen
        // starts at its top left. On a screen 1000 wide, a box of 300 over a window visible from
        // 900 to 1000 would start at 800 and is moved back to 700.
        return std::max(from, std::min(start, from + room - length));
    };
    return {within(over.left + (over.width - width) / 2, width, screen.left, screen.width),
            within(over.top + (over.height - height) / 2, height, screen.top, screen.height), width, height};
}

int lineSpacing(std::string_view face, int pixelSize)
{
    // Vertical metrics of the faces we lay out with, in font units of 2048 to the em.
    struct Metrics {
        int ascender, descender, lineGap;
    };
    // Faces are told apart by the table's name for them, so pass that and not the result of
    // installedFace.
    const Metrics m = face == kVerdana ? Metrics{1901, 483, 0} : Metrics{1854, 434, 67};
    const auto px = [pixelSize](int units) { return static_cast<int>(std::lround(units * pixelSize / 2048.0)); };
    // Rounding each part matters: at 11 px the second set gives 10 + 2 + 0 = 12, while its sum
    // rounded once would give 13.
    return px(m.ascender) + px(m.descender) + px(m.lineGap);
}

}  // namespace forms
