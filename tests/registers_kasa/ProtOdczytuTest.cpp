// The read-out protocol window and the liquidation dialog on the module's test database.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "OknaKasy.h"
#include "core/Uprawnienia.h"
#include "core/db/DzienSerial.h"
#include "registers/ProtOdczytu.h"
#include "registers/Zlikwiduj.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/ModalRun.h"
#include "support/Klawisze.h"

namespace rpr::test {
namespace {

// Fixture that swaps both modal windows for test callbacks and records every printout request, so
// a test can drive a dialog and then check the database.
class ProtOdczytu : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        // Insert and edit rights are switched on before any window is registered or run, so each
        // test exercises the permitted path.
        PrawaUzytkownika.CanInsert = PrawaUzytkownika.CanEdit = true;
        ZarejestrujZlikwiduj();
        ZarejestrujProtOdczytu();
        // The printouts window becomes a modal that only appends its argument list to wydruki and
        // returns an empty QVariant. Tests then count and compare the printouts that would have
        // opened.
        WindowRegistry::global().registerModal(
            QStringLiteral("TFormWydruki"), [this](QWidget*, const QVariantList& a) {
                wydruki << a;
                return QVariant();
            });
        // Each modal exec is routed by dialog type to wProtokole or wLikwidacji, and any other
        // dialog is rejected. The runner that was active before is kept in poprzedni so TearDown
        // can put it back.
        poprzedni = list::setModalRunner([this](QDialog& d) {
            if (auto* p = qobject_cast<TFormProtOdczytu*>(&d)) return wProtokole(*p);
            if (auto* z = qobject_cast<TFormZlikwiduj*>(&d)) return wLikwidacji(*z);
            return int(QDialog::Rejected);
        });
        // The registers dataset is opened before any test runs a window by name.
        modul->ADSKasy->open();
    }
    void TearDown() override {
        // The runner is restored and the three names registered in SetUp are removed before the
        // base teardown runs.
        list::setModalRunner(poprzedni);
        for (const char* n : {"TFormWydruki", "TFormZlikwiduj", "TFormProtOdczytu"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
        OknaKasy::TearDown();
    }
    // Looks up a named child of type T. A missing child fails the test with its name, and null is
    // still returned to the caller.
    template <class T>
    T* w(QWidget& okno, const char* nazwa) {
        T* c = okno.findChild<T*>(QString::fromLatin1(nazwa));
        EXPECT_NE(c, nullptr) << nazwa;
        return c;
    }
    // Types into a data edit as the user would.
    void wpisz(QWidget& okno, const char* nazwa, const QString& tekst) {
        auto* e = w<db::DBEdit>(okno, nazwa);
        e->setText(tekst);
        // setText does not emit textEdited, so the signal is raised by hand. updateRecord then
        // writes the text into the field, as leaving the edit would.
        Q_EMIT e->textEdited(tekst);
        e->updateRecord();
    }
    // Reads a field of the protocol dataset's current record.
    db::Field& pole(const char* n) {
        return modul->ADSProtOdczytu->fieldByName(QString::fromLatin1(n));
    }
    void kliknij(QWidget& okno, const char* nazwa) { w<QAbstractButton>(okno, nazwa)->click(); }
    // Runs a registered window with the register id as its only argument, the way the application
    // starts it, and returns the window's answer.
    QVariant uruchom(const char* okno, qint64 kasa) {
        return WindowRegistry::global().run(QString::fromLatin1(okno), nullptr, {kasa});
    }

    // By default the runner saves at once and returns the dialog's result. Tests replace this
    // before calling uruchom.
    std::function<int(TFormProtOdczytu&)> wProtokole = [](TFormProtOdczytu& p) {
        p.ButtonZapiszClick();
        return p.result();
    };
    // By default the liquidation dialog is rejected without being touched.
    std::function<int(TFormZlikwiduj&)> wLikwidacji = [](TFormZlikwiduj&) {
        return int(QDialog::Rejected);
    };
    list::ModalRunner poprzedni;
    // Accumulates across the whole test and is never cleared, so assertions count every call made
    // so far.
    QList<QVariantList> wydruki;
};

TEST_F(ProtOdczytu, Likwidacja) {
    const struct {
        bool tak;
        int status;
    } przypadki[] = {{false, 1}, {true, 2}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.tak);
        // The dialog should propose 2026-03-16. The test moves the date to 2026-04-01 before
        // answering, so a Yes must store the date that was chosen, not the one proposed.
        wLikwidacji = [&](TFormZlikwiduj& z) {
            EXPECT_EQ(w<rpr::db::DateEdit>(z, "DateEditDataLikwidacji")->date(), QDate(2026, 3, 16));
            w<rpr::db::DateEdit>(z, "DateEditDataLikwidacji")->setDate(QDate(2026, 4, 1));
            kliknij(z, p.tak ? "ButtonTak" : "ButtonNie");
            return z.result();
        };
        EXPECT_EQ(uruchom("TFormZlikwiduj", 2).toBool(), p.tak);
        EXPECT_EQ(wartosc(QStringLiteral("SELECT Status FROM kasy WHERE Id = 2")).toInt(), p.status);
        // The liquidation date is compared as a day serial and stays 0 when the answer is No.
        EXPECT_EQ(wartosc(QStringLiteral("SELECT DataLikwidacji FROM kasy WHERE Id = 2")).toDouble(),
                  p.tak ? db::DoSerialu(QDate(2026, 4, 1)) : 0);
        ASSERT_EQ(wydruki.size(), p.tak ? 1 : 0);
        if (p.tak)
            EXPECT_EQ(wydruki[0], (QVariantList{2, QString(), PozycjaProtokoluOdczytu}));
        // After the run the window's guarded pointer is null, so the window no longer exists.
        EXPECT_TRUE(FormZlikwiduj.isNull());
    }
}

TEST_F(ProtOdczytu, NowyProtokolZapisanyOtwieraWydruk) {
    wProtokole = [&](TFormProtOdczytu& p) {
        // A new protocol starts with the place Warszawa, the date 2026-03-16 and a non-zero newID.
        EXPECT_EQ(pole("Miejsce").asString(), QStringLiteral("Warszawa"));
        EXPECT_EQ(pole("DataSporzadzenia").asDate(), QDate(2026, 3, 16));
        EXPECT_NE(pole("newID").asLargeInt(), 0);
        wpisz(p, "DBEditPracownikUrzedu", QStringLiteral("Kowalska"));
        modul->ADSProtOdSzczeg->append();
        modul->ADSProtOdSzczeg->fieldByName(QStringLiteral("LiteraStawki")).setAsString(QStringLiteral("A"));
        kliknij(p, "ButtonZapisz");
        return p.result();
    };
    EXPECT_TRUE(uruchom("TFormProtOdczytu", 2).toBool());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TProtokolOdczytu WHERE KasaID = 2 AND "
                                     "PracownikUrzedu = 'Kowalska'")).toInt(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TProtOdSzczeg WHERE newIDProtokolu = "
                                     "(SELECT newID FROM TProtokolOdczytu WHERE KasaID = 2) "
                                     "AND Stawka = 22")).toInt(), 1);
    ASSERT_EQ(wydruki.size(), 1);
    EXPECT_EQ(wydruki[0], (QVariantList{2, QString(), PozycjaProtokoluOdczytu}));
    // After a save that opens the printouts itself, the protocol dataset is closed. The next test
    // shows the opposite case.
    EXPECT_FALSE(modul->ADSProtOdczytu->active());
    EXPECT_TRUE(FormProtOdczytu.isNull());
}

// Saved while the printouts are open (their "Formularz likwidacji"), the protocol opens no second
// printout window over them.
TEST_F(ProtOdczytu, ZOtwartychWydrukowBezDrugiegoOkna) {
    // A dialog named FormWydruki that merely exists is enough for the protocol to see the
    // printouts as open. The default runner then saves straight away.
    QDialog otwarte;
    otwarte.setObjectName(QStringLiteral("FormWydruki"));
    EXPECT_TRUE(uruchom("TFormProtOdczytu", 2).toBool());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TProtokolOdczytu WHERE KasaID = 2")).toInt(), 1);
    EXPECT_TRUE(wydruki.isEmpty());
    // The printouts go on reading the protocol.
    EXPECT_TRUE(modul->ADSProtOdczytu->active());
}

TEST_F(ProtOdczytu, AnulowanyNiczegoNieZapisuje) {
    wProtokole = [&](TFormProtOdczytu& p) {
        wpisz(p, "DBEditPracownikUrzedu", QStringLiteral("Kowalska"));
        modul->ADSProtOdSzczeg->append();
        modul->ADSProtOdSzczeg->fieldByName(QStringLiteral("LiteraStawki")).setAsString(QStringLiteral("C"));
        kliknij(p, "ButtonAnuluj");
        return p.result();
    };
    // Cancelled on register 1, the tables keep the fixture's one protocol and two detail lines.
    EXPECT_FALSE(uruchom("TFormProtOdczytu", 1).toBool());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TProtokolOdczytu")).toInt(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TProtOdSzczeg")).toInt(), 2);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TProtokolOdczytu WHERE PracownikUrzedu "
                                     "= 'Kowalska'")).toInt(), 0);
    EXPECT_TRUE(wydruki.isEmpty());
}

// Confirmed from the liquidation dialog, the protocol opens no printout of its own.
TEST_F(ProtOdczytu, ZLikwidacjiBezWydruku) {
    wLikwidacji = [&](TFormZlikwiduj& z) {
        // ButtonFormularz opens the protocol, which the default runner saves. ButtonNie then
        // answers the liquidation question.
        kliknij(z, "ButtonFormularz");
        kliknij(z, "ButtonNie");
        return z.result();
    };
    EXPECT_FALSE(uruchom("TFormZlikwiduj", 1).toBool());
    EXPECT_TRUE(wydruki.isEmpty());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT Status FROM kasy WHERE Id = 1")).toInt(), 1);
}

// "Nowy" of the lines clicked while the notes have the focus: the new line takes the focus in its
// letter, so the letter typed next goes into the line and not into the notes. The lines' titles
// are words.
TEST_F(ProtOdczytu, NowaLiniaBierzeFokusWLiterze) {
    wProtokole = [&](TFormProtOdczytu& p) {
        // The dialog is shown and activated so that focus changes and key events reach its
        // widgets.
        p.show();
        QApplication::setActiveWindow(&p);
        w<QTabWidget>(p, "PageControl")->setCurrentWidget(w<QWidget>(p, "TabSheetRozliczenie2013"));
        auto* siatka = w<db::DBGrid>(p, "DBGridLinie");
        QStringList tytuly;
        for (int c = 0; c < siatka->model()->columnCount(); ++c)
            tytuly << siatka->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(tytuly, (QStringList{QStringLiteral("Litera stawki"), QStringLiteral("Stawka"),
                                       QStringLiteral("Sprzedaż"), QStringLiteral("Wartość podatku")}));
        w<QWidget>(p, "DBMemoUwagi")->setFocus();
        // A real mouse click is used so focus moves as it does for the user. A plain click() would
        // not take the focus from the notes.
        QTest::mouseClick(w<QToolButton>(p, "ButtonNowy"), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), siatka);
        EXPECT_EQ(siatka->currentIndex().column(), 0);
        napisz(QStringLiteral("b"));
        rpr::test::kliknij(Qt::Key_S, Qt::ControlModifier);
        return p.result();
    };
    EXPECT_TRUE(uruchom("TFormProtOdczytu", 2).toBool());
    EXPECT_EQ(wartosc(QStringLiteral("SELECT count(*) FROM TProtOdSzczeg WHERE newIDProtokolu = "
                                     "(SELECT newID FROM TProtokolOdczytu WHERE KasaID = 2) "
                                     "AND LiteraStawki = 'B' AND Stawka = 7")).toInt(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT coalesce(Uwagi, '') FROM TProtokolOdczytu WHERE KasaID = 2"))
                  .toString(),
              QString());
}

TEST_F(ProtOdczytu, StawkaZwIStarszeDane) {
    wProtokole = [&](TFormProtOdczytu& p) {
        p.show();  // as exec shows it: its edits are left with Tab
        wpisz(p, "DBEditStawPodB", QStringLiteral("ZW"));
        // ZW is stored as -1 but shown as ZW. A number is shown with " %" appended.
        EXPECT_EQ(pole("StawPodB").asInteger(), -1);
        EXPECT_EQ(w<QLineEdit>(p, "DBEditStawPodB")->text(), QStringLiteral("ZW"));
        wpisz(p, "DBEditStawPodA", QStringLiteral("23"));
        EXPECT_EQ(w<QLineEdit>(p, "DBEditStawPodA")->text(), QStringLiteral("23 %"));

        auto* strony = w<QTabWidget>(p, "PageControl");
        strony->setCurrentWidget(w<QWidget>(p, "TabSheetStarsze"));
        EXPECT_FALSE(w<QPushButton>(p, "ButtonWpiszPodatek")->isEnabled());
        EXPECT_FALSE(w<QPushButton>(p, "ButtonWpiszNaleznosc")->isEnabled());
        const struct {
            const char* edycja;
            const char* podatek;
            double wynik;
        } sprzedaz[] = {{"DBEditStSprzA", "KwPodatkuA", 22}, {"DBEditStSprzB", "KwPodatkuB", 7}};
        for (const auto& s : sprzedaz) {
            wpisz(p, s.edycja, QStringLiteral("100"));
            // The tax amount is computed when the edit is left, so each sales edit is left with
            // opusc before its tax field is checked.
            opusc(w<QLineEdit>(p, s.edycja));
            EXPECT_EQ(pole(s.podatek).asCurrency(), db::Currency(s.wynik)) << s.edycja;
        }

        strony->setCurrentWidget(w<QWidget>(p, "TabSheetRozliczenie"));
        EXPECT_TRUE(w<QPushButton>(p, "ButtonWpiszPodatek")->isEnabled());
        kliknij(p, "ButtonWpiszPodatek");  // A 22 (rate 23 % of 100 would be 23) + B 7
        EXPECT_EQ(pole("KwPodatku").asCurrency(), db::Currency(29));
        // The window is cancelled, so nothing checked here is stored and the run returns false.
        kliknij(p, "ButtonAnuluj");
        return p.result();
    };
    EXPECT_FALSE(uruchom("TFormProtOdczytu", 1).toBool());
}

}  // namespace
}  // namespace rpr::test
