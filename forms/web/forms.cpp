// The browser's backend: each window of ours becomes HTML elements on a page
// that is a desktop of its own. The page's script (desktop.js) makes and
// runs the elements; this side holds what the handlers read back, and turns
// the page's events into the handlers' clicks, one at a time.

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/identity.h"
#include "forms/forms.h"
#include "forms/rules.h"
#include "forms/web/page.h"

namespace forms {

// --- the page's side -----------------------------------------------------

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
// The result is a NUL-terminated UTF-8 copy, one byte longer than the text for the terminator. The
// caller owns it; Window::text releases it with free.
EM_JS(char*, pageText, (int id, int index), {
    const text = KeldoraDesktop.text(id, index);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(void, pageAddEntry, (int id, int index, const char* text), {
    KeldoraDesktop.addEntry(id, index, UTF8ToString(text));
});
// An entry of -1 comes from List::setText when nothing in the list matches.
EM_JS(void, pageSelectEntry, (int id, int index, int entry), { KeldoraDesktop.selectEntry(id, index, entry); });
EM_JS(void, pageAnnounce, (const char* text), { KeldoraDesktop.announce(UTF8ToString(text)); });
EM_JS(void, pageEnded, (), { KeldoraDesktop.ended(); });
EM_JS(void, pageSetScheme, (const char* colours), { KeldoraDesktop.setScheme(JSON.parse(UTF8ToString(colours))); });
EM_JS(int, pagePrefersDark, (), { return KeldoraDesktop.prefersDark() ? 1 : 0; });
// Suspends the calling handler until the page's promise settles. The handler's stack stays alive
// across the wait.
EM_ASYNC_JS(void, pageMessageBox, (const char* title, const char* text), {
    await KeldoraDesktop.messageBox(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

namespace {

// The desktop's light scheme, as the desktop's own screenshots show it, and a
// dark one; by scheme index (menu, window, window text, active border,
// button face, button text).
struct Scheme {
    Rgb menu, window, windowText, activeBorder, buttonFace, buttonText;
};
constexpr Scheme kLight{{0xEF, 0xEF, 0xEF}, {0xFF, 0xFF, 0xFF}, {0, 0, 0},
                        {0xB8, 0xB8, 0xB8}, {0xEF, 0xEF, 0xEF}, {0, 0, 0}};
constexpr Scheme kDark{{0x2B, 0x2B, 0x2B}, {0x1E, 0x1E, 0x1E}, {0xEE, 0xEE, 0xEE},
                       {0x5A, 0x5A, 0x5A}, {0x35, 0x35, 0x35}, {0xEE, 0xEE, 0xEE}};

// Chooses the scheme that schemeColour reads. Label colours are sent to the page as plain numbers,
// so whoever changes this with windows open must also call showScheme and recolour each window, as
// keldora_scheme does.
bool dark = false;

std::string css(const Rgb& c);

// The cases are the low byte of a scheme colour's value, as schemeIndex takes it: 0x80000005 has
// its top bit set and gives 5, the window colour. An index outside the six gets the button face,
// so a lookup cannot fail.
Rgb schemeColour(int index)
{
    const Scheme& s = dark ? kDark : kLight;
    switch (index) {
    case 4:
        return s.menu;
    case 5:
        return s.window;
    case 8:
        return s.windowText;
    case 10:
        return s.activeBorder;
    case 18:
        return s.buttonText;
    case 15:
    default:
        return s.buttonFace;
    }
}

// The scheme's colours as the page's style sheet variables --scheme-N.
void showScheme()
{
    std::string colours = "{";
    // Keep these indexes in step with the cases of schemeColour. In the dark scheme the text
    // begins {"4":"#2b2b2b","5":"#1e1e1e". Digits and # need no JSON escaping, so the object is
    // put together by hand.
    for (int index : {4, 5, 8, 10, 15, 18}) {
        if (colours.size() > 1)
            colours.push_back(',');
        colours += "\"" + std::to_string(index) + "\":\"" + css(schemeColour(index)) + "\"";
    }
    colours += "}";
    pageSetScheme(colours.c_str());
}

// Gives real channel values, where cssOf may answer with a variable's name. labelColours needs
// them because contrast can be measured on numbers alone.
Rgb rgb(Colour colour)
{
    return isScheme(colour) ? schemeColour(schemeIndex(colour)) : rgbOf(colour);
}

std::string css(const Rgb& c)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (int channel : {c.red, c.green, c.blue}) {
        // High digit first: a channel of 0xB8 gives 11 and 8, so "b8". The masks keep the index
        // within the sixteen digits.
        text.push_back(kDigits[(channel >> 4) & 0xF]);
        text.push_back(kDigits[channel & 0xF]);
    }
    return text;
}

// A scheme colour stays a variable of the page's style sheet, which follows
// the browser's colour scheme by itself.
std::string cssOf(Colour colour)
{
    // 0x8000000F becomes var(--scheme-15). showScheme is what sends the values for these
    // variables, so a scheme index new to the tables needs adding there as well.
    if (isScheme(colour))
        return "var(--scheme-" + std::to_string(schemeIndex(colour)) + ")";
    return css(rgbOf(colour));
}

void appendJson(std::string& out, std::string_view text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out.push_back('"');
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (byte < 0x20) {
            out.append("\\u00");
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

// A small writer of one JSON object, in the order fields are added.
class JsonObject {
public:
    JsonObject& field(std::string_view name, std::string_view text)
    {
        key(name);
        appendJson(out_, text);
        return *this;
    }
    // Keeps literals away from the bool overload, which overload resolution would otherwise prefer
    // for a pointer.
    JsonObject& field(std::string_view name, const char* text) { return field(name, std::string_view(text)); }
    JsonObject& field(std::string_view name, int number)
    {
        key(name);
        out_.append(std::to_string(number));
        return *this;
    }
    JsonObject& field(std::string_view name, bool flag)
    {
        key(name);
        out_.append(flag ? "true" : "false");
        return *this;
    }
    // For values that are JSON already, such as the controls array; field would quote and escape
    // them into a string.
    JsonObject& raw(std::string_view name, std::string_view json)
    {
        key(name);
        out_.append(json);
        return *this;
    }
    // The buffer lacks its closing brace until here, and the brace goes on a copy, so the writer
    // itself is unchanged. An object without fields has not even been opened, hence the separate
    // "{}".
    std::string done() const { return out_.empty() ? "{}" : out_ + "}"; }

private:
    void key(std::string_view name)
    {
        out_.push_back(out_.empty() ? '{' : ',');
        appendJson(out_, name);
        out_.push_back(':');
    }

    std::string out_;
};

std::string_view kindName(Kind kind)
{
    switch (kind) {
    case Kind::Label:
        return "label";
    case Kind::TextBox:
        return "textbox";
    case Kind::List:
        return "list";
    case Kind::Button:
        return "button";
    case Kind::Picture:
        return "picture";
    }
    // Reached just for a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new kind lacks its case.
    return "label";
}

std::string_view alignName(Align align)
{
    switch (align) {
    case Align::Right:
        return "right";
    case Align::Centre:
        return "center";
    default:
        return "left";
    }
}

// The faces our tables name, as the page ships them: the same stand-ins the
// desktop uses.
std::string_view shippedFace(std::string_view face)
{
    return face == kVerdana ? "DejaVu Sans" : "Liberation Sans";
}

// ":/logo.png" names a picture among the program's files.
std::string pictureFile(std::string_view resource)
{
    // ":/logo.png" loses two characters and becomes "logo.png"; a name without the prefix stays as
    // it is.
    if (resource.starts_with(":/"))
        resource.remove_prefix(2);
    return std::string(resource);
}

std::string doubledPicture(const std::string& file)
{
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot) + "@2x" + file.substr(dot);
}

// One row of a list. The page is sent the text alone; data stays on this side for the handlers,
// and is 0 until setItemData changes it.
struct Entry {
    std::string text;
    std::int32_t data = 0;
};

}  // namespace

// --- windows --------------------------------------------------------------

// A form's window on the page: what the page shows, mirrored here where the
// handlers read it back, and the handlers that its controls' clicks run.
class Window {
public:
    // Ids start at 1 and are not reused, even after a restart, so a late event for a window that
    // is gone cannot reach a newer one.
    explicit Window(Form& form) : form_(&form), id_(++lastId_)
    {
        // This runs inside the form's own constructor, so the definition must be set by then and
        // nothing else of the form may be relied on.
        const std::size_t count = form.definition().controls.size();
        captions_.resize(count);
        entries_.resize(count);
        // -1 stands for no entry selected. The four vectors have one element per control of any
        // kind, so a row index fits each of them.
        selected_.assign(count, -1);
        clicks_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            captions_[i] = std::string(form.definition().controls[i].text);
        // The captions must be filled before this point, since description reads them.
        windows().push_back(this);
        // Made with all its controls, not yet shown: the load handler fills it first.
        pageOpenWindow(description().c_str());
    }

    // Unhooks both sides. The form may outlive its window, and its cleared pointer is what
    // windowOf and Unload test; the page is told to close the window unless close has already done
    // so.
    ~Window()
    {
        if (form_)
            form_->window_ = nullptr;
        if (!closed_)
            pageCloseWindow(id_);
        std::erase(windows(), this);
    }

    // Holds bare pointers that each window adds and removes itself. Deleting a window changes this
    // vector, so do not delete while looping over it.
    static std::vector<Window*>& windows()
    {
        static std::vector<Window*> open;
        return open;
    }

    // Finds shown windows only. Events for a window that is still loading or already closed get
    // null, and the callers then do nothing.
    static Window* byId(int id)
    {
        for (Window* window : windows())
            if (window->id_ == id && window->open_)
                return window;
        return nullptr;
    }

    int id() const { return id_; }
    bool isOpen() const { return open_; }
    bool isClosed() const { return closed_; }
    Form* form() const { return form_; }
    const FormDefinition& definition() const { return form_->definition(); }

    void show()
    {
        open_ = true;
        pageShowWindow(id_);
    }

    // Marks the window and takes it off the page, but does not delete it: the call often comes
    // from a click handler stored in this very window. dispatch deletes it once the handler has
    // returned, and until then the form's controls still work.
    void close()
    {
        if (closed_)
            return;
        open_ = false;
        closed_ = true;
        if (form_)
            form_->loaded_ = false;
        pageCloseWindow(id_);
    }

    // What a control shows, as the page has it.
    std::string shownText(std::size_t index) const
    {
        const Control& c = definition().controls[index];
        switch (c.kind) {
        case Kind::Label:
            return captions_[index];
        case Kind::List:
            // The check for a negative selection must come first, as -1 cast to size_t would index
            // far outside the entries.
            return selected_[index] < 0 ? std::string() : entries_[index][static_cast<std::size_t>(selected_[index])].text;
        case Kind::TextBox:
            return text(index);
        default:
            return {};
        }
    }

    // Asks the page each time, because what the user types is not mirrored here. The copy is freed
    // once its bytes are in the result.
    std::string text(std::size_t index) const
    {
        char* copy = pageText(id_, static_cast<int>(index));
        std::string result(copy);
        std::free(copy);
        return result;
    }

    // Labels carry fixed numbers worked out for one scheme, so they are worked out again here.
    // Other controls hold style sheet variables for their scheme colours and need no call.
    void recolour()
    {
        const auto& controls = definition().controls;
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].kind == Kind::Label) {
                const auto [fore, back] = labelColours(controls[i]);
                pageSetColours(id_, static_cast<int>(i), fore.c_str(), back.c_str());
            }
    }

    // Label texts as last set. They start as the table's texts, and setCaption keeps them in step
    // with the page.
    std::vector<std::string> captions_;
    std::vector<std::vector<Entry>> entries_;
    // Index into the same control's entries, or -1. Changed by the user's pick and by
    // List::setText.
    std::vector<int> selected_;
    // An empty function means that a click does nothing. For a list this holds a forwarder to the
    // List's own handler.
    std::vector<std::function<void()>> clicks_;

private:
    friend class Form;

    // Settles text and background together. In the dark scheme a label without a text colour gets
    // #eeeeee; on a white background of its own that is about 1.16:1, far below the 4.5:1 needed,
    // so readableText turns it black.
    std::pair<std::string, std::string> labelColours(const Control& c) const
    {
        const Rgb back = rgb(c.back.value_or(kButtonFace));
        Rgb fore = rgb(c.fore.value_or(kButtonText));
        // Nobody sees a covered label's text, so nothing needs to make it readable.
        if (!isCovered(c, definition().controls))
            fore = readableText(fore, back, c.font, definition().font);
        return {css(fore), css(back)};
    }

    std::string description() const
    {
        const FormDefinition& d = definition();
        const auto& controls = d.controls;
        // Stacking: later elements lie above earlier ones. Every control that
        // is not a label lies above every label; the table runs topmost first.
        std::vector<int> stacking(controls.size());
        // Two passes, labels first, each from the last row to the first. With rows button, label,
        // label, the last row gets 1, the middle one 2 and the button 3. The test i-- > 0 lets the
        // unsigned index reach 0 without wrapping.
        int z = 0;
        for (bool labels : {true, false})
            for (std::size_t i = controls.size(); i-- > 0;)
                if ((controls[i].kind == Kind::Label) == labels)
                    stacking[i] = ++z;

        std::string list = "[";
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const Control& c = controls[i];
            const Font font = effectiveFont(c.font, d.font);
            const Pixels place = pixels(c.rect);
            const int px = pixelSize(font.points);
            JsonObject o;
            o.field("name", c.name)
                .field("kind", kindName(c.kind))
                .field("text", captions_[i])
                .field("left", place.left)
                .field("top", place.top)
                .field("width", place.width)
                .field("height", place.height)
                .field("face", shippedFace(font.face))
                .field("px", px)
                .field("lineHeight", lineSpacing(font.face, px))
                .field("bold", font.weight == Weight::Bold)
                .field("underline", font.underline)
                .field("align", alignName(c.align))
                .field("z", stacking[i])
                .field("selectable", c.selectable)
                .field("covered", c.kind == Kind::Label && isCovered(c, controls))
                .field("spoken", c.spoken)
                .field("description", c.description);
            if (c.kind == Kind::Label) {
                const auto [fore, back] = labelColours(c);
                o.field("fore", fore).field("back", back);
            } else {
                if (c.fore)
                    o.field("fore", cssOf(*c.fore));
                if (c.back)
                    o.field("back", cssOf(*c.back));
            }
            // The table names the other control; the page knows controls by row index, so the name
            // is looked up here.
            if (!c.caption.empty())
                o.field("caption", static_cast<int>(form_->indexOf(c.caption)));
            if (!c.picture.empty()) {
                const std::string file = pictureFile(c.picture);
                o.field("picture", file).field("picture2x", doubledPicture(file));
            }
            list += (i ? "," : "") + o.done();
        }
        list += "]";

        std::string order = "[";
        // A length above 1 means an index already follows the opening bracket, so a comma is due.
        for (const std::size_t index : tabOrder(controls))
            order += (order.size() > 1 ? "," : "") + std::to_string(index);
        order += "]";

        return JsonObject()
            .field("id", id_)
            .field("name", d.name)
            .field("caption", d.caption)
            .field("width", d.clientWidth / kTwipsPerPixel)
            .field("height", d.clientHeight / kTwipsPerPixel)
            .field("background", cssOf(d.background))
            .field("readAtOpen", textsReadAtOpen(controls))
            .raw("tabOrder", order)
            .raw("controls", list)
            .done();
    }

    // Null once the form is being destroyed; the destructor and close test it before touching the
    // form.
    Form* form_;
    int id_;
    // Both flags are false while the form loads. show sets open_, and close clears it and sets
    // closed_.
    bool open_ = false;
    bool closed_ = false;
    static inline int lastId_ = 0;
};

namespace {

// Runs one event of the page to its end; then the windows it closed are
// gone, and the program has ended once none is left.
template <class F>
void dispatch(F&& run)
{
    // If the handler shows a message box, this does not return until OK is pressed, so the
    // clean-up below waits too.
    run();
    // Collected first and deleted afterwards, because each destructor erases its window from the
    // list being walked.
    std::vector<Window*> closed;
    for (Window* window : Window::windows())
        if (window->isClosed())
            closed.push_back(window);
    for (Window* window : closed)
        delete window;
    // A window made but never shown does not count as open, so it does not keep the program
    // running.
    if (std::none_of(Window::windows().begin(), Window::windows().end(), [](Window* w) { return w->isOpen(); }))
        pageEnded();
}

// The pointer is null once dispatch has deleted a closed window. Between close and that moment a
// handler can still reach its controls.
Window& windowOf(const Form& form)
{
    if (!form.window())
        std::abort();  // a handle used after its window closed: a fault of ours
    return *form.window();
}

}  // namespace

// --- forms ----------------------------------------------------------------

Form::Form(const FormDefinition& definition) : definition_(definition), window_(new Window(*this)) {}

// Clearing form_ first keeps the window's destructor from writing back into a form that is going
// away. A window still on the page is closed by that destructor.
Form::~Form()
{
    if (window_) {
        window_->form_ = nullptr;
        delete window_;
    }
}

// The handler runs before the window is shown, so the user does not see it being filled, and page
// events cannot reach it yet.
void Form::load()
{
    Form_Load();
    loaded_ = true;
    window_->show();
}

void Form::raise()
{
    pageRaiseWindow(window_->id());
}

// Unloading twice, or after the window is gone, does nothing.
void Unload(Form& window)
{
    if (window.window())
        window.window()->close();
}

void MsgBox(std::string_view prompt)
{
    // The temporary strings last to the end of this statement, and so through the whole wait for
    // OK.
    pageMessageBox(std::string(keldora::kApplicationTitle).c_str(), std::string(prompt).c_str());
}

// --- controls -------------------------------------------------------------

Label::Label(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string Label::Caption() const
{
    return windowOf(form_).captions_[index_];
}

// The mirror is written before the page, and before the announcement, whose neighbouring texts are
// read through shownText. An empty caption clears the label without a word.
void Label::setCaption(std::string_view caption)
{
    Window& window = windowOf(form_);
    window.captions_[index_] = std::string(caption);
    pageSetLabel(window.id(), static_cast<int>(index_), window.captions_[index_].c_str());
    const Control& row = form_.definition().controls[index_];
    if (row.spokenWhenWritten && !caption.empty()) {
        const std::string said = spokenValue(row, caption, [&](std::string_view name) {
            return window.shownText(form_.indexOf(name));
        });
        pageAnnounce(said.c_str());
    }
}

TextBox::TextBox(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string TextBox::Text() const
{
    return windowOf(form_).text(index_);
}

// A string_view need not end in NUL, which the stub requires, hence the temporary string.
void TextBox::setText(std::string_view text)
{
    pageSetText(windowOf(form_).id(), static_cast<int>(index_), std::string(text).c_str());
}

List::List(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name))
{
    // Forwards to click_ as it stands at the time of the click, so onClick may be called later or
    // again. The closure holds this, so the List must stay at its address while its window can
    // take clicks.
    windowOf(form_).clicks_[index_] = [this] {
        if (click_)
            click_();
    };
}

// Page and mirror both append, so one index names the same entry on either side: the third item
// added gets newIndex_ 2.
void List::AddItem(std::string_view text)
{
    Window& window = windowOf(form_);
    window.entries_[index_].push_back({std::string(text)});
    newIndex_ = static_cast<int>(window.entries_[index_].size()) - 1;
    pageAddEntry(window.id(), static_cast<int>(index_), window.entries_[index_].back().text.c_str());
}

// at() checks the range. ListIndex without a selection gives -1, which turns into a huge unsigned
// number and is refused.
std::int32_t List::ItemData(int index) const
{
    return windowOf(form_).entries_[index_].at(static_cast<std::size_t>(index)).data;
}

void List::setItemData(int index, std::int32_t data)
{
    windowOf(form_).entries_[index_].at(static_cast<std::size_t>(index)).data = data;
}

int List::ListIndex() const
{
    return windowOf(form_).selected_[index_];
}

std::string List::Text() const
{
    return windowOf(form_).shownText(index_);
}

// Selects the first entry equal to the text, case included; of duplicates the earlier one wins.
// Without a match the selection is cleared and no click runs. With one, the handler runs even if
// that entry was already selected.
void List::setText(std::string_view text)
{
    Window& window = windowOf(form_);
    int found = -1;
    const auto& entries = window.entries_[index_];
    for (std::size_t i = 0; i < entries.size() && found < 0; ++i)
        if (entries[i].text == text)
            found = static_cast<int>(i);
    window.selected_[index_] = found;
    pageSelectEntry(window.id(), static_cast<int>(index_), found);
    if (found >= 0 && click_)
        click_();
}

void List::onClick(std::function<void()> handler)
{
    click_ = std::move(handler);
}

Button::Button(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

// Stored in the window itself, so it needs a live window and goes when that does.
void Button::onClick(std::function<void()> handler)
{
    windowOf(form_).clicks_[index_] = std::move(handler);
}

}  // namespace forms

// --- the page's events ----------------------------------------------------
// Called by the page, one at a time: a handler that shows a message box
// suspends until its OK, and the page takes no other input meanwhile.

extern "C" {

// The index is checked by at(); a control without a handler has an empty function and is passed
// over.
EMSCRIPTEN_KEEPALIVE void keldora_click(int id, int index)
{
    forms::dispatch([&] {
        if (forms::Window* window = forms::Window::byId(id))
            if (const auto& click = window->clicks_.at(static_cast<std::size_t>(index)))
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
        // An entry out of range is dropped without a click. entries_.at also checks the control's
        // index, which is why the vectors of equal length below can be indexed directly.
        if (entry < 0 || static_cast<std::size_t>(entry) >= window->entries_.at(at).size())
            return;
        // Must precede the click, since the handler reads the choice through ListIndex or Text.
        window->selected_[at] = entry;
        forms::pageSelectEntry(id, index, entry);
        // A pick, also of the entry already selected.
        if (const auto& click = window->clicks_[at])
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

// The parameter hides the variable of the same name, hence the qualified forms::dark. It must be
// set first, as showScheme and recolour both read it. No handler runs here, so dispatch is not
// needed.
EMSCRIPTEN_KEEPALIVE void keldora_scheme(int dark)
{
    forms::dark = dark != 0;
    forms::showScheme();
    for (forms::Window* window : forms::Window::windows())
        if (window->isOpen())
            window->recolour();
}

}  // extern "C"

namespace forms {

namespace {
// Remembered by startPage so that keldora_restart can run it again; null until then.
void (*startUp)() = nullptr;
}

// The scheme is settled before any window exists, because a window's description already contains
// its labels' resolved colours. If start shows no window, dispatch reports the end at once.
void startPage(void (*start)())
{
    dark = pagePrefersDark() != 0;
    showScheme();
    startUp = start;
    dispatch(start);
}

}  // namespace forms

// The page's "start again", once the program has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void keldora_restart()
{
    // Does nothing before the first start or while a window is open, so a second copy of the
    // program cannot start beside the first.
    const auto& windows = forms::Window::windows();
    if (forms::startUp && std::none_of(windows.begin(), windows.end(), [](forms::Window* w) { return w->isOpen(); }))
        forms::dispatch(forms::startUp);
}
