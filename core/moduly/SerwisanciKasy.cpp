/*
 * Builds the register-technician queries on one connection and runs the assigning and striking off
 * of technicians in sks_SerwKas. PokazReparantow opens fqReparanci and fqReparanciKasy for a
 * register and remembers its id. The calculated column of fqReparanci then passes that id to
 * CzyJestReparantem for every row it fetches. WykreslReparanta and DopiszReparanta write through
 * the two commands, both going through wykresl's date check. Both end with Odswiez, which re-reads
 * both lists and puts fqReparanci back on the technician it showed. A row counts as current while
 * its strike-off date is null or 0.
 */
#include "core/moduly/SerwisanciKasy.h"

#include "core/FunkcjeBazy.h"
#include "core/Globalne.h"
#include "core/Wyjatki.h"

namespace rpr {

namespace {
// Only current rows, by the same null-or-0 test on sksDataSkreslenia that every other query here
// uses.
const char* kSqlReparanciKasy =
    "SELECT sks_SerwKas.*, coalesce(sksImie, '') || ' ' || coalesce(sksNazwisko, '') AS "
    "sksReparant "
    "FROM sks_SerwKas WHERE sksKasaID = :ID AND (sksDataSkreslenia IS NULL OR sksDataSkreslenia = "
    "0)";
// One row with JEST: the count of the pair's current rows turned to a boolean, so two current rows
// still read as assigned.
const char* kSqlCzyJest =
    "SELECT CBOOL(COUNT(*)) AS JEST FROM sks_SerwKas WHERE sksKasaID = :sksKasaID AND "
    "sksReparantID = "
    ":sksRprID AND (sksDataSkreslenia IS NULL OR sksDataSkreslenia = 0)";
// The LEFT JOIN keeps technicians without a card of :lgIDProducenta; their card columns come back
// null, which the text handler of lgNrLegitymacji shows as BrakUprawnien().
const char* kSqlReparanci =
    "SELECT rprReparanci.*, coalesce(rprImie, '') || ' ' || coalesce(rprNazwisko, '') AS Reparant, "
    "lg.lgNrLegitymacji, lg.lgDataWygasn FROM rprReparanci "
    "LEFT JOIN lgLegitymacje lg ON lg.lgIDOsoby = rprReparanci.ID AND lg.lgIDProducenta = "
    ":lgIDProducenta";
const char* kSqlSerw4Kier =
    "SELECT ID, coalesce(Imie, '') || ' ' || coalesce(Nazwisko, '') AS Reparant FROM Reparanci";
// Ends rows whose date is 0 as well: the queries count them as current.
const char* kSqlRmvRpr =
    "UPDATE sks_SerwKas SET sksDataSkreslenia =:sksDataSkreslenia WHERE sksReparantID = "
    ":sksReparantID "
    "AND sksKasaID = :sksKasaID AND (sksDataSkreslenia is null OR sksDataSkreslenia = 0)";
const char* kSqlAddRpr =
    "INSERT INTO sks_SerwKas (sksKasaID, sksReparantID, sksImie, sksNazwisko, sksLegitymacja, "
    "sksDataPrzydzielenia, sksDataSkreslenia, sksKierID, sksKierImieNazwisko) VALUES (:sksKasaID, "
    ":sksReparantID, :sksImie, :sksNazwisko, :sksLegitymacja, :sksDataPrzydzielenia, "
    ":sksDataSkreslenia, "
    ":sksKierID, :sksKierImieNazwisko)";

// Creates a dataset with `wlasciciel` as parent, named `nazwa`, bound to the connection and the
// SQL; it is not opened here.
db::DataSet* Zapytanie(QObject* wlasciciel, db::Connection* c, const char* nazwa, const char* sql) {
    auto* ds = new db::DataSet(wlasciciel);
    ds->setObjectName(QString::fromLatin1(nazwa));
    ds->setConnection(c);
    ds->setCommandText(QString::fromUtf8(sql));
    return ds;
}
}  // namespace

QString BrakUprawnien() {
    return QStringLiteral("Brak uprawnień!");
}

// 0 when there is no dataset, it is closed or it has no rows, so callers can test for no register
// without touching the dataset.
qint64 KasaZeZbioru::KasaID() const {
    return kasy_ && kasy_->active() && !kasy_->isEmpty()
               ? kasy_->fieldByName(QStringLiteral("Id")).asLargeInt()
               : 0;
}

qint64 KasaZeZbioru::ProducentID() const {
    // Register datasets name the manufacturer kProducentID or ProducentID; the first column found
    // wins, and 0 when neither exists.
    if (!kasy_ || !kasy_->active() || kasy_->isEmpty()) return 0;
    const db::Field* f = kasy_->findField(QStringLiteral("kProducentID"));
    if (!f) f = kasy_->findField(QStringLiteral("ProducentID"));
    return f ? f->asLargeInt() : 0;
}

// A null `polaczenie` takes the address of the main connection, so con_ is never null.
SerwisanciKasy::SerwisanciKasy(db::Connection* polaczenie, QObject* parent)
    : QObject(parent), con_(polaczenie ? polaczenie : &PolaczenieGlowne()) {
    setObjectName(QStringLiteral("SerwisanciKasy"));
    fqReparanciKasy = Zapytanie(this, con_, "fqReparanciKasy", kSqlReparanciKasy);
    fqCzyJestReparantem = Zapytanie(this, con_, "fqCzyJestReparantem", kSqlCzyJest);
    fqReparanci = Zapytanie(this, con_, "fqReparanci", kSqlReparanci);
    fqReparanci->setUniqueTable(QStringLiteral("rprReparanci"));
    fqReparanci->readOnly_ = true;
    fqReparanci->addCalculatedField(QStringLiteral("sksSerwKasy"), db::FieldType::Boolean);
    // Runs the presence query once per fetched row with kasaId_, so kasaId_ must be set before
    // fqReparanci opens.
    fqReparanci->onCalcFields = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("sksSerwKasy"))
            .setAsBoolean(
                CzyJestReparantem(kasaId_, ds.fieldByName(QStringLiteral("ID")).asLargeInt()));
    };
    fqReparanci->onFieldCreated(QStringLiteral("sksSerwKasy"), [](db::Field& f) {
        f.displayLabel = QStringLiteral("Przypisany");
    });
    fqReparanci->onFieldCreated(QStringLiteral("lgNrLegitymacji"), [](db::Field& f) {
        f.onGetText = [](db::Field& pole, QString& tekst, bool) {
            if (pole.asString().isEmpty()) tekst = BrakUprawnien();
        };
    });
    fqSerw4Kier = Zapytanie(this, con_, "fqSerw4Kier", kSqlSerw4Kier);
    fcmRmvRpr.setConnection(con_);
    fcmRmvRpr.setCommandText(QString::fromLatin1(kSqlRmvRpr));
    fcmAddRpr.setConnection(con_);
    fcmAddRpr.setCommandText(QString::fromLatin1(kSqlAddRpr));
}

SerwisanciKasy::~SerwisanciKasy() = default;

void SerwisanciKasy::PokazReparantow(qint64 kasaId, qint64 producentId) {
    // Set before the openings, because the calculated column of each row reads it while
    // fqReparanci opens.
    kasaId_ = kasaId;
    fqReparanci->close();
    fqReparanci->setParameter(QStringLiteral("lgIDProducenta"), producentId);
    fqReparanci->open();
    fqReparanciKasy->close();
    fqReparanciKasy->setParameter(QStringLiteral("ID"), kasaId);
    fqReparanciKasy->open();
}

bool SerwisanciKasy::CzyJestReparantem(qint64 kasaId, qint64 reparantId) {
    fqCzyJestReparantem->close();
    fqCzyJestReparantem->setParameter(QStringLiteral("sksKasaID"), kasaId);
    fqCzyJestReparantem->setParameter(QStringLiteral("sksRprID"), reparantId);
    fqCzyJestReparantem->open();
    const bool jest = fqCzyJestReparantem->fieldByName(QStringLiteral("JEST")).asInteger() != 0;
    // Closed again, so each call starts from a closed query with fresh parameters.
    fqCzyJestReparantem->close();
    return jest;
}

void SerwisanciKasy::wykresl(qint64 kasaId, qint64 reparantId, double data) {
    // The latest assignment date among his current rows on the register. With none it is null, the
    // check is skipped and the update changes no row.
    const QVariant od =
        con_->scalar(QStringLiteral("SELECT max(sksDataPrzydzielenia) FROM sks_SerwKas WHERE "
                                    "sksKasaID = :k AND sksReparantID = "
                                    ":r AND (sksDataSkreslenia IS NULL OR sksDataSkreslenia = 0)"),
                     {{QStringLiteral("k"), kasaId}, {QStringLiteral("r"), reparantId}});
    // Compared as whole days. Assigned at 45000.75 and struck off at 45000.25, both truncate to
    // 45000 and pass. A strike-off at 44999.9 truncates to 44999 and is refused.
    if (!od.isNull() && static_cast<qint64>(data) < static_cast<qint64>(od.toDouble()))
        throw Wyjatek(
            QStringLiteral("Data skreślenia nie może być wcześniejsza niż data wpisania!"));
    fcmRmvRpr.setParameter(QStringLiteral("sksDataSkreslenia"), data);
    fcmRmvRpr.setParameter(QStringLiteral("sksReparantID"), reparantId);
    fcmRmvRpr.setParameter(QStringLiteral("sksKasaID"), kasaId);
    fcmRmvRpr.execute();
}

void SerwisanciKasy::WykreslReparanta(qint64 kasaId, qint64 reparantId, double data) {
    wykresl(kasaId, reparantId, data);
    Odswiez();
}

void SerwisanciKasy::DopiszReparanta(qint64 kasaId, double data, double dzis,
                                     const QVariant& kierId, const QString& kierNazwa) {
    // Reads the current row of fqReparanci, so the caller must have positioned it on the
    // technician to assign.
    auto pole = [this](const char* nazwa) {
        return fqReparanci->fieldByName(QString::fromLatin1(nazwa)).value();
    };
    const qint64 reparant = pole("ID").toLongLong();
    {
        db::Transakcja t(*con_);
        // Any current assignment of his ends on `dzis` first. A `dzis` before that assignment's
        // date throws here, before the insert, and the block is left without t.commit().
        wykresl(kasaId, reparant, dzis);
        fcmAddRpr.setParameter(QStringLiteral("sksKasaID"), kasaId);
        fcmAddRpr.setParameter(QStringLiteral("sksReparantID"), reparant);
        // Name and card number are copied into the row, so the history keeps them as they were on
        // assignment. A technician without a card gets an empty card number.
        fcmAddRpr.setParameter(QStringLiteral("sksImie"), pole("rprImie"));
        fcmAddRpr.setParameter(QStringLiteral("sksNazwisko"), pole("rprNazwisko"));
        fcmAddRpr.setParameter(QStringLiteral("sksLegitymacja"),
                               pole("lgNrLegitymacji").toString());
        fcmAddRpr.setParameter(QStringLiteral("sksDataPrzydzielenia"), data);
        // A null strike-off date makes the new row current.
        fcmAddRpr.setParameter(QStringLiteral("sksDataSkreslenia"), QVariant());
        fcmAddRpr.setParameter(QStringLiteral("sksKierID"), kierId);
        fcmAddRpr.setParameter(QStringLiteral("sksKierImieNazwisko"), kierNazwa);
        fcmAddRpr.execute();
        t.commit();
    }
    Odswiez();
}

qint64 SerwisanciKasy::KierownikSerwisu() {
    // The company row is picked by NipSerwisu, which the database module reads from its service
    // dataset at start-up.
    return WartoscWyrazeniaTekst(QStringLiteral("sSerwisy"), QStringLiteral("sNIP"), NipSerwisu,
                                 QStringLiteral("sKierSerwisuID"));
}

void SerwisanciKasy::Odswiez() {
    // A closed list is left closed rather than opened.
    if (fqReparanciKasy->active()) fqReparanciKasy->requery();
    if (!fqReparanci->active()) return;
    // The id is taken before requery. With an empty list the id is invalid and no locate follows.
    const QVariant id = fqReparanci->isEmpty()
                            ? QVariant()
                            : fqReparanci->fieldByName(QStringLiteral("ID")).value();
    fqReparanci->requery();
    if (id.isValid()) fqReparanci->locate(QStringLiteral("ID"), id);
}

}  // namespace rpr
