/*
 * Holds the register-side database logic. It covers the fiscal-memory fill estimate for one row
 * and its serial SQL form for many registers, and queries picking a register's newest inspection
 * or module replacement. It has the duplicate unique-number check run before a post, and the
 * TdmKasaData module. The constructor builds fqKasy with new-row defaults, that check and a scroll
 * hook keeping Serwisanci's technician list on the current register, then publishes itself in
 * dmKasaData. fuPodniesWersjeKasy archives and bumps the version inside one transaction before
 * touching fqKasy, and fuUpdDaneHist updates only the tables listed in TabeleHistorii.
 */
#include "core/moduly/TdmKasaData.h"

#include <QDateTime>
#include <QMap>
#include <algorithm>
#include <cmath>

#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyKasy.h"
#include "core/moduly/RegulyWspolne.h"

namespace rpr {

TdmKasaData* dmKasaData = nullptr;

// --- The estimate ----------------------------------------------------------------------------

Zapelnienie SzacujZapelnienie(int pojemnosc, int zrobione, int naDobe, int dniWTygodniu,
                              double start) {
    // Only zero divisors are replaced; a negative value is used as given.
    if (naDobe == 0) naDobe = 1;
    if (dniWTygodniu == 0) dniWTygodniu = 1;
    Zapelnienie z;
    z.pozostalo = pojemnosc - zrobione;
    // Capacity 1830 with 100 made leaves 1730; at 1 per day and 5 days a week that is 1730 * 7 / 5
    // = 2422 days. A remaining count of -3 gives -4.2, truncated to -4.
    const double dni = std::trunc(double(z.pozostalo) * 7.0 / (double(naDobe) * dniWTygodniu));
    z.data = start + dni;
    return z;
}

ZapisZapelnienia SzacujDlaKasy(const ZapelnienieKasy& k) {
    ZapisZapelnienia w;
    w.iloscRap = k.iloscRap;
    w.naDobe = k.naDobe == 0 ? 1 : k.naDobe;
    const int dni = k.dniWTygodniu == 0 ? 5 : k.dniWTygodniu;
    // Fiscalisation 45000 with count date 45100 starts at 45100. Without a fiscalisation start is
    // 0 and the early return leaves only iloscRap and naDobe filled.
    const double start = k.fiskalizacja != 0 ? std::max(k.fiskalizacja, k.dataWpisu) : 0;
    if (start <= 0) return w;
    const Zapelnienie z = SzacujZapelnienie(k.pojemnosc, k.iloscRap, w.naDobe, dni, start);
    w.dataWpisu = start;
    w.pozostalo = z.pozostalo;
    w.dataWylicz = z.data;
    return w;
}

namespace {
// Each non-zero id adds a condition with a named parameter that ParametryPrzeliczenia binds under
// the same condition; the two must stay in step.
QString filtrPrzeliczenia(const FiltrPrzeliczenia& f) {
    QString s;
    if (f.producentId != 0) s += QStringLiteral(" AND (kasy.ProducentID = :ProducentID)");
    if (f.podatnikId != 0) s += QStringLiteral(" AND (kasy.PodatnikID = :PodatnikID)");
    return s;
}
}  // namespace

QString SqlPrzeliczPozostale(const FiltrPrzeliczenia& f) {
    // A register without a model gets no remaining count, as the joined update gave it.
    return QStringLiteral(
               "UPDATE kasy SET PozostIloscRap = (SELECT kasy_typ.IloscRaportow FROM kasy_typ "
               "WHERE kasy_typ.ID = kasy.RodzajKasyID) - kasy.IloscRap "
               "WHERE (DataOstPrzegladu >= :data)") +
           filtrPrzeliczenia(f);
}

QString SqlPrzeliczDate(const FiltrPrzeliczenia& f) {
    // This subquery text is inserted at every %1, so the divisor and both guards read the same
    // place's days a week.
    const QString dni = QStringLiteral(
        "(SELECT TMInstal.DniWTygodniu FROM TMInstal WHERE TMInstal.Id = "
        "kasy.MInstalacjiID)");
    // 1730 remaining at 5 days and 1 per day adds 2422 days to DataWpisuIlosciRap. A quotient of
    // 3.5 becomes 4 here, while SzacujZapelnienie truncates it to 3.
    return QStringLiteral(
               "UPDATE kasy SET DataWyliczRap = CASE WHEN coalesce(kasy.DataWpisuIlosciRap, 0) = 0 "
               "THEN NULL ELSE kasy.DataWpisuIlosciRap + CINT(7.0 * kasy.PozostIloscRap / (%1 * "
               "kasy.IloscRapNaDobe)) END "
               "WHERE %1 IS NOT NULL AND %1 <> 0 AND kasy.IloscRapNaDobe IS NOT NULL AND "
               "kasy.IloscRapNaDobe <> 0 AND (DataOstPrzegladu >= :data)")
               .arg(dni) +
           filtrPrzeliczenia(f);
}

db::Params ParametryPrzeliczenia(const FiltrPrzeliczenia& f) {
    // :data is always bound because both statements filter on it; the ids appear only when their
    // fragments were added.
    db::Params p{{QStringLiteral("data"), f.od}};
    if (f.producentId != 0) p.insert(QStringLiteral("ProducentID"), f.producentId);
    if (f.podatnikId != 0) p.insert(QStringLiteral("PodatnikID"), f.podatnikId);
    return p;
}

void PrzeliczZapelnienieSeryjnie(const FiltrPrzeliczenia& f) {
    db::Connection& c = PolaczenieGlowne();
    const db::Params p = ParametryPrzeliczenia(f);
    // Both statements run in one transaction, and their order matters: the date statement reads
    // the PozostIloscRap that the first statement just wrote.
    db::Transakcja t(c);
    c.execute(SqlPrzeliczPozostale(f), p);
    c.execute(SqlPrzeliczDate(f), p);
    t.commit();
}

// --- "Newest" --------------------------------------------------------------------------------

QString KolejnoscPrzegladowOdNajnowszego() {
    // Empty dates become 0, so under DESC they sort after every real date; the key breaks ties.
    return QStringLiteral(
        "coalesce(HistPrzegladow.DataWykonania, 0) DESC, "
        "HistPrzegladow.IDHistPrzegladow DESC");
}

QString KolejnoscWymianOdNajnowszej() {
    return QStringLiteral("coalesce(WymModulow.DataOdczytu, 0) DESC, WymModulow.id DESC");
}

qint64 NajnowszyPrzeglad(qint64 kasaId) {
    // LIMIT 1 keeps the first row of the newest-first order. With no row the result is an invalid
    // QVariant, and toLongLong turns it into 0.
    return PolaczenieGlowne()
        .scalar(QStringLiteral("SELECT IDHistPrzegladow FROM HistPrzegladow WHERE KasaID = :k "
                               "ORDER BY ") +
                    KolejnoscPrzegladowOdNajnowszego() + QStringLiteral(" LIMIT 1"),
                {{QStringLiteral("k"), kasaId}})
        .toLongLong();
}

namespace {
// The order text is joined into the SQL as code, not bound, so only the fixed strings of this file
// are passed in.
qint64 PierwszaWymiana(qint64 kasaId, const QString& kolejnosc) {
    return PolaczenieGlowne()
        .scalar(QStringLiteral("SELECT id FROM WymModulow WHERE KasaID = :k ORDER BY ") +
                    kolejnosc + QStringLiteral(" LIMIT 1"),
                {{QStringLiteral("k"), kasaId}})
        .toLongLong();
}
}  // namespace

qint64 NajnowszaWymiana(qint64 kasaId) {
    return PierwszaWymiana(kasaId, KolejnoscWymianOdNajnowszej());
}

qint64 WymianaOstatniejFiskalizacji(qint64 kasaId) {
    return PierwszaWymiana(
        kasaId, QStringLiteral("coalesce(WymModulow.DataFiskalizacji, 0) DESC, WymModulow.id DESC"));
}

bool ModelKasyWUzyciu(qint64 modelId) {
    // True as soon as any register row names this model.
    return CzyIstniejeInt(QStringLiteral("kasy"), QStringLiteral("RodzajKasyID"), modelId);
}

// --- Unique numbers --------------------------------------------------------------------------

void SprawdzNrUnikatowy(db::DataSet& kasy, const QString& poleNumeru, const QString& poleId) {
    db::Field& nr = kasy.fieldByName(poleNumeru);
    // The number is compared trimmed, so surrounding spaces alone never count as a change or a
    // clash.
    const QString nowy = nr.asString().trimmed();
    if (nowy.isEmpty()) return;
    // An edit that keeps the old number skips the query; an inserted row is always checked.
    if (kasy.state() == db::DataSetState::Edit && nr.oldValue().toString().trimmed() == nowy)
        return;
    const db::Field* id = kasy.findField(poleId);
    // A row with no key yet is compared against 0.
    const qint64 wlasny = id && !id->isNull() ? id->asLargeInt() : 0;
    const QVariant inna = kasy.connection()->scalar(
        QStringLiteral("SELECT Id FROM kasy WHERE NrUnikatowy = :nr AND Id <> :id LIMIT 1"),
        {{QStringLiteral("nr"), nowy}, {QStringLiteral("id"), wlasny}});
    // Any matching row gives a valid value, and the post is refused with the message for the user.
    if (inna.isValid())
        throw Wyjatek(
            QStringLiteral("Kasa o numerze unikatowym %1 już jest w kartotece kas!").arg(nowy));
}

// --- The module ------------------------------------------------------------------------------

namespace {
// Copies the stored installation of register :IDKasy into hin_HistInst, with the technician's
// names and the ID card number for the register's manufacturer; :Dzis becomes the archive date.
const char* kSqlHistInstalKas =
    "INSERT INTO hin_HistInst (hinKasaID, hinWersja, hinReparantID, hinImie, hinNazwisko, "
    "hinLegitymacja, hinDataInstalacji, hinGodzInstalacji, hinStanLicznInstm, "
    "hinSposobUzytkowania, hinPotwCalosciPlomb, hinWlascicielKasy, hinNrSeryjny, hinNrUnikatowy, "
    "hinNrEwidencyjny, hinDataArchiw, hinDataSprzedazy, hinDataFiskalizacji, hinDataOstPrzegladu, "
    "hinDataNastPrzegladu, hinDataLikwidacji) "
    "SELECT k_Kasy.Id, k_Kasy.kWersja, k_Kasy.kIReparantID, rpr_Reparanci.rprImie, "
    "rpr_Reparanci.rprNazwisko, lg_Legitymacje.lgNrLegitymacji, k_Kasy.kDataInstal, "
    "k_Kasy.kGodzInstal, k_Kasy.kStanLicznInst, k_Kasy.kSposobUzytkowania, "
    "k_Kasy.kPotwCalosciPlomb, k_Kasy.kWlascicielKasy, k_Kasy.kNrSeryjny, k_Kasy.kNrUnikatowy, "
    "k_Kasy.kNrEwidencyjny, :Dzis, k_Kasy.kDataSprzedazy, k_Kasy.kDataFiskalizacji, "
    "k_Kasy.kDataOstPrzegladu, k_Kasy.kDataNastPrzegladu, k_Kasy.kDataLikwidacji "
    "FROM k_Kasy LEFT JOIN rpr_Reparanci ON k_Kasy.kIReparantID = rpr_Reparanci.ID "
    "LEFT JOIN lg_Legitymacje ON k_Kasy.kProducentID = lg_Legitymacje.lgIDProducenta AND "
    "lg_Legitymacje.lgIDOsoby = k_Kasy.kIReparantID "
    "WHERE (k_Kasy.ID=:IDKasy)";

// History tables and the column naming their register (and which rows are registers').
struct KolumnaKasy {
    const char* kolumna;
    const char* warunek;
};
// Keys are lower case and lookups lowercase the table name, so matching ignores letter case. Only
// zlec_kasy restricts rows further.
const QMap<QString, KolumnaKasy>& TabeleHistorii() {
    static const QMap<QString, KolumnaKasy> m{
        {QStringLiteral("histprzegladow"), {"KasaID", nullptr}},
        {QStringLiteral("hin_histinst"), {"hinKasaID", nullptr}},
        {QStringLiteral("wymmodulow"), {"KasaID", nullptr}},
        {QStringLiteral("zlec_kasy"), {"KasaID", "Status < 2"}},
    };
    return m;
}
}  // namespace

DomyslnyPrzeglad DomyslnyPrzegladZPreferencji() {
    DomyslnyPrzeglad d;
    // Without the preferences window the struct's own defaults, 24 and 1, are returned.
    if (!OtwarteOkno(OknoListy::FormPreferencje)) return d;
    // The cast truncates, so 12.7 becomes 12.
    d.okres = static_cast<int>(
        reguly::Preferencja(QStringLiteral("JvSpECoIlePrzegladEdit")).toDouble());
    const QVariant tryb = reguly::Preferencja(QStringLiteral("CBoxTrybPrzegladowEdit"));
    // A combo index of 2 gives mode 3; an invalid preference gives -1 + 1 = 0.
    d.tryb = (tryb.isValid() ? tryb.toInt() : -1) + 1;
    return d;
}

void DomyslneNowejKasy(db::DataSet& ds) {
    auto pole = [&ds](const char* n) -> db::Field& {
        return ds.fieldByName(QString::fromLatin1(n));
    };
    pole("kStatus").setAsInteger(1);
    pole("kWersja").setAsInteger(0);
    pole("kIloscRapNaDobe").setAsInteger(1);
    pole("kIloscRap").setAsInteger(1);
    pole("kStanLicznInst").setAsInteger(0);
    const DomyslnyPrzeglad d = DomyslnyPrzegladZPreferencji();
    pole("kCoIlePrzeglad").setAsInteger(d.okres);
    pole("kTrybZawiadOPrzID").setAsInteger(d.tryb);
}

TdmKasaData::TdmKasaData(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("dmKasaData"));
    db::Connection* c = &PolaczenieGlowne();
    fqKasy = new db::DataSet(this);
    fqKasy->setObjectName(QStringLiteral("fqKasy"));
    fqKasy->setConnection(c);
    fqKasy->setCommandText(QStringLiteral("SELECT * FROM kKasy"));
    fqKasy->onNewRecord = [](db::DataSet& ds) { DomyslneNowejKasy(ds); };
    fqKasy->beforePost = [](db::DataSet& ds) {
        SprawdzNrUnikatowy(ds, QStringLiteral("kNrUnikatowy"), QStringLiteral("Id"));
    };
    // The technicians shown follow the register (master dsKasy, Id into ID).
    fqKasy->afterScroll = [this](db::DataSet&) {
        if (Serwisanci && Serwisanci->fqReparanciKasy->active()) PokazReparantow();
    };
    dsKasy = new db::DataSource(this);
    dsKasy->setObjectName(QStringLiteral("dsKasy"));
    dsKasy->setDataSet(fqKasy);
    Serwisanci = new SerwisanciKasy(c, this);
    fcmHistInstalKas.setConnection(c);
    fcmHistInstalKas.setCommandText(QString::fromLatin1(kSqlHistInstalKas));
    // The global is set last, after every member exists.
    dmKasaData = this;
}

TdmKasaData::~TdmKasaData() {
    if (dmKasaData == this) dmKasaData = nullptr;
}

qint64 TdmKasaData::KasaID() const {
    return KasaZeZbioru(fqKasy).KasaID();
}

qint64 TdmKasaData::ProducentID() const {
    return KasaZeZbioru(fqKasy).ProducentID();
}

void TdmKasaData::PokazReparantow() {
    // Passes the current row's register and manufacturer, which pick the technicians and their ID
    // cards.
    Serwisanci->PokazReparantow(KasaID(), ProducentID());
}

int TdmKasaData::fuUpdDaneHist(const QString& sTabela, const QString& sPole, const QString& sNewVal,
                               const QString& sOldVal, qint64 kasaId) {
    // An unknown table throws before any SQL is built.
    const auto t = TabeleHistorii().constFind(sTabela.toLower());
    if (t == TabeleHistorii().cend())
        throw Wyjatek(QStringLiteral("Tabela %1 nie jest tabelą historii kasy.").arg(sTabela));
    // "WymModulow" with "NrSeryjny" gives SET NrSeryjny = :NewValue WHERE NrSeryjny = :OldValue
    // AND KasaID = :k, so other registers' rows keep their value.
    QString sql =
        QStringLiteral("UPDATE %1 SET %2 = :NewValue WHERE %2 = :OldValue AND %3 = :k")
            .arg(Identyfikator(sTabela), Identyfikator(sPole), QString::fromLatin1(t->kolumna));
    // For zlec_kasy this appends " AND Status < 2".
    if (t->warunek) sql += QStringLiteral(" AND ") + QString::fromLatin1(t->warunek);
    return PolaczenieGlowne().execute(sql, {{QStringLiteral("NewValue"), sNewVal},
                                            {QStringLiteral("OldValue"), sOldVal},
                                            {QStringLiteral("k"), kasaId}});
}

void TdmKasaData::fuPodniesWersjeKasy(qint64 iKasaID) {
    const db::Params id{{QStringLiteral("ID"), iKasaID}};
    {
        db::Transakcja t(PolaczenieGlowne());
        // A register still at version 0 has no stored installation to archive, so only the counter
        // moves.
        if (PobierzLiczbeFD(QStringLiteral("k_Kasy"), QStringLiteral("kWersja"),
                            QStringLiteral("ID = :ID"), id) > 0) {
            fcmHistInstalKas.setParameter(QStringLiteral("IDKasy"), iKasaID);
            // Today at midnight, so the archive date carries no time of day.
            fcmHistInstalKas.setParameter(QStringLiteral("Dzis"),
                                          db::DoSql(QDateTime(ui().now().date(), QTime(0, 0))));
            fcmHistInstalKas.execute();
        }
        // kWersja is raised whether or not a row was archived.
        ZwiekszLiczniki(QStringLiteral("kasy"), QStringLiteral("WHERE ID=:ID"),
                        {QStringLiteral("kWersja")}, id);
        t.commit();
    }
    // A dataset already in edit or insert keeps its pending changes.
    if (!fqKasy->editing()) fqKasy->edit();
    fqKasy->fieldByName(QStringLiteral("kDataFiskalizacji"))
        .setValue(fqKasy->fieldByName(QStringLiteral("kDataInstal")).rawValue());
}

void TdmKasaData::fuCzyscInstalacje() {
    if (!fqKasy->editing()) fqKasy->edit();
    for (const char* p : {"kDataInstal", "kGodzInstal", "kStanLicznInst", "kSposobUzytkowania",
                          "kPotwCalosciPlomb", "kWlascicielKasy", "kIReparantID"})
        fqKasy->fieldByName(QString::fromLatin1(p)).clear();
}

void TdmKasaData::SzacujZapelnienieKasy() {
    // The "k" prefix selects the k-named columns of fqKasy.
    SzacujZapelnienieWiersza(*fqKasy, QStringLiteral("k"));
}

}  // namespace rpr
