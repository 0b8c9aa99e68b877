#pragma once

// The desktop's side of a form: its window as a Qt widget, whose children are
// the table's controls. The program's start-up and its tests reach the widgets
// through it; the windows' own code never does.
//
// What the desktop's backend implements, and where Qt makes it depart:
// - every Surface operation, on Qt Widgets; the user's picks and clicks come
//   from Qt's signals, and a title bar's close from the window's close event;
// - the window is framed by the desktop: it is centred again once the window
//   manager has framed it, and its colours follow the palette as it changes;
// - a window Qt deletes itself once closed, after the running event;
// - a value written for a screen reader is said once its window is active
//   again, since a window becoming active is presented afresh;
// - Ctrl+C copies a selected value from whichever control has the focus;
// - a list's first entry is not selected as it is added, as Qt would;
// - the list's keys follow the forms layer's table, not Qt's own, and a
//   screen reader meets the controls in the window's reading order, not in
//   Qt's stacking order;
// - a message box stands where the forms layer's rule puts it, until a
//   window manager places it otherwise.

#include <string_view>
#include <vector>

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "forms/forms.h"

namespace forms {

class Window : public QWidget, public Surface {
public:
    explicit Window(Form& form);

    bool isLoaded() const { return form() && form()->isLoaded(); }
    const FormDefinition& definition() const { return definition_; }

    // The widget of a control of the table, by its name or by its place in the table.
    QWidget& control(std::string_view name) const;
    QWidget& control(std::size_t index) const { return *controls_[index]; }
    // The controls in the window's reading order, as screen readers meet them.
    const std::vector<QWidget*>& inReadingOrder() const { return readingOrder_; }

    void openWindow() override;
    void raiseWindow() override;
    void closeWindow() override;
    void showCaption(std::size_t label, std::string_view caption) override;
    std::string typedText(std::size_t box) const override;
    void setTypedText(std::size_t box, std::string_view text) override;
    void addEntry(std::size_t list, std::string_view text) override;
    void showEntry(std::size_t list, int entry) override;
    void say(std::size_t label, std::string_view spoken) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void colourLabels();
    void centre();
    bool copySelectedValue();
    // Has a screen reader say a spoken value that was just written, once the
    // running handler has returned and this window is the active one.
    void sayWhenActive(QWidget& spoken);
    void speak();

    const FormDefinition& definition_;
    std::vector<QWidget*> controls_;  // in table order
    std::vector<QWidget*> readingOrder_;
    QWidget* firstFocus_ = nullptr;
    // The window frame is known only once the desktop has framed the window.
    bool centring_ = false;
    QList<QPointer<QWidget>> speech_;
};

// The window of a form, which must be open.
QWidget& widgetOf(const Form& form);

// One of the program's PNG pictures, from its resources.
QPixmap loadPicture(const QString& resource);

}  // namespace forms
