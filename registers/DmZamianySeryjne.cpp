/*
 * Runs bulk changes on one connection. The technician swap strikes off a technician's open
 * assignments and gives the target an assignment on each register where he has none. Other
 * routines rewrite the inspection period under optional filters, swap a VAT rate, set the
 * post-office-after-postcode flag of all firms or places, and run free SQL logged in enciphered
 * form. Each change commits once, at its end. The constructor publishes the instance through
 * dmZamianySeryjne.
 */
#include "registers/DmZamianySeryjne.h"

#include <cmath>

#include "core/FunkcjeBazy.h"
#include "core/Szyfr.h"
#include "core/moduly/SerwisanciKasy.h"

namespace rpr {

QPointer<TdmZamianySeryjne> dmZamianySeryjne;

namespace {

// Shared by the row query and the count, so the progress total matches the rows walked. A row is
// open when its strike-off date is null or 0, and Like with "%" matches every value.
#define RPR_SERWIS2ZM                                                                   \
    "FROM sks_SerwKas LEFT JOIN k_Kasy ON sks_SerwKas.sksKasaID = k_Kasy.Id "           \
    "WHERE (sks_SerwKas.sksReparantID=:sksReparantID) "                                 \
    "AND (sks_SerwKas.sksDataSkreslenia Is Null OR sks_SerwKas.sksDataSkreslenia = 0) " \
    "AND (k_Kasy.kProducentID Like :kProducentID) "                                     \
    "AND (k_Kasy.kStatus Like :kStatus);"

const char* kSqlSerwis2Zm =
    "SELECT sks_SerwKas.ID, sks_SerwKas.sksKasaID, sks_SerwKas.sksDataSkreslenia " RPR_SERWIS2ZM;
const char* kSqlRprCount = "SELECT count(sks_SerwKas.ID) as ile " RPR_SERWIS2ZM;
#undef RPR_SERWIS2ZM

// One technician with his card of one manufacturer.
const char* kSqlReparant =
    "SELECT rprImie, rprNazwisko, coalesce(rprImie, '') || ' ' || coalesce(rprNazwisko, '') AS "
    "Reparant, (SELECT lgNrLegitymacji FROM lgLegitymacje WHERE lgIDOsoby = rpr_Reparanci.ID "
    "AND lgIDProducenta = :lgIDProducenta ORDER BY ID DESC LIMIT 1) AS lgNrLegitymacji "
    "FROM rpr_Reparanci WHERE ID = :rprID";

// The timestamp comes from the database's NOW(), not from the client clock.
const char* kSqlSaveSQL =
    "INSERT INTO tech_SessionQualityLive (techData, techSession) VALUES (NOW(), :techSession)";

// Null, invalid, 0 and any text that does not read as a number all count as not chosen.
bool Wybrany(const QVariant& v) {
    return v.isValid() && !v.isNull() && v.toLongLong() != 0;
}

}  // namespace

// A value over 20 goes by its last digit: 22 gives " miesiące", 21 and 25 give " miesięcy". Up to
// 20: 1 gives " miesiąc", 2 to 4 give " miesiące", and everything else gives " miesięcy", for
// example 12 or 0. Rounding is to nearest, so 1.4 counts as 1.
QString SlowoMiesiecy(double wartosc) {
    const int n = static_cast<int>(std::nearbyint(wartosc));
    if (n > 20) {
        const int r = n % 10;
        return r >= 2 && r <= 4 ? QStringLiteral(" miesiące") : QStringLiteral(" miesięcy");
    }
    if (n == 1) return QStringLiteral(" miesiąc");
    if (n >= 2 && n <= 4) return QStringLiteral(" miesiące");
    return QStringLiteral(" miesięcy");
}

// The parameters of fqSerwis2Zm and the text of fcmdRob are set for each call; only the log insert
// keeps fixed text.
TdmZamianySeryjne::TdmZamianySeryjne(db::Connection& c, QObject* owner)
    : QObject(owner), c_(c), serwisanci_(new SerwisanciKasy(&c, this)) {
    setObjectName(QStringLiteral("dmZamianySeryjne"));
    fqSerwis2Zm = new db::DataSet(this);
    fqSerwis2Zm->setObjectName(QStringLiteral("fqSerwis2Zm"));
    fqSerwis2Zm->setConnection(&c);
    fqSerwis2Zm->setCommandText(QString::fromLatin1(kSqlSerwis2Zm));
    fqSerwis2Zm->setUniqueTable(QStringLiteral("sks_SerwKas"));
    fcmdRob.setConnection(&c);
    fcmdSaveSQL.setConnection(&c);
    fcmdSaveSQL.setCommandText(QString::fromLatin1(kSqlSaveSQL));
    dmZamianySeryjne = this;
}

TdmZamianySeryjne::~TdmZamianySeryjne() = default;

int TdmZamianySeryjne::lfuIleSerw2Zm(const QVariant& reparantId, const QString& producent,
                                     const QString& status) {
    return c_
        .scalar(QString::fromLatin1(kSqlRprCount), {{QStringLiteral("sksReparantID"), reparantId},
                                                    {QStringLiteral("kProducentID"), producent},
                                                    {QStringLiteral("kStatus"), status}})
        .toInt();
}

// Checks run in order, so with both technicians missing the result is BrakZrodla.
TdmZamianySeryjne::BladWymiany TdmZamianySeryjne::SprawdzWymiane(const WymianaReparanta& w) {
    if (!Wybrany(w.zrodlo)) return BladWymiany::BrakZrodla;
    if (!Wybrany(w.cel)) return BladWymiany::BrakCelu;
    if (w.zrodlo.toLongLong() == w.cel.toLongLong()) return BladWymiany::TenSam;
    return BladWymiany::Brak;
}

QString TdmZamianySeryjne::KomunikatWymiany(BladWymiany b) {
    switch (b) {
        case BladWymiany::BrakZrodla:
            return QStringLiteral("Brak reparanta źródłowego!!!");
        case BladWymiany::BrakCelu:
            return QStringLiteral("Brak reparanta docelowego!!!");
        case BladWymiany::TenSam:
            return QStringLiteral(
                "Reparant docelowy jest tym samym reparantem co źródłowy!!!\r\n"
                "Wybierz innego reparanta docelowego.");
        case BladWymiany::Brak:
            break;
    }
    // Brak gives an empty message.
    return {};
}

int TdmZamianySeryjne::WymienReparanta(const WymianaReparanta& w,
                                       const std::function<void(int, int)>& postep) {
    // An invalid request changes nothing and reports 0 rows.
    if (SprawdzWymiane(w) != BladWymiany::Brak) return 0;
    const QString producent = Wybrany(w.producent) ? w.producent.toString() : QStringLiteral("%");
    // "1" keeps only active registers, while "%" also matches struck-off ones.
    const QString status = w.tylkoAktywne ? QStringLiteral("1") : QStringLiteral("%");
    db::DataSet& q = *fqSerwis2Zm;
    // The dataset is closed before the parameters change, so open() below runs the query with
    // them.
    q.close();
    q.setParameter(QStringLiteral("sksReparantID"), w.zrodlo);
    q.setParameter(QStringLiteral("kProducentID"), producent);
    q.setParameter(QStringLiteral("kStatus"), status);
    // Commit is reached only after every row is done, so an exception in the loop skips it.
    db::Transakcja t(c_);
    q.open();
    const int ile = lfuIleSerw2Zm(w.zrodlo, producent, status);
    int zrobione = 0;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 kasa = q.fieldByName(QStringLiteral("sksKasaID")).asLargeInt();
        // Struck-off rows count too, so a target who was ever assigned to the register gets no
        // second row.
        const int jest =
            c_.scalar(QStringLiteral("SELECT count(*) FROM sks_SerwKas WHERE sksKasaID = :k "
                                     "AND sksReparantID = :r"),
                      {{QStringLiteral("k"), kasa}, {QStringLiteral("r"), w.cel}})
                .toInt();
        if (jest == 0) DopiszReparanta(w.cel.toLongLong(), kasa, w.data);
        q.edit();
        q.fieldByName(QStringLiteral("sksDataSkreslenia")).setAsFloat(w.data);
        q.post();
        ++zrobione;
        // For three rows, postep hears (1,3), (2,3) and (3,3).
        if (postep) postep(zrobione, ile);
    }
    t.commit();
    return zrobione;
}

void TdmZamianySeryjne::DopiszReparanta(qint64 T, qint64 K, double data) {
    const qint64 kierownik = SerwisanciKasy::KierownikSerwisu();
    const qint64 producent = WartoscWyrazenia(QStringLiteral("kKasy"), QStringLiteral("ID"),
                                              QString::number(K), QStringLiteral("kProducentID"));
    // A technician who is not found gives four null values, so the index reads below stay in
    // range. The columns are first name, surname, joined name and the newest card for this
    // manufacturer.
    auto reparant = [this](qint64 id, qint64 prod) {
        auto w = c_.rows(QString::fromLatin1(kSqlReparant),
                         {{QStringLiteral("rprID"), id}, {QStringLiteral("lgIDProducenta"), prod}});
        return w.empty() ? std::vector<QVariant>(4) : w[0];
    };
    const std::vector<QVariant> r = reparant(T, producent);
    const std::vector<QVariant> kier = reparant(kierownik, producent);
    db::Command& add = serwisanci_->fcmAddRpr;
    add.setParameter(QStringLiteral("sksKasaID"), K);
    add.setParameter(QStringLiteral("sksReparantID"), T);
    add.setParameter(QStringLiteral("sksImie"), r[0]);
    add.setParameter(QStringLiteral("sksNazwisko"), r[1]);
    // A missing card number is bound as an empty string, not as null.
    add.setParameter(QStringLiteral("sksLegitymacja"), r[3].toString());
    add.setParameter(QStringLiteral("sksDataPrzydzielenia"), data);
    // The new assignment starts open, with no strike-off date.
    add.setParameter(QStringLiteral("sksDataSkreslenia"), QVariant());
    add.setParameter(QStringLiteral("sksKierID"), kierownik);
    add.setParameter(QStringLiteral("sksKierImieNazwisko"), kier[2]);
    add.execute();
}

// For example, next date on, liquidated off and manufacturer 5 give "Update kasy set CoIlePrzeglad
// = :n, DataNastPrzegladu = DateAdd('m', :n, DataOstPrzegladu) WHERE (Status = 1) AND
// (DataOstPrzegladu >= :data)  AND (ProducentID = :producent)". zlikwidowane drops the status
// filter.
QString TdmZamianySeryjne::SqlCzestotliwosci(const Czestotliwosc& c) {
    QString sql = QStringLiteral("Update kasy set CoIlePrzeglad = :n");
    if (c.aktualizujNastepny)
        sql += QStringLiteral(", DataNastPrzegladu = DateAdd('m', :n, DataOstPrzegladu)");
    sql += c.zlikwidowane ? QStringLiteral(" WHERE (DataOstPrzegladu >= :data) ")
                          : QStringLiteral(" WHERE (Status = 1) AND (DataOstPrzegladu >= :data) ");
    if (Wybrany(c.producent)) sql += QStringLiteral(" AND (ProducentID = :producent)");
    if (Wybrany(c.podatnik)) sql += QStringLiteral(" AND (PodatnikID = :podatnik)");
    return sql;
}

// Returns the count of rows that execute reports.
int TdmZamianySeryjne::wTransakcji(const QString& sql, const db::Params& p) {
    db::Transakcja t(c_);
    const int n = c_.execute(sql, p);
    t.commit();
    return n;
}

int TdmZamianySeryjne::ZmienCzestotliwosc(const Czestotliwosc& c) {
    db::Params p{{QStringLiteral("n"), c.miesiecy}, {QStringLiteral("data"), c.od}};
    // These conditions must match those in SqlCzestotliwosci, so that each placeholder in the text
    // has a value.
    if (Wybrany(c.producent)) p.insert(QStringLiteral("producent"), c.producent);
    if (Wybrany(c.podatnik)) p.insert(QStringLiteral("podatnik"), c.podatnik);
    return wTransakcji(SqlCzestotliwosci(c), p);
}

int TdmZamianySeryjne::ZamienStawkeVat(const QVariant& z, const QVariant& na) {
    return wTransakcji(QStringLiteral("UPDATE TTowary SET VATID = :na WHERE (VATID = :z);"),
                       {{QStringLiteral("na"), na}, {QStringLiteral("z"), z}});
}

// Applies to every firm row, storing 1 or 0.
int TdmZamianySeryjne::UstawPocztaZaKodemFirm(bool poczta) {
    return wTransakcji(QStringLiteral("UPDATE TFirmy SET tFirmyPocztaZaKodem = :v"),
                       {{QStringLiteral("v"), poczta ? 1 : 0}});
}

int TdmZamianySeryjne::UstawPocztaZaKodemMiejsc(bool poczta) {
    return wTransakcji(QStringLiteral("UPDATE tMInstal SET tMInstalPocztaZaKodem = :v"),
                       {{QStringLiteral("v"), poczta ? 1 : 0}});
}

// The script and its log insert share one transaction, so a failing statement leaves neither a
// change nor a log row.
void TdmZamianySeryjne::WykonajSQL(const QString& tekst) {
    fcmdRob.setCommandText(tekst);
    db::Transakcja t(c_);
    c_.executeScript(fcmdRob.commandText());
    fcmdSaveSQL.setParameter(QStringLiteral("techSession"), Zaszyfruj(tekst));
    fcmdSaveSQL.execute();
    t.commit();
}

}  // namespace rpr
