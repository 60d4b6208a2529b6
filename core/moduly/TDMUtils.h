#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace rpr::db {
class Connection;
}

namespace rpr {

// The numbering database: one running counter per kind of number, taken by every
// workstation in turn. Each operation holds the file exclusively only while it runs.
class TDMUtils : public QObject {
    Q_OBJECT
public:
    explicit TDMUtils(QObject* parent = nullptr);
    ~TDMUtils() override;

    // The numbering database file (the paths window's numbering path).
    void PodlaczBaze(const QString& sciezka);
    const QString& sciezka() const { return sciezka_; }

    // The next number of the counter (creating it with 1); 0 when the user gives up.
    int CzytajNr(const QString& TypNumeru);
    // Takes the next number; 0 on failure.
    int ZapiszNr(const QString& TypNumeru);
    // Gives Numer back when it is the last one taken.
    void ZmniejszNr(const QString& TypNumeru, int Numer);
    // The next number becomes numer + 1.
    void UstawNr(const QString& TypNumeru, int numer);

    // How long an operation waits for another workstation before asking to retry: long enough
    // that only a real hold asks, not a busy processor.
    int czasOczekiwaniaMs = 15000;

    // Compacts the main database (the paths window's file; a copy first, the indexes rebuilt
    // from the list file IndeksFile of the program folder unless it is empty) and the numbering
    // database; false when a file was not replaced. Failures are shown; the caller reopens its
    // datasets.
    bool Kompaktuj(const QString& IndeksFile);

private:
    void polacz();
    void rozlacz();
    int czytajWTransakcji(const QString& typ);
    std::unique_ptr<db::Connection> con_;
    QString sciezka_;
};

// Counter names.
inline const QString kNrZleceniaKasy = QStringLiteral("ZleceniaKasy");
inline const QString kNrZleceniaUrzadzenia = QStringLiteral("ZleceniaUrzadzenia");
inline const QString kNrTowary = QStringLiteral("TTowary");

// Global instance, created at start-up.
extern TDMUtils* DMUtils;

}  // namespace rpr
