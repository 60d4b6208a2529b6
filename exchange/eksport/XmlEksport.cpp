/*
 * Builds the line lists of the ELZAB EKKR file and the Emar B2B file from datasets of a TdmKSBazy,
 * and saves a finished line list. Each dataset is opened if it is closed and walked from its first
 * record, giving one XML record per row; the small readers T, D and C read the fields. The line
 * writing and escaping come from the xml, elzab and emar helpers. LinieElzab passes its error
 * lines out through `bledy`. LinieEmar numbers both of its sections with one running id.
 */
#include "exchange/eksport/XmlEksport.h"

#include <QDir>
#include <QUrl>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "exchange/eksport/KSBazy.h"
#include "exchange/eksport/NovitusEksport.h"
#include "exchange/eksport/XmlLinie.h"

namespace rpr::eksport {

namespace {

using xml::Pole;

// Reads a field as text. A null field gives an empty QString and asString is not called.
QString T(db::DataSet& ds, const char* pole)
{
    const db::Field& f = ds.fieldByName(QString::fromLatin1(pole));
    return f.isNull() ? QString() : f.asString();
}

QDate D(db::DataSet& ds, const char* pole) { return ds.fieldByName(QString::fromLatin1(pole)).asDate(); }

// Only the time part of the field's date-time is used. The date comes from a separate field
// through D, and DataCzas joins the two.
QTime C(db::DataSet& ds, const char* pole)
{
    return ds.fieldByName(QString::fromLatin1(pole)).asDateTime().time();
}

// Every record of the query as ELZAB records built by `elementy`.
template <typename F>
QList<elzab::Rekord> Rekordy(db::DataSet& ds, const char* sn, const char* nu, F elementy)
{
    QList<elzab::Rekord> r;
    // A closed dataset is opened here, and an open one is read again from its first record. After
    // the walk the cursor is left at the end.
    if (!ds.active())
        ds.open();
    // `sn` and `nu` name the serial- and unique-number columns, whose names differ between the
    // queries ("kNrSeryjny" against "NrSeryjny"). They become the record's attributes, which
    // DopiszSekcje later checks.
    for (ds.first(); !ds.eof(); ds.next())
        r << elzab::Rekord{T(ds, sn), T(ds, nu), elementy(ds)};
    return r;
}

}  // namespace

// Sections are appended in the order the EKKR file lists them, each only when its flag in `sekcje`
// is set. A section whose query has no rows adds no line. With `pominBledne`, records with a bad
// number are left out, but their error lines still go to `bledy`.
QStringList LinieElzab(TdmKSBazy& ks, const SekcjeElzab& sekcje, bool pominBledne,
                       const QDateTime& teraz, QStringList& bledy)
{
    // The service's address is read once for all records. The version without the phone goes to
    // the seller and service fields; the version with it goes to the technicians' "adres_tel".
    const QString adres = ks.fuAdresRpr(false);
    const QString adresTel = ks.fuAdresRpr(true);
    QStringList l{QString::fromLatin1(xml::kDeklaracja), QStringLiteral("<ekkr>")};
    if (sekcje.ksiazki)
        elzab::DopiszSekcje(
            l, bledy, elzab::kKsiazki,
            Rekordy(*ks.fdqKsiazka, "kNrSeryjny", "kNrUnikatowy",
                    [&](db::DataSet& d) {
                        // Fields marked true are written as CDATA, which carries the multi-line
                        // address texts. The taxpayer and the user both take the firm's "fAdres",
                        // and "kWlascicielKasy" fills both "podp_wlasc" and "inst_podp_wlasc".
                        return QList<Pole>{
                            {"model_typ", T(d, "mkNazwa")},
                            {"nr_potw", T(d, "mkNrDecyzji")},
                            {"sprzedawca", adres, true},
                            {"serwis", adres, true},
                            {"uzytkownik", T(d, "fAdres"), true},
                            {"nr_ew_kasy", T(d, "kNrEwidencyjny")},
                            {"sp_uzyt_kasy", T(d, "kSposobUzytkowania")},
                            {"podatnik", T(d, "fAdres"), true},
                            {"podatnik_nip", T(d, "fNip")},
                            {"podp_wlasc", T(d, "kWlascicielKasy")},
                            {"inst_data", elzab::DataCzas(D(d, "kDataInstal"), C(d, "kGodzInstal"))},
                            {"inst_lnfisk", T(d, "kStanLicznInst")},
                            {"inst_podp_serw", T(d, "rprReparnt_nrLeg")},
                            {"inst_potw_plomb", T(d, "kPotwCalosciPlomb")},
                            {"inst_podp_wlasc", T(d, "kWlascicielKasy")}};
                    }),
            pominBledne, teraz);
    if (sekcje.zmiany)
        elzab::DopiszSekcje(l, bledy, elzab::kZmiany,
                            Rekordy(*ks.fqInneWym, "kNrSeryjny", "kNrUnikatowy",
                                    [&](db::DataSet& d) {
                                        // A change record carries only its kind, as CDATA, and an
                                        // "akceptacja" that is always empty, written as
                                        // "<akceptacja></akceptacja>".
                                        return QList<Pole>{{"rodzaj", T(d, "NotaKS"), true},
                                                           {"akceptacja", QString()}};
                                    }),
                            pominBledne, teraz);
    if (sekcje.reparanci)
        elzab::DopiszSekcje(l, bledy, elzab::kReparanci,
                            Rekordy(*ks.fqSerwis2Kasy, "kNrSeryjny", "kNrUnikatowy",
                                    [&](db::DataSet& d) {
                                        // The id card and name come from the row. The address with
                                        // phone is the same for every technician.
                                        return QList<Pole>{
                                            {"nr_ident", T(d, "sksLegitymacja")},
                                            {"imie_nazw", T(d, "sksReparant")},
                                            {"adres_tel", adresTel, true},
                                            {"imie_nazw_kier", T(d, "sksKierImieNazwisko")}};
                                    }),
                            pominBledne, teraz);
    if (sekcje.interwencje)
        elzab::DopiszSekcje(
            l, bledy, elzab::kInterwencje,
            Rekordy(*ks.fdqZlec2Transferu, "NrSeryjny", "NrUnikatowy",
                    [&](db::DataSet& d) {
                        // An intervention lists its start date-time and four start counters, then
                        // the closing date-time, the four closing counters and the confirming
                        // person. Each counter is passed on as text. "miejsce" puts the service
                        // address and the technician line into one CDATA value, separated by CR
                        // LF.
                        return QList<Pole>{
                            {"int_data_godz", elzab::DataCzas(D(d, "DataRozPZlec"), C(d, "CzasRozpZlec"))},
                            {"int_sl_pf", T(d, "tZlecParagStart")},
                            {"int_sl_rf", T(d, "tZlecRapDobowyStart")},
                            {"int_sl_zr", T(d, "tZlecZerRamStart")},
                            {"int_sl_nf", T(d, "tZlecOgolnyStart")},
                            {"opis_zgl_ust", T(d, "Opis"), true},
                            {"plomby", T(d, "tZlecStanPlomb")},
                            {"elementy", T(d, "tZlecElemWymien"), true},
                            {"dokumenty", T(d, "tZlecDrukowDokumFisk")},
                            {"przyczyny", T(d, "tZlecPrzyczNiemNaprawy")},
                            {"miejsce",
                             T(d, "tZlecAdresSerwisu") + QStringLiteral("\r\nProwadzący serwis: ") +
                                 T(d, "NrLegitymacji") + QStringLiteral(", ") + T(d, "Reparant"),
                             true},
                            // The closing date belongs with the closing time and counters.
                            {"odb_data_godz", elzab::DataCzas(D(d, "DatZakZlec"), C(d, "CzasZakZlec"))},
                            {"odb_sl_pf", T(d, "tZlecParagEnd")},
                            {"odb_sl_rf", T(d, "tZlecRapDobowyEnd")},
                            {"odb_sl_zr", T(d, "tZlecZerRamEnd")},
                            {"odb_sl_nf", T(d, "tZlecOgolnyEnd")},
                            {"odb_potw", T(d, "tZlecOsobaPotwierdzajaca")}};
                    }),
            pominBledne, teraz);
    if (sekcje.przeglady)
        elzab::DopiszSekcje(
            l, bledy, elzab::kPrzeglady,
            Rekordy(*ks.fdqPrzeglDTransf, "kNrSeryjny", "kNrUnikatowy",
                    [&](db::DataSet& d) {
                        // Inspections have no time column, so the time is fixed at midnight and
                        // "data" always ends in ", 00:00". The technician's name and "lgNr" share
                        // one element on two lines joined by CR LF.
                        return QList<Pole>{
                            {"data", elzab::DataCzas(D(d, "hpDataWykonania"), QTime(0, 0))},
                            {"opis", T(d, "hpStanKasy")},
                            {"reparant", T(d, "srReparant") + QStringLiteral("\r\n") + T(d, "lgNr")}};
                    }),
            pominBledne, teraz);
    // The root closes after the last chosen section. With every section unchecked, the file still
    // has the declaration and an empty "<ekkr>" element.
    l << QStringLiteral("</ekkr>");
    return l;
}

namespace {

// Works like Rekordy but without the serial and unique attributes: each row becomes only its list
// of child elements, because Emar carries those numbers as elements.
template <typename F>
QList<QList<Pole>> RekordyEmar(db::DataSet& ds, F elementy)
{
    QList<QList<Pole>> r;
    if (!ds.active())
        ds.open();
    for (ds.first(); !ds.eof(); ds.next())
        r << elementy(ds);
    return r;
}

}  // namespace

// `id` is shared by both calls to DopiszRekordy. With 3 orders and 2 inspections, the orders get
// ID 1 to 3 and the inspections 4 and 5. Each Pole's fourth member is a length cap applied before
// escaping, and 0 means no cap.
QStringList LinieEmar(TdmKSBazy& ks, bool interwencje, bool przeglady)
{
    QStringList l{QString::fromLatin1(xml::kDeklaracja), QStringLiteral("<Emar_B2B>")};
    int id = 1;
    if (interwencje)
        emar::DopiszRekordy(
            l, id, RekordyEmar(*ks.fdqZlec2Transferu, [](db::DataSet& d) {
                // Order records fill all twenty elements. The numbers are capped at 20 characters,
                // and the start and closing dates and times use the separate "yyyy-MM-dd" and
                // "hh:mm" forms. A missing date is written as 1899-12-30 and a missing time as
                // 00:00.
                return QList<Pole>{
                    {"Rprs_NumerUnik", T(d, "NrUnikatowy"), false, 20},
                    {"Rprs_NumerProd", T(d, "NrSeryjny"), false, 20},
                    {"Rprs_Data", xml::Data(D(d, "DataRozPZlec"))},
                    {"Rprs_Godzina", xml::Czas(C(d, "CzasRozpZlec"))},
                    {"Rprs_Opis", T(d, "Opis"), true, 200},
                    {"Rprs_Opis2", QString::fromUtf8(emar::kOpisInterwencji), true, 200},
                    {"Rprs_Wykonal", T(d, "zlReparant"), false, 50},
                    {"Rprs_ParagonFisk0", T(d, "tZlecParagStart")},
                    {"Rprs_Raport0", T(d, "tZlecRapDobowyStart")},
                    {"Rprs_Zerowania0", T(d, "tZlecZerRamStart")},
                    {"Rprs_Plomba", T(d, "zlRprLegitymacja"), false, 20},
                    {"Rprs_WydrukiSerwis", T(d, "tZlecDrukowDokumFisk"), true, 100},
                    {"Rprs_Przyczyna", T(d, "tZlecPrzyczNiemNaprawy"), true, 100},
                    {"Rprs_SerwisMiejsce", T(d, "tZlecAdresSerwisu"), true, 100},
                    // The closing date belongs with the closing time and counters.
                    {"Rprs_OdbiorData", xml::Data(D(d, "DatZakZlec"))},
                    {"Rprs_OdbiorGodzina", xml::Czas(C(d, "CzasZakZlec"))},
                    {"Rprs_ParagonFisk1", T(d, "tZlecParagEnd")},
                    {"Rprs_Raport1", T(d, "tZlecRapDobowyEnd")},
                    {"Rprs_Zerowania1", T(d, "tZlecZerRamEnd")},
                    {"Rprs_WymianyOpis", T(d, "tZlecElemWymien"), true, 250}};
            }));
    if (przeglady)
        emar::DopiszRekordy(
            l, id, RekordyEmar(*ks.fdqPrzeglDTransf, [](db::DataSet& d) {
                // An inspection has one date, used for both the start and the pickup date. The
                // counters, times and other order-only elements are written empty, so both record
                // kinds keep the same element list in the same order.
                const QString data = xml::Data(D(d, "hpDataWykonania"));
                return QList<Pole>{{"Rprs_NumerUnik", T(d, "kNrUnikatowy"), false, 20},
                                   {"Rprs_NumerProd", T(d, "kNrSeryjny"), false, 20},
                                   {"Rprs_Data", data},
                                   {"Rprs_Godzina", QString()},
                                   {"Rprs_Opis", T(d, "hpStanKasy"), true, 200},
                                   {"Rprs_Opis2", QString::fromUtf8(emar::kOpisPrzegladu), true, 200},
                                   {"Rprs_Wykonal", T(d, "srReparant"), false, 50},
                                   {"Rprs_ParagonFisk0", QString()},
                                   {"Rprs_Raport0", QString()},
                                   {"Rprs_Zerowania0", QString()},
                                   {"Rprs_Plomba", T(d, "lgNr"), false, 20},
                                   {"Rprs_WydrukiSerwis", QString()},
                                   {"Rprs_Przyczyna", QString()},
                                   {"Rprs_SerwisMiejsce", QString()},
                                   {"Rprs_OdbiorData", data},
                                   {"Rprs_OdbiorGodzina", QString()},
                                   {"Rprs_ParagonFisk1", QString()},
                                   {"Rprs_Raport1", QString()},
                                   {"Rprs_Zerowania1", QString()},
                                   {"Rprs_WymianyOpis", QString()}};
            }));
    l << QStringLiteral("</Emar_B2B>");
    return l;
}

}  // namespace rpr::eksport

namespace rpr::eksport {

QString ZapiszXml(const QStringList& linie, const QString& folder, const QString& nazwa)
{
    // The lines become the file's bytes (BOM, UTF-8, CR LF) and are written as a single file
    // through the Novitus file saver. The message and question follow only after that call
    // returns.
    novitus::ZapiszPliki(folder, {{nazwa, xml::Plik(linie)}});
    // The message is six entries joined by CR LF; the empty entries give blank lines after the
    // first sentence and after the question.
    const QString tekst =
        QStringList{QStringLiteral("Plik eksportu ") + nazwa + QStringLiteral(" wygenerowany prawidłowo! "),
                    QString(), QStringLiteral("Znajdziesz je w folderze: "), QDir::toNativeSeparators(folder),
                    QString::fromUtf8("Otworzyć folder?"), QString()}
            .join(QStringLiteral("\r\n"));
    // The folder is opened only on Yes. The written file's path is returned either way.
    if (PytanieTakNie(tekst, QStringLiteral("Export do XML")) == mrYes)
        ui().openUrl(QUrl::fromLocalFile(folder));
    return QDir(folder).filePath(nazwa);
}

}  // namespace rpr::eksport
