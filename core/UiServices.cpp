/*
 * Sends user interaction to an installed UiServices, falling back to a headless implementation
 * that logs each request and answers as if nobody were there. It also provides a monotonic
 * millisecond clock and a wait that keeps events flowing.
 */
#include "core/UiServices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace rpr {

namespace {
HeadlessUiServices& headless() {
    // Created on first use and kept for the life of the process.
    static HeadlessUiServices h;
    return h;
}
UiServices* g_ui = nullptr;
}  // namespace

UiServices& ui() { return g_ui ? *g_ui : headless(); }

UiServices* UstawUiServices(UiServices* services) {
    UiServices* poprzednie = g_ui;
    g_ui = services;
    return poprzednie;
}

// Picks the cautious answer: Yes/No gives No, Abort/Retry/Ignore gives Abort, OK alone gives OK,
// and every other button set gives Cancel.
int OdpowiedzBezUzytkownika(int flags) {
    switch (flags & mb::ButtonMask) {
        case mb::Ok: return mrOk;
        case mb::YesNo: return mrNo;
        case mb::AbortRetryIgnore: return mrAbort;
        default: return mrCancel;
    }
}

int HeadlessUiServices::messageBox(const QString& text, const QString& caption, int flags) {
    qWarning().noquote() << caption << ":" << text;
    return OdpowiedzBezUzytkownika(flags);
}

bool HeadlessUiServices::inputBox(const QString& caption, const QString& prompt, QString&) {
    qWarning().noquote() << caption << ":" << prompt;
    // Leaves the text unchanged and reports the box as cancelled.
    return false;
}

void HeadlessUiServices::balloonHint(QObject*, RodzajDymka, const QString& title, const QString& text, int) {
    qWarning().noquote() << title << ":" << text;
}

qint64 ZegarMonotonicznyMs() {
    // The clock starts at the first call, so its values are only meaningful relative to one
    // another.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

void CzekajPrzetwarzajac(int ms) {
    const qint64 koniec = ZegarMonotonicznyMs() + ms;
    // A wait of 0 or less returns at once; the 1 ms sleep keeps the loop from spinning a core
    // while it processes events.
    while (ZegarMonotonicznyMs() < koniec) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

qint64 HeadlessUiServices::tickMs() { return ZegarMonotonicznyMs(); }
void HeadlessUiServices::wait(int ms) { CzekajPrzetwarzajac(ms); }

}  // namespace rpr
