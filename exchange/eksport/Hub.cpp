/*
 * Opens the export hub's three page datasets on the data module for one manufacturer and period,
 * and runs the general workbook export for the current manufacturer row. Each open first closes
 * its dataset so the command and parameters can change, and leaves it closed when the page is
 * hidden. The export asks first, writes the file, then records the transfer date.
 */
#include "exchange/eksport/Hub.h"

#include <QDir>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/Bazy_KS.h"
#include "exchange/eksport/EksportOgolny.h"

namespace rpr::eksport {

void OtworzKasySprzedane(TdmBazy_KS& ks, bool pokaz, qint64 prId, double od, double doDnia,
                         const ZdarzeniaKas& z) {
    db::DataSet& ds = *ks.adsKasySprz;
    ds.close();
    if (!pokaz) return;
    QString sql = SqlKasySprz + QStringLiteral(" WHERE ");
    const struct {
        bool zaznaczone;
        const char* kolumna;
        const char* para;
    } warunki[] = {{z.instalacja, "kasy.tKasyDataInstal", "DIn"},
                   {z.sprzedaz, "kasy.DataSprzedazy", "DSp"},
                   {z.fiskalizacja, "kasy.DataFiskalizacji", "DFis"}};
    // Each ticked event adds its own BETWEEN pair (:DIn1/:DIn2, :DSp1/:DSp2 or :DFis1/:DFis2), all
    // bound to the same od and doDnia, and ends with ' OR '.
    for (const auto& w : warunki) {
        if (!w.zaznaczone) continue;
        const QString p = QString::fromLatin1(w.para);
        sql += QStringLiteral("((") + QString::fromLatin1(w.kolumna) +
               QStringLiteral(" BETWEEN :") + p + QStringLiteral("1 AND :") + p +
               QStringLiteral("2) AND (Producent.ID=:PrID)) OR ");
        ds.setParameter(p + QLatin1Char('1'), od);
        ds.setParameter(p + QLatin1Char('2'), doDnia);
    }
    // The closing FALSE absorbs the last OR. With only sale ticked the text ends '... WHERE
    // ((kasy.DataSprzedazy BETWEEN :DSp1 AND :DSp2) AND (Producent.ID=:PrID)) OR FALSE'. With
    // nothing ticked, 'WHERE FALSE' returns no register.
    ds.setCommandText(sql + QStringLiteral("FALSE"));
    ds.setParameter(QStringLiteral("PrID"), prId);
    ds.open();
}

namespace {
void OtworzOkres(TdmBazy_KS& ks, db::DataSet& ds, bool pokaz, qint64 prId, double od,
                 double doDnia) {
    // The manufacturer's cards are reopened before the pokaz check, so they follow prId even while
    // the page stays hidden.
    ks.adsLegitExpZlec->close();
    ks.adsLegitExpZlec->setParameter(QStringLiteral("pID"), prId);
    ks.adsLegitExpZlec->open();
    ds.close();
    if (!pokaz) return;
    ds.setParameter(QStringLiteral("pID"), prId);
    ds.setParameter(QStringLiteral("d1"), od);
    ds.setParameter(QStringLiteral("d2"), doDnia);
    ds.open();
}
}  // namespace

void OtworzZlecenia(TdmBazy_KS& ks, bool pokaz, qint64 prId, double od, double doDnia) {
    OtworzOkres(ks, *ks.adsZlecEksport, pokaz, prId, od, doDnia);
}

void OtworzPrzeglady(TdmBazy_KS& ks, bool pokaz, qint64 prId, double od, double doDnia) {
    OtworzOkres(ks, *ks.adsPrzeglEksport, pokaz, prId, od, doDnia);
}

bool EksportujSkoroszytOgolny(db::Connection& con, db::DataSet& producent, const QString& folder,
                              double od, double doDnia) {
    const QString kod = producent.fieldByName(QStringLiteral("KodProducenta")).asString();
    // The file name is derived before the question, so a code unusable as a name throws without
    // asking.
    const QString nazwa = NazwaSkoroszytu(kod);
    const QString crlf = QStringLiteral("\r\n");
    const QString pytanie =
        QStringLiteral("Zostanie wygenerowany skoroszyt ") + nazwa + QLatin1Char('.') + crlf +
        QStringLiteral("Poprzedni skoroszyt o tej nazwie zostanie skasowany!") + crlf + crlf +
        QStringLiteral(
            "Kasa by znaleść się na liście NOWYCH KAS musi mieć wpisaną datę sprzedaży!") +
        crlf + crlf +
        QStringLiteral(
            "Aby INTERWENCJA SERWISOWA trafiła do raportu musi posiadać DATĘ ZAMKNIĘCIA i "
            "przydzielonego REPARANTA.") +
        crlf +
        QStringLiteral(
            "Reparant powinien posiadać (mieć przypisaną) LEGITYMACJĘ danego serwisu głównego") +
        crlf + crlf +
        QStringLiteral(
            "Przegląd by zostać zapisany w raporcie musi być oznaczony jako PRZEGLĄD TECHNICZNY w "
            "Historii przeglądów") +
        crlf + crlf + crlf + QStringLiteral("Jesteś gotów by wykonać ekport danych?");
    const QString tytul = QStringLiteral("Export do xls");
    if (PytanieTakNieAnuluj(pytanie, tytul) != mrYes) return false;
    {
        // The file is written before the transfer date is set, so a failed write throws past the
        // edit and post. A row already in edit or insert state is not put into edit again.
        Klepsydra k;
        const qint64 id = producent.fieldByName(QStringLiteral("ID")).asInteger();
        ZapiszSkoroszyt(SkoroszytOgolny(con, id, od, doDnia), folder, kod);
        if (producent.state() == db::DataSetState::Browse) producent.edit();
        producent.fieldByName(QStringLiteral("DataOstatniegoTransferu"))
            .setValue(db::DoSerialu(ui().now().date()));
        producent.post();
    }
    Informacja(QStringLiteral("Skoroszyt eksportu wygenerowany prawidłowo!"), tytul);
    return true;
}

}  // namespace rpr::eksport
