/*
 * Builds the general manufacturer workbook and holds the export rules that need no window: the
 * opening date range, the toolbars per template, grid cell colours and the workbook file name.
 * Arkusze describes each sheet as a name, columns (header, SQL expression, cell kind) and a
 * FROM/WHERE tail. SqlArkusza turns one sheet into a SELECT, and SkoroszytOgolny runs every sheet
 * with the same :PrID, :DS1 and :DS3 values, converting each value by its column's kind through
 * Komorka. ZapiszSkoroszyt writes the result under the name NazwaSkoroszytu derives from the
 * manufacturer code.
 */
#include "exchange/eksport/EksportOgolny.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/Wyjatki.h"
#include "exchange/xls/XlsWriter.h"

namespace rpr::eksport {

// The range starts from the first day of dzis's month and ends the day before it, the last day of
// the previous month. For the 17th of May after the cutoff, 1 May minus three months gives 1
// February and the range ends on 30 April. Before the cutoff it begins six months back.
std::pair<QDate, QDate> OkresPoczatkowy(const QDate& dzis) {
    const QDate pierwszy(dzis.year(), dzis.month(), 1);
    const int wstecz = dzis < QDate(2013, 10, 1) ? 6 : 3;
    return {pierwszy.addMonths(-wstecz), pierwszy.addDays(-1)};
}

// Each flag is set only for its own template ID (1, 3, 4, 5 or 6). Any other ID, including 2 or 0,
// leaves all five false.
PaskiEksportu PaskiSzablonu(int szablon) {
    PaskiEksportu p;
    p.novitus = szablon == 1;
    p.posnet = szablon == 3;
    p.rzs = szablon == 4;
    p.elzab = szablon == 5;
    p.emar = szablon == 6;
    return p;
}

namespace {
// Qt RGB values that KolorEksportu uses for a faulty row's text, its ordinary cells and its faulty
// cells.
constexpr unsigned kCzerwony = 0xFF0000;
constexpr unsigned kSzary = 0xF2F2F2;
constexpr unsigned kPomaranczowy = 0xFFE9A4;
}  // namespace

KolorKomorki KolorEksportu(const WierszEksportu& w, KolumnaEksportu k) {
    // A row with no fault gets {0, 0}, which keeps the grid's own colours. A faulty row has red
    // text in every cell, and only a cell whose column matches one of its faults gets the orange
    // background. For example, a row missing its technician is orange in the Reparant column and
    // grey in NrLegitymacji unless the card is missing too.
    if (!w.brakReparanta && !w.brakLegitymacji && !w.innyRodzaj) return {};
    const bool wadliwa = (k == KolumnaEksportu::Reparant && w.brakReparanta) ||
                         (k == KolumnaEksportu::NrLegitymacji && w.brakLegitymacji) ||
                         (k == KolumnaEksportu::Rodzaj && w.innyRodzaj);
    return {kCzerwony, wadliwa ? kPomaranczowy : kSzary};
}

QString NazwaSkoroszytu(const QString& kod) {
    QString nazwa;
    // Control characters below 0x20 and each character in the forbidden set are replaced one by
    // one with '_', so 'A/B:C' gives 'A_B_C.xls'.
    for (const QChar c : kod)
        nazwa +=
            (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) ? QChar(u'_') : c;
    while (nazwa.startsWith(QLatin1Char('.'))) nazwa.remove(0, 1);
    // Leading dots were already stripped, so '...' becomes empty and '..x' gives 'x.xls'. A code
    // of only spaces also throws, since trimmed() is empty.
    if (nazwa.trimmed().isEmpty())
        throw Wyjatek(QStringLiteral("Wybierz producenta z kodem, który może nazwać skoroszyt."));
    return nazwa + QStringLiteral(".xls");
}

namespace {

enum class Rodzaj { Tekst, Liczba, Data, Czas };

// One sheet column: its UTF-8 header, the SQL expression selected for it, and the kind Komorka
// uses to convert its value.
struct Kolumna {
    const char* naglowek;
    const char* wyrazenie;
    Rodzaj rodzaj = Rodzaj::Tekst;
};

// The register sheets' columns; `likwidacja` adds the liquidation date after the fiscalisation.
QList<Kolumna> KolumnyKas(bool likwidacja) {
    // The liquidation column goes in before the company columns, so header order and SELECT order
    // stay aligned on both register sheets.
    QList<Kolumna> k = {{"Nazwa kasy", "kasy_typ.Nazwa"},
                        {"Nr unikatowy", "kasy.NrUnikatowy"},
                        {"Nr seryjny", "kasy.NrSeryjny"},
                        {"Data sprzedaży", "kasy.DataSprzedazy", Rodzaj::Data},
                        {"Data fiskalizacji", "kasy.DataFiskalizacji", Rodzaj::Data}};
    if (likwidacja) k.append({"Data likwidacji", "kasy.DataLikwidacji", Rodzaj::Data});
    k += QList<Kolumna>{{"Nazwa firmy", "TFirmy.NazwaFirmy"},
                        {"Ulica", "TFirmy.Ulica"},
                        {"Nr domu", "TFirmy.NrDomu"},
                        {"Nr lokalu", "TFirmy.NrLokalu"},
                        {"Kod pocztowy", "TFirmy.KodPocztowy"},
                        {"TFirmy.Miasto", "TFirmy.Miasto"},
                        {"Telefon", "TFirmy.Telefon1"},
                        {"NIP", "TFirmy.Nip"},
                        {"Ulica inst", "TMInstal.Ulica"},
                        {"Nr domu inst", "TMInstal.NrDomu"},
                        {"Nr lokalu inst", "TMInstal.NrLokalu"},
                        {"Kod pocztowy inst", "TMInstal.KodPocztowy"},
                        {"Miasto inst", "TMInstal.Miasto"},
                        {"Urząd Skarbowy", "us.Kod"},
                        {"Nazwa Urzędu Skarbowego", "us.Nazwa"}};
    return k;
}

// The shared FROM tail of both register sheets. The LEFT JOINs keep a register even when its type,
// taxpayer, tax office or installation place is missing.
const char* const kZKas =
    " FROM kasy LEFT JOIN kasy_typ ON kasy.RodzajKasyID = kasy_typ.ID LEFT JOIN TFirmy ON "
    "kasy.PodatnikID = TFirmy.Id LEFT JOIN us ON TFirmy.UrzadSkarbowyID = us.Id LEFT JOIN TMInstal "
    "ON kasy.MInstalacjiID = TMInstal.Id";

const char* const kReparant = "Reparanci.Imie || ' ' || Reparanci.Nazwisko";

// rozne makes SqlArkusza emit SELECT DISTINCT; only the two register sheets set it.
struct Arkusz {
    const char* nazwa;
    QList<Kolumna> kolumny;
    QString reszta;  // FROM ... WHERE ... with :PrID, :DS1, :DS3
    bool rozne = false;
};

// Sheets in workbook order. SkoroszytOgolny and SqlArkuszyOgolnych both iterate this list, so they
// share that order.
QList<Arkusz> Arkusze() {
    const QString zKas = QString::fromLatin1(kZKas);
    QList<Arkusz> a;
    a.append({"Serwis",
              {{"Nazwa firmy", "NazwaFirmy"},
               {"Ulica", "Ulica"},
               {"Nr domu", "NrDomu"},
               {"Nr lokalu", "NrLokalu"},
               {"Kod pocztowy", "KodPocztowy"},
               {"Miasto", "Miasto"},
               {"telefon", "Telefon1"},
               {"drugi telefon", "Telefon2"},
               {"Fax", "Fax"},
               {"Nip", "Nip"}},
              QStringLiteral(" FROM TSerwisy ORDER BY Id")});
    // Added registers have Status 1 and a sale date in the range. Removed ones, on the next sheet,
    // have Status 2 and a liquidation date in the range.
    a.append({"Kasy_Dodane", KolumnyKas(false),
              zKas + QStringLiteral(" WHERE kasy.ProducentID = :PrID AND kasy.Status = 1 AND "
                                    "kasy.DataSprzedazy BETWEEN :DS1 AND :DS3"),
              true});
    a.append({"Kasy_Zdjete_z_ewid", KolumnyKas(true),
              zKas + QStringLiteral(" WHERE kasy.ProducentID = :PrID AND kasy.Status = 2 AND "
                                    "kasy.DataLikwidacji BETWEEN :DS1 AND :DS3"),
              true});
    // The WHERE compares Reparanci.ID with Legitymacje.IDOsoby, so despite the LEFT JOINs an order
    // yields no row when it has no technician or its technician holds no card of this
    // manufacturer. A technician with several such cards yields one row per card.
    a.append(
        {"Interwencje_serwisu",
         {{"Model urządzenia", "kasy_typ.Nazwa"},
          {"Numer seryjny", "kasy.NrSeryjny"},
          {"Numer Unikatowy", "kasy.NrUnikatowy"},
          {"Nr strony w książce kasy", "zlec_kasy.tKSNrStrony", Rodzaj::Liczba},
          {"Data rozpoczęcia interwencji", "zlec_kasy.DataRozPZlec", Rodzaj::Data},
          {"Czas rozpoczęcia interwencji", "zlec_kasy.CzasRozpZlec", Rodzaj::Czas},
          {"Ilość paragonów fiskalnych przed interwencją", "zlec_kasy.tZlecParagStart",
           Rodzaj::Liczba},
          {"Ilość raportów dobowych przed interwencją", "zlec_kasy.tZlecRapDobowyStart",
           Rodzaj::Liczba},
          {"Ilość zerowań RAM przed interwencją", "zlec_kasy.tZlecZerRamStart", Rodzaj::Liczba},
          {"Licznik niefiskalny przed interwencją", "zlec_kasy.tZlecOgolnyStart", Rodzaj::Liczba},
          {"Opis zgloszonych nieprawidłowości działania kasy", "zlec_kasy.Opis"},
          {"Stan plomb kasy ilość", "zlec_kasy.tZlecStanPlomb"},
          {"Elementy kasy rejestrującej wymienione przy naprawie", "zlec_kasy.tZlecElemWymien"},
          {"Wyszczególnienie drukowanych dokumentów fiskalnych", "zlec_kasy.tZlecDrukowDokumFisk"},
          {"Przyczyny dla których niemożliwa jest naprawa na miejscu",
           "zlec_kasy.tZlecPrzyczNiemNaprawy"},
          {"Miejsc naprawy kasy, Adres serwisu", "zlec_kasy.tZlecAdresSerwisu"},
          {"Data zakończenia interwencji", "zlec_kasy.DatZakZlec", Rodzaj::Data},
          {"Czas zakończenia interwencji", "zlec_kasy.CzasZakZlec", Rodzaj::Czas},
          {"Ilość paragonów fiskalnych po interwencji", "zlec_kasy.tZlecParagEnd", Rodzaj::Liczba},
          {"Ilość raportów dobowych po interwencji", "zlec_kasy.tZlecRapDobowyEnd", Rodzaj::Liczba},
          {"Ilość zerowań RAM po interwencji", "zlec_kasy.tZlecZerRamEnd", Rodzaj::Liczba},
          {"Licznik niefiskalny po interwencji", "zlec_kasy.tZlecOgolnyEnd", Rodzaj::Liczba},
          {"Imię i Nazwisko reparanta", kReparant},
          {"Nr identyfikacyjny reparanta", "Legitymacje.NrLegitymacji"}},
         QStringLiteral(
             " FROM zlec_kasy LEFT JOIN kasy ON zlec_kasy.KasaID = kasy.Id LEFT JOIN kasy_typ ON "
             "kasy.RodzajKasyID = kasy_typ.ID LEFT JOIN Reparanci ON zlec_kasy.ReparantID = "
             "Reparanci.ID LEFT JOIN Legitymacje ON kasy.ProducentID = Legitymacje.IDProducenta "
             "WHERE Reparanci.ID = Legitymacje.IDOsoby AND kasy.ProducentID = :PrID AND "
             "zlec_kasy.Status < 2 AND zlec_kasy.DatZakZlec BETWEEN :DS1 AND :DS3 "
             "ORDER BY zlec_kasy.DatZakZlec, zlec_kasy.Id, Legitymacje.ID")});
    // Only inspections of kind 0 are kept. They are found through the register type's manufacturer
    // rather than the register's own ProducentID, with the same technician-and-card pairing as the
    // orders sheet.
    a.append(
        {"Przeglądy_techniczne",
         {{"Data wykonania", "HistPrzegladow.DataWykonania", Rodzaj::Data},
          {"Model kasy", "kasy_typ.Nazwa"},
          {"Numer seryjny", "kasy.NrSeryjny"},
          {"Numer Unikatowy", "kasy.NrUnikatowy"},
          {"Data sprzedaży", "kasy.DataSprzedazy", Rodzaj::Data},
          {"Stwierdzone nieprawidłowości w działaniu kasy rejestrującej",
           "HistPrzegladow.tHistPrzeglStanKasy"},
          {"Imię i Nazwisko reparanta", kReparant},
          {"Nr identyfikacyjny reparanta", "Legitymacje.NrLegitymacji"}},
         QStringLiteral(
             " FROM HistPrzegladow JOIN kasy ON HistPrzegladow.KasaID = kasy.Id JOIN kasy_typ ON "
             "kasy.RodzajKasyID = kasy_typ.ID JOIN Producent ON kasy_typ.ProducentID = "
             "Producent.Id "
             "JOIN Legitymacje ON Producent.Id = Legitymacje.IDProducenta JOIN Reparanci ON "
             "HistPrzegladow.ReparantID = Reparanci.ID WHERE Legitymacje.IDOsoby = Reparanci.ID "
             "AND HistPrzegladow.tHistPrzeglRodzaj = 0 AND kasy_typ.ProducentID = :PrID AND "
             "HistPrzegladow.DataWykonania BETWEEN :DS1 AND :DS3 "
             "ORDER BY HistPrzegladow.DataWykonania, HistPrzegladow.IDHistPrzegladow, "
             "Legitymacje.ID")});
    return a;
}

// A null value gives an empty cell, except in a time column, which gets empty text. A date of 0
// also gives an empty cell. A time keeps only the fraction of the day serial, so 45000.75 becomes
// 0.75, which is 18:00.
xls::Cell Komorka(const QVariant& v, Rodzaj r) {
    if (v.isNull()) return r == Rodzaj::Czas ? xls::Cell::fromText(QString()) : xls::Cell();
    switch (r) {
        case Rodzaj::Tekst:
            return xls::Cell::fromText(v.toString());
        case Rodzaj::Liczba:
            return xls::Cell::fromNumber(v.toDouble());
        case Rodzaj::Data: {
            const double d = v.toDouble();
            return d == 0 ? xls::Cell() : xls::Cell::fromDate(d);
        }
        case Rodzaj::Czas: {
            const double d = v.toDouble();
            return xls::Cell::fromDate(d - static_cast<qint64>(d));
        }
    }
    return {};
}

}  // namespace

namespace {
// The expressions are joined in column order, e.g. 'SELECT DISTINCT kasy_typ.Nazwa,
// kasy.NrUnikatowy, ...', followed by the sheet's FROM/WHERE tail.
QString SqlArkusza(const Arkusz& a) {
    QStringList wyr;
    for (const Kolumna& k : a.kolumny) wyr << QString::fromLatin1(k.wyrazenie);
    return QStringLiteral("SELECT ") + (a.rozne ? QStringLiteral("DISTINCT ") : QString()) +
           wyr.join(QStringLiteral(", ")) + a.reszta;
}
}  // namespace

QStringList SqlArkuszyOgolnych() {
    QStringList sql;
    for (const Arkusz& a : Arkusze()) sql << SqlArkusza(a);
    return sql;
}

// Every sheet receives the same three parameters, and the header row comes first. Each result row
// is read by position, with w[i] matching kolumny[i]; this holds because SqlArkusza lists the
// expressions in that same order.
xls::Workbook SkoroszytOgolny(db::Connection& con, qint64 producentId, double od, double doDnia) {
    const db::Params p = {{QStringLiteral("PrID"), producentId},
                          {QStringLiteral("DS1"), od},
                          {QStringLiteral("DS3"), doDnia}};
    xls::Workbook book;
    for (const Arkusz& a : Arkusze()) {
        QList<xls::Cell> naglowki;
        for (const Kolumna& k : a.kolumny)
            naglowki << xls::Cell::fromText(QString::fromUtf8(k.naglowek));
        const auto wiersze = con.rows(SqlArkusza(a), p);
        xls::Sheet& s = book.addSheet(QString::fromUtf8(a.nazwa));
        s.appendRow(naglowki);
        for (const auto& w : wiersze) {
            QList<xls::Cell> komorki;
            for (int i = 0; i < a.kolumny.size(); ++i)
                komorki << Komorka(w[i], a.kolumny[i].rodzaj);
            s.appendRow(komorki);
        }
    }
    return book;
}

QString ZapiszSkoroszyt(const xls::Workbook& book, const QString& folder, const QString& kod) {
    const QString plik = QDir(folder).filePath(NazwaSkoroszytu(kod));
    const QFileInfo info(plik);
    // An existing path that is a directory or is not writable stops the export before anything is
    // written.
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        throw Wyjatek(QStringLiteral("Nie można usunąć ") +
                      QDir(folder).filePath(info.completeBaseName()) + QStringLiteral(" .xls"));
    // XlsError is rethrown as Wyjatek so callers handle a single exception type.
    try {
        xls::writeWorkbook(book, plik);
    } catch (const xls::XlsError& e) {
        throw Wyjatek(e.text());
    }
    return plik;
}

}  // namespace rpr::eksport
