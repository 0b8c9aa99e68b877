#include "app/forms.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <qdrawutil.h>

#include "app/identity.h"

namespace forms {

namespace {

constexpr int kTwipsPerPixel = 15;

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect pixels(const Twips& t)
{
    return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel,
            t.height / kTwipsPerPixel};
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
    const std::string_view face = font.face.empty() ? windowFont.face : font.face;
    QFont result(installedFace(face));
    const double points = font.points > 0 ? font.points : windowFont.points;
    // Sizes are laid out for 96 dots per inch: 8.25 pt is 11 pixels. Pixel sizes
    // keep every text in its twips box whatever DPI the desktop reports;
    // high-density screens scale pixels as a whole.
    result.setPixelSize(static_cast<int>(points * 96.0 / 72.0 + 0.5));
    result.setWeight(font.weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    result.setUnderline(font.underline);
    return result;
}

// Scheme colours follow the desktop's palette, by the role that plays that part.
QColor colourOf(Colour colour)
{
    if (!(colour.value & 0x8000'0000u))
        return QColor(static_cast<int>(colour.value & 0xFF), static_cast<int>((colour.value >> 8) & 0xFF),
                      static_cast<int>((colour.value >> 16) & 0xFF));
    const QPalette palette = QApplication::palette();
    switch (colour.value & 0xFF) {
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

// Draws its picture unscaled from the top-left of its inside, within a
// two-pixel sunken border; what does not fit is cut off.
class PictureBox : public QWidget {
public:
    PictureBox(QWidget* parent, std::string_view picture, QColor background)
        : QWidget(parent), path_(qs(picture)), background_(background)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect inside = rect().adjusted(2, 2, -2, -2);
        painter.fillRect(rect(), background_);
        qDrawWinPanel(&painter, rect(), palette(), true);
        painter.setClipRect(inside);
        painter.drawPixmap(inside.topLeft(), pixmapFor(devicePixelRatioF()));
    }

private:
    // A double-size picture, where there is one, keeps the logo sharp at scale 2.
    const QPixmap& pixmapFor(qreal ratio)
    {
        const bool doubled = ratio > 1.5;
        QPixmap& cached = doubled ? doubled_ : single_;
        if (cached.isNull()) {
            QString path = path_;
            if (doubled)
                path.replace(QStringLiteral(".png"), QStringLiteral("@2x.png"));
            cached = loadPicture(path);
            if (cached.isNull() && doubled)
                cached = loadPicture(path_);
            else if (doubled)
                cached.setDevicePixelRatio(2.0);
        }
        return cached;
    }

    QString path_;
    QColor background_;
    QPixmap single_;
    QPixmap doubled_;
};

// A label that shows a value a student may want to paste elsewhere: the mouse
// selects its text, and its context menu copies the selection, or the whole
// value when nothing is selected. It still never takes the focus.
class ValueLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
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
};

// Screen readers hear a picture box as a picture.
class PictureAccessible : public QAccessibleWidget {
public:
    explicit PictureAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
};

QAccessibleInterface* pictureAccessible(const QString&, QObject* object)
{
    if (auto* box = dynamic_cast<PictureBox*>(object))
        return new PictureAccessible(box);
    return nullptr;
}

// Once, before the first window: the toolkit's own texts (a line edit's first
// layout, the message boxes) use our window font too, so no other face is
// ever opened; screen readers learn what the pictures are.
void startUp()
{
    QAccessible::installFactory(pictureAccessible);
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

QWidget* build(QWidget* parent, const Control& c, const FormDefinition& form)
{
    QWidget* widget = nullptr;
    switch (c.kind) {
    case Kind::Label: {
        auto* label = c.selectable ? new ValueLabel(parent) : new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(alignmentOf(c.align, Align::Left) | Qt::AlignTop);
        label->setText(qs(c.text));
        if (c.selectable)
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFocusPolicy(Qt::NoFocus);
        // Opaque in its colour, also while empty.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colourOf(c.back.value_or(kButtonFace)));
        palette.setColor(QPalette::WindowText, colourOf(c.fore.value_or(kButtonText)));
        label->setPalette(palette);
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
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        combo->setFocusPolicy(Qt::StrongFocus);
        setColours(combo, c, QPalette::Base, QPalette::Text);
        widget = combo;
        break;
    }
    case Kind::Button: {
        auto* button = new QPushButton(qs(c.text), parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        setColours(button, c, QPalette::Button, QPalette::ButtonText);
        widget = button;
        break;
    }
    case Kind::Picture: {
        widget = new PictureBox(parent, c.picture, colourOf(c.back.value_or(kButtonFace)));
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
    widget->setGeometry(pixels(c.rect));
    return widget;
}

}  // namespace

Form::Form(const FormDefinition& definition) : definition_(definition)
{
    static const bool started = (startUp(), true);
    (void)started;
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
}

void Form::paintEvent(QPaintEvent*)
{
    // Painted rather than set as a palette, which every control would inherit.
    QPainter(this).fillRect(rect(), colourOf(definition_.background));
}

void Form::load()
{
    Form_Load();
    loaded_ = true;
    if (definition_.placement == Placement::CentreScreen) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen)
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(),
                                     screen->availableGeometry())
                     .topLeft());
    }
    if (firstFocus_)
        firstFocus_->setFocus(Qt::OtherFocusReason);
    show();
}

QWidget& Form::control(std::string_view name) const
{
    QWidget* widget = findChild<QWidget*>(qs(name), Qt::FindDirectChildrenOnly);
    if (!widget)
        qFatal("%s has no control %s", qPrintable(objectName()), qPrintable(qs(name)));
    return *widget;
}

void Form::closeEvent(QCloseEvent* event)
{
    // Every close is an unload: nothing asks, nothing is kept.
    loaded_ = false;
    event->accept();
}

void Unload(Form& window)
{
    window.close();
}

void MsgBox(std::string_view prompt)
{
    QMessageBox box(QMessageBox::NoIcon, qs(keldora::kApplicationTitle), qs(prompt), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Ok)->setIcon(QIcon());  // some desktop themes add one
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

Label::Label(const Form& form, std::string_view name) : label_(static_cast<QLabel*>(&form.control(name))) {}

std::string Label::Caption() const
{
    return label_->text().toStdString();
}

void Label::setCaption(std::string_view caption)
{
    label_->setText(qs(caption));
}

TextBox::TextBox(const Form& form, std::string_view name) : edit_(static_cast<QLineEdit*>(&form.control(name))) {}

std::string TextBox::Text() const
{
    return edit_->text().toStdString();
}

void TextBox::setText(std::string_view text)
{
    edit_->setText(qs(text));
}

List::List(const Form& form, std::string_view name) : combo_(static_cast<QComboBox*>(&form.control(name)))
{
    // activated is a pick by the user, with mouse or keyboard, also of the entry already selected.
    QObject::connect(combo_, &QComboBox::activated, combo_, [this] {
        if (click_)
            click_();
    });
}

void List::AddItem(std::string_view text)
{
    combo_->addItem(qs(text));
    newIndex_ = combo_->count() - 1;
    // Adding the first entry must not select it: the list starts with no selection.
    if (combo_->count() == 1)
        combo_->setCurrentIndex(-1);
}

std::int32_t List::ItemData(int index) const
{
    return combo_->itemData(index).toInt();
}

void List::setItemData(int index, std::int32_t data)
{
    combo_->setItemData(index, data);
}

int List::ListIndex() const
{
    return combo_->currentIndex();
}

std::string List::Text() const
{
    return combo_->currentIndex() < 0 ? std::string() : combo_->currentText().toStdString();
}

void List::setText(std::string_view text)
{
    const int index = combo_->findText(qs(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo_->setCurrentIndex(index);
    if (index >= 0 && click_)
        click_();
}

void List::onClick(std::function<void()> handler)
{
    click_ = std::move(handler);
}

Button::Button(const Form& form, std::string_view name) : button_(static_cast<QPushButton*>(&form.control(name))) {}

void Button::onClick(std::function<void()> handler)
{
    QObject::connect(button_, &QPushButton::clicked, button_, std::move(handler));
}

}  // namespace forms
