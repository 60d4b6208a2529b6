#pragma once

#include <QString>
#include <QVariant>

namespace rpr {

namespace db {
class DataSet;
}
class TModul_bazy;

// Rules of the service company's row (ADSSerwis): the Datecs key and password kept through the
// string cipher and never shown.
void UstawRegulySerwisu(TModul_bazy& modul);

// Saves the company row as the office edits it (page or dialog): posts pending changes, then
// NipSerwisu follows the stored row. A failed post throws and leaves NipSerwisu as it was.
void ZapiszSerwis(db::DataSet& serwis);

// Longest Datecs key or password whose cipher text fits its TEXT(60) column.
constexpr int kMaksDlugoscTajnegoPola = 39;

// Fills the empty ones among town, post office, voivodeship, district and commune from the
// postal code table, when the town is empty or one of the three regions is not chosen. The code
// is bound, never spliced into the SQL. Uses the module's work dataset.
void UzupelnijAdresZKodu(TModul_bazy& modul, db::DataSet& serwis);

// When no tax office is chosen and the NIP has more than two characters, chooses the office whose
// NIP prefix is the NIP's first three characters (if any).
void ZaproponujUrzadZNip(TModul_bazy& modul, db::DataSet& serwis);

// Stores a new password of the current user row in its hashed form (the empty one too) and posts.
void ZapiszHasloUzytkownika(db::DataSet& uzytkownicy, const QString& haslo);

// Whether `haslo` is the password of the current user row. A password still kept in the string
// cipher's form (older data) is accepted when it matches, and a row without a password (null or
// empty) takes the empty one; either is then replaced by its salted hash and posted, so the cipher
// text never serves a second login.
bool SprawdzHasloUzytkownika(db::DataSet& uzytkownicy, const QString& haslo);

}  // namespace rpr
