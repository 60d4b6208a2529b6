/*
 * Produces the Posnet export: three XLS workbooks of fiscalised registers and of service
 * interventions, plus the rows a report reads. WierszeZBazy runs two queries: registers fiscalised
 * in the range, and a union of inspections and orders. Each union row feeds the interventions
 * sheet, the installations-of-interventions sheet and a record in w.unia at once. Instalacja and
 * Rekord share the column positions of kKolumny and compute Lokalizacja from the taxpayer's and
 * the site's address. Eksportuj asks, reads, writes the workbooks into a dated folder through
 * ZapiszSkoroszyty and offers to open it.
 */
#include "exchange/eksport/Posnet.h"

#include <QDir>
#include <QUrl>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/db/DzienSerial.h"
#include "exchange/xls/XlsWriter.h"

namespace rpr::eksport::posnet {

// 23 headers, one per cell that Instalacja builds, with Lokalizacja at position 13 between the
// taxpayer's e-mail and the site's name.
const QStringList kKolumnyInstalacji = {
    QStringLiteral("Nr seryjny"), QStringLiteral("Nr unikatowy"), QStringLiteral("Data fiskalizacji"),
    QStringLiteral("Nip"), QStringLiteral("Nazwa firmy"), QStringLiteral("Kod pocztowy"),
    QStringLiteral("Poczta"), QStringLiteral("Miasto"), QStringLiteral("Ulica"),
    QStringLiteral("Nr domu"), QStringLiteral("Nr lokalu"), QStringLiteral("Telefon"),
    QStringLiteral("e-mail"), QStringLiteral("Lokalizacja"), QStringLiteral("Nazwa miejsca instalacji"),
    QStringLiteral("Kod poczt. m. inst."), QStringLiteral("Poczta m. inst."),
    QStringLiteral("Miasto m. inst."), QStringLiteral("Ulica m. inst."),
    QStringLiteral("Nr domu m. inst."), QStringLiteral("Nr lokalu m. inst."), QStringLiteral("Kod US"),
    QStringLiteral("Nr ewidencyjny")};
const QStringList kKolumnyInterwencji = {QStringLiteral("Nr seryjny"), QStringLiteral("Nr unikatowy"),
                                         QStringLiteral("Data zdarzenia"), QStringLiteral("Opis"),
                                         QStringLiteral("Rodz. interw.")};

namespace {

// Street, house, flat and city are joined without a separator and lowercased, so case differences
// do not count and only the joined text is compared.
QString Klucz(const Adres& a) { return (a.ulica + a.nrDomu + a.nrLokalu + a.miasto).toLower(); }

}  // namespace

// Returns 0 when the taxpayer's address and the installation site's give the same key, else 1; two
// empty addresses give 0.
int Lokalizacja(const Adres& podatnik, const Adres& miejsce)
{
    return Klucz(podatnik) == Klucz(miejsce) ? 0 : 1;
}

QString BezSpacji(const QString& nr) { return QString(nr).remove(u' '); }

// Maps the codes "0", "1" and "2" to their labels; any other text passes unchanged.
QString OpisPosnet(const QString& opis)
{
    if (opis == u"0")
        return QString::fromUtf8("Przegląd ustawowy");
    if (opis == u"1")
        return QString::fromUtf8("Przegląd gwarancyjny");
    if (opis == u"2")
        return QString::fromUtf8("Przegląd okresowy");
    return opis;
}

// The folder is posnet_ followed by dzis as yyyyMMdd inside folderEksportu, so runs on the same
// day share one folder.
QString FolderPosnet(const QString& folderEksportu, const QDate& dzis)
{
    return QDir(folderEksportu).filePath(QStringLiteral("posnet_") + dzis.toString(QStringLiteral("yyyyMMdd")));
}

// One sheet named arkusz: a text header row, then the given rows as they are.
xls::Workbook Skoroszyt(const QString& arkusz, const QStringList& naglowki,
                        const QList<QList<xls::Cell>>& wiersze)
{
    xls::Workbook book;
    xls::Sheet& s = book.addSheet(arkusz);
    QList<xls::Cell> naglowek;
    for (const QString& n : naglowki)
        naglowek << xls::Cell::fromText(n);
    s.appendRow(naglowek);
    for (const auto& w : wiersze)
        s.appendRow(w);
    return book;
}

QString ZapiszSkoroszyty(const QString& folderEksportu, const QDate& dzis,
                         const QList<QList<xls::Cell>>& instalacje,
                         const QList<QList<xls::Cell>>& zbiorczy,
                         const QList<QList<xls::Cell>>& zbiorczyInstalacje)
{
    const QString folder = FolderPosnet(folderEksportu, dzis);
    // mkpath also succeeds when the folder already exists; it throws only when the folder cannot
    // be made.
    if (!QDir().mkpath(folder))
        throw Wyjatek(QString::fromUtf8("Nie można utworzyć folderu ") + folder);
    const QDir d(folder);
    const auto zapisz = [&](const QString& nazwa, const QStringList& naglowki,
                            const QList<QList<xls::Cell>>& wiersze) {
        // The sheet name equals the file name without .xls.
        xls::writeWorkbook(Skoroszyt(nazwa, naglowki, wiersze), d.filePath(nazwa + QStringLiteral(".xls")));
    };
    zapisz(QStringLiteral("posnet_instalacje"), kKolumnyInstalacji, instalacje);
    zapisz(QStringLiteral("posnet_zbiorczy"), kKolumnyInterwencji, zbiorczy);
    zapisz(QStringLiteral("posnet_zbiorczy_instalacje"), kKolumnyInstalacji, zbiorczyInstalacje);
    return folder;
}

}  // namespace rpr::eksport::posnet

namespace rpr::eksport::posnet {

namespace {

// The installation columns in workbook order; "Lokalizacja" is worked out between them.
const char* const kKolumny =
    "kNrSeryjny, kNrUnikatowy, kDataFiskalizacji, fNip, fNazwaFirmy, fKodPocztowy, fPoczta, "
    "fMIASTO, fUlica, fNrDomu, fNrLokalu, fTelefon, fEmail, miNazwa, miKodPocztowy, miPoczta, "
    "miMIASTO, miUlica, miNrDomu, miNrLokalu, usKod_US, kNrEwidencyjny";

// The interventions: the installation columns, then the event's columns and the kind.
const char* const kKolumnyUnii = ", DtWykonania, DtZdarzenia, prID, Opis";
// %1 takes the same column list in both halves, so the columns line up. Inspections are tagged P
// and orders I, and UNION ALL keeps every row, duplicates included.
const char* const kUnia =
    "SELECT %1, 'P' AS vRodz FROM vPosnetHist WHERE prID = :pr AND DtWykonania BETWEEN :d1 AND :d2 "
    "UNION ALL SELECT %1, 'I' FROM vPosnetZlec WHERE prID = :pr AND DtWykonania BETWEEN :d1 AND :d2";
// Positions of the union's own columns after the 22 of kKolumny (0 to 21); vRodz ends the row at
// 26.
enum { kDtWykonania = 22, kDtZdarzenia, kPrID, kOpis, kRodz };

QString T(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

xls::Cell Data(const QVariant& v)
{
    // A null or zero serial gives an empty text cell rather than a date.
    return v.isNull() || v.toDouble() == 0 ? xls::Cell::fromText(QString()) : xls::Cell::fromDate(v.toDouble());
}

int LokalizacjaWiersza(const std::vector<QVariant>& w)
{
    // The taxpayer's street, house, flat and city are columns 8, 9, 10 and 7; the site's are 17,
    // 18, 19 and 16.
    return posnet::Lokalizacja({T(w[8]), T(w[9]), T(w[10]), T(w[7])}, {T(w[17]), T(w[18]), T(w[19]), T(w[16])});
}

QList<xls::Cell> Instalacja(const std::vector<QVariant>& w)
{
    // Serial and unique number lose their blanks and the fiscal date becomes a date cell. Columns
    // 3 to 12 pass as they are, Lokalizacja is inserted, then columns 13 to 21 follow: 23 cells in
    // header order.
    QList<xls::Cell> c{xls::Cell::fromText(BezSpacji(T(w[0]))), xls::Cell::fromText(BezSpacji(T(w[1]))),
                       Data(w[2])};
    for (int i = 3; i <= 12; ++i)
        c << xls::Cell::fromVariant(w[i]);
    c << xls::Cell::fromNumber(LokalizacjaWiersza(w));
    for (int i = 13; i <= 21; ++i)
        c << xls::Cell::fromVariant(w[i]);
    return c;
}

// A row of the union as the report reads it.
QVariantList Rekord(const std::vector<QVariant>& w)
{
    // Starts as a copy of all 27 union values, so positions match w.unia.pola. Dates that
    // db::JestData accepts become date-times and others become null; Lokalizacja is appended as
    // the 28th value.
    QVariantList r(w.begin(), w.end());
    for (int i : {0, 1})
        r[i] = BezSpacji(T(w[i]));
    for (int i : {2, int(kDtWykonania), int(kDtZdarzenia)})
        r[i] = db::JestData(w[i]) ? QVariant(db::ZSerialu(w[i].toDouble())) : QVariant();
    r[kOpis] = OpisPosnet(T(w[kOpis]));
    r << LokalizacjaWiersza(w);
    return r;
}

}  // namespace

Wiersze WierszeZBazy(db::Connection& con, qint64 prId, double od, double doDnia)
{
    const db::Params p{{QStringLiteral("pr"), prId}, {QStringLiteral("d1"), od}, {QStringLiteral("d2"), doDnia}};
    const QString kolumny = QString::fromLatin1(kKolumny);
    Wiersze w;
    // The subquery aliases the columns so the outer SELECT can list them in kKolumny order. Only
    // registers of the manufacturer fiscalised in the range are read.
    const QString sqlInst =
        QStringLiteral("SELECT ") + kolumny +
        QStringLiteral(" FROM (SELECT kasy.NrSeryjny AS kNrSeryjny, kasy.NrUnikatowy AS kNrUnikatowy, "
                       "kasy.DataFiskalizacji AS kDataFiskalizacji, TFirmy.Nip AS fNip, "
                       "TFirmy.NazwaFirmy AS fNazwaFirmy, TFirmy.KodPocztowy AS fKodPocztowy, "
                       "TFirmy.Poczta AS fPoczta, TFirmy.MIASTO AS fMIASTO, TFirmy.Ulica AS fUlica, "
                       "TFirmy.NrDomu AS fNrDomu, TFirmy.NrLokalu AS fNrLokalu, TFirmy.Telefon1 AS fTelefon, "
                       "TFirmy.Email AS fEmail, TMInstal.Nazwa AS miNazwa, "
                       "TMInstal.KodPocztowy AS miKodPocztowy, TMInstal.Poczta AS miPoczta, "
                       "TMInstal.MIASTO AS miMIASTO, TMInstal.Ulica AS miUlica, TMInstal.NrDomu AS miNrDomu, "
                       "TMInstal.NrLokalu AS miNrLokalu, us.tUsKod_US AS usKod_US, "
                       "kasy.NrEwidencyjny AS kNrEwidencyjny FROM kasy "
                       "LEFT JOIN TFirmy ON kasy.PodatnikID = TFirmy.Id "
                       "LEFT JOIN TMInstal ON kasy.MInstalacjiID = TMInstal.Id "
                       "LEFT JOIN us ON TFirmy.UrzadSkarbowyID = us.Id "
                       "WHERE kasy.ProducentID = :pr AND kasy.DataFiskalizacji BETWEEN :d1 AND :d2)");
    for (const auto& r : con.rows(sqlInst, p))
        w.instalacje << Instalacja(r);

    // One reading of the union gives the interventions workbook, its installations and the report.
    const QString unia = kolumny + QString::fromLatin1(kKolumnyUnii);
    // kKolumnyUnii starts with ", ", so splitting the joined list yields 26 names. vRodz and
    // fLokalizacja bring it to 28, one per value of Rekord.
    w.unia.pola = unia.split(QStringLiteral(", ")) << QStringLiteral("vRodz") << QStringLiteral("fLokalizacja");
    for (const auto& r : con.rows(QString::fromLatin1(kUnia).arg(unia), p)) {
        // Five cells matching kKolumnyInterwencji: serial, unique number, event date (not the date
        // done), description and kind.
        w.zbiorczy << QList<xls::Cell>{xls::Cell::fromText(BezSpacji(T(r[0]))),
                                       xls::Cell::fromText(BezSpacji(T(r[1]))), Data(r[kDtZdarzenia]),
                                       xls::Cell::fromText(OpisPosnet(T(r[kOpis]))), xls::Cell::fromText(T(r[kRodz]))};
        w.zbiorczyInstalacje << Instalacja(r);
        w.unia.wiersze.push_back(Rekord(r));
    }
    return w;
}

}  // namespace rpr::eksport::posnet

namespace rpr::eksport::posnet {

bool Eksportuj(db::Connection& con, qint64 prId, double od, double doDnia, const QString& folderEksportu,
               const QDate& dzis)
{
    const QString pytanie =
        QStringList{QString::fromUtf8("Zostaną wygenerowane 3 pliki XLS w formacie oreślonym przez Posnet S. A. "),
                    QString(),
                    QStringLiteral("1. Miejsca instalacji kas ufiskalnionych w zadanym zakresie dat - "
                                   "posnet_instalacje.xls."),
                    QString(),
                    QString::fromUtf8("2. Zbiorcze zgłoszenie interwencji serwisowych kas w zadanym zakresie dat - "
                                      "posnet_zbiorczy.xls."),
                    QString(),
                    QString::fromUtf8("3. Miejsca instalacji kas wymienionych w zbiorczym zgłoszeniu - "
                                      "posnet_zbiorczy_instalacje.xls."),
                    QString(),
                    QString::fromUtf8("Aby INTERWENCJA SERWISOWA trafiła do raportu musi posiadać DATĘ ZAMKNIĘCIA"),
                    QString(),
                    QString::fromUtf8("Przegląd by zostać zapisany w raporcie musi być oznaczony jako PRZEGLĄD "
                                      "TECHNICZNY w Historii przeglądów"),
                    QString(), QString(), QString::fromUtf8("Jesteś gotów by wykonać ekport danych?")}
            .join(QStringLiteral("\r\n"));
    // Any answer but Yes returns false before the database is read.
    if (PytanieTakNieAnuluj(pytanie, QStringLiteral("Export do XLS dla Posnet")) != mrYes)
        return false;
    const Wiersze w = WierszeZBazy(con, prId, od, doDnia);
    // The closing question comes after ZapiszSkoroszyty returns with the folder it wrote to.
    const QString folder = ZapiszSkoroszyty(folderEksportu, dzis, w.instalacje, w.zbiorczy, w.zbiorczyInstalacje);
    const QString koniec = QStringList{QStringLiteral("Pliki eksportu wygenerowane prawidłowo! "), QString(),
                                       QStringLiteral("Znajdziesz je w folderze: "),
                                       QDir::toNativeSeparators(folder), QString::fromUtf8("Otworzyć folder?"),
                                       QString()}
                               .join(QStringLiteral("\r\n"));
    // Only Yes opens the folder; the result is true either way.
    if (PytanieTakNie(koniec, QStringLiteral("Export do XML")) == mrYes)
        ui().openUrl(QUrl::fromLocalFile(folder));
    return true;
}

}  // namespace rpr::eksport::posnet
