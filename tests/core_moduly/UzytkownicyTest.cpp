/*
 * Tests for the users data set of the database module. They cover the flags a new user starts
 * with, and the rule that saving with the insert right also saves the edit right. They check that
 * the login is shown plain but stored enciphered, and that the password is never shown but is
 * stored as a hash. They check the guard that keeps at least one administrator, the copying of the
 * logged user's flags into PrawaUzytkownika, and the refusal of an empty login. Each test edits
 * through the module's ADSUsers set and reads what was really written with separate inne()
 * queries.
 */
#include <gtest/gtest.h>

#include "BazaModulu.h"
#include "OknoTestowe.h"
#include "core/Hasla.h"
#include "core/Szyfr.h"
#include "core/Uprawnienia.h"

using namespace rpr;
using rpr::test::ModulBazyTest;

namespace {

// Every test gets its own module and an already opened users set, so the tests start from the same
// fixture rows: ID 1 is the only administrator and ID 2 is "Ala".
class UzytkownicyTest : public ModulBazyTest {
protected:
    void SetUp() override {
        modul = utworzModul();
        // The set is opened here because every test calls locate or append right away.
        modul->ADSUsers->open();
    }
    db::DataSet& users() { return *modul->ADSUsers; }
    // Field names are ASCII literals, so fromLatin1 is enough to build them.
    db::Field& pole(const char* nazwa) { return users().fieldByName(QString::fromLatin1(nazwa)); }
    // Owns the module, so each module dies with its test.
    std::unique_ptr<TModul_bazy> modul;
};

// The defaults are checked on the pending new record before any post, and cancel then discards it
// so no row is left behind.
TEST_F(UzytkownicyTest, NowyUzytkownikMaWszystkieFlagiWylaczone) {
    users().append();
    for (const char* f :
         {"Admin", "CanInsert", "CanEdit", "CanDelete", "CanPrint", "CanEditPrn", "CanSQL"}) {
        EXPECT_FALSE(pole(f).isNull()) << f;
        EXPECT_FALSE(pole(f).asBoolean()) << f;
    }
    users().cancel();
}

TEST_F(UzytkownicyTest, PrawoDodawaniaDajePrawoZmian) {
    // Each case holds the CanInsert value, the CanEdit value and the expected saved CanEdit. For
    // example {true, false, true} means that insert on with edit off is saved with CanEdit = 1.
    struct Przypadek {
        bool dodawanie, zmiany, zapisaneZmiany;
    };
    for (const Przypadek& p : {Przypadek{true, false, true}, Przypadek{false, false, false},
                               Przypadek{false, true, true}}) {
        users().append();
        pole("Login").setText(QStringLiteral("Test"));
        pole("CanInsert").setAsBoolean(p.dodawanie);
        pole("CanEdit").setAsBoolean(p.zmiany);
        users().post();
        // The ID is read after post, so the following query finds the stored row.
        const QVariant id = pole("ID").value();
        // The separate query proves the stored column follows the rule, and the next check shows
        // the set's buffer agrees with it.
        EXPECT_EQ(inne()
                      .scalar(QStringLiteral("SELECT CanEdit FROM users WHERE ID = :id"),
                              db::Params{{QStringLiteral("id"), id}})
                      .toInt(),
                  p.zapisaneZmiany ? 1 : 0);
        EXPECT_EQ(pole("CanEdit").asBoolean(), p.zapisaneZmiany);
    }
}

// Record 2 reads "Ala" through both text and displayText. After a name with Polish letters is
// saved, the column holds something else, and Odszyfruj of that column gives the name back.
TEST_F(UzytkownicyTest, LoginWidacOdszyfrowanyZapisanyZaszyfrowany) {
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(pole("Login").text(), QStringLiteral("Ala"));
    EXPECT_EQ(pole("Login").displayText(), QStringLiteral("Ala"));
    users().edit();
    pole("Login").setText(QStringLiteral("Żaneta"));
    users().post();
    const QString zapisany =
        inne().scalar(QStringLiteral("SELECT Login FROM users WHERE ID = 2")).toString();
    EXPECT_NE(zapisany, QStringLiteral("Żaneta"));
    EXPECT_EQ(Odszyfruj(zapisany), QStringLiteral("Żaneta"));
    EXPECT_EQ(pole("Login").text(), QStringLiteral("Żaneta"));

    users().append();  // an empty login shows nothing
    EXPECT_TRUE(pole("Login").text().isEmpty());
    users().cancel();
}

TEST_F(UzytkownicyTest, HasloNigdyNieJestPokazywaneAWpisaneZapisujeSkrot) {
    // The password is empty on screen both before and after saving. Only SprawdzHaslo against the
    // stored value tells the typed text from any other.
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 1));
    EXPECT_TRUE(pole("Password").text().isEmpty());
    EXPECT_TRUE(pole("Password").displayText().isEmpty());
    users().edit();
    pole("Password").setText(QStringLiteral("tajne hasło"));
    users().post();
    const QString zapisane =
        inne().scalar(QStringLiteral("SELECT Password FROM users WHERE ID = 1")).toString();
    EXPECT_FALSE(zapisane.contains(QStringLiteral("tajne")));
    EXPECT_TRUE(SprawdzHaslo(QStringLiteral("tajne hasło"), zapisane));
    EXPECT_FALSE(SprawdzHaslo(QStringLiteral("inne"), zapisane));
    EXPECT_TRUE(pole("Password").text().isEmpty());
}

TEST_F(UzytkownicyTest, OstatniegoAdministratoraNieMoznaUsunac) {
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 1));  // "Nikt", the only administrator
    try {
        users().deleteRecord();
        ADD_FAILURE() << "deleted";
    } catch (const Wyjatek& e) {
        EXPECT_TRUE(
            e.tekst().startsWith(QStringLiteral("Nie można usunąć ostatniego administratora")));
    }
    // Two rows remain, so the refused delete removed nothing.
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 2);

    // With a second administrator either one may go, and an ordinary user always may.
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 2));
    // Promoting ID 2 makes two administrators, so ID 1 may go. After that ID 2 is the last
    // administrator again and its delete throws.
    users().edit();
    pole("Admin").setAsBoolean(true);
    users().post();
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 1));
    users().deleteRecord();
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 1);
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 2));
    EXPECT_THROW(users().deleteRecord(), Wyjatek);
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM users WHERE Admin <> 0")).toInt(),
              1);
}

TEST_F(UzytkownicyTest, OstatniemuAdministratorowiNieMoznaOdebracPrawa) {
    // group_concat joins the administrator IDs with commas, so "1" means ID 1 alone and "2" means
    // ID 2 alone.
    const auto administratorzy = [&] {
        return inne().scalar(QStringLiteral("SELECT group_concat(ID) FROM users WHERE Admin <> 0")).toString();
    };
    ASSERT_EQ(administratorzy(), QStringLiteral("1"));
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 1));
    users().edit();
    pole("Admin").setAsBoolean(false);
    try {
        users().post();
        ADD_FAILURE() << "demoted";
    } catch (const Wyjatek& e) {
        EXPECT_TRUE(e.tekst().startsWith(QStringLiteral("Nie można odebrać uprawnień ostatniemu administratorowi")));
    }
    // The refused post leaves the record in edit, so cancel drops the demotion before the next
    // edit starts from the stored values.
    users().cancel();
    EXPECT_EQ(administratorzy(), QStringLiteral("1"));

    // Other changes of the last administrator are saved; with a second one either may go.
    users().edit();
    // A change that keeps Admin set is saved even for the last administrator.
    pole("CanPrint").setAsBoolean(false);
    users().post();
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 2));
    users().edit();
    pole("Admin").setAsBoolean(true);
    users().post();
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 1));
    users().edit();
    pole("Admin").setAsBoolean(false);
    users().post();
    EXPECT_EQ(administratorzy(), QStringLiteral("2"));
}

// The table holds the two fixture rows plus "Ola", which is three rows. With no administrator
// left, deleting ordinary ID 2 is allowed and leaves two.
TEST_F(UzytkownicyTest, BezAdministratoraZwyklyUzytkownikMozeOdejsc) {
    users().append();
    pole("Login").setText(QStringLiteral("Ola"));
    users().post();
    // A table without an administrator (written so by an older program).
    inne().execute(QStringLiteral("UPDATE users SET Admin = 0"));
    users().requery();
    ASSERT_TRUE(users().locate(QStringLiteral("ID"), 2));
    EXPECT_NO_THROW(users().deleteRecord());
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 2);
}

TEST_F(UzytkownicyTest, WczytajUprawnieniaKopiujeFlagiZalogowanego) {
    WczytajUprawnienia();  // adsUser closed: nothing
    EXPECT_FALSE(PrawaUzytkownika.CanInsert);
    // The "user" parameter picks the row that adsUser loads. Since the set is already open the
    // second time, requery has to follow the new parameter.
    modul->adsUser->setParameter(QStringLiteral("user"), 2);
    modul->adsUser->open();
    WczytajUprawnienia();
    EXPECT_FALSE(PrawaUzytkownika.Admin);
    EXPECT_TRUE(PrawaUzytkownika.CanInsert);
    EXPECT_TRUE(PrawaUzytkownika.CanEdit);
    EXPECT_FALSE(PrawaUzytkownika.CanDelete);
    EXPECT_TRUE(PrawaUzytkownika.CanPrint);
    EXPECT_FALSE(PrawaUzytkownika.CanEditPrn);
    EXPECT_TRUE(PrawaUzytkownika.CanSQL);
    modul->adsUser->setParameter(QStringLiteral("user"), 1);
    modul->adsUser->requery();
    WczytajUprawnienia();
    EXPECT_TRUE(PrawaUzytkownika.Admin);
}

// A user without a login (none typed, or blanks) is refused with a message, stays as typed and
// the preferences put the focus back on the login.
TEST_F(UzytkownicyTest, PustyLoginOdrzucony) {
    // Records the focus that the preferences window is asked to set.
    test::OknoTestowe preferencje(OknoListy::FormPreferencje);
    const int uzytkownikow = inne().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt();
    users().append();
    pole("CanPrint").setAsBoolean(true);
    // nullptr leaves Login untouched, as if nothing was typed. The other two cases set an empty
    // text and blanks.
    for (const char* login : {static_cast<const char*>(nullptr), "", "  "}) {
        SCOPED_TRACE(login ? login : "none");
        if (login) pole("Login").setText(QString::fromLatin1(login));
        // Messages and focus are cleared for each case, so every pass checks only its own output.
        ui.wyczysc();
        preferencje.fokus.clear();
        // After the refusal the record is still being inserted with CanPrint kept, and no row was
        // added, so the user can fix the login in place.
        EXPECT_THROW(users().post(), Przerwanie);
        EXPECT_EQ(ui.teksty(), QStringList{QStringLiteral("Login użytkownika nie może być pusty.")});
        EXPECT_EQ(preferencje.fokus, QStringLiteral("DBEd1"));
        EXPECT_EQ(users().state(), db::DataSetState::Insert);
        EXPECT_TRUE(pole("CanPrint").asBoolean());
        EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), uzytkownikow);
    }
    // The same pending record now posts and adds exactly one row.
    pole("Login").setText(QStringLiteral("Ola"));
    users().post();
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), uzytkownikow + 1);
}

TEST_F(UzytkownicyTest, PoleAdminMaEtykieteAdministrator) {
    EXPECT_EQ(pole("Admin").label(), QStringLiteral("Administrator"));
}

}  // namespace
