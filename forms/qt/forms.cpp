#include "forms/qt/window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAbstractItemView>
#include <QAccessibleWidget>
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
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

#include "app/identity.h"
#include "forms/rules.h"

namespace forms {

namespace {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect rectOf(const Twips& twips)
{
    const Pixels p = pixels(twips);
    return {p.left, p.top, p.width, p.height};
}

// The faces our tables name are not on a Linux desktop; their nearest relatives
// that Debian ships stand in, chosen here once so that Qt never has to search.
QString installedFace(std::string_view face)
{
    if (face == kVerdana)
        return QStringLiteral("DejaVu Sans");
    return QStringLiteral("Liberation Sans");
}

QFont fontOf(const Font& font, const Font& windowFont)
{
    const Font effective = effectiveFont(font, windowFont);
    QFont result(installedFace(effective.face));
    // Pixel sizes keep every text in its twips box whatever DPI the desktop
    // reports; high-density screens scale pixels as a whole.
    result.setPixelSize(pixelSize(effective.points));
    result.setWeight(font.weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    result.setUnderline(font.underline);
    return result;
}

// Scheme colours follow the desktop's palette, by the role that plays that part.
QColor colourOf(Colour colour)
{
    if (!isScheme(colour)) {
        const Rgb rgb = rgbOf(colour);
        return QColor(rgb.red, rgb.green, rgb.blue);
    }
    const QPalette palette = QApplication::palette();
    switch (schemeIndex(colour)) {
    case 4:
        return palette.color(QPalette::Window);
    case 5:
        return palette.color(QPalette::Base);
    case 8:
        return palette.color(QPalette::Text);
    case 10:
        return palette.color(QPalette::Mid);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 15:
    default:
        return palette.color(QPalette::Button);
    }
}

Qt::Alignment alignmentOf(Align align, Align fallback)
{
    switch (align == Align::Default ? fallback : align) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Centre:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

QColor readableText(const QColor& text, const QColor& background, const Font& font, const Font& windowFont)
{
    const auto rgb = [](const QColor& c) { return Rgb{c.red(), c.green(), c.blue()}; };
    const Rgb chosen = forms::readableText(rgb(text), rgb(background), font, windowFont);
    return QColor(chosen.red, chosen.green, chosen.blue);
}

// Draws its picture unscaled from the top-left of its inside, within a
// two-pixel sunken border; what does not fit is cut off. While it has the
// focus, the style's focus rectangle shows inside the border: after Tab,
// Shift+Tab or the window's opening, not after a click on it.
class PictureBox : public QWidget {
public:
    PictureBox(QWidget* parent, std::string_view picture, Colour background)
        : QWidget(parent), path_(qs(picture)), background_(background)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect inside = rect().adjusted(2, 2, -2, -2);
        painter.fillRect(rect(), colourOf(background_));  // follows the desktop's palette
        qDrawWinPanel(&painter, rect(), palette(), true);
        painter.setClipRect(inside);
        painter.drawPixmap(inside.topLeft(), pixmapFor(devicePixelRatioF()));
        if (hasFocus() && focusShown_) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = inside;
            focus.backgroundColor = colourOf(background_);
            // Set here, not by Qt's last key press: the window's opening shows it too.
            focus.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // The focus coming back with the window, or from a menu, keeps the look
        // it had; a window that opens with the focus here shows it.
        const Qt::FocusReason reason = event->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            focusShown_ = reason != Qt::MouseFocusReason;
        QWidget::focusInEvent(event);
    }

private:
    // Scale 1 draws the picture as it is, scale 2 its double-size version
    // pixel for pixel; any other scale the double-size one, resampled
    // smoothly to the screen's pixels, since a picture stretched by whole
    // pixels at, say, 1.25 doubles every fourth column.
    const QPixmap& pixmapFor(qreal ratio)
    {
        if (!cached_.isNull() && cachedRatio_ == ratio)
            return cached_;
        cachedRatio_ = ratio;
        const QString doubled = QString(path_).replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
        cached_ = ratio == 1.0 ? QPixmap() : loadPicture(doubled);
        qreal drawnRatio = 2.0;
        if (cached_.isNull()) {
            cached_ = loadPicture(path_);
            drawnRatio = 1.0;
        }
        if (ratio != drawnRatio && !cached_.isNull()) {
            const qreal factor = ratio / drawnRatio;
            const QSize shown(qRound(cached_.width() * factor), qRound(cached_.height() * factor));
            cached_ = cached_.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        cached_.setDevicePixelRatio(ratio);
        return cached_;
    }

    QString path_;
    Colour background_;
    bool focusShown_ = true;
    QPixmap cached_;
    qreal cachedRatio_ = 0;
};

// A label that shows a value. A selectable one is a value a student may want
// to paste elsewhere: the mouse selects its text, and its context menu copies
// the selection, or the whole value when nothing is selected. A spoken one is
// said by a screen reader each time a handler writes it. Neither ever takes
// the focus.
class ValueLabel : public QLabel {
public:
    ValueLabel(QWidget* parent, bool selectable, bool spoken)
        : QLabel(parent), selectable_(selectable), spoken_(spoken)
    {
        if (selectable)
            setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    bool isSpoken() const { return spoken_; }
    // What a screen reader says of the value now shown; empty while none is.
    const QString& said() const { return said_; }
    void setSaid(const QString& said) { said_ = said; }

protected:
    // One selection in a window at a time, as in a document: Ctrl+C then
    // knows which one it copies.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (selectable_)
            for (ValueLabel* other : parentWidget()->findChildren<ValueLabel*>(Qt::FindDirectChildrenOnly))
                if (other != this)
                    other->setSelection(0, 0);
        QLabel::mousePressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (!selectable_) {
            QLabel::contextMenuEvent(event);
            return;
        }
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction* copy = menu->addAction(QLabel::tr("&Copy"), this, [this] {
            QGuiApplication::clipboard()->setText(hasSelectedText() ? selectedText() : text());
        });
        copy->setEnabled(!text().isEmpty());
        menu->addAction(QLabel::tr("Select &All"), this, [this] { setSelection(0, static_cast<int>(text().size())); });
        menu->popup(event->globalPos());
        event->accept();
    }

private:
    bool selectable_;
    bool spoken_;
    QString said_;
};

// A drop-down list opens below its field, whatever the style: some styles lay
// the list over the field with the selected entry on it. The list is placed as
// it shows, before its window reaches the screen: a Wayland compositor places
// a popup once, where it first shows, and moving it later does nothing there.
class ListBox : public QComboBox {
public:
    explicit ListBox(QWidget* parent) : QComboBox(parent), placer_(this) {}

    void showPopup() override
    {
        QWidget* popup = view()->window();
        if (popup && popup != window())
            popup->installEventFilter(&placer_);
        QComboBox::showPopup();
        // The view makes its first entry current as it takes the focus, unselected;
        // with nothing picked, the first Down would then skip that entry.
        if (currentIndex() < 0)
            view()->selectionModel()->clearCurrentIndex();
        view()->scrollTo(view()->currentIndex());
    }

private:
    class Placer : public QObject {
    public:
        explicit Placer(const ListBox* list) : list_(list) {}

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                list_->place(static_cast<QWidget*>(watched));
            return false;
        }

    private:
        const ListBox* list_;
    };

    void place(QWidget* popup) const
    {
        QRect placed(mapToGlobal(QPoint(0, height())), popup->size());
        const QScreen* where = screen();
        if (where && placed.bottom() > where->availableGeometry().bottom())
            placed.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);  // no room below: above it
        popup->setGeometry(placed);
    }

    Placer placer_;
};

// Enter presses the button that has the focus, as Space does; no window has a
// default button, so Enter anywhere else presses nothing.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!event->isAutoRepeat())  // holding Enter down is one press
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

// A label that lies wholly under another control: never seen on the screen,
// and so never presented by a screen reader either.
class CoveredLabel : public QLabel {
public:
    using QLabel::QLabel;
};

// Screen readers hear a picture box as a picture.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
};

// A window of ours is a frame, named by its caption, where a screen reader
// finds the title it reads out; Qt presents a plain widget as a filler.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}
};

class CoveredAccessible : public QAccessibleWidget {
public:
    explicit CoveredAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }

    // Nothing of what it holds: what it holds is never on the screen.
    QString text(QAccessible::Text) const override { return {}; }
};

// Orca says a notification whenever it shows, without moving the focus from
// where the user is. Qt's bridge passes a changed name or description to the
// screen reader as an object rather than as the new text, which Orca cannot
// say; a showing notification is read afresh.
// While it shows nothing it has no state at all, not even visible or enabled,
// and Orca passes over such an object: Qt reports every control of a window
// that opens as shown, and an empty notification would be read out as the
// bare word "notification".
class SpokenAccessible : public QAccessibleWidget {
public:
    explicit SpokenAccessible(ValueLabel* label) : QAccessibleWidget(label, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return said();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        if (said().isEmpty()) {
            QAccessible::State none;
            none.invisible = true;
            none.disabled = true;
            return none;
        }
        return QAccessibleWidget::state();
    }

private:
    const QString& said() const { return static_cast<const ValueLabel*>(widget())->said(); }
};

QAccessibleInterface* accessibleFor(const QString&, QObject* object)
{
    if (auto* label = dynamic_cast<ValueLabel*>(object); label && label->isSpoken())
        return new SpokenAccessible(label);
    if (auto* box = dynamic_cast<PictureBox*>(object))
        return new PictureAccessible(box);
    if (auto* label = dynamic_cast<CoveredLabel*>(object))
        return new CoveredAccessible(label);
    if (auto* window = dynamic_cast<Window*>(object))
        return new WindowAccessible(window);
    return nullptr;
}

// Once, before the first window: the toolkit's own texts (a line edit's first
// layout, the message boxes) use our window font too, so no other face is
// ever opened; screen readers learn what the windows and the pictures are,
// and that covered labels are not there to be read.
void startUp()
{
    QAccessible::installFactory(accessibleFor);
    QApplication::setFont(fontOf(kWindowFont, kWindowFont));
}

// A control that keeps the desktop's colours keeps the application palette
// too: the style caches what it draws under the palette, and one palette of
// our own per window would make every window drawn afresh fill that cache.
void setColours(QWidget* widget, const Control& c, QPalette::ColorRole back, QPalette::ColorRole fore)
{
    if (!c.back && !c.fore)
        return;
    QPalette palette = widget->palette();
    if (c.back)
        palette.setColor(back, colourOf(*c.back));
    if (c.fore)
        palette.setColor(fore, colourOf(*c.fore));
    widget->setPalette(palette);
}

QString shownText(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* list = qobject_cast<const QComboBox*>(&widget))
        return list->currentIndex() < 0 ? QString() : list->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->text();
    return {};
}

QString spokenText(const Window& form, const Control& c, const QString& value)
{
    return qs(spokenValue(c, value.toStdString(), [&form](std::string_view name) {
        return shownText(form.control(name)).toStdString();
    }));
}

void colourLabel(QLabel* label, const Control& c, const Font& windowFont)
{
    const QColor background = colourOf(c.back.value_or(kButtonFace));
    QColor text = colourOf(c.fore.value_or(kButtonText));
    // Nobody sees a covered label's text, so nothing needs to make it readable.
    if (!dynamic_cast<CoveredLabel*>(label))
        text = readableText(text, background, c.font, windowFont);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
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
        colourLabel(label, c, form.font);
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

Window::Window(Form& form) : form_(&form), definition_(form.definition())
{
    static const bool started = (startUp(), true);
    (void)started;
    const FormDefinition& definition = definition_;
    setObjectName(qs(definition.name));
    setWindowTitle(qs(definition.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(fontOf(definition.font, definition.font));
    resize(definition.clientWidth / kTwipsPerPixel, definition.clientHeight / kTwipsPerPixel);

    // Qt stacks later siblings above earlier ones. The table runs topmost first,
    // and every control that is not a label lies above every label.
    const auto controls = definition.controls;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (it->kind == Kind::Label)
            build(this, *it, definition);
    std::vector<std::pair<int, QWidget*>> focusable;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (it->kind != Kind::Label)
            focusable.emplace_back(it->tab, build(this, *it, definition));
    for (const Control& c : controls)
        controls_.push_back(findChild<QWidget*>(qs(c.name), Qt::FindDirectChildrenOnly));

    for (const Control& c : controls) {
        if (c.caption.empty())
            continue;
        auto* caption = static_cast<QLabel*>(&control(c.caption));
        QWidget& field = control(c.name);
        caption->setBuddy(&field);
        field.setAccessibleName(caption->text());
    }

    std::sort(focusable.begin(), focusable.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);
    if (!focusable.empty())
        firstFocus_ = focusable.front().second;
    // Ctrl+C reaches whichever control has the focus; a selected value is copied from there.
    for (const auto& [tab, widget] : focusable)
        widget->installEventFilter(this);

    // A screen reader presents a window that opens by its caption and the
    // control that has the focus, with that control's description: the texts
    // the window is read by go there, in reading order.
    std::vector<const Control*> read;
    for (const Control& c : controls)
        if (c.spokenAtOpen)
            read.push_back(&c);
    std::stable_sort(read.begin(), read.end(), [](const Control* a, const Control* b) {
        return std::pair(a->rect.top, a->rect.left) < std::pair(b->rect.top, b->rect.left);
    });
    QStringList texts;
    for (const Control* c : read)
        texts.append(qs(c->text));
    if (firstFocus_ && !texts.isEmpty())
        firstFocus_->setAccessibleDescription(texts.join(QLatin1Char(' ')));
}

void Window::colourLabels()
{
    for (const Control& c : definition_.controls)
        if (c.kind == Kind::Label)
            colourLabel(static_cast<QLabel*>(&control(c.name)), c, definition_.font);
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

void Window::load()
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

void Window::say(QWidget& spoken)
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
    return *controls_[form_ ? form_->indexOf(name) : 0];
}

void Window::closeEvent(QCloseEvent* event)
{
    // Every close is an unload: nothing asks, nothing is kept.
    if (form_)
        form_->loaded_ = false;
    event->accept();
}

Window::~Window()
{
    if (form_)
        form_->window_ = nullptr;
}

// --- forms ----------------------------------------------------------------

Form::Form(const FormDefinition& definition) : definition_(definition), window_(new Window(*this)) {}

Form::~Form()
{
    if (window_) {
        window_->form_ = nullptr;
        delete window_;
    }
}

void Form::load()
{
    Form_Load();
    loaded_ = true;
    window_->load();
}

void Form::raise()
{
    window_->raise();
    window_->activateWindow();
}

QWidget& widgetOf(const Form& form)
{
    if (!form.window())
        qFatal("%s is closed", qPrintable(qs(form.definition().name)));
    return *form.window();
}

void Unload(Form& window)
{
    if (window.window())
        window.window()->close();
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

}  // namespace

void MsgBox(std::string_view prompt)
{
    QMessageBox box(QMessageBox::NoIcon, qs(keldora::kApplicationTitle), qs(prompt), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Ok)->setIcon(QIcon());  // some desktop themes add one
    // The box sizes itself to its layout's minimum each time it is shown, so the
    // title's width goes into the layout, as a row of its own below the rest.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle()), 0), grid->rowCount(), 0, 1,
                      grid->columnCount());
    box.exec();
}

QPixmap loadPicture(const QString& resource)
{
    // Our pictures are PNGs: naming the format spares loading every image
    // plugin just to find out.
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

// --- controls -------------------------------------------------------------

namespace {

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
    auto* spoken = row.spokenWhenWritten ? dynamic_cast<ValueLabel*>(label) : nullptr;
    if (!spoken)
        return;
    Window& window = *form_.window();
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
    newIndex_ = combo->count() - 1;
    // Adding the first entry must not select it: the list starts with no selection.
    if (combo->count() == 1)
        combo->setCurrentIndex(-1);
}

std::int32_t List::ItemData(int index) const
{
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
    const int index = combo->findText(qs(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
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
    QObject::connect(widget<QPushButton>(form_, index_), &QPushButton::clicked, widget<QPushButton>(form_, index_),
                     std::move(handler));
}

}  // namespace forms
