#pragma once

// The desktop's controls where Qt's own do not behave as our windows need.
// Private to the desktop's backend.
// - Implements: the picture box (unscaled, its double-size picture on dense
//   screens), the labels that show values (selectable, spoken), the list (its
//   keys by forms/list_keys.h, its popup below its field), the push button
//   (Enter presses it), the covered label.
// - Departs: the list is placed as it shows, before its window reaches the
//   screen, since a Wayland compositor places a popup once; Qt's own keys of
//   a combo box (Space, the page keys, typed-ahead search) give way to the
//   table; a click outside the open list closes it as Qt's popups do.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>
#include <qdrawutil.h>

#include <optional>
#include <string>
#include <vector>

#include "forms/list_keys.h"
#include "forms/qt/look.h"
#include "forms/rules.h"
#include "forms/qt/window.h"

namespace forms {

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
        const QString doubled = qs(doubleSizePicture(path_.toStdString()));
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
// to paste elsewhere: the mouse selects its text, a double-click all of it,
// and its context menu copies the selection, or the whole value when nothing
// is selected. A spoken one is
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
            clearOthers();
        QLabel::mousePressEvent(event);
    }

    // A value is one word, whole: Qt's word would end at its point or a sign,
    // and half of "7.37898465171192E-05" is another number.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (!selectable_ || event->button() != Qt::LeftButton) {
            QLabel::mouseDoubleClickEvent(event);
            return;
        }
        clearOthers();  // whether or not a press came first
        setSelection(0, static_cast<int>(text().size()));
        event->accept();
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
    void clearOthers()
    {
        for (ValueLabel* other : parentWidget()->findChildren<ValueLabel*>(Qt::FindDirectChildrenOnly))
            if (other != this)
                other->setSelection(0, 0);
    }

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
    explicit ListBox(QWidget* parent) : QComboBox(parent), placer_(this)
    {
        view()->installEventFilter(this);
    }

    void showPopup() override
    {
        QWidget* popup = view()->window();
        if (popup && popup != window())
            popup->installEventFilter(&placer_);
        // Under the palette now in force, whatever it was when the list last opened.
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Highlight, readableHighlight(QApplication::palette()));
        view()->setPalette(palette);
        QComboBox::showPopup();
        // The view makes its first entry current as it takes the focus, unselected;
        // with nothing picked, the first Down would then skip that entry.
        if (currentIndex() < 0)
            view()->selectionModel()->clearCurrentIndex();
        view()->scrollTo(view()->currentIndex());
    }

protected:
    // The keys of the closed list, by the list's table rather than Qt's own
    // (which differ on Space, the page keys and letters).
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!answer(*event, false))
            QWidget::keyPressEvent(event);  // not the list's: on to the window
    }

    // And of the open one, whose view has the keyboard while it shows.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view() && event->type() == QEvent::KeyPress) {
            answer(*static_cast<QKeyEvent*>(event), true);
            return true;
        }
        return QComboBox::eventFilter(watched, event);
    }

private:
    std::vector<std::string> entries() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < count(); ++i)
            texts.push_back(itemText(i).toStdString());
        return texts;
    }

    // Does what the list's table says of the key; false where the key is not the list's.
    bool answer(const QKeyEvent& event, bool open)
    {
        char32_t letter = 0;
        const std::optional<ListKey> key = listKeyOf(event, letter);
        if (!key)
            return false;
        const int highlighted = open ? view()->currentIndex().row() : -1;
        const ListAnswer answer = answerListKey(*key, open, currentIndex(), highlighted, entries(), letter);
        if (!answer.handled)
            return false;
        if (answer.open && !open)
            showPopup();
        else if (answer.open && answer.highlighted != highlighted && answer.highlighted >= 0)
            view()->setCurrentIndex(model()->index(answer.highlighted, modelColumn(), rootModelIndex()));
        else if (!answer.open && open)
            hidePopup();
        if (answer.picked >= 0) {
            setCurrentIndex(answer.picked);
            emit activated(answer.picked);
        }
        if (answer.passesOn)
            focusNextPrevChild(event.key() != Qt::Key_Backtab && !(event.modifiers() & Qt::ShiftModifier));
        return true;
    }

    static std::optional<ListKey> listKeyOf(const QKeyEvent& event, char32_t& letter)
    {
        const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
        if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
            return std::nullopt;
        if (modifiers & Qt::AltModifier) {
            if (event.key() == Qt::Key_Down)
                return ListKey::AltDown;
            if (event.key() == Qt::Key_Up)
                return ListKey::AltUp;
            return std::nullopt;
        }
        switch (event.key()) {
        case Qt::Key_Down: return ListKey::Down;
        case Qt::Key_Up: return ListKey::Up;
        case Qt::Key_Right: return ListKey::Right;
        case Qt::Key_Left: return ListKey::Left;
        case Qt::Key_Home: return ListKey::Home;
        case Qt::Key_End: return ListKey::End;
        case Qt::Key_PageDown: return ListKey::PageDown;
        case Qt::Key_PageUp: return ListKey::PageUp;
        case Qt::Key_Space: return ListKey::Space;
        case Qt::Key_Return:
        case Qt::Key_Enter: return ListKey::Enter;
        case Qt::Key_Escape: return ListKey::Escape;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return ListKey::Tab;
        case Qt::Key_F4: return ListKey::F4;
        default: break;
        }
        const QList<uint> text = event.text().toUcs4();
        if (text.size() == 1 && QChar::isPrint(static_cast<char32_t>(text[0]))) {
            letter = static_cast<char32_t>(text[0]);
            return ListKey::Letter;
        }
        return std::nullopt;
    }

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

}  // namespace forms
