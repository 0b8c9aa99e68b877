/*
 * Keeps what each control holds in the form, by the control's place in the window's table, and
 * passes each change on to the backend's Surface. User actions come back the other way: the
 * Surface reports a click, a pick or a close, and the form updates its state before it runs the
 * handler. Form and Surface point at each other, and whichever is destroyed first clears the
 * other's pointer. Label, TextBox, List and Button are handles of a form reference and an index,
 * so they must not outlive their form.
 */
#include "forms/forms.h"

#include <cstdlib>
#include <string>

#include "forms/rules.h"

namespace forms {

namespace {

// Held inside a function so that it is constructed on first use, whatever the order in which other
// statics start; empty until a title is set.
std::string& title()
{
    static std::string held;
    return held;
}

}  // namespace

void setApplicationTitle(std::string_view text)
{
    title() = std::string(text);
}

const std::string& applicationTitle()
{
    return title();
}

void MsgBox(std::string_view prompt)
{
    backend::messageBox(applicationTitle(), prompt);
}

// --- a form and its window ----------------------------------------------------

Surface::~Surface()
{
    // When the window goes first, the form's pointer becomes null, so isLoaded() turns false and
    // ~Form does not delete the surface a second time.
    if (form_)
        form_->surface_ = nullptr;
}

void Surface::clicked(std::size_t control)
{
    if (form_)
        form_->click(control);
}

void Surface::picked(std::size_t list, int entry)
{
    if (form_)
        form_->pick(list, entry);
}

void Surface::closed()
{
    // Every close is an unload: nothing asks, nothing is kept.
    if (form_)
        form_->loaded_ = false;
}

Form::Form(const FormDefinition& definition) : definition_(definition), state_(definition.controls.size())
{
    for (std::size_t i = 0; i < state_.size(); ++i)
        state_[i].caption = std::string(definition.controls[i].text);
    // Comes after the captions are filled in, since the backend receives this form and may read
    // it. The derived class is not yet constructed here, which is why Form_Load waits for load().
    surface_ = backend::make(*this);
}

Form::~Form()
{
    if (surface_) {
        // Cuts the link before the delete, so that ~Surface and a late report from the closing
        // window do not reach back into a form that is being destroyed.
        surface_->formGone();
        delete surface_;
    }
}

// The handler fills the controls before the window opens, and isLoaded() stays false until it has
// returned.
void Form::load()
{
    Form_Load();
    loaded_ = true;
    drawn().openWindow();
}

void Form::raise()
{
    if (surface_)
        surface_->raiseWindow();
}

void Unload(Form& window)
{
    // Does not touch loaded_ itself: that changes when the backend reports closed(). With the
    // window already gone this does nothing.
    if (Surface* surface = window.surface())
        surface->closeWindow();
}

std::size_t Form::indexOf(std::string_view name) const
{
    return forms::indexOf(definition_, name);
}

Surface& Form::drawn() const
{
    if (!surface_)
        std::abort();
    return *surface_;
}

std::string Form::shownText(std::size_t index) const
{
    // The checked access also covers the table lookup below, as state_ has one element for each
    // control of the definition.
    const State& state = state_.at(index);
    switch (definition_.controls[index].kind) {
    case Kind::Label:
        return state.caption;
    case Kind::List:
        return state.selected < 0 ? std::string() : state.entries[static_cast<std::size_t>(state.selected)].text;
    case Kind::TextBox:
        return drawn().typedText(index);
    default:
        return {};
    }
}

void Form::click(std::size_t control)
{
    // Copied: the handler may close this window, and the form with it.
    if (const std::function<void()> handler = state_.at(control).click)
        handler();
}

void Form::pick(std::size_t list, int entry)
{
    State& state = state_.at(list);
    // An entry outside the list, -1 included, is dropped without running the handler.
    if (entry < 0 || static_cast<std::size_t>(entry) >= state.entries.size())
        return;
    // Stored and shown before the click, so the handler already reads the new entry from ListIndex
    // and Text.
    state.selected = entry;
    drawn().showEntry(list, entry);
    click(list);
}

// --- controls -------------------------------------------------------------

Label::Label(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string Label::Caption() const
{
    // Called for its check alone: reading a caption after the window has gone ends the program
    // instead of returning the stored text.
    form_.drawn();
    return form_.state_[index_].caption;
}

void Label::setCaption(std::string_view caption)
{
    Surface& surface = form_.drawn();
    form_.state_[index_].caption = std::string(caption);
    surface.showCaption(index_, caption);
    const Control& row = form_.definition().controls[index_];
    // A covered label is never seen, and so never heard either.
    if (!row.spokenWhenWritten || isCovered(row, form_.definition().controls))
        return;
    // An empty caption sends an empty text, which withdraws what was to be said. The lambda lets
    // spokenValue read what other controls show, by name; this label's own caption is already
    // stored by then.
    surface.say(index_, caption.empty() ? std::string() : spokenValue(row, caption, [this](std::string_view name) {
        return form_.shownText(form_.indexOf(name));
    }));
}

TextBox::TextBox(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string TextBox::Text() const
{
    return form_.drawn().typedText(index_);
}

void TextBox::setText(std::string_view text)
{
    form_.drawn().setTypedText(index_, text);
}

List::List(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

void List::AddItem(std::string_view text)
{
    Surface& surface = form_.drawn();
    auto& entries = form_.state_[index_].entries;
    entries.push_back({std::string(text)});
    // With two entries already there, the new one gets 2, the index to hand to setItemData; it
    // holds until the next AddItem.
    newIndex_ = static_cast<int>(entries.size()) - 1;
    surface.addEntry(index_, text);
}

std::int32_t List::ItemData(int index) const
{
    // A negative index converts to a huge unsigned one, so -1 throws std::out_of_range just as an
    // index past the end does.
    return form_.state_[index_].entries.at(static_cast<std::size_t>(index)).data;
}

void List::setItemData(int index, std::int32_t data)
{
    form_.state_[index_].entries.at(static_cast<std::size_t>(index)).data = data;
}

int List::ListIndex() const
{
    return form_.state_[index_].selected;
}

std::string List::Text() const
{
    return form_.shownText(index_);
}

// The first of several equal texts wins, and the match is exact, case included. Without a match
// the list ends with nothing selected and no handler runs.
void List::setText(std::string_view text)
{
    Surface& surface = form_.drawn();
    auto& state = form_.state_[index_];
    int found = -1;
    for (std::size_t i = 0; i < state.entries.size() && found < 0; ++i)
        if (state.entries[i].text == text)
            found = static_cast<int>(i);
    state.selected = found;
    surface.showEntry(index_, found);
    // Selected from code, as a pick: the handler shows what was picked.
    if (found >= 0)
        form_.click(index_);
}

void List::onClick(std::function<void()> handler)
{
    // One handler per control: a later call replaces the earlier one.
    form_.state_[index_].click = std::move(handler);
}

Button::Button(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

void Button::onClick(std::function<void()> handler)
{
    form_.state_[index_].click = std::move(handler);
}

}  // namespace forms
