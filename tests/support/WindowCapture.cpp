/*
 * Captures an X window by running xwd on its id and decoding the dump xwd writes to standard
 * output into an RGB32 image. Two helpers compare such images: one counts distinct colours, the
 * other gives the share of pixels two images hold alike. The dump reader takes only version 7
 * ZPixmap dumps with a TrueColor or DirectColor visual and 3 or 4 bytes a pixel. Anything else
 * yields a null image and a reason. usesScreenColormap asks the X server through the application's
 * own xcb connection, so it answers only on the xcb platform.
 */
#include "support/WindowCapture.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtEndian>
#include <bit>
#include <cstdlib>

namespace rpr::test {

namespace {

// The fields of an XWD file's header, in their order (each a big-endian 32-bit number).
enum Header {
    HeaderSize,
    FileVersion,
    PixmapFormat,
    PixmapDepth,
    PixmapWidth,
    PixmapHeight,
    XOffset,
    ByteOrder,
    BitmapUnit,
    BitmapBitOrder,
    BitmapPad,
    BitsPerPixel,
    BytesPerLine,
    VisualClass,
    RedMask,
    GreenMask,
    BlueMask,
    BitsPerRgb,
    ColormapEntries,
    NColors,
    // The count sets how many fields are read and the smallest dump accepted: 25 fields of 4
    // bytes, so 100 bytes.
    HeaderFields = 25
};
constexpr quint32 kZPixmap = 2;
constexpr quint32 kTrueColor = 4;
constexpr quint32 kDirectColor = 5;
constexpr quint32 kLsbFirst = 0;
constexpr int kColourEntrySize = 12;

// An 8-bit channel of a pixel by its mask.
int channel(quint32 pixel, quint32 mask) {
    // A zero mask gives 0 for that channel instead of shifting by the width of the whole value.
    if (mask == 0) return 0;
    // Shifts the masked bits down to bit 0 and keeps 8 of them. For example, pixel 0x00ab1234 with
    // mask 0x00ff0000 gives 0x00ab0000 >> 16 = 0xab.
    return static_cast<int>((pixel & mask) >> std::countr_zero(mask)) & 0xff;
}

QImage readDump(const QByteArray& dump, QString& error) {
    if (dump.size() < HeaderFields * 4) {
        error = QStringLiteral("the dump is shorter than its header");
        return {};
    }
    quint32 h[HeaderFields];
    // All fields are decoded before any check, so the error message below can quote them.
    for (int i = 0; i < HeaderFields; ++i) h[i] = qFromBigEndian<quint32>(dump.constData() + 4 * i);
    const quint32 width = h[PixmapWidth], height = h[PixmapHeight];
    // In the multi-visual mode xwd writes 3 bytes a pixel in lines of 4 bytes a pixel.
    const quint32 bytesPerPixel = h[BitsPerPixel] / 8;
    // Pixels start after the header's own declared size plus NColors colour entries of 12 bytes
    // each. For example, HeaderSize 100 and 256 colours puts them at 100 + 3072 = 3172.
    const qint64 pixels = qint64(h[HeaderSize]) + qint64(h[NColors]) * kColourEntrySize;
    // The size test is done in qint64 so BytesPerLine times height cannot wrap. The 16384 limit
    // keeps the dimensions within the int that QImage takes.
    if (h[FileVersion] != 7 || h[PixmapFormat] != kZPixmap ||
        (h[VisualClass] != kTrueColor && h[VisualClass] != kDirectColor) ||
        (bytesPerPixel != 3 && bytesPerPixel != 4) || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || h[BytesPerLine] < width * bytesPerPixel ||
        pixels + qint64(h[BytesPerLine]) * height > dump.size()) {
        error = QStringLiteral(
                    "a dump this reader does not take (version %1, format %2, visual class %3, "
                    "%4 bits a pixel, %5 bytes a line, %6x%7)")
                    .arg(h[FileVersion])
                    .arg(h[PixmapFormat])
                    .arg(h[VisualClass])
                    .arg(h[BitsPerPixel])
                    .arg(h[BytesPerLine])
                    .arg(width)
                    .arg(height);
        return {};
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    const auto* data = reinterpret_cast<const uchar*>(dump.constData() + pixels);
    for (quint32 y = 0; y < height; ++y) {
        const uchar* line = data + qint64(y) * h[BytesPerLine];
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (quint32 x = 0; x < width; ++x) {
            const uchar* p = line + x * bytesPerPixel;
            quint32 pixel = 0;
            for (quint32 b = 0; b < bytesPerPixel; ++b) {
                // LSB-first order makes the first byte the least significant; otherwise the bytes
                // are taken from the end. For 3 bytes a pixel, 0x11 0x22 0x33 becomes 0x332211
                // LSB-first and 0x112233 otherwise.
                const quint32 byte = h[ByteOrder] == kLsbFirst ? p[b] : p[bytesPerPixel - 1 - b];
                pixel |= byte << (8 * b);
            }
            out[x] = qRgb(channel(pixel, h[RedMask]), channel(pixel, h[GreenMask]),
                          channel(pixel, h[BlueMask]));
        }
    }
    return image;
}

}  // namespace

QImage captureByWindowId(WId window, QString* error) {
    QString why;
    QImage image;
    // xwd is looked up on PATH; when it is absent, only the reason is set and the image stays
    // null.
    const QString xwd = QStandardPaths::findExecutable(QStringLiteral("xwd"));
    if (xwd.isEmpty()) {
        why = QStringLiteral("xwd is not installed (package x11-apps)");
    } else {
        QProcess p;
        // The id is passed in hex, e.g. window 4194311 as 0x400007.
        p.start(xwd, {QStringLiteral("-silent"), QStringLiteral("-id"),
                      QStringLiteral("0x%1").arg(window, 0, 16)});
        // Waits up to 30 seconds. A timeout, a crash or a non-zero exit all report xwd's standard
        // error.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0)
            why = QStringLiteral("xwd failed: %1")
                      .arg(QString::fromLocal8Bit(p.readAllStandardError()));
        else
            image = readDump(p.readAllStandardOutput(), why);
    }
    // On success `why` is never set, so the caller receives an empty string.
    if (error) *error = why;
    return image;
}

bool usesScreenColormap(WId window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without the X11 native interface, as on the offscreen platform, the answer is false.
    if (!x11) return false;
    xcb_connection_t* c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window);
    // Both replies are allocated for the caller and freed with free below. A failed request gives
    // null and the answer false.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    bool uses = false;
    // The window's root is matched against each screen to find the screen whose default colormap
    // to compare with.
    if (attributes && geometry)
        for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(c)); s.rem;
             xcb_screen_next(&s))
            if (s.data->root == geometry->root)
                uses = attributes->colormap == s.data->default_colormap;
    std::free(attributes);
    std::free(geometry);
    return uses;
}

int colourCount(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // Alpha is forced to opaque, so pixels that differ only in alpha count as one colour.
        for (int x = 0; x < rgb.width(); ++x) colours.insert(line[x] | 0xff000000u);
    }
    return static_cast<int>(colours.size());
}

double sharedPixels(const QImage& a, const QImage& b) {
    // Images of different sizes, or a null one, share nothing; this also keeps the division below
    // from dividing by zero.
    if (a.size() != b.size() || a.isNull()) return 0;
    const QImage ra = a.convertToFormat(QImage::Format_RGB32);
    const QImage rb = b.convertToFormat(QImage::Format_RGB32);
    qint64 alike = 0;
    for (int y = 0; y < ra.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(ra.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(rb.constScanLine(y));
        for (int x = 0; x < ra.width(); ++x)
            alike += (la[x] | 0xff000000u) == (lb[x] | 0xff000000u);
    }
    // For example, 3 alike pixels out of 4 give 0.75.
    return double(alike) / (qint64(ra.width()) * ra.height());
}

}  // namespace rpr::test
