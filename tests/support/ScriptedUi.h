#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "core/UiServices.h"
#include "support/QtGtest.h"

namespace rpr::test {

// What a window or routine showed through the UI services.
struct Pokazane {
    QString rodzaj;  // "box", "input", "balloon", "open", "openMany", "save", "folder", "url", "mail", "beep"
    QString tekst;
    QString tytul;
    int flagi = 0;
    QObject* kotwica = nullptr;
};

// A test double: records everything shown and answers from queues.
// A box with more than an OK button and no queued answer fails the running test.
class ScriptedUi : public UiServices {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    std::vector<Pokazane> pokazane;
    std::deque<int> odpowiedzi;                   // message box answers
    std::deque<std::optional<QString>> wpisy;     // input box answers (nullopt = cancel)
    std::deque<QString> pliki;                    // file and folder dialog answers ("" = cancel)
    std::deque<QStringList> listyPlikow;
    bool wynikUrl = true;
    std::vector<QUrl> otwarteUrl;
    std::vector<Wiadomosc> maile;
    QDateTime teraz = QDateTime(QDate(2026, 3, 16), QTime(10, 30));
    qint64 tick = 0;
    bool klepsydra = false;
    std::vector<int> klawisze;

    // Boxes only (kind "box"), in order.
    std::vector<Pokazane> okna() const;
    QStringList teksty() const;
    void wyczysc();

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
    QDateTime now() override { return teraz; }
    qint64 tickMs() override { return tick; }
    void wait(int ms) override;
    void setBusyCursor(bool busy) override { klepsydra = busy; }
    void pressKey(int virtualKey) override { klawisze.push_back(virtualKey); }

private:
    UiServices* poprzednie_ = nullptr;
    QString zPlikow(const QString& rodzaj, const QString& caption, const QString& dir);
};

}  // namespace rpr::test
