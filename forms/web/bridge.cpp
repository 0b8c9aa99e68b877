// The page's side in the browser: each call of bridge.h into the page's
// script, through its face KeldoraDesktop.
// - Implements: bridge.h.
// - Departs: a message box waits on the page's promise, the wasm's stack
//   with it (Asyncify), where the desktop runs a nested event loop.

#include "forms/web/bridge.h"

#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(void, pageOpenWindow, (const char* description), {
    KeldoraDesktop.openWindow(JSON.parse(UTF8ToString(description)));
});
EM_JS(void, pageShowWindow, (int id), { KeldoraDesktop.showWindow(id); });
EM_JS(void, pageCloseWindow, (int id), { KeldoraDesktop.closeWindow(id); });
EM_JS(void, pageRaiseWindow, (int id), { KeldoraDesktop.raiseWindow(id); });
EM_JS(void, pageSetLabel, (int id, int index, const char* text), {
    KeldoraDesktop.setLabel(id, index, UTF8ToString(text));
});
EM_JS(void, pageSetColours, (int id, int index, const char* fore, const char* back), {
    KeldoraDesktop.setColours(id, index, UTF8ToString(fore), UTF8ToString(back));
});
EM_JS(void, pageSetText, (int id, int index, const char* text), {
    KeldoraDesktop.setText(id, index, UTF8ToString(text));
});
// By its length, so that a NUL typed or pasted into a field does not cut it.
EM_JS(char*, pageText, (int id, int index, int* length), {
    const text = KeldoraDesktop.text(id, index);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    if (!copy)
        return 0;
    stringToUTF8(text, copy, size);
    HEAP32[length >> 2] = size - 1;
    return copy;
});
EM_JS(void, pageAddEntry, (int id, int index, const char* text), {
    KeldoraDesktop.addEntry(id, index, UTF8ToString(text));
});
EM_JS(void, pageSelectEntry, (int id, int index, int entry), { KeldoraDesktop.selectEntry(id, index, entry); });
EM_JS(void, pageAnnounce, (const char* text), { KeldoraDesktop.announce(UTF8ToString(text)); });
EM_JS(void, pageEnded, (), { KeldoraDesktop.ended(); });
EM_JS(void, pageSetScheme, (const char* colours), { KeldoraDesktop.setScheme(JSON.parse(UTF8ToString(colours))); });
EM_JS(int, pagePrefersDark, (), { return KeldoraDesktop.prefersDark() ? 1 : 0; });
// An async stub: its C++ caller is suspended at the await and goes on once the page's promise
// settles. Both texts are decoded before that wait begins.
EM_ASYNC_JS(void, pageMessageBox, (const char* title, const char* text), {
    await KeldoraDesktop.messageBox(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

namespace forms::page {

void openWindow(const std::string& description)
{
    pageOpenWindow(description.c_str());
}

void showWindow(int window)
{
    pageShowWindow(window);
}

void closeWindow(int window)
{
    pageCloseWindow(window);
}

void raiseWindow(int window)
{
    pageRaiseWindow(window);
}

void setLabel(int window, int control, const std::string& text)
{
    pageSetLabel(window, control, text.c_str());
}

void setColours(int window, int control, const std::string& fore, const std::string& back)
{
    pageSetColours(window, control, fore.c_str(), back.c_str());
}

void setText(int window, int control, const std::string& text)
{
    pageSetText(window, control, text.c_str());
}

// The script allocates the copy with _malloc and writes its byte count through length, the closing
// NUL not counted: "é" takes a buffer of 3 and reports 2. This side owns the copy and must release
// it with free.
std::string text(int window, int control)
{
    int length = 0;
    char* copy = pageText(window, control, &length);
    if (!copy)
        std::abort();  // no memory left for what the user typed
    // Built from pointer and length, because the constructor from a pointer alone would stop at
    // the first NUL. It must copy the bytes before the free below.
    std::string result(copy, static_cast<std::size_t>(length));
    std::free(copy);
    return result;
}

void addEntry(int window, int control, const std::string& text)
{
    pageAddEntry(window, control, text.c_str());
}

void selectEntry(int window, int control, int entry)
{
    pageSelectEntry(window, control, entry);
}

void announce(const std::string& text)
{
    pageAnnounce(text.c_str());
}

void setScheme(const std::string& colours)
{
    pageSetScheme(colours.c_str());
}

bool prefersDark()
{
    return pagePrefersDark() != 0;
}

void messageBox(const std::string& title, const std::string& text)
{
    pageMessageBox(title.c_str(), text.c_str());
}

void ended()
{
    pageEnded();
}

}  // namespace forms::page
