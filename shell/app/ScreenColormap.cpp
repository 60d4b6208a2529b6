/*
 * On the xcb platform, installs one application-wide event filter that handles each native window
 * when its platform surface is created or when it is exposed. The filter asks the X server for the
 * window's attributes and geometry and finds the screen whose root the window lies under. If the
 * window uses that screen's root visual, the filter switches it to the screen's default colormap.
 * The window's X id is stored in a property so each X window is handled once, while a replaced X
 * window brings a new id and is handled again. Built without xcb, nothing is done.
 */
#include "shell/app/ScreenColormap.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QVariant>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace rpr {

namespace {

#if QT_CONFIG(xcb)

// xcb replies are allocated with malloc, so they are released with std::free.
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

void useScreenColormap(xcb_connection_t* c, QWindow& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Both requests are sent before waiting for either reply, so the two answers cost one round
    // trip.
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(c, id);
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(c, id);
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesAsked, nullptr), &std::free);
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, geometryAsked, nullptr), &std::free);
    // A missing reply (for example a window already gone or an X error) leaves the window
    // unchanged.
    if (!attributes || !geometry) return;
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem;
         xcb_screen_next(&s)) {
        // The root from the geometry reply identifies the screen the window belongs to.
        if (s.data->root != geometry->root) continue;
        // Windows of another visual keep their own colormap, and a window already on the default
        // one gets no request.
        if (attributes->visual == s.data->root_visual &&
            attributes->colormap != s.data->default_colormap)
            xcb_change_window_attributes(c, id, XCB_CW_COLORMAP, &s.data->default_colormap);
        // Only one screen can match, so the search ends here.
        return;
    }
}

// Sees every native window as soon as it is created, before it is mapped, and again when it is
// exposed: Qt replaces the X window of some windows when it shows them (a tooltip, a window whose
// stay-on-top hint changed) without telling it.
class ColormapSetter : public QObject {
public:
    ColormapSetter(xcb_connection_t* c, QObject* parent) : QObject(parent), connection_(c) {}

    bool eventFilter(QObject* o, QEvent* e) override {
        const bool created = e->type() == QEvent::PlatformSurface &&
                             static_cast<QPlatformSurfaceEvent*>(e)->surfaceEventType() ==
                                 QPlatformSurfaceEvent::SurfaceCreated;
        if ((created || e->type() == QEvent::Expose) && o->isWindowType()) {
            auto* w = static_cast<QWindow*>(o);
            // A foreign window belongs to another process, and a window with no handle has no X
            // window yet.
            if (w->type() == Qt::ForeignWindow || !w->handle()) return false;
            const QVariant id = QVariant::fromValue(w->winId());
            // The same X id was seen before, so it is not handled twice.
            if (w->property(kDone) == id) return false;
            w->setProperty(kDone, id);
            useScreenColormap(connection_, *w);
        }
        return false;
    }

private:
    // The X window of the QWindow already seen to.
    static constexpr const char* kDone = "rprScreenColormapWindow";
    xcb_connection_t* connection_;
};

#endif

}  // namespace

void useScreenColormaps(QGuiApplication& app) {
#if QT_CONFIG(xcb)
    // A build with xcb support can still run on another platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    // Parented to the application, so the filter lives as long as the application does.
    app.installEventFilter(new ColormapSetter(x11->connection(), &app));
#else
    Q_UNUSED(app);
#endif
}

}  // namespace rpr
