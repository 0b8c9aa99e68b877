// The desktop's backend: each window of ours becomes a Qt widget with the
// table's controls as its children.
// - Implements: window.h's list, and the message box, placed by the rules'
//   messageBoxPlace over the window that asked.
// - Departs: the window manager frames the window and may place the box
//   itself; without one, the window the box stood over is made active again
//   by hand.

#include "forms/qt/window.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "forms/qt/controls.h"
#include "forms/qt/look.h"
#include "forms/qt/speech.h"
#include "forms/rules.h"

namespace forms {

namespace {

// The window of ours that was active last: the one a message box stands over,
// even while the desktop has not yet reported it active again.
QPointer<QWidget>& lastActive()
{
    static QPointer<QWidget> window;
    return window;
}

// Once, before the first window: the toolkit's own texts (a line edit's first
// layout, the message boxes) use our window font too, so no other face is
// ever opened; screen readers learn what the windows and the pictures are,
// and that covered labels are not there to be read.
void startUp()
{
    installAccessibility();
    QApplication::setFont(fontOf(kWindowFont, kWindowFont));
}

QWidget* build(QWidget* parent, const Control& c, const FormDefinition& form)
{
    QWidget* widget = nullptr;
    switch (c.kind) {
    case Kind::Label: {
        QLabel* label = nullptr;
        if (isCovered(c, form.controls))
            label = new CoveredLabel(parent);
        else if (c.selectable || c.spokenWhenWritten)
            label = new ValueLabel(parent, c.selectable, c.spokenWhenWritten);
        else
            label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(alignmentOf(c.align, Align::Left) | Qt::AlignTop);
        label->setText(qs(c.text));
        label->setFocusPolicy(Qt::NoFocus);
        // Opaque in its colour, also while empty.
        label->setAutoFillBackground(true);
        colourLabel(label, c, form);
        widget = label;
        break;
    }
    case Kind::TextBox: {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(std::numeric_limits<int>::max());  // a long paste is kept whole
        edit->setText(qs(c.text));
        setColours(edit, c, QPalette::Base, QPalette::Text);
        widget = edit;
        break;
    }
    case Kind::List: {
        auto* combo = new ListBox(parent);
        combo->setEditable(false);
        combo->setFocusPolicy(Qt::StrongFocus);
        setColours(combo, c, QPalette::Base, QPalette::Text);
        widget = combo;
        break;
    }
    case Kind::Button: {
        auto* button = new PushButton(qs(c.text), parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        setColours(button, c, QPalette::Button, QPalette::ButtonText);
        widget = button;
        break;
    }
    case Kind::Picture: {
        widget = new PictureBox(parent, c.picture, c.back.value_or(kButtonFace));
        widget->setFocusPolicy(Qt::StrongFocus);
        break;
    }
    }
    widget->setObjectName(qs(c.name));
    if (!c.spoken.empty())
        widget->setAccessibleName(qs(c.spoken));
    if (!c.description.empty())
        widget->setAccessibleDescription(qs(c.description));
    widget->setFont(fontOf(c.font, form.font));
    widget->setGeometry(rectOf(c.rect));
    return widget;
}

}  // namespace

Window::Window(Form& form) : Surface(form), definition_(form.definition())
{
    static const bool started = (startUp(), true);
    (void)started;
    const FormDefinition& definition = definition_;
    setObjectName(qs(definition.name));
    setWindowTitle(qs(definition.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(fontOf(definition.font, definition.font));
    resize(definition.clientWidth / kTwipsPerPixel, definition.clientHeight / kTwipsPerPixel);

    // Qt stacks later siblings above earlier ones.
    const auto controls = definition.controls;
    controls_.assign(controls.size(), nullptr);
    for (const std::size_t i : bottomToTop(controls))
        controls_[i] = build(this, controls[i], definition);

    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (auto* button = qobject_cast<QPushButton*>(controls_[i]))
            QObject::connect(button, &QPushButton::clicked, this, [this, i] { clicked(i); });
        // activated is a pick by the user, with mouse or keyboard, also of the entry already selected.
        if (auto* list = qobject_cast<QComboBox*>(controls_[i]))
            QObject::connect(list, &QComboBox::activated, this, [this, i](int entry) { picked(i, entry); });
    }

    for (const Control& c : controls) {
        if (c.caption.empty())
            continue;
        auto* caption = static_cast<QLabel*>(&control(c.caption));
        QWidget& field = control(c.name);
        caption->setBuddy(&field);
        field.setAccessibleName(caption->text());
    }

    for (const std::size_t i : readingOrder(definition))
        readingOrder_.push_back(controls_[i]);

    const std::vector<std::size_t> order = tabOrder(controls);
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(controls_[order[i - 1]], controls_[order[i]]);
    if (!order.empty())
        firstFocus_ = controls_[order.front()];
    // Ctrl+C reaches whichever control has the focus; a selected value is copied from there.
    for (const std::size_t index : order)
        controls_[index]->installEventFilter(this);

    // A screen reader presents a window that opens by its caption and the
    // control that has the focus, with that control's description: the texts
    // the window is read by go there, in reading order.
    if (const std::string texts = textsReadAtOpen(definition); firstFocus_ && !texts.empty())
        firstFocus_->setAccessibleDescription(qs(texts));
}

void Window::colourLabels()
{
    for (const Control& c : definition_.controls)
        if (c.kind == Kind::Label)
            colourLabel(static_cast<QLabel*>(&control(c.name)), c, definition_);
}

bool Window::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
        // The desktop's colours changed: scheme colours, and the readable text
        // chosen against them, follow.
        colourLabels();
        update();
        break;
    case QEvent::Move:
    case QEvent::WindowActivate:
        // A window manager frames the window only after it is shown: centre
        // the frame as a whole once its size is known.
        if (centring_ && frameGeometry().size() != size())
            centre();
        if (event->type() == QEvent::WindowActivate) {
            centring_ = false;
            lastActive() = this;
            speak();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // A text box with a selection of its own copies that.
        const auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!(edit && edit->hasSelectedText()) && copySelectedValue())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool Window::copySelectedValue()
{
    for (const ValueLabel* label : findChildren<ValueLabel*>(Qt::FindDirectChildrenOnly))
        if (label->hasSelectedText()) {
            QGuiApplication::clipboard()->setText(label->selectedText());
            return true;
        }
    return false;
}

void Window::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(), screen->availableGeometry())
             .topLeft());
}

void Window::paintEvent(QPaintEvent*)
{
    // Painted rather than set as a palette, which every control would inherit.
    QPainter(this).fillRect(rect(), colourOf(definition_.background));
}

void Window::openWindow()
{
    if (definition_.placement == Placement::CentreScreen) {
        centre();  // the client area alone, until the frame is known
        centring_ = true;
    }
    if (firstFocus_)
        firstFocus_->setFocus(Qt::OtherFocusReason);
    show();
    if (centring_ && frameGeometry().size() != size())
        centre();
}

void Window::raiseWindow()
{
    raise();
    activateWindow();
}

void Window::closeWindow()
{
    close();
}

void Window::showCaption(std::size_t label, std::string_view caption)
{
    static_cast<QLabel*>(controls_[label])->setText(qs(caption));
}

std::string Window::typedText(std::size_t box) const
{
    return static_cast<const QLineEdit*>(controls_[box])->text().toStdString();
}

void Window::setTypedText(std::size_t box, std::string_view text)
{
    static_cast<QLineEdit*>(controls_[box])->setText(qs(text));
}

void Window::addEntry(std::size_t list, std::string_view text)
{
    auto* combo = static_cast<QComboBox*>(controls_[list]);
    combo->addItem(qs(text));
    // Adding the first entry must not select it: the list starts with no selection.
    if (combo->count() == 1)
        combo->setCurrentIndex(-1);
}

void Window::showEntry(std::size_t list, int entry)
{
    auto* combo = static_cast<QComboBox*>(controls_[list]);
    if (combo->currentIndex() != entry)
        combo->setCurrentIndex(entry);
}

void Window::say(std::size_t index, std::string_view spoken)
{
    auto* label = dynamic_cast<ValueLabel*>(controls_[index]);
    if (!label)
        return;
    const bool wasSaid = !label->said().isEmpty();
    label->setSaid(qs(spoken));
    if (!spoken.empty()) {
        sayWhenActive(*label);
    } else if (wasSaid) {
        QAccessibleEvent hidden(label, QAccessible::ObjectHide);  // nothing left to say
        QAccessible::updateAccessibility(&hidden);
    }
}

void Window::sayWhenActive(QWidget& spoken)
{
    if (speech_.isEmpty())
        QMetaObject::invokeMethod(this, [this] { speak(); }, Qt::QueuedConnection);
    speech_.append(&spoken);
}

void Window::speak()
{
    // Said once this window is the active one again: a window becoming active
    // is presented afresh, which would cut off what was said before it.
    if (speech_.isEmpty() || !isActiveWindow())
        return;
    const QList<QPointer<QWidget>> spoken = std::exchange(speech_, {});
    for (QWidget* widget : spoken)
        if (widget) {
            QAccessibleEvent shown(widget, QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&shown);
        }
}

QWidget& Window::control(std::string_view name) const
{
    return *controls_[indexOf(definition_, name)];
}

void Window::closeEvent(QCloseEvent* event)
{
    closed();
    event->accept();
}

Surface* backend::make(Form& form)
{
    return new Window(form);
}

QWidget& widgetOf(const Form& form)
{
    if (!form.surface())
        qFatal("%s is closed", qPrintable(qs(form.definition().name)));
    return *static_cast<Window*>(form.surface());
}


namespace {

// How wide a window must be for its frame to show the title whole. Frames
// centre the title between the window's icon and up to three buttons (Qt's
// own Wayland frame draws all three whatever the hints say) and cut a title
// that does not fit; that frame draws it at 14 px, others in a bold face.
int titleBarWidth(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (QFontInfo(font).pixelSize() < 14)
        font.setPixelSize(14);
    constexpr int kButtonsBeside = 80;  // three buttons, their gaps and the frame's edge
    return QFontMetrics(font).horizontalAdvance(title) + 2 * kButtonsBeside;
}

// Puts a message box where the forms layer's rule says, over the window that
// asked, as soon as it has its size: it takes that as it shows.
class BoxPlacer : public QObject {
public:
    explicit BoxPlacer(QWidget* asking) : asking_(asking) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show || (event->type() == QEvent::Resize && box->isVisible()))
            place(*box);
        return false;
    }

private:
    void place(QWidget& box) const
    {
        const QScreen* screen = asking_ ? asking_->screen() : box.screen();
        if (!screen)
            return;
        const QRect available = screen->availableGeometry();
        std::optional<Area> asking;
        // A box's frame is not known before it shows; the window that asked
        // has one of the same make.
        QSize frame(0, 0);
        if (asking_ && asking_->isVisible()) {
            const QRect f = asking_->frameGeometry();
            asking = Area{f.x(), f.y(), f.width(), f.height()};
            frame = f.size() - asking_->size();
        }
        const Area placed = messageBoxPlace(box.width() + frame.width(), box.height() + frame.height(), asking,
                                            {available.x(), available.y(), available.width(), available.height()});
        if (box.pos() != QPoint(placed.left, placed.top))
            box.move(placed.left, placed.top);
    }

    QPointer<QWidget> asking_;
};

}  // namespace

void backend::messageBox(std::string_view title, std::string_view prompt)
{
    QMessageBox box(QMessageBox::NoIcon, qs(title), qs(prompt), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Ok)->setIcon(QIcon());  // some desktop themes add one
    // Qt's "&OK" would give the box an access key, which no window of ours has.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    // The box sizes itself to its layout's minimum each time it is shown, so the
    // title's width goes into the layout, as a row of its own below the rest.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    // Qt may still hold a list's closing popup active, or nothing, when a
    // click right after a pick asks for the box.
    const QPointer<QWidget> owner = lastActive() ? lastActive().data() : QApplication::activeWindow();
    BoxPlacer placer(owner);
    box.installEventFilter(&placer);
    box.exec();
    box.removeEventFilter(&placer);
    // A window manager hands the focus back to the window the box stood over;
    // without one nothing does, and that window would never be active again
    // to say what the handler writes next. Asked once the box is gone, unless
    // another box has followed it or the window is active already; what Qt
    // holds active meanwhile may still be the box, until the window system
    // reports its focus gone.
    if (owner)
        QMetaObject::invokeMethod(owner, [owner] {
            if (owner && !QApplication::activeModalWidget() && QApplication::activeWindow() != owner)
                owner->activateWindow();
        }, Qt::QueuedConnection);
}

QPixmap loadPicture(const QString& resource)
{
    // Our pictures are PNGs: naming the format spares loading every image
    // plugin just to find out.
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

}  // namespace forms
