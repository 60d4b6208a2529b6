/*
 * Rules behind the dictionary windows. A tax office or a VAT rate is deleted from the dataset
 * passed in, but only after checking that no firm, item or order line refers to it. A typed NIP
 * prefix is validated against the NIP table. Each function reports its outcome to the caller as a
 * bool or a WynikPrefiksu, and shows its own error boxes and questions.
 */
#include "registries/RegulySlownikow.h"

#include "core/Funkcje.h"
#include "core/FunkcjeBazy.h"
#include "core/UiServices.h"
#include "core/db/Connection.h"

namespace rpr {

bool UsunBiezacyUrzad(db::DataSet& us) {
    if (!us.active() || us.isEmpty()) return false;
    Klepsydra k;
    const qint64 id = us.fieldByName(QStringLiteral("Id")).asInteger();
    // Any firm in TFirmy that refers to this office blocks the deletion before the user is asked
    // anything.
    if (CzyIstniejeInt(QStringLiteral("TFirmy"), QStringLiteral("UrzadSkarbowyID"), id)) {
        KomunikatBledu(
            QStringLiteral("Istnieje firma przypisana do tego urzędu skarbowego.\r\nUsuń firmę "
                           "szukając po nr NIP a będziesz mógł usunąć\r\nUrząd Skarbowy"),
            QStringLiteral("Błąd"));
        return false;
    }
    if (PytanieTakNieAnuluj(
            QStringLiteral("Bieżący urząd skarbowy zostanie usunięty listy!!!\r\nUsunięcie jest "
                           "nieodwracalne!!!\r\nCzy na pewno chcesz to zrobić?"),
            QStringLiteral("Usunięcie")) != mrYes)
        return false;
    db::Connection& c = *us.connection();
    db::Transakcja t(c);
    // The office's prefixes are removed first, then the office row, and the transaction is
    // committed only after both have run.
    c.execute(QStringLiteral("DELETE FROM NIP WHERE USID = :id"),
              db::Params{{QStringLiteral("id"), id}});
    us.deleteRecord();
    t.commit();
    return true;
}

QString OczyszczonyPrefiks(const QString& tekst) {
    return tekst.trimmed();
}

WynikPrefiksu SprawdzPrefiks(const QString& tekst, const QString& zapamietany) {
    const QString prefiks = OczyszczonyPrefiks(tekst);
    // Length is counted after trimming, so "  ab " has 2 characters and gives ZaKrotki.
    if (prefiks.size() < 3) return WynikPrefiksu::ZaKrotki;
    // When the prefix equals the remembered one, the query is skipped, so saving a record without
    // changing its prefix does not find the record itself.
    if (prefiks != zapamietany &&
        PolaczenieGlowne()
            .scalar(
                QStringLiteral("select CBOOL(count(*)) as jest from NIP where Prefix = :Prefix"),
                {{QStringLiteral("Prefix"), prefiks}})
            .toBool())
        return WynikPrefiksu::Istnieje;
    return WynikPrefiksu::Dobry;
}

bool UsunBiezacaStawkeVat(db::DataSet& vat) {
    if (!vat.active() || vat.isEmpty()) return false;
    // A row still being inserted is not yet stored, so cancelling discards it without any
    // reference checks.
    if (vat.state() == db::DataSetState::Insert) {
        vat.cancel();
        return true;
    }
    const qint64 id = vat.fieldByName(QStringLiteral("IDVat")).asInteger();
    // A reference from either goods or order items is enough to refuse the deletion.
    if (CzyIstniejeInt(QStringLiteral("TTowary"), QStringLiteral("VatID"), id) ||
        CzyIstniejeInt(QStringLiteral("PozDZlec"), QStringLiteral("VATID"), id)) {
        KomunikatBledu(
            QStringLiteral(
                "Nie można usunąć stawki VAT, której używają towary lub pozycje zleceń!"),
            QStringLiteral("Błąd"));
        return false;
    }
    vat.deleteRecord();
    return true;
}

}  // namespace rpr
