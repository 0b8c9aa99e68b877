/*
 * Works out what a key does to a drop-down list from a table of rules, without touching a control.
 * answerListKey finds the rule for the key and the list's open or closed state, has reachedEntry
 * compute where the move lands, then derives the pick and the popup change from that. Nothing is
 * kept between calls: the caller passes in the selection and highlight and applies the answer
 * itself. A second table translates keys to and from their names.
 */
#include "forms/list_keys.h"

#include <algorithm>
#include <utility>

namespace forms {

namespace {

using enum ListKey;
using enum ListMove;
using enum ListPick;
using enum ListPopup;

// As the desktop's own drop-down lists answer. The open list shows every
// entry at once, so a page up or down is the whole list.
constexpr ListKeyRule kRules[] = {
    // the closed list: a move selects, and picks what it reaches
    {Down, false, Next, IfChanged, Stays},
    {Right, false, Next, IfChanged, Stays},
    {Up, false, Previous, IfChanged, Stays},
    {Left, false, Previous, IfChanged, Stays},
    {AltUp, false, Previous, IfChanged, Stays},
    {Home, false, First, IfChanged, Stays},
    {PageUp, false, First, IfChanged, Stays},
    {End, false, Last, IfChanged, Stays},
    {PageDown, false, Last, IfChanged, Stays},
    {Letter, false, Initial, IfChanged, Stays},
    {Space, false, None, Never, Opens},
    {AltDown, false, None, Never, Opens},
    {F4, false, None, Never, Opens},
    // the open list: a move highlights, and Enter or Space picks
    {Down, true, Next, Never, Stays},
    {Up, true, Previous, Never, Stays},
    {Right, true, None, Never, Stays},
    {Left, true, None, Never, Stays},
    {Home, true, First, Never, Stays},
    {PageUp, true, First, Never, Stays},
    {End, true, Last, Never, Stays},
    {PageDown, true, Last, Never, Stays},
    {Letter, true, Initial, Never, Stays},
    {Enter, true, None, Always, Closes},
    {Space, true, None, Always, Closes},
    {Escape, true, None, Never, Closes},
    {AltDown, true, None, Never, Closes},
    {AltUp, true, None, Never, Closes},
    {F4, true, None, Never, Closes},
    {Tab, true, None, Never, Closes, true},
};

// Read in both directions, so keys and names must each stay unique: the first match is returned.
constexpr std::pair<ListKey, std::string_view> kNames[] = {
    {Down, "ArrowDown"}, {Up, "ArrowUp"}, {Right, "ArrowRight"}, {Left, "ArrowLeft"},
    {Home, "Home"}, {End, "End"}, {PageDown, "PageDown"}, {PageUp, "PageUp"},
    {Letter, "Letter"}, {Space, " "}, {Enter, "Enter"}, {Escape, "Escape"}, {Tab, "Tab"},
    {AltDown, "Alt+ArrowDown"}, {AltUp, "Alt+ArrowUp"}, {F4, "F4"},
};

// Folds A to Z alone; accented and other letters match only in the same case.
char32_t folded(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
}

// The first character of a UTF-8 text.
char32_t firstCharacter(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    // The lead byte gives the length of the sequence: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four. A text shorter than that yields 0, as an empty one does.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (static_cast<int>(text.size()) < length)
        return 0;
    // Strips the length bits from the lead byte, then appends six bits from each following byte.
    // For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives 0xE9, é.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        c = c << 6 | (static_cast<unsigned char>(text[static_cast<std::size_t>(i)]) & 0x3F);
    return c;
}

}  // namespace

std::span<const ListKeyRule> listKeyRules()
{
    return kRules;
}

// Null where the table has no row for the pair, as for Enter, Escape or Tab on the closed list.
const ListKeyRule* listKeyRule(ListKey key, bool open)
{
    for (const ListKeyRule& rule : kRules)
        if (rule.key == key && rule.open == open)
            return &rule;
    return nullptr;
}

std::string_view listKeyName(ListKey key)
{
    for (const auto& [named, name] : kNames)
        if (named == key)
            return name;
    return {};
}

std::optional<ListKey> listKeyNamed(std::string_view name)
{
    for (const auto& [key, named] : kNames)
        if (named == name)
            return key;
    return std::nullopt;
}

int reachedEntry(ListMove move, bool open, int from, std::span<const std::string> entries, char32_t letter)
{
    const int count = static_cast<int>(entries.size());
    // Must come first: the cases below use count - 1 as an index and divide by count.
    if (count == 0)
        return -1;
    switch (move) {
    case None:
        return from;
    case Next:
        // From -1 this gives 0, the first entry; from the last entry it stays there.
        return std::min(from + 1, count - 1);
    case Previous:
        if (from < 0)
            return open ? 0 : -1;
        return std::max(from - 1, 0);
    case First:
        return 0;
    case Last:
        return count - 1;
    case Initial:
        // The next entry after this one that starts with the letter, round
        // the list; letters are matched without regard to case.
        for (int step = 1; step <= count; ++step) {
            // Wraps past the end: from 2 in a list of three, step 1 gives 0. The last step comes
            // back to the starting entry, so a sole match stays where it is; from -1 the search
            // runs 0, 1, 2.
            const int i = ((from + step) % count + count) % count;
            if (folded(firstCharacter(entries[static_cast<std::size_t>(i)])) == folded(letter))
                return i;
        }
        return from;
    }
    return from;
}

ListAnswer answerListKey(ListKey key, bool open, int selected, int highlighted, std::span<const std::string> entries,
                         char32_t letter)
{
    const ListKeyRule* rule = listKeyRule(key, open);
    // Not the list's key: the state is handed back unchanged, nothing is picked, and the key
    // passes on to the window.
    if (!rule)
        return {false, open, highlighted, -1, true};
    ListAnswer answer{true, open, highlighted, -1, rule->passesOn};
    // The open list moves from its highlight, the closed one from its selection.
    const int reached = reachedEntry(rule->move, open, open ? highlighted : selected, entries, letter);
    if (open)
        answer.highlighted = reached;
    // Down on the last of three entries reaches 2 from 2, so IfChanged picks nothing. Always with
    // no highlight yields -1, which also means no pick, though the list still closes.
    if (rule->pick == Always || (rule->pick == IfChanged && reached != selected))
        answer.picked = reached;
    // Follows the pick, which needs the old highlight before closing clears it. Opening starts the
    // highlight at the selected entry; an empty list stays closed, yet the key still counts as
    // handled.
    if (rule->popup == Opens && !entries.empty()) {
        answer.open = true;
        answer.highlighted = selected;
    } else if (rule->popup == Closes) {
        answer.open = false;
        answer.highlighted = -1;
    }
    return answer;
}

}  // namespace forms
