#include "forms/qt/speech.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "forms/qt/controls.h"
#include "forms/qt/window.h"

namespace forms {

namespace {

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


}  // namespace

void installAccessibility()
{
    QAccessible::installFactory(accessibleFor);
}

}  // namespace forms
