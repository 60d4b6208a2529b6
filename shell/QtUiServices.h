#pragma once

#include "core/UiServices.h"

namespace rpr {

// The desktop implementation of the UI services.
class QtUiServices : public UiServices {
public:
    int messageBox(const QString& text, const QString& caption, int flags) override;
    bool inputBox(const QString& caption, const QString& prompt, QString& value) override;
    void balloonHint(QObject* anchor, RodzajDymka kind, const QString& title, const QString& text, int ms) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& path, const QString& filter) override;
    QString folderName(const QString& caption, const QString& dir) override;
    bool openUrl(const QUrl& url) override;
    bool composeMail(const Wiadomosc& mail) override;
    void beep() override;
    QDateTime now() override;
    qint64 tickMs() override;
    void wait(int ms) override;
    void setBusyCursor(bool busy) override;
    void pressKey(int virtualKey) override;
};

// A mailto: link with every part percent-encoded.
QUrl AdresMailto(const Wiadomosc& mail);
// The arguments of xdg-email for a message with attachments (a mailto: link carries none);
// an address that would read as an option is left out.
QStringList ArgumentyXdgEmail(const Wiadomosc& mail);

}  // namespace rpr
