#pragma once

// The desktop's side of a form: its window as a Qt widget, whose children are
// the table's controls. The program's start-up and its tests reach the widgets
// through it; the windows' own code never does.

#include <string_view>
#include <vector>

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "forms/forms.h"

namespace forms {

class Window : public QWidget {
public:
    explicit Window(Form& form);
    ~Window() override;

    // The form it shows; null once that form is gone.
    Form* form() const { return form_; }
    bool isLoaded() const { return form_ && form_->isLoaded(); }
    const FormDefinition& definition() const { return definition_; }

    // The widget of a control of the table, by its name or by its place in the table.
    QWidget& control(std::string_view name) const;
    QWidget& control(std::size_t index) const { return *controls_[index]; }

    void load();
    // Its form is going before it.
    void formGone() { form_ = nullptr; }

    // Has a screen reader say a spoken value that was just written, once the
    // running handler has returned and this window is the active one.
    void say(QWidget& spoken);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void colourLabels();
    void centre();
    bool copySelectedValue();
    void speak();

    Form* form_;
    const FormDefinition& definition_;
    std::vector<QWidget*> controls_;  // in table order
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
