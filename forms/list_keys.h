#pragma once

// The keys of a drop-down list, closed and open, as one table: what each key
// moves, whether it picks, and whether it opens or closes the list. Every
// backend answers a key by this table alone; the browser's reads it from the
// list's description.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace forms {

// By the web's names for them ("ArrowDown", "Alt+ArrowUp"); a printable
// character other than a blank is a Letter.
enum class ListKey {
    Down, Up, Right, Left, Home, End, PageDown, PageUp,
    Letter, Space, Enter, Escape, Tab, AltDown, AltUp, F4,
};

// What a key moves: on the closed list the entry selected, on the open list
// the entry highlighted. Initial is the next entry, round the list, whose
// first letter is the one typed, in either case. From no entry, Next and
// Initial start before the first; Previous reaches nothing on the closed
// list, and the first entry in the open one, as a list view's cursor does.
enum class ListMove { None, Next, Previous, First, Last, Initial };

// A move that reaches an entry picks it only where that changes the entry: a
// key at the list's end leaves it as it was, and nothing runs. Enter and
// Space in the open list pick the highlighted entry as a click on it does,
// also the entry already selected.
enum class ListPick { Never, IfChanged, Always };

enum class ListPopup { Stays, Opens, Closes };

struct ListKeyRule {
    ListKey key;
    bool open;  // the rule for the list open, or closed
    ListMove move;
    ListPick pick;
    ListPopup popup;
    // The key goes on to the window after the list has answered it: Tab
    // closes the open list and moves the focus on.
    bool passesOn = false;
};

// Every key a list answers; a key with no rule here is not the list's.
std::span<const ListKeyRule> listKeyRules();
const ListKeyRule* listKeyRule(ListKey key, bool open);

std::string_view listKeyName(ListKey key);
std::optional<ListKey> listKeyNamed(std::string_view name);

// The entry a move reaches from `from` (-1: none), or -1.
int reachedEntry(ListMove move, bool open, int from, std::span<const std::string> entries, char32_t letter = 0);

// How the list stands after a key, and what it picked (-1: nothing).
struct ListAnswer {
    bool handled = false;  // the key was the list's
    bool open = false;
    int highlighted = -1;  // in the open list
    int picked = -1;
    bool passesOn = false;
};
ListAnswer answerListKey(ListKey key, bool open, int selected, int highlighted, std::span<const std::string> entries,
                         char32_t letter = 0);

}  // namespace forms
