#pragma once

// The browser's side of a form: its window on the page. Private to the
// browser's backend.
//
// What the browser's backend implements, and where the page makes it depart:
// - every Surface operation, as calls into the page's script, which makes and
//   runs the elements; the user's clicks, picks and title-bar closes come
//   back from the page one event at a time;
// - a closed window is deleted once the page's event that closed it has run
//   to its end, and the program has ended when none is left: the page then
//   offers to start it again;
// - the scheme's colours are the page's own, light or dark as the browser's
//   colour scheme is, since a browser shows no desktop palette;
// - the page's script follows the forms layer's data for the list's keys,
//   the reading order and the narrow arrangement (in each window's
//   description); where it decides itself (when a window is drawn narrow,
//   the box's place as the page is resized, the tab's title, the start-up
//   window drawn ahead), its own files say so.

#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/web/bridge.h"

namespace forms {

class Window : public Surface {
public:
    explicit Window(Form& form);
    ~Window() override;

    // Every window made and not yet gone, in the order they were made.
    static std::vector<Window*>& windows();
    static Window* byId(int id);
    static bool anyOpen();

    int id() const { return id_; }
    bool isOpen() const { return open_; }
    bool isClosed() const { return closed_; }

    void openWindow() override;
    void raiseWindow() override { page::raiseWindow(id_); }
    void closeWindow() override;

    // Each control is one call into the page, by its window and its place in the table.
    void showCaption(std::size_t label, std::string_view caption) override
    {
        page::setLabel(id_, at(label), std::string(caption));
    }
    std::string typedText(std::size_t box) const override { return page::text(id_, at(box)); }
    void setTypedText(std::size_t box, std::string_view text) override
    {
        page::setText(id_, at(box), std::string(text));
    }
    void addEntry(std::size_t list, std::string_view text) override
    {
        page::addEntry(id_, at(list), std::string(text));
    }
    void showEntry(std::size_t list, int entry) override { page::selectEntry(id_, at(list), entry); }
    // Said once the running handler has returned, after its last message box.
    void say(std::size_t, std::string_view spoken) override
    {
        if (!spoken.empty())
            page::announce(std::string(spoken));
    }

    // The page's events, passed on to the form.
    void click(std::size_t control) { clicked(control); }
    void pick(std::size_t list, int entry) { picked(list, entry); }
    // The scheme changed: the labels take its colours.
    void recolour();

private:
    static int at(std::size_t index) { return static_cast<int>(index); }

    const FormDefinition& definition_;
    int id_;
    bool open_ = false;
    bool closed_ = false;
};

}  // namespace forms
