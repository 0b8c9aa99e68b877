// The browser's backend: each window of ours becomes HTML elements on a page
// that is a desktop of its own. The page's script (desktop.js) makes and runs
// the elements; this side holds what the handlers read back, and turns the
// page's events into the handlers' clicks, one at a time.

#include "forms/web/window.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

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

Window::Window(Form& form) : form_(&form), id_(++lastId)
{
    const std::size_t count = form.definition().controls.size();
    captions.resize(count);
    entries.resize(count);
    selected.assign(count, -1);
    clicks.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        captions[i] = std::string(form.definition().controls[i].text);
    windows().push_back(this);
    // Made with all its controls, not yet shown: the load handler fills it first.
    page::openWindow(describe(id_, form, captions));
}

Window::~Window()
{
    if (form_)
        form_->window_ = nullptr;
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

void Window::show()
{
    open_ = true;
    page::showWindow(id_);
}

void Window::close()
{
    if (closed_)
        return;
    open_ = false;
    closed_ = true;
    if (form_)
        form_->loaded_ = false;
    page::closeWindow(id_);
}

void Window::raise()
{
    page::raiseWindow(id_);
}

void Window::recolour()
{
    const auto& controls = definition().controls;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind == Kind::Label) {
            const auto [fore, back] = labelColours(controls[i], definition());
            page::setColours(id_, static_cast<int>(i), fore, back);
        }
}

std::string Window::shownText(std::size_t index) const
{
    switch (definition().controls[index].kind) {
    case Kind::Label:
        return captions[index];
    case Kind::List:
        return selected[index] < 0 ? std::string() : entries[index][static_cast<std::size_t>(selected[index])].text;
    case Kind::TextBox:
        return text(index);
    default:
        return {};
    }
}

std::string Window::text(std::size_t index) const
{
    return page::text(id_, static_cast<int>(index));
}

Window& windowOf(const Form& form)
{
    if (!form.window())
        std::abort();  // a handle used after its window closed: a fault of ours
    return *form.window();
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

// --- the forms layer's calls -------------------------------------------------

namespace backend {

Window* make(Form& form)
{
    return new Window(form);
}

void show(Window& window)
{
    window.show();
}

void raise(Window& window)
{
    window.raise();
}

void close(Window& window)
{
    window.close();
}

void release(Window& window)
{
    window.formGone();
    delete &window;
}

}  // namespace backend

void MsgBox(std::string_view prompt)
{
    page::messageBox(applicationTitle(), std::string(prompt));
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
            if (const auto& click = window->clicks.at(static_cast<std::size_t>(index)))
                click();
    });
}

EMSCRIPTEN_KEEPALIVE void keldora_pick(int id, int index, int entry)
{
    forms::dispatch([&] {
        forms::Window* window = forms::Window::byId(id);
        if (!window)
            return;
        const auto at = static_cast<std::size_t>(index);
        if (entry < 0 || static_cast<std::size_t>(entry) >= window->entries.at(at).size())
            return;
        window->selected[at] = entry;
        forms::page::selectEntry(id, index, entry);
        // A pick, also of the entry already selected.
        if (const auto& click = window->clicks[at])
            click();
    });
}

// The title bar's close button: an unload, as by the window's own code.
EMSCRIPTEN_KEEPALIVE void keldora_close(int id)
{
    forms::dispatch([&] {
        if (forms::Window* window = forms::Window::byId(id))
            window->close();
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
