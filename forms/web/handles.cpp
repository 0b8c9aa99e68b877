// The handles our windows' code holds, on the page's elements.

#include "forms/rules.h"
#include "forms/web/bridge.h"
#include "forms/web/window.h"

namespace forms {

// The name is looked up once, here; the index then picks the control's caption and definition row,
// and names it to the page.
Label::Label(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string Label::Caption() const
{
    return windowOf(form_).captions[index_];
}

void Label::setCaption(std::string_view caption)
{
    Window& window = windowOf(form_);
    window.captions[index_] = std::string(caption);
    page::setLabel(window.id(), static_cast<int>(index_), window.captions[index_]);
    const Control& row = form_.definition().controls[index_];
    // An empty caption still reaches the page but is not announced.
    if (row.spokenWhenWritten && !caption.empty())
        page::announce(spokenValue(row, caption, [&](std::string_view name) {
            return window.shownText(form_.indexOf(name));
        }));
}

TextBox::TextBox(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string TextBox::Text() const
{
    return windowOf(form_).text(index_);
}

void TextBox::setText(std::string_view text)
{
    page::setText(windowOf(form_).id(), static_cast<int>(index_), std::string(text));
}

List::List(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name))
{
    // The wrapper looks at click_ when the click arrives, so onClick may set or replace the
    // handler later. It holds this List's address, so the List must stay in place for as long as
    // the window can call it.
    windowOf(form_).clicks[index_] = [this] {
        if (click_)
            click_();
    };
}

void List::AddItem(std::string_view text)
{
    Window& window = windowOf(form_);
    auto& entries = window.entries[index_];
    entries.push_back({std::string(text)});
    newIndex_ = static_cast<int>(entries.size()) - 1;
    page::addEntry(window.id(), static_cast<int>(index_), entries.back().text);
}

std::int32_t List::ItemData(int index) const
{
    // A negative index wraps to a huge one, so at() throws for -1 just as it does past the end.
    return windowOf(form_).entries[index_].at(static_cast<std::size_t>(index)).data;
}

void List::setItemData(int index, std::int32_t data)
{
    windowOf(form_).entries[index_].at(static_cast<std::size_t>(index)).data = data;
}

int List::ListIndex() const
{
    return windowOf(form_).selected[index_];
}

std::string List::Text() const
{
    return windowOf(form_).shownText(index_);
}

void List::setText(std::string_view text)
{
    Window& window = windowOf(form_);
    int found = -1;
    const auto& entries = window.entries[index_];
    // Stops at the first match: with entries A, B, B the text B gives 1, while a text found
    // nowhere leaves -1, which replaces any earlier selection.
    for (std::size_t i = 0; i < entries.size() && found < 0; ++i)
        if (entries[i].text == text)
            found = static_cast<int>(i);
    // Set before click_ runs, so that a handler reading ListIndex() sees the new entry.
    window.selected[index_] = found;
    page::selectEntry(window.id(), static_cast<int>(index_), found);
    if (found >= 0 && click_)
        click_();
}

void List::onClick(std::function<void()> handler)
{
    click_ = std::move(handler);
}

Button::Button(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

void Button::onClick(std::function<void()> handler)
{
    windowOf(form_).clicks[index_] = std::move(handler);
}

}  // namespace forms
