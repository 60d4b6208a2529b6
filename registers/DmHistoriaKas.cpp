/*
 * Keeps one register's history in step with its record: it archives and restores installations,
 * writes inspection dates back and undoes the latest inspection, fiscal memory replacement or
 * place change. Each routine works on the register id set by UstawKase. Writes that go through the
 * main module's ADSKasy run via zapiszKase, which needs NaKasie to find the register and wraps the
 * edit, the caller's SQL and the post in one transaction. The undo routines finish with
 * poZmianieKasy, which reads the register and its history datasets again. KoniecKasy and its
 * loader and saver carry the end-of-memory estimate between the register, its place and the page.
 */
#include "registers/DmHistoriaKas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/FunkcjeBazy.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"

namespace rpr {

// Set by the constructor; the QPointer becomes null once the module is destroyed.
QPointer<TdmHistoriaKas> dmHistoriaKas;

namespace {

// Bound to 0 until UstawKase supplies the register, so opening it before then gives no rows.
const char* kSqlHistInstal = "SELECT * FROM hin_HistInst WHERE hinKasaID = :ID";
// Every value is a named parameter, so fuUpdateInstKasy can bind them in any order and must bind
// all ten, ID included.
const char* kSqlUpdInstalKas =
    "UPDATE k_Kasy SET \r\nkDataInstal = :kDataInstal, \r\nkGodzInstal = :kGodzInstal, "
    "\r\nkStanLicznInst = :kStanLicznInst, \r\nkSposobUzytkowania = :kSposobUzytkowania, "
    "\r\nkPotwCalosciPlomb = :kPotwCalosciPlomb, \r\nkWlascicielKasy = :kWlascicielKasy, "
    "\r\nkIReparantID = :kIReparantID, \r\nkDataFiskalizacji = :kDataFiskalizacji,\r\nkWersja = "
    ":kWersja \r\nWHERE ID = :ID\r\n";

// A previous place of 0 or none is no place.
QVariant Miejsce(const QVariant& v) {
    return v.isNull() || v.toLongLong() == 0 ? QVariant() : v;
}

}  // namespace

// All datasets and the update command share the main module's ADOConReparant, so the writes here
// join the transactions opened on it.
TdmHistoriaKas::TdmHistoriaKas(TModul_bazy& modul, QObject* owner) : QObject(owner), m_(modul) {
    setObjectName(QStringLiteral("dmHistoriaKas"));
    db::Connection* c = &m_.ADOConReparant;
    fqHistInstal = new db::DataSet(this);
    fqHistInstal->setObjectName(QStringLiteral("fqHistInstal"));
    fqHistInstal->setConnection(c);
    fqHistInstal->setCommandText(QString::fromLatin1(kSqlHistInstal));
    fqHistInstal->setUniqueTable(QStringLiteral("hin_HistInst"));
    fqHistInstal->setParameter(QStringLiteral("ID"), 0);
    dsHistInstal = new db::DataSource(this, fqHistInstal);
    dsHistInstal->setObjectName(QStringLiteral("dsHistInstal"));
    acmdUpdInstalKas.setConnection(c);
    acmdUpdInstalKas.setCommandText(QString::fromLatin1(kSqlUpdInstalKas));
    dmHistoriaKas = this;
}

TdmHistoriaKas::~TdmHistoriaKas() = default;

db::DataSet& TdmHistoriaKas::kasy() const {
    return *m_.ADSKasy;
}

// The change, its SQL and the post commit together. On any exception the open edit is cancelled so
// ADSKasy is not left in edit state, and the exception goes on to the caller.
void TdmHistoriaKas::zapiszKase(const std::function<void(db::Connection&, db::DataSet&)>& zmiana) {
    if (!NaKasie()) throw Wyjatek(QStringLiteral("Nie znaleziono kasy"));
    db::Connection& c = m_.ADOConReparant;
    db::DataSet& k = kasy();
    try {
        db::Transakcja t(c);
        // An edit already open is reused rather than started again.
        if (!k.editing()) k.edit();
        zmiana(c, k);
        k.post();
        t.commit();
    } catch (...) {
        if (k.editing()) k.cancel();
        throw;
    }
}

// A closed archive dataset takes the new parameter when it is next opened; an open one is read
// again at once.
void TdmHistoriaKas::UstawKase(qint64 kasaId) {
    kasaId_ = kasaId;
    fqHistInstal->setParameter(QStringLiteral("ID"), kasaId);
    if (fqHistInstal->active()) fqHistInstal->requery();
}

// If the current row is already the register, it is left as it is. Otherwise any pending edit is
// dropped before the cursor moves. An id of 0 is never located.
bool TdmHistoriaKas::NaKasie() {
    db::DataSet& k = kasy();
    if (!k.active()) k.open();
    if (!k.isEmpty() && k.fieldByName(QStringLiteral("Id")).asLargeInt() == kasaId_) return true;
    if (k.editing()) k.cancel();
    return kasaId_ != 0 && k.locate(QStringLiteral("Id"), kasaId_);
}

// With no archive rows max() is null, which toLongLong turns into 0.
qint64 TdmHistoriaKas::maxID() const {
    return m_.ADOConReparant
        .scalar(QStringLiteral("SELECT max(ID) FROM hin_HistInst WHERE hinKasaID = :k"),
                {{QStringLiteral("k"), kasaId_}})
        .toLongLong();
}

// --- Inspections ------------------------------------------------------------------------------

qint64 TdmHistoriaKas::fuMaxIDHistPrzegl() const {
    return NajnowszyPrzeglad(kasaId_);
}

// False when the inspection dataset is closed or empty, or when its current row has id 0, so a row
// not yet saved never counts as the newest.
bool TdmHistoriaKas::fuCheckMaxIDHistPrzegl() const {
    db::DataSet& h = *m_.ADSHPrzegl;
    if (!h.active() || h.isEmpty()) return false;
    const qint64 id = h.fieldByName(QStringLiteral("IDHistPrzegladow")).asLargeInt();
    return id != 0 && id == fuMaxIDHistPrzegl();
}

// rawValue keeps nulls, so an inspection with no next date clears that date on the register. The
// caller must first place ADSHPrzegl on the row to copy; fuUpdateDatyKasZHistoriPrzegl does so
// through fuCheckMaxIDHistPrzegl.
void TdmHistoriaKas::fuAktualizujDatZHistKas() {
    db::DataSet& h = *m_.ADSHPrzegl;
    dtDataOstPrzegl = h.fieldByName(QStringLiteral("DataWykonania")).rawValue();
    dtDataNastPrzegl = h.fieldByName(QStringLiteral("DataNastepnego")).rawValue();
    iTrybID = h.fieldByName(QStringLiteral("TrybNastID")).rawValue();
    iNaIleMcy = h.fieldByName(QStringLiteral("NaIleMiesiecy")).rawValue();
}

// The arguments come in the order mode, months, next date, last date; fuUaktualnijKase passes the
// working values in that order. The refresh runs only after the commit.
void TdmHistoriaKas::fuUpdDataPrzegl(const QVariant& tryb, const QVariant& naIle,
                                     const QVariant& nast, const QVariant& ost) {
    zapiszKase([&](db::Connection&, db::DataSet& k) {
        k.fieldByName(QStringLiteral("DataOstPrzegladu")).setValue(ost);
        k.fieldByName(QStringLiteral("DataNastPrzegladu")).setValue(nast);
        k.fieldByName(QStringLiteral("TrybZawiadOPrzID")).setValue(tryb);
        k.fieldByName(QStringLiteral("CoIlePrzeglad")).setValue(naIle);
    });
    OdswiezDataSet(kasy());
}

void TdmHistoriaKas::fuUaktualnijKase() {
    fuUpdDataPrzegl(iTrybID, iNaIleMcy, dtDataNastPrzegl, dtDataOstPrzegl);
}

// Only the newest inspection may overwrite the register's dates. An older row that is current
// returns false and writes nothing.
bool TdmHistoriaKas::fuUpdateDatyKasZHistoriPrzegl() {
    if (!fuCheckMaxIDHistPrzegl()) return false;
    fuAktualizujDatZHistKas();
    fuUaktualnijKase();
    return true;
}

bool TdmHistoriaKas::WycofajOstatniPrzeglad() {
    // This check comes before the newest id is read, so a register that is not found throws
    // instead of returning false.
    if (!NaKasie()) throw Wyjatek(QStringLiteral("Nie znaleziono kasy"));
    const qint64 najnowszy = fuMaxIDHistPrzegl();
    if (najnowszy == 0) return false;
    // The delete runs first, so the second fuMaxIDHistPrzegl call gives the inspection before it.
    // For example, ids 7 and 9 give 9 deleted and then 7 applied.
    zapiszKase([&](db::Connection& c, db::DataSet& k) {
        c.execute(QStringLiteral("DELETE FROM HistPrzegladow WHERE IDHistPrzegladow = :id"),
                  db::Params{{QStringLiteral("id"), najnowszy}});
        const qint64 poprzedni = fuMaxIDHistPrzegl();
        auto p = [&k](const char* n) -> db::Field& {
            return k.fieldByName(QString::fromLatin1(n));
        };
        if (poprzedni != 0) {
            const auto w =
                c.rows(QStringLiteral("SELECT DataWykonania, TrybNastID, NaIleMiesiecy "
                                      "FROM HistPrzegladow WHERE IDHistPrzegladow = :id"),
                       {{QStringLiteral("id"), poprzedni}});
            p("DataOstPrzegladu").setValue(w[0][0]);
            p("TrybZawiadOPrzID").setValue(w[0][1]);
            p("CoIlePrzeglad").setValue(w[0][2]);
        } else {
            // With no inspection left, the register's own fiscalisation date becomes its last
            // inspection, and mode and period come from the preferences.
            const DomyslnyPrzeglad d = DomyslnyPrzegladZPreferencji();
            p("DataOstPrzegladu").setValue(p("DataFiskalizacji").rawValue());
            p("TrybZawiadOPrzID").setAsInteger(d.tryb);
            p("CoIlePrzeglad").setAsInteger(d.okres);
        }
    });
    // Runs after the commit, so a refresh error is shown without undoing the change.
    poZmianieKasy();
    return true;
}

// --- Replacements -----------------------------------------------------------------------------

bool TdmHistoriaKas::JestWymiana() const {
    return NajnowszaWymiana(kasaId_) != 0;
}

// The row is chosen by the latest fiscalisation date, not by the highest id.
bool TdmHistoriaKas::WycofajOstatniaWymiane() {
    if (!NaKasie()) throw Wyjatek(QStringLiteral("Nie znaleziono kasy"));
    const qint64 id = WymianaOstatniejFiskalizacji(kasaId_);
    if (id == 0) return false;
    zapiszKase([&](db::Connection& c, db::DataSet& k) {
        // The old number and date are read before the row is deleted. Both steps share the
        // transaction, so a failure restores neither.
        const auto w =
            c.rows(QStringLiteral("SELECT StaryNrUn, DataPoprzFisk FROM WymModulow WHERE id = :id"),
                   {{QStringLiteral("id"), id}});
        k.fieldByName(QStringLiteral("NrUnikatowy")).setValue(w[0][0]);
        k.fieldByName(QStringLiteral("DataFiskalizacji")).setValue(w[0][1]);
        c.execute(QStringLiteral("DELETE FROM WymModulow WHERE id = :id"),
                  db::Params{{QStringLiteral("id"), id}});
    });
    poZmianieKasy();
    return true;
}

// --- Places -----------------------------------------------------------------------------------

bool TdmHistoriaKas::WycofajZmianeMiejsca() {
    db::Connection& c = m_.ADOConReparant;
    // The newest change is found by date with a missing date counted as 0, and ties go to the
    // highest id. A register with no change returns false before any transaction starts.
    const auto w = c.rows(
        QStringLiteral("SELECT tHistMIID, tHistMIIDPoprzMI FROM tHistMI WHERE tHistMIKasaID = :k "
                       "ORDER BY coalesce(tHistMIDataZmiany, 0) DESC, tHistMIID DESC LIMIT 1"),
        {{QStringLiteral("k"), kasaId_}});
    if (w.empty()) return false;
    {
        // The block ends the transaction before the datasets are read again, so the refreshes see
        // the committed data.
        db::Transakcja t(c);
        c.execute(
            QStringLiteral("UPDATE kasy SET MInstalacjiID = :mi WHERE ID = :id"),
            db::Params{{QStringLiteral("mi"), Miejsce(w[0][1])}, {QStringLiteral("id"), kasaId_}});
        c.execute(QStringLiteral("DELETE FROM tHistMI WHERE tHistMIID = :id"),
                  db::Params{{QStringLiteral("id"), w[0][0]}});
        t.commit();
    }
    // The other register datasets; the register's own is read again below, once.
    Bezpiecznie([this] { m_.ZrobRequery(QStringLiteral("k_Kasy"), kasy().objectName()); });
    poZmianieKasy();
    return true;
}

// --- Installations ----------------------------------------------------------------------------

void TdmHistoriaKas::fuUpdateInstKasy(const QVariant& vDataInstal, const QVariant& vGodzInstal,
                                      qint64 iID, const QVariant& vWersja,
                                      const QVariant& vDataFiskalizacji,
                                      const QVariant& vIReparantID, const QVariant& vWlascicielKasy,
                                      const QVariant& vPotwCalosciPlomb,
                                      const QVariant& vSposobUzytkowania,
                                      const QVariant& vStanLicznInst) {
    const std::pair<const char*, const QVariant*> wartosci[] = {
        {"kDataInstal", &vDataInstal},
        {"kGodzInstal", &vGodzInstal},
        {"kStanLicznInst", &vStanLicznInst},
        {"kSposobUzytkowania", &vSposobUzytkowania},
        {"kPotwCalosciPlomb", &vPotwCalosciPlomb},
        {"kWlascicielKasy", &vWlascicielKasy},
        {"kIReparantID", &vIReparantID},
        {"kDataFiskalizacji", &vDataFiskalizacji},
        {"kWersja", &vWersja}};
    // The pairs give each column's name and value.
    for (const auto& [nazwa, v] : wartosci)
        acmdUpdInstalKas.setParameter(QString::fromLatin1(nazwa), v->isValid() ? *v : QVariant());
    // ID is bound separately because it is an integer and not one of the nullable values.
    acmdUpdInstalKas.setParameter(QStringLiteral("ID"), iID);
    acmdUpdInstalKas.execute();
}

void TdmHistoriaKas::fuCzyscInstalKasy() {
    // The stored version is read so that it is written back unchanged while the other nine columns
    // are blanked.
    const QVariant wersja =
        m_.ADOConReparant.scalar(QStringLiteral("SELECT kWersja FROM kasy WHERE Id = :id"),
                                 {{QStringLiteral("id"), kasaId_}});
    fuUpdateInstKasy({}, {}, kasaId_, wersja, {}, {}, {}, {}, {}, {});
    poZmianieKasy();
}

void TdmHistoriaKas::WycofajInstalacje(qint64 id) {
    db::Connection& c = m_.ADOConReparant;
    db::Statement st =
        c.prepare(QStringLiteral("SELECT hinDataInstalacji, hinGodzInstalacji, hinWersja, "
                                 "hinDataFiskalizacji, hinReparantID, hinWlascicielKasy, "
                                 "hinPotwCalosciPlomb, hinSposobUzytkowania, hinStanLicznInstm "
                                 "FROM hin_HistInst WHERE ID = :id AND hinKasaID = :k"));
    st.bind(db::Params{{QStringLiteral("id"), id}, {QStringLiteral("k"), kasaId_}});
    // An id of 0 is refused without running the query, and a row of another register finds nothing
    // because of the hinKasaID condition.
    if (id == 0 || !st.step())
        throw Wyjatek(QStringLiteral("Nie znaleziono ID w histori instalacji!"));
    QVariantList v;
    // The nine columns in select order: date, time, version, fiscalisation date, technician,
    // owner, seal confirmation, use mode, meter reading. This matches fuUpdateInstKasy's order
    // once the register id is put in third place.
    for (int i = 0; i < 9; ++i) v << st.value(i);
    // The prepared read is released before the transaction begins.
    st = db::Statement();
    {
        db::Transakcja t(c);
        // acmdUpdInstalKas is on the same connection, so the restore and the delete of the archive
        // row commit or fail together.
        fuUpdateInstKasy(v[0], v[1], kasaId_, v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        c.execute(QStringLiteral("DELETE FROM hin_HistInst WHERE ID = :id"),
                  db::Params{{QStringLiteral("id"), id}});
        t.commit();
    }
    poZmianieKasy();
}

void TdmHistoriaKas::UsunZHistorii() {
    // With a closed or empty archive this does nothing.
    if (!fqHistInstal->active() || fqHistInstal->isEmpty()) return;
    fqHistInstal->deleteRecord();
}

void TdmHistoriaKas::OdswiezHistorie() {
    if (fqHistInstal->active()) fqHistInstal->requery();
}

void TdmHistoriaKas::poZmianieKasy() {
    // The change is written: a failure to read it back is shown, never passed on as a failure of
    // the change, which trying again would make twice.
    Bezpiecznie([this] {
        db::DataSet& k = kasy();
        if (k.active()) OdswiezDataSet(k);
        // The refresh may move the cursor, so the register is located again.
        NaKasie();
        for (db::DataSet* d :
             {static_cast<db::DataSet*>(m_.ADSHPrzegl), static_cast<db::DataSet*>(m_.ADSWymMod),
              static_cast<db::DataSet*>(m_.adsHistMI)})
            if (d->active()) d->requery();
        OdswiezHistorie();
    });
}

// --- End of memory ----------------------------------------------------------------------------

void KoniecKasy::Wylicz() {
    // The estimate uses the open-day count set by WczytajKoniecKasy or UstawDni.
    const Zapelnienie z =
        SzacujZapelnienie(MaxIloscRap, IloscRap, IloscRapNaDobe, IleDni, DataWpisuIlosciRap);
    PozostIloscRap = z.pozostalo;
    DataKonca = DataWpisuIlosciRap > 0 ? z.data : 0;  // no count date: no fill date
}

// The sum and count are taken from the same ticked days, so DniOtwarcia and IleDni cannot
// disagree.
bool KoniecKasy::UstawDni(DniTygodnia& dni) {
    const SumaDni s = PoliczDni(dni);
    DniOtwarcia = s.suma;
    IleDni = s.ile;
    return s.poprawiono;
}

KoniecKasy WczytajKoniecKasy(TModul_bazy& m) {
    db::DataSet& k = *m.ADSKasy;
    auto p = [&k](const char* n) -> db::Field& { return k.fieldByName(QString::fromLatin1(n)); };
    KoniecKasy w;
    // MaxIloscRap comes from the register's IloscRaportow column. Dates are read as day numbers,
    // with 0 meaning none.
    w.IloscRap = p("IloscRap").asInteger();
    w.DataWpisuIlosciRap = p("DataWpisuIlosciRap").asFloat();
    w.IloscRapNaDobe = p("IloscRapNaDobe").asInteger();
    w.PozostIloscRap = p("PozostIloscRap").asInteger();
    w.MaxIloscRap = p("IloscRaportow").asInteger();
    w.DataKonca = p("DataWyliczRap").asFloat();
    db::DataSet& mi = *m.ADSMInstal;
    if (!mi.active()) mi.open();
    // With no place row, the default open days and day count stay in place.
    if (!mi.isEmpty()) {
        w.DniOtwarcia = mi.fieldByName(QStringLiteral("CzynneWTygodniu")).asInteger();
        DniTygodnia dni = DniZSumy(w.DniOtwarcia);
        // The count of days ticked in the stored sum; for example, a sum for Monday to Friday
        // gives 5.
        w.IleDni = static_cast<int>(std::count(dni.begin(), dni.end(), true));
    }
    return w;
}

void ZapiszKoniecKasy(TModul_bazy& m, const KoniecKasy& w) {
    db::DataSet& mi = *m.ADSMInstal;
    db::DataSet& k = *m.ADSKasy;
    try {
        db::Transakcja t(m.ADOConReparant);
        // The place is written only when it has a row; the register is always written.
        if (mi.active() && !mi.isEmpty()) {
            if (!mi.editing()) mi.edit();
            mi.fieldByName(QStringLiteral("CzynneWTygodniu")).setAsInteger(w.DniOtwarcia);
            mi.fieldByName(QStringLiteral("DniWTygodniu")).setAsInteger(w.IleDni);
            mi.post();
        }
        if (!k.editing()) k.edit();
        auto p = [&k](const char* n) -> db::Field& {
            return k.fieldByName(QString::fromLatin1(n));
        };
        p("IloscRap").setAsInteger(w.IloscRap);
        // A date of 0 or below is stored as null rather than as a zero date, which keeps it "no
        // date" when read back.
        if (w.DataWpisuIlosciRap > 0)
            p("DataWpisuIlosciRap").setAsFloat(w.DataWpisuIlosciRap);
        else
            p("DataWpisuIlosciRap").clear();
        p("IloscRapNaDobe").setAsInteger(w.IloscRapNaDobe);
        p("PozostIloscRap").setAsInteger(w.PozostIloscRap);
        if (w.DataKonca > 0)
            p("DataWyliczRap").setAsFloat(w.DataKonca);
        else
            p("DataWyliczRap").clear();
        k.post();
        t.commit();
    } catch (...) {
        // Both edits are dropped so that neither dataset is left half changed, then the exception
        // goes on.
        if (mi.editing()) mi.cancel();
        if (k.editing()) k.cancel();
        throw;
    }
}

}  // namespace rpr
