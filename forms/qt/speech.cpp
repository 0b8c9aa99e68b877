// What screen readers hear of our windows on the desktop: Qt accessibility
// interfaces of our own for the kinds of control Qt presents otherwise.
// - Implements: speech.h.
// - Departs: an empty notification has no state at all, since Orca would
//   read it as the bare word "notification".

#include "forms/qt/speech.h"

#include <algorithm>
#include <limits>
#include <vector>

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
// finds the title it reads out; Qt presents a plain widget as a filler. Its
// controls are met in the window's reading order: Qt's own order is the
// stacking, every label before the rest.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(Window* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QAccessibleInterface*> all = children();
        return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(index)] : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QAccessibleInterface*> all = children();
        const auto found = std::find(all.begin(), all.end(), child);
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }

private:
    // Qt's children of the window, the table's controls among them in reading order.
    std::vector<QAccessibleInterface*> children() const
    {
        const auto* window = static_cast<const Window*>(widget());
        std::vector<QAccessibleInterface*> all;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
            all.push_back(QAccessibleWidget::child(i));
        const std::vector<QWidget*>& order = window->inReadingOrder();
        std::vector<std::ptrdiff_t> rank;
        for (QAccessibleInterface* child : all) {
            const auto at = std::find(order.begin(), order.end(), child ? child->object() : nullptr);
            rank.push_back(at == order.end() ? std::numeric_limits<std::ptrdiff_t>::max() : at - order.begin());
        }
        std::vector<std::size_t> byRank(all.size());
        for (std::size_t i = 0; i < byRank.size(); ++i)
            byRank[i] = i;
        std::stable_sort(byRank.begin(), byRank.end(), [&](std::size_t a, std::size_t b) { return rank[a] < rank[b]; });
        std::vector<QAccessibleInterface*> ordered;
        for (const std::size_t i : byRank)
            ordered.push_back(all[i]);
        return ordered;
    }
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
