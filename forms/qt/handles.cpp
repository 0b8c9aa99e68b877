// The handles our windows' code holds, on the desktop's widgets.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "forms/qt/controls.h"
#include "forms/qt/look.h"
#include "forms/qt/speech.h"
#include "forms/qt/window.h"

namespace forms {

// --- controls -------------------------------------------------------------

namespace {

// Handles store only their form and an index, so the widget is looked up afresh on each call. Both
// casts are unchecked: W must be the real type of the control at that index, or the behaviour is
// undefined.
template <class W>
W* widget(const Form& form, std::size_t index)
{
    return static_cast<W*>(&static_cast<Window&>(widgetOf(form)).control(index));
}

}  // namespace

Label::Label(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string Label::Caption() const
{
    return widget<QLabel>(form_, index_)->text().toStdString();
}

void Label::setCaption(std::string_view caption)
{
    QLabel* label = widget<QLabel>(form_, index_);
    label->setText(qs(caption));
    const Control& row = form_.definition().controls[index_];
    // A row not marked as spoken, or a label that is no ValueLabel, gets the new text and nothing
    // more.
    auto* spoken = row.spokenWhenWritten ? dynamic_cast<ValueLabel*>(label) : nullptr;
    if (!spoken)
        return;
    Window& window = *form_.window();
    // Read before setSaid replaces the old value. Writing "Saved" and then "" raises the hide
    // event; writing "" to a label with nothing said raises none.
    const bool said = !spoken->said().isEmpty();
    spoken->setSaid(caption.empty() ? QString() : spokenText(window, row, qs(caption)));
    if (!caption.empty()) {
        window.say(*spoken);
    } else if (said) {
        QAccessibleEvent hidden(spoken, QAccessible::ObjectHide);  // nothing left to say
        QAccessible::updateAccessibility(&hidden);
    }
}

TextBox::TextBox(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

std::string TextBox::Text() const
{
    return widget<QLineEdit>(form_, index_)->text().toStdString();
}

void TextBox::setText(std::string_view text)
{
    widget<QLineEdit>(form_, index_)->setText(qs(text));
}

List::List(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name))
{
    // The lambda holds this, so the List must keep its address while the combo can emit. It reads
    // click_ at each pick, so a handler may be set or replaced later.
    QComboBox* combo = widget<QComboBox>(form_, index_);
    // activated is a pick by the user, with mouse or keyboard, also of the entry already selected.
    QObject::connect(combo, &QComboBox::activated, combo, [this] {
        if (click_)
            click_();
    });
}

void List::AddItem(std::string_view text)
{
    QComboBox* combo = widget<QComboBox>(form_, index_);
    combo->addItem(qs(text));
    // addItem appends, so the new entry is the last: the third one gives 2.
    newIndex_ = combo->count() - 1;
    // Adding the first entry must not select it: the list starts with no selection.
    if (combo->count() == 1)
        combo->setCurrentIndex(-1);
}

std::int32_t List::ItemData(int index) const
{
    // An entry without data yields 0, the same as a stored 0.
    return widget<QComboBox>(form_, index_)->itemData(index).toInt();
}

void List::setItemData(int index, std::int32_t data)
{
    widget<QComboBox>(form_, index_)->setItemData(index, data);
}

int List::ListIndex() const
{
    return widget<QComboBox>(form_, index_)->currentIndex();
}

std::string List::Text() const
{
    const QComboBox* combo = widget<QComboBox>(form_, index_);
    return combo->currentIndex() < 0 ? std::string() : combo->currentText().toStdString();
}

void List::setText(std::string_view text)
{
    QComboBox* combo = widget<QComboBox>(form_, index_);
    // With entries "Red" and "Blue", "blue" finds nothing and gives -1, which clears the selection
    // without running the handler.
    const int index = combo->findText(qs(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    // Setting the index from code doesn't emit activated, so the handler is called here, even if
    // the entry was already selected.
    if (index >= 0 && click_)
        click_();
}

void List::onClick(std::function<void()> handler)
{
    click_ = std::move(handler);
}

Button::Button(Form& form, std::string_view name) : form_(form), index_(form.indexOf(name)) {}

void Button::onClick(std::function<void()> handler)
{
    // Unlike List::onClick, which replaces its handler, each call here adds a connection: after
    // two calls, one click runs both. The button as context ends them when it is destroyed.
    QObject::connect(widget<QPushButton>(form_, index_), &QPushButton::clicked, widget<QPushButton>(form_, index_),
                     std::move(handler));
}

}  // namespace forms
