#pragma once

// The browser's side of a form: its window on the page, mirrored here where
// the handlers read it back, with the handlers its controls' clicks run.
// Private to the browser's backend.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace forms {

struct Entry {
    std::string text;
    std::int32_t data = 0;
};

class Window {
public:
    explicit Window(Form& form);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Every window made and not yet gone, in the order they were made.
    static std::vector<Window*>& windows();
    static Window* byId(int id);
    static bool anyOpen();

    int id() const { return id_; }
    bool isOpen() const { return open_; }
    bool isClosed() const { return closed_; }
    Form* form() const { return form_; }
    const FormDefinition& definition() const { return form_->definition(); }

    void show();
    void close();
    // Its form is going before it.
    void formGone() { form_ = nullptr; }
    void raise();
    // The scheme changed: the labels take its colours.
    void recolour();

    // What a control shows, as the page has it.
    std::string shownText(std::size_t index) const;
    std::string text(std::size_t index) const;

    std::vector<std::string> captions;           // by table index: a label's text
    std::vector<std::vector<Entry>> entries;     // a list's entries
    std::vector<int> selected;                   // a list's selected entry, or -1
    std::vector<std::function<void()>> clicks;   // what a click or a pick runs

private:
    Form* form_;
    int id_;
    bool open_ = false;
    bool closed_ = false;
};

// The window of a form, which must be open.
Window& windowOf(const Form& form);

}  // namespace forms
