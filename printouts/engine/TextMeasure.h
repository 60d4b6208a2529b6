#pragma once

#include <QFont>
#include <QString>

#include "printouts/engine/Template.h"

// Text measurement for stretching, on a 600 dpi device without hinting, so the heights do
// not depend on the screen.
namespace rpr::report {

inline constexpr double kLayoutDpi = 600;

QFont toQFont(const FontSpec& spec);

// Height in millimetres of the text laid out in the given width (no padding).
double textHeightMm(const QString& text, const FontSpec& font, double widthMm, bool wordWrap);

// Height in millimetres of rich text (HTML) laid out in the given width.
double richTextHeightMm(const QString& html, double widthMm);

}  // namespace rpr::report
