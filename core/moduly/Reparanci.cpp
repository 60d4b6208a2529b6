/*
 * Queries and changes for technicians, their cards and their rights to register types. They run on
 * the main connection, or on the connection of the data set passed in. The helper Jest asks yes/no
 * questions about one technician and one manufacturer. Saving a card, deleting a card, deleting a
 * technician and saving rights each open a db::Transakcja and commit it as their last step.
 * PrzenumerujLegitymacje opens no transaction of its own; when ZapiszLegitymacje calls it, it runs
 * inside that function's transaction.
 */
#include "core/moduly/Reparanci.h"

#include "core/FunkcjeBazy.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TdmGlBaza.h"

namespace rpr {

namespace {
qint64 Liczba(db::DataSet& ds, const char* pole) {
    return ds.fieldByName(QString::fromLatin1(pole)).asLargeInt();
}
// A yes/no query over the technician :o and the manufacturer :p.
bool Jest(const char* sql, qint64 osoba, qint64 producent) {
    // Binds the technician to :o and the manufacturer to :p, and treats any nonzero scalar as yes,
    // so a count of 3 gives true just as 1 does.
    return PolaczenieGlowne()
               .scalar(QString::fromLatin1(sql),
                       {{QStringLiteral("o"), osoba}, {QStringLiteral("p"), producent}})
               .toInt() != 0;
}
}  // namespace

double TerminWaznosci(double dataOtrzymania) {
    return db::DodajDoDaty(QStringLiteral("m"), 12, dataOtrzymania);
}

// A value that is not a date gets the plain colour. Otherwise the expiry is compared with now on
// the serial scale: expired is red, and expiring within the next 14 units is violet. For example,
// with now 45000.5 and expiry 45010, 45010 < 45014.5 gives Fioletowy.
KolorLegitymacji KolorWaznosci(const QVariant& dataWygasn, const QDateTime& teraz) {
    if (!db::JestData(dataWygasn)) return KolorLegitymacji::Zwykly;
    const double wygasa = dataWygasn.toDouble();
    const double chwila = db::DoSerialu(teraz);
    if (wygasa < chwila) return KolorLegitymacji::Czerwony;
    if (wygasa < chwila + 14) return KolorLegitymacji::Fioletowy;
    return KolorLegitymacji::Zwykly;
}

bool MaLegitymacjeProducenta(qint64 osoba, qint64 producent) {
    return Jest(
        "select Cbool(count(*)) as jest from Legitymacje where IDOsoby = :o AND IDProducenta = :p",
        osoba, producent);
}

// Replaces card number stary with nowy in four history tables. It touches only rows of this
// technician whose register belongs to the manufacturer, and for zlec_kasy only orders with status
// below 2, where a null status counts as 0. It returns the sum of the counts from fuUpdDaneHist.
int PrzenumerujLegitymacje(TdmGlBaza& gl, qint64 osoba, qint64 producent, const QString& stary,
                           const QString& nowy) {
    // Table, card column, technician column, register column, further restriction.
    static const struct {
        const char *tabela, *pole, *reparant, *kasa, *dodatkowo;
    } kolumny[] = {
        {"HistPrzegladow", "hpRprLegitymacja", "ReparantID", "KasaID", ""},
        {"sks_SerwKas", "sksLegitymacja", "sksReparantID", "sksKasaID", ""},
        {"zlec_kasy", "zlRprLegitymacja", "ReparantID", "KasaID", " AND coalesce(Status, 0) < 2"},
        {"hin_HistInst", "hinLegitymacja", "hinReparantID", "hinKasaID", ""},
    };
    const db::Params p{{QStringLiteral("Osoba"), osoba}, {QStringLiteral("Producent"), producent}};
    int zmienione = 0;
    // Each table fills %1, %2 and %3 with its own technician column, register column and extra
    // condition; three tables add nothing. The same parameters are passed to every table.
    for (const auto& k : kolumny)
        zmienione += gl.fuUpdDaneHist(
            QString::fromLatin1(k.tabela), QString::fromLatin1(k.pole), nowy, stary,
            QStringLiteral(
                "%1 = :Osoba AND %2 IN (SELECT Id FROM kasy WHERE ProducentID = :Producent)%3")
                .arg(QString::fromLatin1(k.reparant), QString::fromLatin1(k.kasa),
                     QString::fromLatin1(k.dodatkowo)),
            p);
    return zmienione;
}

void ZapiszLegitymacje(db::DataSet& legitymacje, TdmGlBaza* gl, qint64 producent,
                       const QString& stary) {
    db::Transakcja t(*legitymacje.connection());
    // With no gl the card is only posted. Otherwise the new number is read from the field before
    // post, and the caller passes the old number.
    if (gl)
        PrzenumerujLegitymacje(*gl, Liczba(legitymacje, "IDOsoby"), producent, stary,
                               legitymacje.fieldByName(QStringLiteral("NrLegitymacji")).asString());
    legitymacje.post();
    t.commit();
}

bool SerwisujeKasyProducenta(qint64 osoba, qint64 producent) {
    return Jest(
        "SELECT CBOOL(count(*)) as jest from Kasy where ((ProducentID = :p) and (IReparantID = :o "
        "or "
        "IIReparantID = :o))",
        osoba, producent);
}

void UsunLegitymacje(db::DataSet& legitymacje) {
    db::Connection& c = *legitymacje.connection();
    db::Transakcja t(c);
    // Rights that point to this card are deleted before the card row, in the same transaction.
    c.execute(QStringLiteral("DELETE FROM UPRAWNIENIA WHERE IDLEGITYMACJI = :id"),
              db::Params{{QStringLiteral("id"), Liczba(legitymacje, "ID")}});
    legitymacje.deleteRecord();
    t.commit();
}

// An empty string means the technician may be deleted. Both the first and the second technician
// column of Kasy are checked.
QString PowodOdmowyUsunieciaReparanta(qint64 id) {
    if (CzyIstniejeInt(QStringLiteral("Kasy"), QStringLiteral("IReparantID"), id) ||
        CzyIstniejeInt(QStringLiteral("Kasy"), QStringLiteral("IIReparantID"), id))
        return QStringLiteral(
            "Ten Reparant ma przypisane kasy w kartotece!\r\nWymień go na innego zanim go "
            "usuniesz!");
    return {};
}

void UsunReparanta(db::DataSet& reparanci, double dzis) {
    db::Connection& c = *reparanci.connection();
    // The ID is read while the row is still current, because deleteRecord comes last.
    const db::Params p{{QStringLiteral("id"), Liczba(reparanci, "ID")}};
    db::Transakcja t(c);
    // Service entries still open, with a null or 0 strike date, get today's date; entries already
    // closed keep theirs. Rights and cards are then deleted before the technician row.
    c.execute(
        QStringLiteral(
            "UPDATE sks_SerwKas SET sksDataSkreslenia = :dzis WHERE sksReparantID = :id AND "
            "(sksDataSkreslenia IS NULL OR sksDataSkreslenia = 0)"),
        {{QStringLiteral("id"), p.value(QStringLiteral("id"))}, {QStringLiteral("dzis"), dzis}});
    c.execute(QStringLiteral("DELETE FROM UPRAWNIENIA WHERE IDOSOBY = :id"), p);
    c.execute(QStringLiteral("DELETE FROM LEGITYMACJE WHERE IDOSOBY = :id"), p);
    reparanci.deleteRecord();
    t.commit();
}

ListyUprawnien ListyUprawnienDoKas(qint64 osoba, qint64 producent) {
    ListyUprawnien l;
    // Returns one row for each register type of the manufacturer, with a flag showing whether the
    // technician already holds a right to it.
    const auto wiersze = PolaczenieGlowne().rows(
        QStringLiteral(
            "SELECT ID, Nazwa, EXISTS (SELECT 1 FROM Uprawnienia WHERE IDOsoby = :o AND IDKasy = "
            "kasy_typ.ID) FROM kasy_typ WHERE ProducentID = :p"),
        {{QStringLiteral("o"), osoba}, {QStringLiteral("p"), producent}});
    for (const auto& w : wiersze) {
        // The ID is padded left-aligned to width 5 before the name, so id 42 gives "42   "
        // followed by the name.
        ModelKasy m{w[0].toLongLong(),
                    QStringLiteral("%1").arg(w[0].toLongLong(), -5) + w[1].toString()};
        (w[2].toInt() ? l.z : l.bez) << m;
    }
    return l;
}

void ZapiszUprawnienia(qint64 osoba, qint64 legitymacja, const QList<qint64>& bez,
                       const QList<qint64>& z) {
    db::Connection& c = PolaczenieGlowne();
    db::Transakcja t(c);
    // Rights listed in bez are deleted. For z, a right is inserted only when no right for the same
    // type and technician exists, so repeated IDs or existing rights add no duplicate. The card ID
    // is stored only on newly inserted rows.
    for (qint64 id : bez)
        c.execute(QStringLiteral("DELETE from Uprawnienia where IDKasy = :k AND IDOsoby = :o"),
                  db::Params{{QStringLiteral("k"), id}, {QStringLiteral("o"), osoba}});
    for (qint64 id : z)
        c.execute(
            QStringLiteral(
                "INSERT INTO Uprawnienia (IDOsoby, IDKasy, IDLegitymacji) SELECT :o, :k, :l "
                "WHERE NOT EXISTS (SELECT 1 FROM Uprawnienia WHERE IDKasy = :k AND IDOsoby = :o)"),
            {{QStringLiteral("k"), id},
             {QStringLiteral("o"), osoba},
             {QStringLiteral("l"), legitymacja}});
    t.commit();
}

}  // namespace rpr
