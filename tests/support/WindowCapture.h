#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace rpr::test {

// The pixels of an X window as a capture by its id takes them (`xwd -id`, package x11-apps),
// read from the dump (24 or 32 bits a pixel, true colour). A null image when xwd is missing,
// failed or wrote what cannot be read; `error` says which.
QImage captureByWindowId(WId window, QString* error = nullptr);

// Whether an X window of the application's display uses its screen's default colormap.
bool usesScreenColormap(WId window);

// How many distinct colours an image holds.
int colourCount(const QImage& image);

// The share (0 to 1) of the pixels two images of one size hold alike; 0 when the sizes differ.
double sharedPixels(const QImage& a, const QImage& b);

}  // namespace rpr::test
