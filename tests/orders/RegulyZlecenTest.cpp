/*
 * Tests the order rules in three layers. The first layer is the free functions that turn the
 * list's check boxes into status parameters, colour a row and decide the warranty flag. The second
 * is RegulyZlecen's edit cycle on the fixture's database: NoweLubEdycja puts the current order
 * into edit, then either Zatwierdz saves it or Porzuc drops it. The tests judge each outcome by
 * rows in zlec_kasy and by the number counter, both read through a second connection. The third
 * layer covers other workstations holding the numbering or the whole database, deletion of an
 * order with its child rows, and the restore StatusyKas performs when it leaves scope.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "BazaZlecen.h"
#include "core/UiServices.h"
#include "core/db/DzienSerial.h"
#include "core/moduly/TDMUtils.h"
#include "orders/RegulyZlecen.h"

using namespace rpr;
using rpr::db::DataSet;
using rpr::test::U;

namespace {

class RegulyZlecenTest : public test::BazaZlecen {
protected:
    // Opens the order, delivered-items and symptom sets with Status 0 and Status2 1 before the
    // rules object is built over the module and its utils.
    RegulyZlecenTest() {
        modul->ADSZlecKas->setParameter(QStringLiteral("Status"), 0);
        modul->ADSZlecKas->setParameter(QStringLiteral("Status2"), 1);
        modul->OtworzBazy({modul->ADSZlecKas, modul->ADSCoDostarczono, modul->ADSObjawy});
        reguly = std::make_unique<RegulyZlecen>(*modul, utils);
    }
    // The order set that every RegulyZlecen call works on; its current row is the order under
    // test.
    DataSet& z() { return *modul->ADSZlecKas; }
    db::Field& pole(const char* n) { return z().fieldByName(QString::fromLatin1(n)); }
    // Reads through inne(), so tests see what reached the database rather than the set's cached
    // row; zlecen() counts saved orders this way.
    QVariant wynik(const QString& sql) { return inne().scalar(sql); }
    int zlecen() { return wynik(QStringLiteral("SELECT COUNT(*) FROM zlec_kasy")).toInt(); }

    std::unique_ptr<RegulyZlecen> reguly;
};

}  // namespace

// Each row gives the register mode, the two boxes as ticked and the expected Status, Status2 and
// "niezakończone" box afterwards. In register mode, both ticked gives 1,0. Only "zakończone" gives
// 1,1 and unticks "niezakończone". Every other register-mode case gives 0,0 with "niezakończone"
// forced on. Device mode uses 2 and 3 the same way: both gives 2,3, finished only gives 3,3,
// otherwise 2,2.
TEST(ParametryStatusowTest, TrybIPolaDajaStatusy) {
    const struct {
        bool kasy, niezak, zak;
        int status, status2;
        bool niezakPo;
    } przypadki[] = {
        {true, true, true, 1, 0, true},   {true, false, true, 1, 1, false},
        {true, true, false, 0, 0, true},  {true, false, false, 0, 0, true},
        {false, true, true, 2, 3, true},  {false, false, true, 3, 3, false},
        {false, true, false, 2, 2, true}, {false, false, false, 2, 2, true},
    };
    for (const auto& p : przypadki) {
        // Streaming the three flags after each failure names the failing row, since the loop has
        // no SCOPED_TRACE.
        const StatusyListy s = ParametryStatusow(p.kasy, p.niezak, p.zak);
        EXPECT_EQ(s.Status, p.status) << p.kasy << p.niezak << p.zak;
        EXPECT_EQ(s.Status2, p.status2) << p.kasy << p.niezak << p.zak;
        EXPECT_EQ(s.niezakonczone, p.niezakPo) << p.kasy << p.niezak << p.zak;
    }
}

// Open orders ticked only as "niezakończone" darken with age: 5 days plain, 10 purple, 20 red.
// With "zakończone" also ticked an open order gets no age colour, only the highlight flag when
// selected. A finished one (status 1 or 3) is grey on light grey even when selected. With only
// "zakończone" ticked everything is plain.
TEST(KolorZleceniaTest, ZalegleIZakonczone) {
    // Every reception date is this day minus dniTemu, so the age the colour depends on is exactly
    // dniTemu days.
    const QDate dzis(2026, 3, 16);
    // A default QColor is invalid, so brak means the row keeps its usual colour.
    const QColor brak, fiolet(0x80, 0, 0x80), czerwony(0xFF, 0, 0), szary(0x65, 0x65, 0x65),
        tlo(0xF2, 0xF2, 0xF2);
    const struct {
        int status, dniTemu;
        bool niezak, zak, zaznaczona;
        QColor tekst, tloWyn;
        bool wyroznienie;
    } przypadki[] = {
        {0, 5, true, false, false, brak, brak, false},
        {0, 10, true, false, false, fiolet, brak, false},
        {0, 20, true, false, false, czerwony, brak, false},
        {0, 20, true, true, false, brak, brak, false},  // "zakończone" ticked: no overdue colours
        {0, 10, true, true, true, brak, brak, true},
        {1, 20, true, true, false, szary, tlo, false},
        {1, 20, true, true, true, szary, tlo, false},  // also when selected
        {3, 2, true, true, true, szary, tlo, false},
        {1, 20, false, true, false, brak, brak, false},  // only "zakończone": plain
    };
    for (const auto& p : przypadki) {
        const KoloryWiersza k =
            KolorZlecenia(p.status, dzis.addDays(-p.dniTemu), dzis, p.niezak, p.zak, p.zaznaczona);
        EXPECT_EQ(k.tekst, p.tekst)
            << p.status << " " << p.dniTemu << p.niezak << p.zak << p.zaznaczona;
        EXPECT_EQ(k.tlo, p.tloWyn)
            << p.status << " " << p.dniTemu << p.niezak << p.zak << p.zaznaczona;
        EXPECT_EQ(k.wyroznienie, p.wyroznienie) << p.status << " " << p.dniTemu;
    }
}

// Only a warranty end strictly after reception counts. The same moment, one day earlier and a null
// end all give false.
TEST(GwarancyjneTest, KoniecPoPrzyjeciu) {
    const QDateTime przyjecie(QDate(2026, 3, 16), QTime(0, 0));
    EXPECT_FALSE(Gwarancyjne(przyjecie, przyjecie));
    EXPECT_TRUE(Gwarancyjne(przyjecie.addDays(1), przyjecie));
    EXPECT_FALSE(Gwarancyjne(przyjecie.addDays(-1), przyjecie));
    EXPECT_FALSE(Gwarancyjne(QDateTime(), przyjecie));
}

// cmdType 0 and 2 create a new order, 2 also stamping the start date; cmdType 1 edits order 1001.
// Each is followed by either saving or abandoning, six combinations in all.
TEST_F(RegulyZlecenTest, NoweZlecenieZatwierdzoneLubPorzucone) {
    const struct {
        int cmdType;
        bool ok;
    } przypadki[] = {{0, true}, {0, false}, {2, true}, {2, false}, {1, false}, {1, true}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(testing::Message() << p.cmdType << " " << p.ok);
        // Relocated every pass because the previous pass may have saved a new row and moved the
        // set.
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
        const int przed = zlecen(), licznikPrzed = licznik();
        reguly->NoweLubEdycja(p.cmdType);
        EXPECT_EQ(z().state(), db::DataSetState::Edit);
        if (p.cmdType != 1) {
            EXPECT_EQ(pole("DataPrzZlec").asDateTime(), QDateTime(QDate(2026, 3, 16), QTime(0, 0)));
            EXPECT_EQ(pole("CzasPrzZlec").asDateTime().time(), QTime(10, 30));
            EXPECT_EQ(pole("Rok").asInteger(), 2026);
            // A new order shows the counter's current value; the counter itself only advances when
            // the order is saved.
            EXPECT_EQ(pole("nr").asInteger(), licznikPrzed);
            EXPECT_EQ(pole("Status").asInteger(), 0);
            // Only the "with start date" variant leaves DataRozpZlec valid.
            EXPECT_EQ(pole("DataRozpZlec").asDateTime().isValid(), p.cmdType == 2);
        } else {
            pole("Diagnoza").setAsString(QStringLiteral("Wymiana rolki"));
        }
        if (p.ok)
            ASSERT_TRUE(reguly->Zatwierdz());
        else
            reguly->Porzuc();
        // Editing never adds a row or takes a number, and an abandoned new order leaves both the
        // row count and the counter as they were.
        const bool noweZapisane = p.cmdType != 1 && p.ok;
        EXPECT_EQ(zlecen(), przed + (noweZapisane ? 1 : 0));
        EXPECT_EQ(licznik(), licznikPrzed + (noweZapisane ? 1 : 0));
        if (noweZapisane) {
            EXPECT_EQ(
                wynik(
                    QStringLiteral("SELECT Status FROM zlec_kasy WHERE nr = %1").arg(licznikPrzed))
                    .toInt(),
                0);
        }
        // For the edit, the diagnosis reaches the database only when confirmed; coalesce turns a
        // null into the empty string compared here.
        if (p.cmdType == 1) {
            EXPECT_EQ(wynik(QStringLiteral(
                                "SELECT coalesce(Diagnoza, '') FROM zlec_kasy WHERE newID = 1001"))
                          .toString(),
                      p.ok ? QStringLiteral("Wymiana rolki") : QString());
        }
    }
}

// The form shows 3, but a second TDMUtils on the numbering database takes 3 first, so the save
// stores 4 and leaves the counter at 5.
TEST_F(RegulyZlecenTest, NumerZajetyPrzezInneStanowiskoDajeNastepny) {
    reguly->NoweLubEdycja(0);
    EXPECT_EQ(pole("nr").asInteger(), 3);
    // Stands for another workstation: it shares the numbering database but not this fixture's
    // state.
    TDMUtils drugie;
    drugie.PodlaczBaze(numery);
    EXPECT_EQ(drugie.ZapiszNr(kNrZleceniaKasy), 3);
    ASSERT_TRUE(reguly->Zatwierdz());
    EXPECT_EQ(
        wynik(QStringLiteral("SELECT COUNT(*) FROM zlec_kasy WHERE nr = 4 AND Rok = 2026")).toInt(),
        1);
    EXPECT_EQ(licznik(), 5);
}

// Another connection holds an exclusive transaction on the numbering database, so every attempt to
// take a number fails until it rolls back.
TEST_F(RegulyZlecenTest, ZablokowanaNumeracjaPytaOPonowienie) {
    reguly->NoweLubEdycja(0);
    pole("Opis").setAsString(QStringLiteral("Nie drukuje paragonów"));
    const int przed = zlecen();
    db::Connection inne;  // another workstation in the middle of its numbering
    inne.open(numery);
    // Exclusive mode blocks even the read of the counter, not just the write.
    inne.beginTrans(db::Connection::TransMode::Exclusive);
    // The numbering's own retry declined, then the order's question: Yes tries again, No gives up.
    ui.odpowiedzi = {mrCancel, mrYes, mrCancel, mrNo};
    EXPECT_FALSE(reguly->Zatwierdz());
    QStringList tytuly;
    for (const auto& o : ui.okna()) tytuly << o.tytul;
    // Two numbering boxes (first attempt and the retry the order's Yes asked for) and one final
    // error box, matching the four scripted answers.
    EXPECT_EQ(tytuly.count(U("Błąd nadania numeru")), 2);
    EXPECT_EQ(tytuly.count(U("Błąd")), 1);
    // An empty script proves each answer was asked for, no more and no fewer boxes than scripted.
    EXPECT_TRUE(ui.odpowiedzi.empty());
    EXPECT_EQ(zlecen(), przed);
    // After giving up the order is still in edit with the typed description, so nothing the clerk
    // entered is lost.
    EXPECT_TRUE(z().editing());
    EXPECT_EQ(pole("Opis").asString(), QStringLiteral("Nie drukuje paragonów"));
    // Once the lock is gone the same pending order saves with the number it was shown.
    inne.rollbackTrans();
    ASSERT_TRUE(reguly->Zatwierdz());
    EXPECT_EQ(zlecen(), przed + 1);
    EXPECT_EQ(wynik(QStringLiteral("SELECT nr FROM zlec_kasy WHERE Opis = 'Nie drukuje paragonów'"))
                  .toInt(),
              3);
}

// Another workstation holds the database longer than a statement waits: the busy box asks
// whether to try again. "Ponów" after the release saves the order under the number taken;
// "Anuluj" keeps the order as typed and gives the number back unless a later one was taken.
TEST_F(RegulyZlecenTest, ZajetaBazaPrzyZapisie) {
    // Each case names what the clerk answers in the busy box and whether another workstation takes
    // a number while the box is up.
    const struct {
        const char* opis;
        int odpowiedz;
        bool innyNumerWTrakcie;
    } przypadki[] = {
        {"retry after the release", mrRetry, false},
        {"give up", mrCancel, false},
        {"give up after another workstation took a number", mrCancel, true},
    };
    // No wait: the other workstation holds the database longer than any.
    sqlite3_busy_handler(modul->ADOConReparant.handle(), nullptr, nullptr);
    // Takes numbers as another workstation would, from inside the box's hook.
    TDMUtils drugie;
    drugie.PodlaczBaze(numery);
    // The box is shown while the other workstation still holds the database.
    struct Pytajacy : test::ScriptedUi {
        std::function<void()> przyOknie;
        int messageBox(const QString& t, const QString& c, int f) override {
            if (przyOknie) przyOknie();
            return ScriptedUi::messageBox(t, c, f);
        }
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.opis);
        // A fresh recorder per case, so okna() holds only this case's boxes.
        Pytajacy ui;
        // numer is the counter before the save, the number the order is expected to get.
        const int przed = zlecen(), numer = licznik();
        const QString opis = QStringLiteral("Nie drukuje paragonów %1").arg(numer);
        reguly->NoweLubEdycja(0);
        pole("KasaID").setAsInteger(1);
        pole("Opis").setAsString(opis);
        // Locks the whole database through the second connection, so the save's own statements
        // find it busy.
        inne().beginTrans(db::Connection::TransMode::Exclusive);
        ui.odpowiedzi = {p.odpowiedz};
        // Retry cases release the lock before answering, so the repeated statement succeeds. The
        // third case takes a number first, so the order's number is no longer the last one handed
        // out.
        ui.przyOknie = [&] {
            if (p.innyNumerWTrakcie) drugie.ZapiszNr(kNrZleceniaKasy);
            if (p.odpowiedz == mrRetry) inne().rollbackTrans();
        };
        const bool zapisane = reguly->Zatwierdz();
        // Cleared so no later box runs a hook capturing this case's state.
        ui.przyOknie = nullptr;
        // Give-up cases still hold the lock; it must go before the next case's save.
        if (inne().inTransaction()) inne().rollbackTrans();
        EXPECT_EQ(zapisane, p.odpowiedz == mrRetry);
        ASSERT_EQ(ui.okna().size(), 1u);
        EXPECT_TRUE(ui.okna()[0].tekst.startsWith(U("Baza danych jest zajęta przez inne stanowisko.")));
        EXPECT_EQ(ui.okna()[0].flagi & mb::ButtonMask, mb::RetryCancel);
        if (zapisane) {
            EXPECT_EQ(zlecen(), przed + 1);
            EXPECT_EQ(wynik(QStringLiteral("SELECT nr FROM zlec_kasy WHERE Opis = '%1'").arg(opis)).toInt(), numer);
            EXPECT_EQ(licznik(), numer + 1);
        } else {
            EXPECT_EQ(zlecen(), przed);
            EXPECT_TRUE(z().editing());
            EXPECT_EQ(pole("Opis").asString(), opis);
            // Worked through: with the counter at 3, giving up returns it to 3. If drugie took 4
            // meanwhile, 3 cannot be given back and the counter stays at 5.
            EXPECT_EQ(licznik(), p.innyNumerWTrakcie ? numer + 2 : numer);
            // Drops the kept edit so the next case starts from browsing.
            reguly->Porzuc();
        }
    }
}

// The warranty flag is computed at save time from the register's DataKoncaGw against today,
// 2026-03-16. An end today gives false, tomorrow true, and no end false.
TEST_F(RegulyZlecenTest, GwarancjaLiczonaPrzyZapisie) {
    // Stored as a day serial, so dzis + 1 is tomorrow.
    const double dzis = db::DoSerialu(QDate(2026, 3, 16));
    const struct {
        QVariant koniec;
        bool gwarancyjne;
    } przypadki[] = {{dzis, false}, {dzis + 1, true}, {QVariant(), false}};
    for (const auto& p : przypadki) {
        // Set before the new order so the save reads this case's end date.
        inne().execute(QStringLiteral("UPDATE kasy SET DataKoncaGw = :d WHERE Id = 1"),
                       db::Params{{QStringLiteral("d"), p.koniec}});
        reguly->NoweLubEdycja(0);
        pole("KasaID").setAsInteger(1);
        ASSERT_TRUE(reguly->Zatwierdz());
        // The highest nr is the order just saved, since every pass adds one.
        EXPECT_EQ(
            wynik(
                QStringLiteral(
                    "SELECT Gwarancyjne FROM zlec_kasy WHERE nr = (SELECT max(nr) FROM zlec_kasy)"))
                .toBool(),
            p.gwarancyjne)
            << p.koniec.toString().toStdString();
    }
}

// Delivered items added while order 1001 is edited stay pending in their own set and are written
// by the order's save.
TEST_F(RegulyZlecenTest, DostarczoneZapisaneRazemZeZleceniem) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    DataSet& d = *modul->ADSCoDostarczono;
    // The edit, not a new order: the delivered items belong to 1001.
    reguly->NoweLubEdycja(1);
    d.append();
    d.fieldByName(QStringLiteral("CoDostarczono")).setAsString(QStringLiteral("Kabel"));
    d.post();
    d.first();  // another row current: all pending changes still go
    reguly->Porzuc();
    EXPECT_EQ(wynik(QStringLiteral("SELECT COUNT(*) FROM TDostElementy WHERE newIDZlecenia = 1001"))
                  .toInt(),
              1);
    reguly->NoweLubEdycja(1);
    d.append();
    d.fieldByName(QStringLiteral("CoDostarczono")).setAsString(QStringLiteral("Kabel"));
    d.post();
    d.first();
    // The posted row is still only in the set's pending changes; Zatwierdz has to write it even
    // though another row is current.
    EXPECT_TRUE(d.hasPendingChanges());
    EXPECT_EQ(d.recordCount(), 2);
    ASSERT_TRUE(reguly->Zatwierdz());
    EXPECT_EQ(wynik(QStringLiteral("SELECT COUNT(*) FROM TDostElementy WHERE newIDZlecenia = 1001"))
                  .toInt(),
              2);
}

// Deleting needs Specjalne to be 0; with 4 the rules refuse with "Błąd usuwania". With 0 they ask,
// and No keeps the order. Yes removes it with its log, items and delivered rows. The counter goes
// back from 3 to 2 only when the newest order (1002) is removed, not an older one.
TEST_F(RegulyZlecenTest, UsuwanieZlecenia) {
    // Order 2 is the newest of the counter, order 1 an older one.
    const struct {
        int newID;
        int specjalne;
        int odpowiedz;
        bool usuniete;
        int licznikPo;
    } przypadki[] = {{1002, 4, 0, false, 3},
                     {1002, 0, mrNo, false, 3},
                     {1001, 0, mrYes, true, 3},
                     {1002, 0, mrYes, true, 2}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.newID);
        // Reset every pass, because the first pass leaves Specjalne = 4 on 1002.
        inne().execute(QStringLiteral("UPDATE zlec_kasy SET Specjalne = %1 WHERE newID = %2")
                           .arg(p.specjalne)
                           .arg(p.newID));
        // Requeried so the set sees the flag written through the other connection.
        z().requery();
        ASSERT_TRUE(z().locate(QStringLiteral("newID"), p.newID));
        // Cleared so front() is this pass's first box.
        ui.wyczysc();
        // The refused case gets no scripted answer, since it expects an error box rather than a
        // question.
        if (p.odpowiedz) ui.odpowiedzi = {p.odpowiedz};
        EXPECT_EQ(reguly->UsunZlecenie(true), p.usuniete);
        if (p.specjalne) {
            EXPECT_EQ(ui.okna().front().tytul, U("Błąd usuwania"));
        }
        const QString id = QString::number(p.newID);
        EXPECT_EQ(
            wynik(QStringLiteral("SELECT COUNT(*) FROM zlec_kasy WHERE newID = ") + id).toInt(),
            p.usuniete ? 0 : 1);
        if (p.usuniete) {
            for (const char* t : {"LogZlecKas", "PozDZlec", "TDostElementy"})
                EXPECT_EQ(wynik(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE newIDZlecenia = %2")
                                    .arg(QString::fromLatin1(t), id))
                              .toInt(),
                          0)
                    << t;
        }
        EXPECT_EQ(licznik(), p.licznikPo);
    }
}

// Finishing stores status 1, the date alone in DatZakZlec and the time of day alone in
// CzasZakZlec, both as serials. Resuming with a null moment resets the status to 0 and clears the
// finish.
TEST_F(RegulyZlecenTest, ZakonczenieIWznowienie) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    const QDateTime moment(QDate(2026, 3, 15), QTime(14, 5));
    reguly->ZmienStatusZlecenia(1, moment);
    EXPECT_EQ(wynik(QStringLiteral("SELECT Status FROM zlec_kasy WHERE newID = 1001")).toInt(), 1);
    EXPECT_DOUBLE_EQ(
        wynik(QStringLiteral("SELECT DatZakZlec FROM zlec_kasy WHERE newID = 1001")).toDouble(),
        db::DoSerialu(QDate(2026, 3, 15)));
    // Day zero of the serial scale carries only the time.
    EXPECT_DOUBLE_EQ(  // the time of day alone
        wynik(QStringLiteral("SELECT CzasZakZlec FROM zlec_kasy WHERE newID = 1001")).toDouble(),
        db::DoSerialu(QDateTime(QDate(1899, 12, 30), moment.time())));
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    reguly->ZmienStatusZlecenia(0, QDateTime());
    EXPECT_EQ(wynik(QStringLiteral("SELECT Status FROM zlec_kasy WHERE newID = 1001")).toInt(), 0);
    // The summed columns read 0.0, so no finish moment is left after resuming.
    EXPECT_EQ(
        wynik(QStringLiteral("SELECT DatZakZlec + CzasZakZlec FROM zlec_kasy WHERE newID = 1001"))
            .toDouble(),
        0.0);
}

// A first start asks nothing and stamps today. Starting an already started order asks
// "Rozpoczęcie", and No returns false.
TEST_F(RegulyZlecenTest, RozpoczecieRozpoczetegoPyta) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    EXPECT_TRUE(reguly->RozpocznijZlecenie());
    EXPECT_TRUE(ui.okna().empty()) << ui.teksty().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(pole("DataRozpZlec").asDate(), QDate(2026, 3, 16));
    ui.odpowiedzi = {mrNo};
    EXPECT_FALSE(reguly->RozpocznijZlecenie());
    EXPECT_EQ(ui.okna().back().tytul, U("Rozpoczęcie"));
    // The earlier start was only in the edited row, so dropping the edit clears it.
    reguly->Porzuc();  // the dialog cancelled: the start is discarded
    EXPECT_FALSE(pole("DataRozpZlec").asDateTime().isValid());
}

// Choosing technician 1 fills his ID card number and name into the order. A symptom already listed
// is refused with "Powtórzenie". A new one is added and can be chosen into the description.
TEST_F(RegulyZlecenTest, TechnikIObjawy) {
    ASSERT_TRUE(z().locate(QStringLiteral("newID"), 1001));
    z().edit();
    pole("ReparantID").setAsInteger(1);
    // Reads the technician named by ReparantID, so that field must be set first.
    reguly->lfuLegitymacja();
    EXPECT_EQ(pole("zlRprLegitymacja").asString(), QStringLiteral("N-100"));
    EXPECT_EQ(pole("zlReparant").asString(), QStringLiteral("Jan Nowak"));

    EXPECT_FALSE(reguly->DodajObjaw(QStringLiteral("Nie drukuje")));
    EXPECT_EQ(ui.okna().back().tytul, U("Powtórzenie"));
    // The apostrophe checks that the text goes through the insert and the lookup unchanged.
    const QString apostrof = QStringLiteral("Nie działa klawisz 'Suma'");
    EXPECT_TRUE(reguly->DodajObjaw(apostrof));
    EXPECT_TRUE(modul->ADSObjawy->locate(QStringLiteral("Nazwa"), apostrof));
    reguly->WybierzObjaw(apostrof);
    EXPECT_EQ(pole("Opis").asString(), apostrof);
}

// StatusyKas widens the register list to all three registers while it lives. When it goes out of
// scope, Status2 and the two-row active list are back, and the filter set inside the scope is gone
// too.
TEST_F(RegulyZlecenTest, KasyOdzyskujaStatusyIFiltr) {
    DataSet& kasy = *modul->ADSKasy;
    kasy.setParameter(QStringLiteral("Status"), 1);
    kasy.setParameter(QStringLiteral("Status2"), 1);
    modul->OtworzBazy({&kasy});
    // Taken with Status2 1, so this is the active-only count the scope must restore.
    const int aktywne = kasy.recordCount();
    {
        StatusyKas statusy(kasy);
        statusy.WszystkieKasy();
        EXPECT_EQ(kasy.recordCount(), 3);
        kasy.setFilter(QStringLiteral("Id = 1"));
        kasy.setFiltered(true);
    }
    EXPECT_EQ(kasy.parameter(QStringLiteral("Status2")).toInt(), 1);
    EXPECT_EQ(kasy.recordCount(), aktywne);
    EXPECT_EQ(aktywne, 2);
}

// A sorted register list gets the liquidated registers beside the active ones it holds, in its
// sort order, as a fresh reading gives them; on the way out only the active ones stay.
TEST_F(RegulyZlecenTest, PosortowaneKasyDostajaZlikwidowane) {
    // Ids in row order, joined, so both content and order can be compared.
    DataSet& kasy = *modul->ADSKasy;
    const auto klucze = [&kasy] {
        QStringList k;
        for (int w = 0; w < kasy.recordCount(); ++w)
            k << kasy.rowValue(w, kasy.fieldByName(QStringLiteral("Id")).index()).toString();
        return k.join(QLatin1Char(','));
    };
    // A fresh read with the given Status2: 2 gives all registers, 1 only active ones.
    const auto odczyt = [&](int status2) {
        kasy.setParameter(QStringLiteral("Status"), 1);
        kasy.setParameter(QStringLiteral("Status2"), status2);
        kasy.requery();
        return klucze();
    };
    // Sorting by NrUnikatowy descending, so the widened list must keep this order, not the
    // table's.
    kasy.setSort(QStringLiteral("NrUnikatowy DESC"));
    modul->OtworzBazy({&kasy});
    // Three Ids versus two, as the comma counts check.
    const QString wszystkie = odczyt(2), aktywne = odczyt(1);
    ASSERT_EQ(wszystkie.count(QLatin1Char(',')), 2);
    ASSERT_EQ(aktywne.count(QLatin1Char(',')), 1);
    {
        StatusyKas statusy(kasy);
        statusy.WszystkieKasy();
        EXPECT_EQ(klucze(), wszystkie);
        // The list stays on its first row after widening.
        EXPECT_EQ(kasy.recNo(), 1);
    }
    EXPECT_EQ(klucze(), aktywne);
    EXPECT_EQ(kasy.parameter(QStringLiteral("Status2")).toInt(), 1);
}
