#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace rpr {

// Button codes returned by message boxes (the Windows values).
enum KodPrzycisku : int { mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// Message box flags (the Windows values).
namespace mb {
constexpr int Ok = 0x00;
constexpr int OkCancel = 0x01;
constexpr int AbortRetryIgnore = 0x02;
constexpr int YesNoCancel = 0x03;
constexpr int YesNo = 0x04;
constexpr int RetryCancel = 0x05;
constexpr int IconStop = 0x10;
constexpr int IconQuestion = 0x20;
constexpr int IconExclamation = 0x30;
constexpr int IconInformation = 0x40;
constexpr int DefButton2 = 0x100;
constexpr int DefButton3 = 0x200;
constexpr int ButtonMask = 0x0F;
constexpr int IconMask = 0xF0;
}  // namespace mb

enum class RodzajDymka { Blad, Ostrzezenie, Informacja };

struct Wiadomosc {
    QStringList do_;
    QString temat;
    QString tresc;
    QStringList zalaczniki;
};

// Everything that talks to the user or to the desktop goes through this interface,
// so that windows and routines can be driven by tests without a screen.
class UiServices {
public:
    virtual ~UiServices() = default;

    virtual int messageBox(const QString& text, const QString& caption, int flags) = 0;
    // Returns false when the user cancelled; value holds the default on entry.
    virtual bool inputBox(const QString& caption, const QString& prompt, QString& value) = 0;
    // A balloon without title and text hides the one shown.
    virtual void balloonHint(QObject* anchor, RodzajDymka kind, const QString& title, const QString& text,
                             int ms) = 0;
    // Empty result = cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QStringList openFileNames(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& path, const QString& filter) = 0;
    virtual QString folderName(const QString& caption, const QString& dir) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool composeMail(const Wiadomosc& mail) = 0;
    virtual void beep() = 0;
    // The clock: wall time, a monotonic tick and a wait that keeps events flowing.
    virtual QDateTime now() = 0;
    virtual qint64 tickMs() = 0;
    virtual void wait(int ms) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    virtual void pressKey(int virtualKey) = 0;
};

// The services in use; a headless fallback until a program or a test installs its own.
UiServices& ui();
// Installs services (not owned); nullptr restores the headless fallback. Returns the previous one.
UiServices* UstawUiServices(UiServices* services);

// Answers every question with Cancel/No and writes what was shown to the log.
class HeadlessUiServices : public UiServices {
public:
    int messageBox(const QString& text, const QString& caption, int flags) override;
    bool inputBox(const QString& caption, const QString& prompt, QString& value) override;
    void balloonHint(QObject* anchor, RodzajDymka kind, const QString& title, const QString& text, int ms) override;
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFileNames(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
    bool openUrl(const QUrl&) override { return false; }
    bool composeMail(const Wiadomosc&) override { return false; }
    void beep() override {}
    QDateTime now() override { return QDateTime::currentDateTime(); }
    qint64 tickMs() override;
    void wait(int ms) override;
    void setBusyCursor(bool) override {}
    void pressKey(int) override {}
};

// The process's monotonic clock in milliseconds, and a wait that keeps events flowing; the clock
// and wait of both real implementations.
qint64 ZegarMonotonicznyMs();
void CzekajPrzetwarzajac(int ms);

// The answer a box gives when nobody can press a button: Cancel, No, or OK for a lone OK.
int OdpowiedzBezUzytkownika(int flags);

}  // namespace rpr
