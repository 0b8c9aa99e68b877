#pragma once

// The desktop's look of a window's table, on Qt: faces, colours, places and
// alignment.
// - Implements: the table's fonts as pixel-sized Qt fonts in the installed
//   faces, its fixed colours, its scheme colours through the palette's roles,
//   the labels' colours and the open list's highlight under the rules.
// - Departs: scheme colours are the desktop palette's, whatever it is, and
//   follow it as it changes.

#include <string_view>

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include "forms/forms.h"

class QLabel;
class QWidget;

namespace forms {

QString qs(std::string_view text);
QRect rectOf(const Twips& twips);
QFont fontOf(const Font& font, const Font& windowFont);
// Scheme colours follow the desktop's palette, by the role that plays that part.
QColor colourOf(Colour colour);
Qt::Alignment alignmentOf(Align align, Align fallback);
void setColours(QWidget* widget, const Control& c, QPalette::ColorRole back, QPalette::ColorRole fore);
// A label in its colours under the desktop's palette now in force.
void colourLabel(QLabel* label, const Control& c, const FormDefinition& form);
// The palette's highlight as the rules make it readable under its text.
QColor readableHighlight(const QPalette& palette);

}  // namespace forms
