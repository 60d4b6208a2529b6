/*
 * A data module that creates, on the main database's server connection, the datasets for a
 * manufacturer transfer: cards, install book, closed orders, inspections, service assignments and
 * other changes. The constructor builds them all as its children and adds lookup and calculated
 * fields, labels and formats. UstawParametry closes them and sets the manufacturer and date range,
 * leaving the caller to open each one. fuAdresRpr reads the service's address, and the last
 * constructed instance is reachable through the global dmKSBazy.
 */
#include "exchange/eksport/KSBazy.h"

#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TdmGlBaza.h"

namespace rpr {

// Set by the constructor and cleared by the destructor only when it still points at that instance.
TdmKSBazy* dmKSBazy = nullptr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A column missing from the dataset yields empty text rather than an error, so the address and
// label helpers tolerate views that lack it.
QString Tekst(db::DataSet& ds, const char* pole) {
    const db::Field* f = ds.findField(QString::fromLatin1(pole));
    return f ? f->asString() : QString();
}

// Name, street and number ("/flat" when there is one), postal code and city on three lines;
// `p` is the columns' prefix ("mi", "f").
QString Adres(db::DataSet& ds, const QString& nazwa, const char* p) {
    const QString pre = QString::fromLatin1(p);
    auto t = [&](const char* pole) {
        const db::Field* f = ds.findField(pre + QString::fromLatin1(pole));
        return f ? f->asString() : QString();
    };
    // Street and house number are always joined by a space, and the flat follows after '/' only
    // when present. 'Polna', '5', '2' gives 'Polna 5/2', and an empty flat gives 'Polna 5'.
    QString ulica = t("Ulica") + QLatin1Char(' ') + t("NrDomu");
    if (!t("NrLokalu").isEmpty()) ulica += QLatin1Char('/') + t("NrLokalu");
    return nazwa + kCrLf + ulica + kCrLf + t("KodPocztowy") + QLatin1Char(' ') + t("MIASTO");
}

}  // namespace

TdmKSBazy::TdmKSBazy(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("dmKSBazy"));
    dmKSBazy = this;
    // Without dmGlBaza the datasets get a null connection.
    db::Connection* con = dmGlBaza ? dmGlBaza->fdConSerw() : nullptr;
    // Each dataset is a child of this object, so it is deleted with the module. The unique table
    // is set only when one is given, and fqLegitymacje has none.
    auto zapytanie = [this, con](const char* nazwa, const char* sql, const char* tabela) {
        auto* z = new db::DataSet(this);
        z->setObjectName(QString::fromLatin1(nazwa));
        z->setConnection(con);
        z->setCommandText(QString::fromLatin1(sql));
        if (tabela) z->setUniqueTable(QString::fromLatin1(tabela));
        return z;
    };
    fqLegitymacje = zapytanie("fqLegitymacje",
                              "SELECT * FROM lg_Legitymacje WHERE lgIDProducenta = :prID", nullptr);
    fdqKsiazka =
        zapytanie("fdqKsiazka",
                  "SELECT * FROM v_Install_Kasy_KS WHERE kProducentID=:prID AND (kDataInstal "
                  "BETWEEN :d1 AND :d2)",
                  "k_Kasy");
    fdqZlec2Transferu =
        zapytanie("fdqZlec2Transferu",
                  "SELECT * FROM vZlecDTransferu WHERE prID=:prID AND (DatZakZlec BETWEEN "
                  ":d1 AND :d2)",
                  "zlec_kasy");
    fdqPrzeglDTransf =
        zapytanie("fdqPrzeglDTransf",
                  "SELECT * FROM vElzab2Przegl WHERE prID=:prID AND (hpDataWykonania BETWEEN "
                  ":d1 AND :d2)",
                  "hp_HistPrzegl");
    fqSerwis2Kasy = zapytanie(
        "fqSerwis2Kasy",
        "SELECT sks_SerwKas.*, sks_SerwKas.sksImie || ' ' || sks_SerwKas.sksNazwisko AS "
        "sksReparant, "
        "k_Kasy.kNrUnikatowy, k_Kasy.kNrSeryjny, k_Kasy.kProducentID FROM sks_SerwKas LEFT JOIN "
        "k_Kasy "
        "ON sks_SerwKas.sksKasaID = k_Kasy.Id WHERE (sksDataSkreslenia IS NULL OR "
        "sksDataSkreslenia = 0) "
        "AND (k_Kasy.kProducentID = :PrID) AND (sksDataPrzydzielenia BETWEEN :d1 AND :d2)",
        "sks_SerwKas");
    // The UNION's second SELECT takes the first one's column names, so rows from WymModulow appear
    // under NotaKS, DataZmiany and DoKS. The ORDER BY sorts the merged rows.
    fqInneWym = zapytanie(
        "fqInneWym",
        "SELECT tHistMI.tHistMINotaKS AS NotaKS, tHistMI.tHistMIDataZmiany AS DataZmiany, "
        "tHistMI.tHistMIDoKS AS DoKS, kasy.ProducentID AS PrID, kasy.NrUnikatowy AS kNrUnikatowy, "
        "kasy.NrSeryjny AS kNrSeryjny FROM tHistMI JOIN kasy ON tHistMI.tHistMIKasaID = kasy.Id "
        "WHERE tHistMI.tHistMIDoKS <> 0 AND kasy.ProducentID = :PrID AND tHistMI.tHistMIDataZmiany "
        "BETWEEN :d1 AND :d2 "
        "UNION SELECT WymModulow.tWymModuluNotaKS, WymModulow.DataFiskalizacji, "
        "WymModulow.tWymModuluDoKS, kasy.ProducentID, kasy.NrUnikatowy, kasy.NrSeryjny FROM "
        "WymModulow "
        "JOIN kasy ON WymModulow.KasaID = kasy.Id WHERE WymModulow.tWymModuluDoKS <> 0 AND "
        "kasy.ProducentID = :PrID AND WymModulow.DataFiskalizacji BETWEEN :d1 AND :d2 "
        "ORDER BY DataZmiany",
        "tHistMI");

    // nrLegitymacji looks up the row's kIReparantID among lgIDOsoby in fqLegitymacje and shows
    // lgNrLegitymacji. It reads the cards fqLegitymacje holds for the manufacturer set by
    // UstawParametry.
    fdqKsiazka
        ->addLookupField(QStringLiteral("nrLegitymacji"), db::FieldType::String, fqLegitymacje,
                         QStringLiteral("kIReparantID"), QStringLiteral("lgIDOsoby"),
                         QStringLiteral("lgNrLegitymacji"))
        .displayLabel = QStringLiteral("Nr legitymacji");
    for (const char* pole : {"miAdres", "fAdres", "rprReparnt_nrLeg"})
        fdqKsiazka->addCalculatedField(QString::fromLatin1(pole), db::FieldType::String, 1024);
    // Runs for each row. Both addresses come from Adres with the 'mi' and 'f' column prefixes, and
    // rprReparnt_nrLeg joins the technician with the looked-up card number.
    fdqKsiazka->onCalcFields = [](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("miAdres")).setValue(Adres(ds, Tekst(ds, "miNazwa"), "mi"));
        ds.fieldByName(QStringLiteral("fAdres")).setValue(Adres(ds, Tekst(ds, "fNazwaFirmy"), "f"));
        ds.fieldByName(QStringLiteral("rprReparnt_nrLeg"))
            .setValue(Tekst(ds, "rprReparant") + QLatin1Char(' ') + Tekst(ds, "nrLegitymacji"));
    };
    reguly::UstawEtykiety(*fdqKsiazka, {{"kNrUnikatowy", "Nr unikatowy"},
                           {"kNrSeryjny", "Nr seryjny"},
                           {"miNazwa", "Miejsce instalacji"},
                           {"kNrEwidencyjny", "Nr ewidencyjny"},
                           {"fNazwaFirmy", "Nazwa firmy"},
                           {"fNip", "NIP"},
                           {"kDataInstal", "Data instal."},
                           {"kGodzInstal", "Godz. instal."},
                           {"kStanLicznInst", "Stan liczników"},
                           {"kSposobUzytkowania", "Sposób użytkowania"},
                           {"mkNazwa", "Nazwa"},
                           {"mkNrDecyzji", "Nr decyzji"},
                           {"rprReparant", "Reparant"},
                           {"miAdres", "Miejsce uzytkowania"},
                           {"rprReparnt_nrLeg", "Reparant z legitymacją"}});
    // kGodzInstal shows as hours and minutes whenever the field is created.
    fdqKsiazka->onFieldCreated(QStringLiteral("kGodzInstal"),
                               [](db::Field& f) { f.displayFormat = QStringLiteral("hh:mm"); });

    for (const char* pole : {"nr_rok", "fAdres", "miAdres"})
        fdqZlec2Transferu->addCalculatedField(QString::fromLatin1(pole), db::FieldType::String,
                                              1024);
    fdqZlec2Transferu->onCalcFields = [](db::DataSet& ds) {
        // nr_rok joins number and year with '/', so 12 and 3 give '12/3'.
        ds.fieldByName(QStringLiteral("nr_rok"))
            .setValue(Tekst(ds, "nr") + QLatin1Char('/') + Tekst(ds, "Rok"));
        ds.fieldByName(QStringLiteral("miAdres")).setValue(Adres(ds, Tekst(ds, "miNazwa"), "mi"));
        ds.fieldByName(QStringLiteral("fAdres")).setValue(Adres(ds, Tekst(ds, "fFirma"), "f"));
    };
    reguly::UstawEtykiety(*fdqZlec2Transferu, {{"zlNrUnikatowy", "Nr unikatowy"},
                                  {"zlNrSeryjny", "Nr seryjny"},
                                  {"zlReparant", "Reparant"},
                                  {"zlRprLegitymacja", "nr legit."},
                                  {"nr_rok", "nr"}});
    reguly::UstawEtykiety(*fdqPrzeglDTransf, {{"hpDataWykonania", "Wykonano"},
                                 {"hpStanKasy", "Stan kasy"},
                                 {"srReparant", "Reparant"},
                                 {"ktNazwa", "Model kasy"},
                                 {"lgNr", "Nr legit."}});
    reguly::UstawEtykiety(*fqSerwis2Kasy, {{"sksImie", "Imię"},
                              {"sksNazwisko", "Nazwisko"},
                              {"sksLegitymacja", "Nr identyfikacyjny"},
                              {"sksDataPrzydzielenia", "Wpisano"},
                              {"sksDataSkreslenia", "Skreślono"},
                              {"sksKierImieNazwisko", "Kierownik serwisu"}});
    reguly::UstawEtykiety(*fqInneWym, {{"NotaKS", "Rodzaj zmiany"}, {"DataZmiany", "Data zmiany"}});
}

TdmKSBazy::~TdmKSBazy() {
    if (dmKSBazy == this) dmKSBazy = nullptr;
}

// Only closes the datasets and sets parameters; nothing is reopened, so each dataset stays closed
// until the caller opens it with the new prID, d1 and d2. fqLegitymacje gets only the
// manufacturer.
void TdmKSBazy::UstawParametry(qint64 prId, double d1, double d2) {
    fqLegitymacje->close();
    fqLegitymacje->setParameter(QStringLiteral("prID"), prId);
    for (db::DataSet* z :
         {fdqKsiazka, fdqZlec2Transferu, fdqPrzeglDTransf, fqSerwis2Kasy, fqInneWym}) {
        z->close();
        z->setParameter(QStringLiteral("prID"), prId);
        z->setParameter(QStringLiteral("d1"), d1);
        z->setParameter(QStringLiteral("d2"), d2);
    }
}

// Opens fdqSerwis when it is inactive and reads its current row; bTel adds the first telephone on
// a new line. Without dmGlBaza the result is empty.
QString TdmKSBazy::fuAdresRpr(bool bTel) {
    if (!dmGlBaza) return {};
    db::DataSet& s = *dmGlBaza->fdqSerwis;
    if (!s.active()) s.open();
    QString t = s.fieldByName(QStringLiteral("sAdres")).asString();
    if (bTel) t += kCrLf + s.fieldByName(QStringLiteral("sTelefon1")).asString();
    return t;
}

}  // namespace rpr
