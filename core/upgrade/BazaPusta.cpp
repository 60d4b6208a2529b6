/*
 * Builds the database files shipped with the program: the main database, the tax office file and
 * the numbers database, each made from scripts or lists and written to its target by VACUUM INTO.
 * ZbudujPustaBaze creates version 1 from a base script and brings it to the requested version with
 * TdmAktualizacje. During that run, scoped guards replace the UI services with fixed answers, set
 * the program folder and install a compaction hook; their destructors restore the previous ones in
 * reverse order. The office file is filled from two semicolon lists read by ListaDwuKolumn, with
 * short names made by SkrotUrzedu. ZrzutSchematu writes a database's schema and row counts as
 * ordered text.
 */
#include "core/upgrade/BazaPusta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "core/Globalne.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/Compaction.h"
#include "core/db/Connection.h"

namespace rpr {

namespace {

QString CzytajSkrypt(const QString& folderProgramu, const QString& sciezka) {
    // Script paths are relative to the program folder; the whole file is read as UTF-8.
    QFile f(QDir(folderProgramu).filePath(sciezka));
    if (!f.open(QIODevice::ReadOnly))
        throw Wyjatek(QStringLiteral("Nie można odczytać skryptu %1:\r\n%2")
                          .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
    return QString::fromUtf8(f.readAll());
}

// The answers of a build: the check goes ahead, every question is answered No; what an error
// box said is kept.
class OdpowiedziBudowy : public HeadlessUiServices {
public:
    // The previous services are saved when this object takes over and restored when it is
    // destroyed.
    OdpowiedziBudowy() : poprzednie_(UstawUiServices(this)) {}
    ~OdpowiedziBudowy() override { UstawUiServices(poprzednie_); }
    int messageBox(const QString& text, const QString& caption, int flags) override {
        // Any OK/Cancel box is accepted. OK-only boxes are collected with their caption, and a
        // Yes/No/Cancel question is noted as unanswered before getting the default answer.
        if ((flags & mb::ButtonMask) == mb::OkCancel) return mrOk;
        if ((flags & mb::ButtonMask) == mb::Ok) bledy << caption + QStringLiteral(": ") + text;
        if ((flags & mb::ButtonMask) == mb::YesNoCancel)
            bledy << QStringLiteral("Pytanie bez odpowiedzi: ") + text;
        return OdpowiedzBezUzytkownika(flags);
    }
    // A fixed time keeps names built from now(), such as the backup copy's, the same from build to
    // build.
    QDateTime now() override { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); }
    QStringList bledy;

private:
    UiServices* poprzednie_;
};

// Program folder of the upgrade for the time of a build.
class FolderProgramuNaCzas {
public:
    explicit FolderProgramuNaCzas(const QString& folder) : poprzedni_(FolderProgramu) {
        // Stored as an absolute path with a trailing slash; the destructor puts the old value
        // back.
        FolderProgramu = QDir(folder).absolutePath() + QLatin1Char('/');
    }
    ~FolderProgramuNaCzas() { FolderProgramu = poprzedni_; }

private:
    QString poprzedni_;
};

// The compaction that ends the upgrade of a build: the main file only, with the index list;
// a file that another program holds is not waited for.
class KompaktowanieBudowy {
public:
    // The hook captures this, so this object must outlive the ExecUpdate it serves; the destructor
    // restores the previous hook.
    KompaktowanieBudowy()
        : poprzednie_(
              UstawKompaktowanieBazy([this](const QString& plikBazy, const QString& plikIndeksow) {
                  db::DatabaseCompaction k;
                  // The compaction's clock also reads the fixed build time.
                  k.clock = [] { return ui().now(); };
                  // The result and the error text are kept for ZbudujPustaBaze to check after
                  // ExecUpdate.
                  wykonane = k.run(plikBazy, {}, plikIndeksow);
                  blad = k.error();
                  return wykonane;
              })) {}
    ~KompaktowanieBudowy() { UstawKompaktowanieBazy(std::move(poprzednie_)); }
    bool wykonane = false;
    QString blad;

private:
    KompaktowanieBazy poprzednie_;
};

void Kompaktuj(db::Connection& con, const QString& plik) {
    // VACUUM INTO does not write over a non-empty existing file, so the target is removed first
    // and its folder created.
    if (QFile::exists(plik) && !QFile::remove(plik))
        throw Wyjatek(
            QStringLiteral("Nie można zastąpić pliku %1.").arg(QDir::toNativeSeparators(plik)));
    QDir().mkpath(QFileInfo(plik).absolutePath());
    con.execute(QStringLiteral("VACUUM INTO :plik"), db::Params{{QStringLiteral("plik"), plik}});
}

// A list of two columns beside the program ("A;B" in UTF-8 under a header row), named in
// messages as "lista <opis>".
struct ListaDwuKolumn {
    QString plik, opis;

    Wyjatek blad(qsizetype nr) const {
        // nr counts from 0 at the header line, so the message gives the file's line: the first
        // data row, nr 1, reads as row 2.
        return Wyjatek(QStringLiteral("Lista %1 %2 jest nieprawidłowa (wiersz %3).")
                           .arg(opis, QDir::toNativeSeparators(plik))
                           .arg(nr + 1));
    }

    struct Wiersz {
        qsizetype nr;
        QString a, b;
    };
    // Its rows with their numbers; a wrong header or a row of another width is refused.
    std::vector<Wiersz> wiersze(const QString& naglowek) const {
        QFile f(plik);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Wyjatek(QStringLiteral("Nie można odczytać listy %1 %2:\r\n%3")
                              .arg(opis, QDir::toNativeSeparators(plik), f.errorString()));
        // Text mode turns CRLF into LF before the split.
        QStringList linie = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // A UTF-8 byte order mark before the header is dropped.
        if (!linie.isEmpty() && linie.first().startsWith(QChar(0xFEFF))) linie.first().remove(0, 1);
        if (linie.isEmpty() || linie.first().trimmed() != naglowek) throw blad(0);
        std::vector<Wiersz> wynik;
        for (qsizetype i = 1; i < linie.size(); ++i) {
            const QString linia = linie[i].trimmed();
            // Blank lines are skipped but still counted, so row numbers match the file.
            if (linia.isEmpty()) continue;
            const QStringList pola = linia.split(QLatin1Char(';'));
            // A value holding a semicolon gives three fields and is refused.
            if (pola.size() != 2) throw blad(i);
            wynik.push_back({i, pola[0].trimmed(), pola[1].trimmed()});
        }
        return wynik;
    }
};

// Towns as the office names write them after "W" or "WE" (the locative), each with the form
// people write and type (the nominative): "BIAŁYMSTOKU" → "BIAŁYSTOK".
std::map<QString, QString> CzytajMianowniki(const QString& plik) {
    const ListaDwuKolumn lista{plik, QStringLiteral("miejscowości urzędów skarbowych")};
    std::map<QString, QString> mianowniki;
    for (const auto& w : lista.wiersze(QStringLiteral("Miejscownik;Mianownik")))
        if (w.a.isEmpty() || w.b.isEmpty() || !mianowniki.emplace(w.a, w.b).second) throw lista.blad(w.nr);
    return mianowniki;
}

// The office's short name, the key it is searched by: the town or city district as people write
// it, then the office's number, or its kind in brackets for a regional office: "PIERWSZY URZĄD
// SKARBOWY W BIAŁYMSTOKU" → "BIAŁYSTOK I", "PODLASKI URZĄD SKARBOWY W BIAŁYMSTOKU" → "BIAŁYSTOK
// (PODLASKI)", "PIERWSZY MAZOWIECKI URZĄD SKARBOWY W WARSZAWIE" → "WARSZAWA (I MAZOWIECKI)",
// "URZĄD SKARBOWY WARSZAWA-MOKOTÓW" → "WARSZAWA-MOKOTÓW". A town after "W" or "WE" is taken in
// its nominative from `mianowniki`; empty when they lack it. A name of another form is its own
// short name.
QString SkrotUrzedu(const QString& nazwa, const std::map<QString, QString>& mianowniki) {
    static const QRegularExpression kNazwa(
        QStringLiteral("^(?:(PIERWSZY|DRUGI|TRZECI) )?(?:(\\S+) )?URZĄD SKARBOWY (WE? )?(.+)$"));
    const QRegularExpressionMatch m = kNazwa.match(nazwa);
    if (!m.hasMatch()) return nazwa;
    QString miasto = m.captured(4);
    // Only a town after W or WE is looked up; a name like "WARSZAWA-MOKOTÓW" without it is used as
    // written.
    if (m.capturedLength(3) > 0) {
        const auto it = mianowniki.find(miasto);
        if (it == mianowniki.end()) return {};
        miasto = it->second;
    }
    static const std::map<QString, QString> kNumery{
        {QStringLiteral("PIERWSZY"), QStringLiteral("I")},
        {QStringLiteral("DRUGI"), QStringLiteral("II")},
        {QStringLiteral("TRZECI"), QStringLiteral("III")}};
    // at() always finds the key, because group 1 matches only the three listed words.
    const QString numer = m.captured(1).isEmpty() ? QString() : kNumery.at(m.captured(1));
    const QString rodzaj = m.captured(2);
    if (rodzaj.isEmpty()) return numer.isEmpty() ? miasto : miasto + QLatin1Char(' ') + numer;
    return QStringLiteral("%1 (%2)").arg(miasto, numer.isEmpty() ? rodzaj : numer + QLatin1Char(' ') + rodzaj);
}

}  // namespace

void UtworzPustyPlikUrzedow(const QString& plik) {
    db::Connection c;
    // Creates the file with a single empty us_new table.
    c.open(plik, db::Connection::Tryb::Create);
    c.executeScript(QStringLiteral(
        "CREATE TABLE us_new (SERW_ID INTEGER, KOD_US TEXT(5), NOVITUS_ID INTEGER, Kod TEXT(50), "
        "Kod_RPR TEXT(50), Nazwa TEXT(200), Ulica TEXT(100), NrDomu TEXT(15), KodPocztowy "
        "TEXT(6), Miejscowosc TEXT(100), Telefon1 TEXT(100), Fax TEXT(100), Email TEXT(100), "
        "NACZELNIK TEXT(100))"));
}

QString PlikListyUrzedow(const QString& folderProgramu) {
    return QDir(folderProgramu).filePath(QStringLiteral("sql/base/kody-urzedow-skarbowych.csv"));
}

void ZbudujPlikUrzedow(const QString& plikListy, const QString& plik) {
    // The town list lies in the same folder as the office list.
    const std::map<QString, QString> mianowniki = CzytajMianowniki(
        QFileInfo(plikListy).dir().filePath(QStringLiteral("miejscowosci-urzedow.csv")));
    const ListaDwuKolumn lista{plikListy, QStringLiteral("urzędów skarbowych")};
    static const QRegularExpression kKod(QStringLiteral("^[0-9]{4}$"));
    std::map<QString, std::pair<QString, QString>> urzedy;  // by code: name and short name
    QSet<QString> skroty;
    for (const auto& w : lista.wiersze(QStringLiteral("Kod;Nazwa"))) {
        const QString &kod = w.a, &nazwa = w.b;
        // The name is at most as long as the office's Kod; the short names are all different.
        const QString skrot = SkrotUrzedu(nazwa, mianowniki);
        // A row needs a four-digit code, a name of 1 to 50 characters, a short name, a code not
        // seen before and a short name not seen before; any failure names the row.
        if (!kKod.match(kod).hasMatch() || nazwa.isEmpty() || nazwa.size() > 50 || skrot.isEmpty() ||
            !urzedy.emplace(kod, std::pair(nazwa, skrot)).second || skroty.contains(skrot))
            throw lista.blad(w.nr);
        skroty.insert(skrot);
    }
    // A list with only its header is refused, reported as row 2.
    if (urzedy.empty()) throw lista.blad(1);
    UtworzPustyPlikUrzedow(plik);
    db::Connection c;
    c.open(plik);
    // All rows go in one transaction.
    db::Transakcja t(c);
    // The map keeps codes in ascending order, so SERW_ID runs from 358 upward in code order; Kod
    // gets the short name, KOD_US and Kod_RPR the code.
    int nr = 357;
    for (const auto& [kod, urzad] : urzedy)
        c.execute(QStringLiteral("INSERT INTO us_new (SERW_ID, KOD_US, Kod, Kod_RPR, Nazwa) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  QVariantList{++nr, kod, urzad.second, kod, urzad.first});
    t.commit();
}

void ZbudujPustaBaze(const QString& folderProgramu, const QString& plik, int doWersji) {
    // The temporary folder and everything built in it are removed when the function returns.
    QTemporaryDir tymczasowy;
    if (!tymczasowy.isValid())
        throw Wyjatek(QStringLiteral("Nie można utworzyć folderu tymczasowego."));
    const QString baza = tymczasowy.filePath(QStringLiteral("reparant.mdb"));
    {
        // This connection closes at the end of the block, before ExecUpdate needs the file for
        // itself.
        db::Connection c;
        c.open(baza, db::Connection::Tryb::Create);
        c.executeScript(CzytajSkrypt(folderProgramu, QStringLiteral("sql/base/reparant_v1.sql")));
    }
    // The office file is built beside the database, in the same temporary folder.
    ZbudujPlikUrzedow(PlikListyUrzedow(folderProgramu), tymczasowy.filePath(QStringLiteral("us.mdb")));

    // The guards are destroyed in reverse order, after a, so the upgrade runs under the build's
    // answers and folder throughout.
    OdpowiedziBudowy odpowiedzi;
    FolderProgramuNaCzas folder(folderProgramu);
    TdmAktualizacje a;
    // A requested version at or above the required one runs the full upgrade, which ends at
    // kWymaganaWersjaBazy.
    if (doWersji >= kWymaganaWersjaBazy) {
        KompaktowanieBudowy kompaktowanie;
        quint16 wersja = 1;
        bool wynik = true;
        a.ExecUpdate(baza, wersja, wynik);
        // The collected error boxes explain a failed upgrade.
        if (!wynik || wersja != kWymaganaWersjaBazy)
            throw Wyjatek(QStringLiteral("Aktualizacja pustej bazy nie powiodła się:\r\n") +
                          odpowiedzi.bledy.join(QStringLiteral("\r\n")));
        if (!kompaktowanie.wykonane)
            throw Wyjatek(QStringLiteral("Kompaktowanie pustej bazy nie powiodło się:\r\n") +
                          kompaktowanie.blad);
        // ExecUpdate closed its connection; a new one writes the compacted copy to the target.
        db::Connection c;
        c.open(baza);
        Kompaktuj(c, plik);
        return;
    }
    // Below the required version, steps run directly: for doWersji 35, steps 1 to 34 leave version
    // 35 and the extra columns are added, but no script folder runs.
    a.Con().open(baza);
    if (!a.Con().lockExclusive()) throw Wyjatek(QStringLiteral("Baza jest zajęta."));
    for (int v = 1; v < doWersji; ++v) a.WykonajKrok(v);
    if (doWersji == kWersjaPoKrokach) a.DodajKolumnyWersji35();
    // Any error box shown during the steps fails the build.
    if (!odpowiedzi.bledy.isEmpty()) throw Wyjatek(odpowiedzi.bledy.join(QStringLiteral("\r\n")));
    Kompaktuj(a.Con(), plik);
    a.Con().close();
}

void ZbudujBazeNumerow(const QString& folderProgramu, const QString& plik) {
    QTemporaryDir tymczasowy;
    db::Connection c;
    // The script runs on a temporary file; only its VACUUM INTO copy reaches the target.
    c.open(tymczasowy.filePath(QStringLiteral("numery.mdb")), db::Connection::Tryb::Create);
    c.executeScript(CzytajSkrypt(folderProgramu, QStringLiteral("sql/numery/numery.sql")));
    Kompaktuj(c, plik);
}

QString ZrzutSchematu(db::Connection& con) {
    QStringList linie;
    // Internal sqlite_ objects are left out; tables, views, triggers and then indexes follow, each
    // group sorted by name ignoring letter case, with the exact name breaking ties.
    const auto obiekty = con.rows(QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
        "ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'view' THEN 1 WHEN 'trigger' THEN 2 "
        "ELSE 3 END, name COLLATE NOCASE, name"));
    for (const auto& o : obiekty) {
        const QString typ = o[0].toString();
        const QString nazwa = o[1].toString();
        // Whitespace in the stored SQL is collapsed to single spaces.
        const QString sql = o[3].toString().simplified();
        if (typ == QLatin1String("table")) {
            linie << QStringLiteral("TABLE ") + nazwa;
            const bool autoinc = sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
            for (const auto& k :
                 con.rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                         "pragma_table_info(:t) ORDER BY cid"),
                          {{QStringLiteral("t"), nazwa}})) {
                // Column lines follow the format of PrzebudujTabele's definitions, and each table
                // ends with its row count.
                QString l =
                    QStringLiteral("  ") + k[0].toString() + QLatin1Char(' ') + k[1].toString();
                if (k[4].toInt() > 0)
                    l += autoinc ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                                 : QStringLiteral(" PRIMARY KEY");
                if (k[2].toInt() != 0) l += QStringLiteral(" NOT NULL");
                if (!k[3].isNull()) l += QStringLiteral(" DEFAULT ") + k[3].toString();
                linie << l;
            }
            linie << QStringLiteral("  rows: ") +
                         con.scalar(QStringLiteral("SELECT count(*) FROM ") + db::CytujNazwe(nazwa))
                             .toString();
        } else if (typ == QLatin1String("view")) {
            linie << QStringLiteral("VIEW ") + nazwa;
            // Reading a broken view's columns can fail; a Wyjatek is written into the dump instead
            // of ending it.
            try {
                QStringList kolumny;
                for (const auto& k :
                     con.rows(QStringLiteral("SELECT name FROM pragma_table_info(:t) "
                                             "ORDER BY cid"),
                              {{QStringLiteral("t"), nazwa}}))
                    kolumny << k[0].toString();
                linie << QStringLiteral("  columns: ") + kolumny.join(QStringLiteral(", "));
            } catch (const Wyjatek& e) {
                linie << QStringLiteral("  error: ") + e.tekst();
            }
            linie << QStringLiteral("  sql: ") + sql;
        } else {
            // Indexes and triggers are shown with the table they belong to.
            linie << typ.toUpper() + QLatin1Char(' ') + nazwa + QStringLiteral(" ON ") +
                         o[2].toString();
            linie << QStringLiteral("  sql: ") + sql;
        }
    }
    // Lines are joined by LF, with a final newline.
    return linie.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace rpr
