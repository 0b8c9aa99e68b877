// The page's side played ahead: built for node, the program at start-up
// writes each call it makes of the page as one line of JSON, ["name", args...],
// where bridge.cpp would call the page. The build records them, so that the
// page can draw the start-up window from them before the program has loaded
// (desktop/ahead.js). Run as: node keldora_rehearsal.js light|dark
// - Implements: bridge.h, each call written down instead of made.
// - Departs: under node there is no page; nothing is read back but what the
//   recorded start-up needs (no text is typed yet, the scheme is the one asked).

#include <emscripten.h>

#include <string_view>

#include "forms/web/bridge.h"
#include "forms/web/description.h"

// clang-format off
EM_JS(void, rehearsalSay, (const char* line), { console.log(UTF8ToString(line)); });
EM_JS(int, rehearsalDark, (), { return process.argv.includes("dark") ? 1 : 0; });
// clang-format on

namespace forms::page {

namespace {

// One call: its name, then each argument as JSON.
class Call {
public:
    explicit Call(std::string_view name) { line_ += jsonText(name); }
    ~Call() { rehearsalSay((line_ + "]").c_str()); }
    Call& json(std::string_view json)
    {
        (line_ += ',') += json;
        return *this;
    }
    Call& text(std::string_view text) { return json(jsonText(text)); }
    Call& number(int number) { return json(std::to_string(number)); }

private:
    std::string line_ = "[";
};

}  // namespace

void openWindow(const std::string& description)
{
    Call("openWindow").json(description);
}

void showWindow(int window)
{
    Call("showWindow").number(window);
}

void closeWindow(int window)
{
    Call("closeWindow").number(window);
}

void raiseWindow(int window)
{
    Call("raiseWindow").number(window);
}

void setLabel(int window, int control, const std::string& text)
{
    Call("setLabel").number(window).number(control).text(text);
}

void setColours(int window, int control, const std::string& fore, const std::string& back)
{
    Call("setColours").number(window).number(control).text(fore).text(back);
}

void setText(int window, int control, const std::string& text)
{
    Call("setText").number(window).number(control).text(text);
}

// Nothing is typed yet at start-up.
std::string text(int, int)
{
    return {};
}

void addEntry(int window, int control, const std::string& text)
{
    Call("addEntry").number(window).number(control).text(text);
}

void selectEntry(int window, int control, int entry)
{
    Call("selectEntry").number(window).number(control).number(entry);
}

void announce(const std::string& text)
{
    Call("announce").text(text);
}

void setScheme(const std::string& colours)
{
    Call("setScheme").json(colours);
}

bool prefersDark()
{
    return rehearsalDark() != 0;
}

void messageBox(const std::string& title, const std::string& text)
{
    Call("messageBox").text(title).text(text);
}

void ended()
{
    Call("ended");
}

}  // namespace forms::page
