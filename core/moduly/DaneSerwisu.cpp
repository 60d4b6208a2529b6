/*
 * Keeps the service company's row and the users' passwords consistent with the database. It covers
 * the cipher rules of the Datecs fields, saving the company row, filling regions from the postal
 * code, proposing a tax office from the NIP, and storing and checking passwords. Both lookups go
 * through Zapytaj on the module's shared work dataset, which is closed before and after each use.
 * Checking a password may call the store routine to rewrite older or empty passwords as hashes.
 */
#include "core/moduly/DaneSerwisu.h"

#include "core/Funkcje.h"
#include "core/Globalne.h"
#include "core/Hasla.h"
#include "core/PostalCodes.h"
#include "core/Szyfr.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"

namespace rpr {

using db::DataSet;
using db::Field;

namespace {

bool Puste(const Field& f) {
    return f.isNull() || f.asString().isEmpty();
}

// Unlike Puste, a stored 0 also counts as no key, so a region or office id of 0 gets filled like a
// null one.
bool BezKlucza(const Field& f) {
    return f.isNull() || f.asString().isEmpty() || f.asLargeInt() == 0;
}

// Runs a one-parameter query on the work dataset and hands its first row to `wiersz`; the work
// dataset is closed again, also after an error.
template <typename F>
void Zapytaj(TModul_bazy& modul, const QString& sql, const QVariant& wartosc, F&& wiersz) {
    DataSet& rob = *modul.ADSRoboczy;
    // Closes the work dataset on every way out, also when open() or the row callback throws. It is
    // declared before the hourglass, so it runs after the hourglass is gone.
    struct Zamknij {
        DataSet& ds;
        ~Zamknij() { ds.close(); }
    } zamknij{rob};
    Klepsydra k;
    // Closing first lets the new SQL and parameter take effect on the next open.
    rob.close();
    rob.setCommandText(sql);
    rob.setParameter(QStringLiteral("wartosc"), wartosc);
    rob.open();
    // When no row matches, the callback is never called and nothing changes. Only the first row is
    // ever seen.
    if (!rob.isEmpty()) {
        rob.first();
        wiersz(rob);
    }
}

}  // namespace

void UstawRegulySerwisu(TModul_bazy& modul) {
    DataSet& serwis = *modul.ADSSerwis;
    for (const char* nazwa : {"APIHashDatecs", "APIPassDatecs"}) {
        // The handlers are attached as each of the two fields is created, so the field's text is
        // the plain value while the column holds cipher text.
        serwis.onFieldCreated(QString::fromLatin1(nazwa), [](Field& f) {
            f.onGetText = [](Field& pole, QString& tekst, bool) {
                tekst = pole.isNull() ? QString() : Odszyfruj(pole.rawValue().toString());
            };
            f.onSetText = [](Field& pole, const QString& tekst) {
                // The length is checked on the plain text; the throw comes before setValue, so the
                // field keeps its old value.
                if (tekst.size() > kMaksDlugoscTajnegoPola)
                    throw Wyjatek(QStringLiteral("Tekst może mieć najwyżej %1 znaków.")
                                      .arg(kMaksDlugoscTajnegoPola));
                // Empty text is stored as null, not as the cipher of an empty string.
                pole.setValue(tekst.isEmpty() ? QVariant() : QVariant(Zaszyfruj(tekst)));
            };
        });
    }
}

void ZapiszSerwis(DataSet& serwis) {
    // Posting first makes NipSerwisu take the value just stored.
    if (serwis.editing()) serwis.post();
    if (serwis.active() && !serwis.isEmpty())
        NipSerwisu = serwis.fieldByName(QStringLiteral("Nip")).asString();
}

void UzupelnijAdresZKodu(TModul_bazy& modul, DataSet& serwis) {
    Field& miasto = serwis.fieldByName(QStringLiteral("Miasto"));
    Field& poczta = serwis.fieldByName(QStringLiteral("Poczta"));
    Field& woj = serwis.fieldByName(QStringLiteral("WojewodztwoID"));
    Field& pow = serwis.fieldByName(QStringLiteral("PowiatID"));
    Field& gmina = serwis.fieldByName(QStringLiteral("GminaID"));
    // The post office is not part of this test, so a missing post office alone triggers no lookup.
    if (!Puste(miasto) && !BezKlucza(woj) && !BezKlucza(pow) && !BezKlucza(gmina)) return;
    const QString kod = serwis.fieldByName(QStringLiteral("KodPocztowy")).asString();
    Klepsydra k;
    const PostalPlace p = findPostalCode(modul.ADOConReparant, kod);
    // When the code is not found, nothing is written and the row is not put into edit.
    if (!p.found) return;
    if (!serwis.editing()) serwis.edit();
    // Only empty fields are written. The found town fills both town and post office, so a typed
    // town is kept.
    if (Puste(miasto)) miasto.setValue(p.town);
    if (Puste(poczta)) poczta.setValue(p.town);
    if (BezKlucza(woj)) woj.setValue(p.voivodeshipId);
    if (BezKlucza(pow)) pow.setValue(p.districtId);
    if (BezKlucza(gmina)) gmina.setValue(p.communeId);
}

void ZaproponujUrzadZNip(TModul_bazy& modul, DataSet& serwis) {
    Field& urzad = serwis.fieldByName(QStringLiteral("UrzadSkarbowyID"));
    const QString nip = serwis.fieldByName(QStringLiteral("Nip")).asString();
    // An office already chosen is never replaced. For NIP "1234567890" the prefix looked up is
    // "123"; a NIP of "12" is not looked up.
    if (!BezKlucza(urzad) || nip.size() <= 2) return;
    Zapytaj(modul, QStringLiteral("SELECT USID FROM NIP WHERE Prefix = :wartosc"), nip.left(3),
            [&](DataSet& w) {
                if (!serwis.editing()) serwis.edit();
                urzad.setValue(w.fieldValue(QStringLiteral("USID")));
            });
}

void ZapiszHasloUzytkownika(DataSet& uzytkownicy, const QString& haslo) {
    if (!uzytkownicy.editing()) uzytkownicy.edit();
    uzytkownicy.fieldByName(QStringLiteral("Password")).setValue(HashujHaslo(haslo));
    uzytkownicy.post();
}

bool SprawdzHasloUzytkownika(DataSet& uzytkownicy, const QString& haslo) {
    const QString zapisane = uzytkownicy.fieldByName(QStringLiteral("Password")).rawValue().toString();
    // A match against the stored hash returns without writing.
    if (SprawdzHaslo(haslo, zapisane)) return true;
    // No password stored (a user added without one) is the empty password.
    const bool bezHasla = zapisane.isEmpty() && haslo.isEmpty();
    // Past the hash check, only two cases pass: stored and typed are both empty, or the typed text
    // matches the stored cipher text.
    if (!bezHasla && !SprawdzHasloSzyfrem(haslo, zapisane)) return false;
    // Either case rewrites the row with the hash of the typed password, so the next login passes
    // through the hash check.
    ZapiszHasloUzytkownika(uzytkownicy, haslo);
    return true;
}

}  // namespace rpr
