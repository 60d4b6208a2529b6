#pragma once

#include <functional>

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

    // The folder where file dialogs open when the caller gives no folder (a bare file name or
    // nothing); empty or unset: the user's home folder.
    void setDefaultFolder(std::function<QString()> folder);

private:
    QString startPath(const QString& path) const;
    std::function<QString()> defaultFolder_;
};

// Where a file dialog opens: `path` when it names a folder or a file in one, else the bare name
// (or nothing) in `defaultFolder`, else in `home`.
QString DialogStartPath(const QString& path, const QString& defaultFolder, const QString& home);

// A mailto: link with every part percent-encoded.
QUrl AdresMailto(const Wiadomosc& mail);
// The arguments of xdg-email for a message with attachments (a mailto: link carries none);
// an address that would read as an option is left out.
QStringList ArgumentyXdgEmail(const Wiadomosc& mail);

}  // namespace rpr
