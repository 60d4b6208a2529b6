#pragma once

class QGuiApplication;

namespace rpr {

// On X11 Qt creates every native window with a colormap of its own, also for the screen's own
// visual. A capture by window id (xwd) that meets windows of two colormaps takes the pixels of a
// window lying inside two overlapping windows of the program from a window below it: the window
// shows black. So every native window of the screen's root visual the application creates from
// now on takes the screen's default colormap before it is shown; a window of another visual (a
// translucent one) keeps Qt's, which matches its visual. Nothing off the xcb platform.
void useScreenColormaps(QGuiApplication& app);

}  // namespace rpr
