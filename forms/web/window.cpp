// The browser's backend: each window of ours becomes HTML elements on a page
// that is a desktop of its own.
// - Implements: window.h's list: the forms layer's calls become the page's,
//   and the page's events the forms layer's, one at a time.
// - Departs: a closed window goes once the page's event that closed it has
//   run to its end.

#include "forms/web/window.h"

#include <emscripten.h>

#include <algorithm>

#include "forms/web/bridge.h"
#include "forms/web/description.h"
#include "forms/web/look.h"
#include "forms/web/page.h"

namespace forms {

namespace {

int lastId = 0;
void (*startUp)() = nullptr;

}  // namespace

// --- windows --------------------------------------------------------------

Window::Window(Form& form) : Surface(form), definition_(form.definition()), id_(++lastId)
{
    windows().push_back(this);
    // Made with all its controls, not yet shown: the load handler fills it first.
    page::openWindow(describe(id_, definition_));
}

Window::~Window()
{
    if (!closed_)
        page::closeWindow(id_);
    std::erase(windows(), this);
}

std::vector<Window*>& Window::windows()
{
    static std::vector<Window*> made;
    return made;
}

Window* Window::byId(int id)
{
    for (Window* window : windows())
        if (window->id_ == id && window->open_)
            return window;
    return nullptr;
}

bool Window::anyOpen()
{
    return std::any_of(windows().begin(), windows().end(), [](const Window* w) { return w->isOpen(); });
}

void Window::openWindow()
{
    open_ = true;
    page::showWindow(id_);
}

void Window::closeWindow()
{
    if (closed_)
        return;
    open_ = false;
    closed_ = true;
    closed();
    page::closeWindow(id_);
}

void Window::recolour()
{
    const auto& controls = definition_.controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind == Kind::Label) {
            const auto [fore, back] = labelCss(controls[i], definition_);
            page::setColours(id_, static_cast<int>(i), fore, back);
        }
}

namespace {

// Runs one event of the page to its end; then the windows it closed are
// gone, and the program has ended once none is left.
template <class F>
void dispatch(F&& run)
{
    run();
    std::vector<Window*> closed;
    for (Window* window : Window::windows())
        if (window->isClosed())
            closed.push_back(window);
    for (Window* window : closed)
        delete window;
    if (!Window::anyOpen())
        page::ended();
}

}  // namespace

Surface* backend::make(Form& form)
{
    return new Window(form);
}

void backend::messageBox(std::string_view title, std::string_view prompt)
{
    page::messageBox(std::string(title), std::string(prompt));
}

void startPage(void (*start)())
{
    setDarkScheme(page::prefersDark());
    page::setScheme(schemeColours());
    startUp = start;
    dispatch(start);
}

}  // namespace forms

// --- the page's events ----------------------------------------------------
// Called by the page, one at a time: a handler that shows a message box
// suspends until its OK, and the page takes no other input meanwhile.

extern "C" {

EMSCRIPTEN_KEEPALIVE void keldora_click(int id, int index)
{
    forms::dispatch([&] {
        if (forms::Window* window = forms::Window::byId(id))
            window->click(static_cast<std::size_t>(index));
    });
}

EMSCRIPTEN_KEEPALIVE void keldora_pick(int id, int index, int entry)
{
    forms::dispatch([&] {
        if (forms::Window* window = forms::Window::byId(id))
            window->pick(static_cast<std::size_t>(index), entry);
    });
}

// The title bar's close button: an unload, as by the window's own code.
EMSCRIPTEN_KEEPALIVE void keldora_close(int id)
{
    forms::dispatch([&] {
        if (forms::Window* window = forms::Window::byId(id))
            window->closeWindow();
    });
}

EMSCRIPTEN_KEEPALIVE void keldora_scheme(int dark)
{
    forms::setDarkScheme(dark != 0);
    forms::page::setScheme(forms::schemeColours());
    for (forms::Window* window : forms::Window::windows())
        if (window->isOpen())
            window->recolour();
}

// The page's "start again", once the program has ended.
EMSCRIPTEN_KEEPALIVE void keldora_restart()
{
    if (forms::startUp && !forms::Window::anyOpen())
        forms::dispatch(forms::startUp);
}

}  // extern "C"
