/*
 * Manages the printout template files in the templates folder and each default template's row in
 * the database. The folder comes from the paths window's edit box while that window exists,
 * otherwise the default folder. Creating, copying and deleting ask the user through the UI service
 * and check typed names with PoprawnaNazwaWzorca. Each failure is reported by an error message or
 * a balloon anchored on the given object, and the function returns false. Templates are looked up
 * in adsWzorceWydruku by NazwaDomyslnego, and the data set is opened first when it is closed.
 */
#include "printouts/Wzorce.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/UiServices.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/PomocWydrukow.h"
#include "printouts/WybierzWzorzec.h"
#include "printouts/WzorceDomyslne.h"
#include "shell/start/Sciezki.h"

namespace rpr {

namespace {

const QString kZaznaczWzorzec = QStringLiteral("Zaznacz wzorzec");

void Dymek(QObject* kotwica, const QString& tytul, const QString& tekst) {
    ui().balloonHint(kotwica, RodzajDymka::Blad, tytul, tekst, 5000);
}

// The answer of the name box: nullopt for Cancel or an empty name; a refused name is said.
std::optional<QString> NazwaPliku() {
    QString nazwa;
    if (!ui().inputBox(QStringLiteral("Nazwa pliku"), QStringLiteral("Podaj nazwę pliku"), nazwa))
        return std::nullopt;
    if (nazwa.isEmpty()) return std::nullopt;
    QString powod;
    if (!PoprawnaNazwaWzorca(nazwa, &powod)) {
        KomunikatBledu(powod, QStringLiteral("Nazwa pliku"));
        return std::nullopt;
    }
    return nazwa;
}

}  // namespace

// The target is removed first because QFile::copy does not overwrite an existing file. Owner write
// permission is then added, so a copy of a read-only template can later be edited or replaced.
bool ZastapPlik(const QString& z, const QString& na) {
    if (QFileInfo::exists(na) && !QFile::remove(na)) {
        KomunikatBledu(QStringLiteral("Nie można zastąpić pliku\r\n") + na, QStringLiteral("Błąd"));
        return false;
    }
    if (!QFile::copy(z, na)) {
        KomunikatBledu(QStringLiteral("Nie można skopiować wzorca do pliku\r\n") + na,
                       QStringLiteral("Błąd"));
        return false;
    }
    QFile::setPermissions(na, QFile::permissions(na) | QFile::WriteOwner);
    return true;
}

QString FolderWzorcow() {
    QString folder = FormSciezki ? BezCudzyslowow(FormSciezki->SciezkaWydrukowEdit->text())
                                 : FolderWydrukowDomyslny;
    // The loop stops at one character, so a bare root separator is kept. For example,
    // "C:\Wzorce\\" becomes "C:\Wzorce".
    while (folder.size() > 1 &&
           (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString SciezkaWzorca(const QString& nazwa) {
    return FolderWzorcow() + QLatin1Char('/') + nazwa;
}

// Only the file name after the last slash or backslash is matched; for example, "C:\x\a.fr3" is
// looked up as "a.fr3". The own template's name is returned only when CzyWlasny is set. Otherwise,
// or without a module or a row, the path comes back unchanged.
QString NazwaWzorcaWydruku(const QString& sciezka) {
    if (!Modul_bazy) return sciezka;
    db::DataSet& w = *Modul_bazy->adsWzorceWydruku;
    if (!w.active()) w.open();
    QString nazwa = sciezka;
    nazwa.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nazwa = nazwa.mid(nazwa.lastIndexOf(QLatin1Char('/')) + 1);
    if (!w.locate(QStringLiteral("NazwaDomyslnego"), nazwa)) return sciezka;
    if (w.fieldByName(QStringLiteral("CzyWlasny")).asBoolean())
        return w.fieldByName(QStringLiteral("NazwaWlasnego")).asString();
    return sciezka;
}

bool WybierzWzorzecWydruku(const QString& nazwa) {
    if (!Modul_bazy) return false;
    db::DataSet& w = *Modul_bazy->adsWzorceWydruku;
    if (!w.active()) w.open();
    // After a yes, the missing row is added with CzyWlasny false and then located again, so the
    // current row is the new one when the chooser window shows it.
    if (!w.locate(QStringLiteral("NazwaDomyslnego"), nazwa)) {
        if (PytanieTakNie(QStringLiteral("Brak domyślnego wzorca w bazie\r\nZałożyć?"),
                          QStringLiteral("Brak wzorca")) != mrYes)
            return false;
        w.append();
        w.fieldByName(QStringLiteral("NazwaDomyslnego")).setAsString(nazwa);
        w.fieldByName(QStringLiteral("CzyWlasny")).setAsBoolean(false);
        w.post();
        if (!w.locate(QStringLiteral("NazwaDomyslnego"), nazwa)) return false;
    }
    if (!frmWybierzWzorzec) frmWybierzWzorzec = new TfrmWybierzWzorzec(nullptr);
    PokazOknoWydrukow(frmWybierzWzorzec);  // freed, so the next showing reads the row afresh
    return true;
}

// A name is refused when it is blank, contains "..", is ".", or holds a forbidden character or a
// code below 32; for example, "a..b" is refused. powod is filled only on refusal and only when it
// is non-null.
bool PoprawnaNazwaWzorca(const QString& nazwa, QString* powod) {
    static const QString zakazane = QStringLiteral("/\\:*?\"<>|");
    bool dobra = !nazwa.trimmed().isEmpty() && !nazwa.contains(QLatin1String("..")) &&
                 nazwa != QLatin1String(".");
    for (const QChar c : nazwa)
        if (zakazane.contains(c) || c.unicode() < 32) dobra = false;
    if (!dobra && powod)
        *powod = QStringLiteral(
            "Nazwa pliku wzorca nie może zawierać znaków / \\ : * ? \" < > |, dwóch kropek ani być "
            "pusta.");
    return dobra;
}

// The blank template in the folder is copied under the typed name plus ".fr3". If the blank
// template is missing, the function returns false without any message.
bool NowyWzor(const QString& folder) {
    const auto nazwa = NazwaPliku();
    if (!nazwa) return false;
    const QString pusty = QDir(folder).filePath(kPustyWzorzec);
    if (!QFileInfo::exists(pusty)) return false;
    return ZastapPlik(pusty, QDir(folder).filePath(*nazwa + QStringLiteral(".fr3")));
}

bool KopiujWzor(const QString& folder, const QString& wybrany, QObject* kotwica) {
    // With no template selected, a balloon asks for one and nothing is copied.
    if (wybrany.isEmpty()) {
        Dymek(kotwica, kZaznaczWzorzec, QStringLiteral("Zaznacz nazwę wzorca do skopiowania"));
        return false;
    }
    const auto nazwa = NazwaPliku();
    if (!nazwa) return false;
    return ZastapPlik(QDir(folder).filePath(wybrany),
                      QDir(folder).filePath(*nazwa + QStringLiteral(".fr3")));
}

bool UsunWzor(const QString& folder, const QString& wybrany, QObject* kotwica) {
    if (wybrany.isEmpty()) {
        Dymek(kotwica, kZaznaczWzorzec, QStringLiteral("Zaznacz nazwę wzorca do usunięcia"));
        return false;
    }
    if (PytanieTakNie(QStringLiteral("Usunąć wzorzec wydruku?"), QStringLiteral("Usuń")) != mrYes)
        return false;
    // The selected name is taken as a file inside the folder, and it is deleted only after the
    // user answers yes.
    const QString plik = QDir(folder).filePath(wybrany);
    if (!QFile::remove(plik)) {
        KomunikatBledu(QStringLiteral("Nie można usunąć pliku\r\n") + plik, QStringLiteral("Błąd"));
        return false;
    }
    return true;
}

}  // namespace rpr
