#pragma once

// The forms layer: what our three windows need from a toolkit, under the
// names their handlers use (Show, Unload, Caption, Text, AddItem, NewIndex,
// ItemData, ListIndex, MsgBox). A window is a table of controls (table.h). Nothing here
// names a toolkit: each backend (forms/qt for the desktop, forms/web for the
// browser) makes the table's controls and carries out these operations.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/table.h"

namespace forms {

// --- windows --------------------------------------------------------------

class Form;

// A form's window as a backend draws it. The forms layer keeps what the
// handlers read back and decides every rule; a backend draws what it is told,
// each control by its place in the window's table, and reports what the user
// did to its form. Each backend's Window derives from it.
class Surface {
public:
    virtual ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Null once the form has gone before its window.
    Form* form() const { return form_; }
    void formGone() { form_ = nullptr; }

    // The window: shown once the load handler has filled it; brought to the
    // front as the active window; closed as by Unload, after which the
    // backend reports closed().
    virtual void openWindow() = 0;
    virtual void raiseWindow() = 0;
    virtual void closeWindow() = 0;

    // The controls.
    virtual void showCaption(std::size_t label, std::string_view caption) = 0;
    virtual std::string typedText(std::size_t box) const = 0;
    virtual void setTypedText(std::size_t box, std::string_view text) = 0;
    virtual void addEntry(std::size_t list, std::string_view text) = 0;
    virtual void showEntry(std::size_t list, int entry) = 0;  // -1: none
    // A value just written, for a screen reader to say once the running
    // handler has returned; empty when the value is gone and nothing is left
    // to say.
    virtual void say(std::size_t label, std::string_view spoken) = 0;

protected:
    explicit Surface(Form& form) : form_(&form) {}

    // What the user did; nothing happens once the form has gone.
    void clicked(std::size_t control);
    void picked(std::size_t list, int entry);
    // The window has closed, by Unload or from its title bar.
    void closed();

private:
    Form* form_;
};

class Label;
class TextBox;
class List;
class Button;

// One window of ours, built from its definition: it has a window on the screen
// and controls from load until it is closed, by Unload or from its title bar.
// A closed form keeps nothing.
class Form {
public:
    explicit Form(const FormDefinition& definition);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    bool isLoaded() const { return loaded_ && surface_; }
    const FormDefinition& definition() const { return definition_; }
    // The place in this window's table of the control with that name; a
    // name the table lacks ends the program.
    std::size_t indexOf(std::string_view name) const;
    // Null once the window is gone.
    Surface* surface() const { return surface_; }

    // Load and make visible; called by Show only.
    void load();
    // Bring the open window to the front.
    void raise();

    // What a control shows now, as a screen reader would read it: a label's
    // caption, a list's selected entry, a text box's text; nothing else shows text.
    std::string shownText(std::size_t index) const;

protected:
    virtual void Form_Load() {}

private:
    friend class Surface;
    friend class Label;
    friend class TextBox;
    friend class List;
    friend class Button;

    struct Entry {
        std::string text;
        std::int32_t data = 0;
    };
    // What the handlers read back, by the control's place in the table.
    struct State {
        std::string caption;
        std::vector<Entry> entries;
        int selected = -1;
        std::function<void()> click;
    };

    // The window's surface, which must be there: a handle used after its
    // window closed is a fault of ours.
    Surface& drawn() const;
    void click(std::size_t control);
    // A pick by the user: also of the entry already selected, which runs the
    // click again.
    void pick(std::size_t list, int entry);

    const FormDefinition& definition_;
    std::vector<State> state_;
    Surface* surface_ = nullptr;
    bool loaded_ = false;
};

// What each backend provides besides its Surface.
namespace backend {
Surface* make(Form& form);  // the window with every control, not yet shown
// Waits until the user presses OK, the running handler with it.
void messageBox(std::string_view title, std::string_view prompt);
}  // namespace backend

// Opens the window of kind W, loading it if it is closed, or brings the open
// one to the front. At most one window of each kind exists.
template <class W>
W& Show()
{
    // Kept to the end of the process on purpose: a closed instance holds
    // nothing, and the toolkit is gone before statics would be destroyed.
    static std::unique_ptr<W>& slot = *new std::unique_ptr<W>;
    if (!slot || !slot->isLoaded()) {
        slot.reset();  // the closed instance goes before a new one loads
        slot = std::make_unique<W>();
        slot->load();
    } else {
        slot->raise();
    }
    return *slot;
}

// Closes a window; the program ends once no window is open.
void Unload(Form& window);

// The program's title, which every message box bears; each program's start-up
// names it before the first window opens.
void setApplicationTitle(std::string_view title);
const std::string& applicationTitle();

// A modal message box titled with the application title, with one OK button.
void MsgBox(std::string_view prompt);

// --- controls -------------------------------------------------------------
// Each names one control of its form's table; what it does goes through the
// backend to the control on the screen.

class Label {
public:
    Label(Form& form, std::string_view name);
    std::string Caption() const;
    void setCaption(std::string_view caption);

private:
    Form& form_;
    std::size_t index_;
};

class TextBox {
public:
    TextBox(Form& form, std::string_view name);
    std::string Text() const;
    void setText(std::string_view text);

private:
    Form& form_;
    std::size_t index_;
};

// A drop-down list that cannot be typed into; its click is a pick of an entry.
class List {
public:
    List(Form& form, std::string_view name);
    void AddItem(std::string_view text);
    int NewIndex() const { return newIndex_; }
    std::int32_t ItemData(int index) const;
    void setItemData(int index, std::int32_t data);
    int ListIndex() const;
    std::string Text() const;
    // Selects the entry with that text, and reports it as a pick.
    void setText(std::string_view text);
    void onClick(std::function<void()> handler);

private:
    Form& form_;
    std::size_t index_;
    int newIndex_ = -1;
};

class Button {
public:
    Button(Form& form, std::string_view name);
    void onClick(std::function<void()> handler);

private:
    Form& form_;
    std::size_t index_;
};

}  // namespace forms
