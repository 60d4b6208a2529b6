/*
 * Handles registers' installation places: opening days as bit sums, place codes, a place's address
 * and the service-book note of a move. A move runs in order: PrzygotujZmianeMiejsca makes the
 * register and its taxpayer current, the register is then set to its new place in edit state, and
 * ZapiszZmianeMiejsca posts it with its history row in one transaction. KasaBezFiltra lifts the
 * register list's filter for the length of a lookup.
 */
#include "core/moduly/MiejscaInstalacji.h"

#include "core/FunkcjeBazy.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/DzienSerial.h"
#include "core/db/FormatyWyswietlania.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr {

DniTygodnia DniZSumy(int suma) {
    DniTygodnia dni{};
    // Trace for 62: dividing by 128 and by 64 gives 0. Then 32, 16, 8, 4 and 2 each divide once
    // and are subtracted, ticking Friday down to Monday and ending at 0.
    for (int k = 6; k >= 0; --k) {
        const int wartosc = 2 << k;
        if (suma / wartosc == 1) {
            dni[static_cast<size_t>(k)] = true;
            suma -= wartosc;
        }
    }
    return dni;
}

SumaDni PoliczDni(DniTygodnia& dni) {
    SumaDni wynik;
    for (size_t k = 0; k < dni.size(); ++k) {
        if (!dni[k]) continue;
        // Day k adds 2 << k, so Monday and Wednesday give 2 + 8 = 10 with ile 2.
        wynik.suma += 2 << k;
        ++wynik.ile;
    }
    // An empty tick set is never returned: Monday is ticked in the caller's array too.
    if (wynik.ile == 0) {
        dni[0] = true;
        wynik = {2, 1, true};
    }
    return wynik;
}

bool KodMiejscaZajety(db::Connection& conn, const QVariant& firmaId, const QString& kod) {
    return conn.scalar(QStringLiteral("SELECT CBOOL(count(*)) as jest from TMInstal "
                                      "WHERE ((FirmaID = :firma) AND (KodMInst = :kod))"),
                       {{QStringLiteral("firma"), firmaId}, {QStringLiteral("kod"), kod}})
               .toLongLong() != 0;
}

QString AdresMIzKasyID(db::DataSet& rob, const QVariant& idKasy) {
    rob.close();
    rob.setCommandText(QStringLiteral("SELECT kasy.MInstalacjiID, tMInstal.* FROM (kasy LEFT JOIN "
                                      "tMInstal ON kasy.MInstalacjiID=tMInstal.ID) WHERE kasy.id=:id"));
    rob.setParameter(QStringLiteral("id"), idKasy);
    rob.open();
    // With no register row the result is blank lines. A register without a place still yields a
    // row through the left join, with empty place fields.
    const QString adres = rob.isEmpty()
                              ? QStringLiteral("\r\n \r\n ")
                              : reguly::AdresZeZbioru(rob, QStringLiteral("Nazwa"), QStringLiteral("Poczta"),
                                                      QStringLiteral("tMInstalPocztaZaKodem"));
    rob.close();
    return adres;
}

QString NotaZmianyMiejsca(const QDate& data, const QString& adres) {
    QString jednaLinia = adres;
    // Windows line ends are replaced before single line feeds; in the other order a carriage
    // return would be left before each comma.
    jednaLinia.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    jednaLinia.replace(QLatin1Char('\n'), QStringLiteral(", "));
    return QStringLiteral("Zmiana miejsca użytkowania. Od daty ") +
           data.toString(db::FormatDatyWyswietlanej()) + QStringLiteral(". Nowy adres: ") +
           jednaLinia + QLatin1Char('.');
}

KasaBezFiltra::KasaBezFiltra(db::DataSet& kasy, const QVariant& id)
    : kasy_(kasy), filtr_(kasy.filtered()) {
    if (!kasy_.active()) kasy_.open();
    kasy_.setFiltered(false);
    if (!id.isValid() || id.toLongLong() == 0) return;
    // The current row is checked first, so the common case needs no locate. An invalid or zero id
    // leaves znaleziona false.
    znaleziona_ = (!kasy_.isEmpty() &&
                   kasy_.fieldByName(QStringLiteral("Id")).asLargeInt() == id.toLongLong()) ||
                  kasy_.locate(QStringLiteral("Id"), id);
}

KasaBezFiltra::~KasaBezFiltra() {
    // Restoring the filter may throw on a pending edit; the exception is swallowed because a
    // destructor must not throw.
    try {
        if (kasy_.active()) kasy_.setFiltered(filtr_);
    } catch (...) {
        // a pending edit that cannot be posted keeps the filter lifted
    }
}

QString PrzygotujZmianeMiejsca(TModul_bazy& m, const QVariant& idKasy) {
    if (!idKasy.isValid() || idKasy.toLongLong() == 0) return QStringLiteral("Nie znaleziono kasy");
    db::DataSet& kasy = *m.ADSKasy;
    if (!kasy.active()) kasy.open();
    if (kasy.isEmpty() || kasy.fieldByName(QStringLiteral("Id")).asLargeInt() != idKasy.toLongLong())
        if (!kasy.locate(QStringLiteral("Id"), idKasy)) return QStringLiteral("Nie znaleziono kasy");
    const db::Field& podatnik = kasy.fieldByName(QStringLiteral("PodatnikID"));
    if (podatnik.isNull() || podatnik.asLargeInt() == 0)
        return QStringLiteral("Kasa nie posiada podatnika");
    db::DataSet& firmy = *m.ADSFirmyAll;
    if (!firmy.active()) firmy.open();
    if (!firmy.locate(QStringLiteral("Id"), podatnik.value()))
        return QStringLiteral("Nie znaleziono firmy");
    return {};
}

void ZapiszZmianeMiejsca(TModul_bazy& m, const ZmianaMiejsca& z, bool zHistoria) {
    db::DataSet& kasy = *m.ADSKasy;
    // The id and the new place are read before the transaction, because the rollback re-reads the
    // dataset and the edited value would be lost.
    const QVariant idKasy = kasy.fieldByName(QStringLiteral("Id")).value();
    const QVariant nowe = kasy.fieldByName(QStringLiteral("MInstalacjiID")).value();
    db::Connection& conn = m.ADOConReparant;
    conn.beginTrans();
    try {
        // Posting inside the transaction lets a rollback undo the new place together with the
        // history row.
        if (kasy.editing()) kasy.post();
        if (zHistoria) {
            conn.execute(
                QStringLiteral("INSERT INTO tHistMI (tHistMIKasaID, tHistMIIDPoprzMI, tHistMIIDNastMI, "
                               "tHistMIDataZmiany, tHistMIPrzyczyna, tHistUwagi, tHistMIDoKS, "
                               "tHistMINotaKS) VALUES (:kasa, :poprz, :nast, :DataPoprz, :przyczyna, "
                               ":uwagi, :doKS, :nota)"),
                {{QStringLiteral("kasa"), idKasy},
                 {QStringLiteral("poprz"), z.poprzednie},
                 {QStringLiteral("nast"), nowe},
                 {QStringLiteral("DataPoprz"), db::DoSerialu(z.data)},
                 {QStringLiteral("przyczyna"), z.przyczyna},
                 {QStringLiteral("uwagi"), z.uwagi},
                 {QStringLiteral("doKS"), z.doKsiazki ? 1 : 0},
                 {QStringLiteral("nota"), z.nota}});
        }
        conn.commitTrans();
    } catch (...) {
        conn.rollbackTrans();
        // The rollback re-read the registers: give the register its chosen place back.
        if (kasy.locate(QStringLiteral("Id"), idKasy)) {
            kasy.edit();
            kasy.fieldByName(QStringLiteral("MInstalacjiID")).setValue(nowe);
        }
        throw;
    }
    // The refresh runs only after a commit; on failure the exception has already been rethrown.
    if (zHistoria) m.ZrobRequery(QStringLiteral("tHistMI"), QString());
    OdswiezDataSet(kasy);
}

}  // namespace rpr
