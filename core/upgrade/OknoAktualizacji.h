#pragma once

#include <QString>
#include <QUrl>

namespace rpr {

namespace db {
class Connection;
}

// What the check before an upgrade found beside the program.
struct ParametryAktualizacji {
    int wersjaBazy = 0;
    int wersjaWymagana = 0;
    bool plikIndeksow = false;  // the index list names the required version
    QString opisIndeksow;       // caption of its box
    bool folderySql = false;    // every script folder still to run exists
    QString opisFolderow;       // caption of its box ("Brak folderu ..." at the first one missing)
    bool inneOk() const { return plikIndeksow && folderySql; }
};

// The name of the index list file beside the program.
inline const QString kPlikIndeksow = QStringLiteral("Reparant.ilf");

// Checks the index list and the script folders in `folderProgramu` for an upgrade from
// `wersjaBazy`.
ParametryAktualizacji SprawdzParametryAktualizacji(int wersjaBazy, const QString& folderProgramu);

// The dialogs of the upgrade. The shell installs its windows; without them the answers come
// from the UI services.
class OknaAktualizacji {
public:
    virtual ~OknaAktualizacji() = default;
    // The check dialog before the first change; mrOk runs the upgrade.
    virtual int SprawdzenieBazy(const ParametryAktualizacji& parametry) = 0;
    // The service manager dialog, after the scripts of version 35, on the upgrade connection.
    virtual void SzefSerwisu(db::Connection& con) = 0;
    // Downloads a file showing the progress; true when the whole file arrived. A cancelled or
    // failed download leaves no file and `blad` tells why (empty after a cancel).
    virtual bool PobierzPlik(const QUrl& adres, const QString& plik, QString& blad) = 0;
};

// Asks through the UI services: the check as one OK/Cancel box with the same texts.
class OknaAktualizacjiBezEkranu : public OknaAktualizacji {
public:
    int SprawdzenieBazy(const ParametryAktualizacji& parametry) override;
    void SzefSerwisu(db::Connection& con) override;
    bool PobierzPlik(const QUrl& adres, const QString& plik, QString& blad) override;
};

OknaAktualizacji& oknaAktualizacji();
// Installs the dialogs (not owned); nullptr restores the default. Returns the previous ones.
OknaAktualizacji* UstawOknaAktualizacji(OknaAktualizacji* okna);

// The dialog that links the tax offices added by users to the reference list, on the upgrade
// connection. Supplied by the registries; without it no office can be linked.
class PowiazanieUrzedow {
public:
    virtual ~PowiazanieUrzedow() = default;
    // `wszystkieDane`: the user chose to take the address data of the list too.
    // mrOk once every office is linked.
    virtual int Powiaz(db::Connection& con, bool wszystkieDane) = 0;
};
PowiazanieUrzedow* powiazanieUrzedow();
// Installs the dialog (not owned); nullptr removes it. Returns the previous one.
PowiazanieUrzedow* UstawPowiazanieUrzedow(PowiazanieUrzedow* powiazanie);

// The maker's web server (a setting of every profile; https by default).
QUrl SerwerProducenta();
// A path on the maker's web server ("/reparant/us.mdb").
QUrl AdresNaSerwerzeProducenta(const QString& sciezka);
// Where the tax-office reference file is offered.
QUrl AdresPlikuUrzedow();

// Texts of the check dialog.
namespace tekstyAktualizacji {
inline const QString kTytul = QStringLiteral("Aktualizacja bazy danych");
inline const QString kWersje = QStringLiteral(
    "<FONT size=\"10\">Obecna wersja bazy danych to <B>v. %1 </B>wymagana wersja to <B>v. "
    "%2.</B></FONT>");
inline const QString kInneParametry = QStringLiteral("Inne parametry");
inline const QString kPlikIndeksow = QStringLiteral("Prawidłowy plik indesków ");
inline const QString kFolderySql = QStringLiteral("Foldery z zapytaniami SQL");
inline const QString kBrakFolderu = QStringLiteral("Brak folderu \\SQL\\");
inline const QString kInneOk = QStringLiteral("Paramety OK!");
inline const QString kInneZle = QStringLiteral("Parametry niepoprawne!");
inline const QString kTotalOk = QStringLiteral("Brak przeciwskazań do aktualizacji");
inline const QString kTotalZle =
    QStringLiteral("Aktualizacja może się nie udać lub stwarzać problemy.");
inline const QString kRyzyko =
    QStringLiteral("Znam ryzyko. Przeprowadź aktualizacjię mimo potencjalnych problemów.");
inline const QString kUruchom = QStringLiteral("Uruchom aktualizacje");
inline const QString kZaniechaj = QStringLiteral("Zaniechaj aktualizacji");
inline const QString kZaniechajPodpowiedz = QStringLiteral("Zaniechaj aktualizacji bazy danych");
}  // namespace tekstyAktualizacji

}  // namespace rpr
