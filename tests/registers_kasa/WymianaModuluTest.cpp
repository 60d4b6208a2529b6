// The fiscal memory replacement window on the module's test database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "OknaKasy.h"
#include "OknoTestowe.h"
#include "core/UiServices.h"
#include "core/db/DzienSerial.h"
#include "registers/WymianaModulu.h"
#include "shell/db/DateEdit.h"
#include "support/Klawisze.h"

namespace rpr::test {
namespace {

// Fixture that records printouts and notes the number of WymModulow rows at start, so that ile()
// counts only rows added. It opens the window on register 1 unless wZleceniu was set earlier.
class WymianaModulu : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        WindowRegistry::global().registerModal(
            QStringLiteral("TFormWydruki"), [this](QWidget*, const QVariantList& a) {
                wydruki << a;
                return QVariant();
            });
        con().execute(QStringLiteral("UPDATE kasy SET DataFiskalizacji = 46000 WHERE Id = 1"));
        przed = wartosc(QStringLiteral("SELECT count(*) FROM WymModulow")).toInt();
        // A derived fixture sets wZleceniu before calling this SetUp and then opens its own
        // register.
        if (!wZleceniu) otworz(1);
    }
    void otworz(qint64 kasa) {
        db::DataSet& k = *modul->ADSKasy;
        if (!k.active()) k.open();
        // EXPECT rather than ASSERT is used, so the window is still created when the locate fails.
        EXPECT_TRUE(k.locate(QStringLiteral("Id"), kasa));
        okno = new TFormWymianaModulu;
        okno->show();
    }
    template <class T>
    T* w(const char* nazwa) {
        T* c = okno->findChild<T*>(QString::fromLatin1(nazwa));
        EXPECT_NE(c, nullptr) << nazwa;
        return c;
    }
    // A date typed and the edit left with Tab.
    void data(const char* nazwa, double serial) {
        auto* d = w<rpr::db::DateEdit>(nazwa);
        // The serial is turned into a date before being set, and the edit is then left so its
        // leave check runs.
        d->setDate(db::ZSerialu(serial).date());
        opusc(d);
    }
    void TearDown() override {
        delete okno.data();
        WindowRegistry::global().unregister(QStringLiteral("TFormWydruki"));
        OknaKasy::TearDown();
    }
    db::Field& pole(const char* n) {
        return modul->ADSWymMod->fieldByName(QString::fromLatin1(n));
    }
    // Counts rows added since SetUp, so fixture rows and earlier tests do not matter.
    int ile() { return wartosc(QStringLiteral("SELECT count(*) FROM WymModulow")).toInt() - przed; }

    QPointer<TFormWymianaModulu> okno;
    QList<QVariantList> wydruki;
    int przed = 0;
    bool wZleceniu = false;
};

TEST_F(WymianaModulu, BrakiZatrzymuja) {
    const struct {
        const char* czysc;
        const char* tekst;
    } przypadki[] = {{"DataOdczytu", "Data odczytu nie może być pusta!!!"},
                     {"NowyNrUn", "Proszę wpisać nowy nr unikatowy kasy!"}};
    for (const auto& p : przypadki) {
        // The recorded UI is cleared before each case, and each case again expects exactly one
        // balloon.
        ui.wyczysc();
        pole("NowyNrUn").setAsString(QStringLiteral("NOW00000001"));
        pole("DataOdczytu").setAsFloat(46000);
        // Both required fields are filled, then the one under test is cleared.
        pole(p.czysc).clear();
        okno->ButtonWymienClick();
        ASSERT_EQ(dymki().size(), 1u);
        EXPECT_EQ(dymki()[0].tekst, QString::fromUtf8(p.tekst));
        EXPECT_EQ(ile(), 0);
        EXPECT_TRUE(okno->isVisible());
    }
}

TEST_F(WymianaModulu, PotwierdzonaZapisujeKaseIWiersz) {
    EXPECT_EQ(pole("StaryNrUn").asString(), QStringLiteral("BCA12345678"));
    pole("NowyNrUn").setAsString(QStringLiteral("NOW00000001"));
    // A Cancel answer to the question writes nothing and keeps the window open. The following OK
    // writes one row and the new number.
    ui.odpowiedzi = {mrCancel};
    okno->ButtonWymienClick();
    EXPECT_EQ(ile(), 0);
    EXPECT_TRUE(okno->isVisible());
    ui.odpowiedzi = {mrOk};
    okno->ButtonWymienClick();
    EXPECT_EQ(ile(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("NOW00000001"));
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    ASSERT_EQ(wydruki.size(), 1);
    // The second printout argument is the printout's title.
    EXPECT_EQ(wydruki[0].value(1).toString(), QStringLiteral("Wymiana pamięci fiskalnej"));
}

// The dates out of order warn when they are left but do not stop the replacement.
TEST_F(WymianaModulu, DatyPozaKolejnosciaTylkoOstrzegaja) {
    EXPECT_EQ(pole("DataPoprzFisk").asFloat(), 46000);
    data("DBDateEditDataOdczytu", 46010);
    data("DBDateEditDataFiskalizacji", 46020);
    EXPECT_TRUE(dymki().empty());
    // Each date left out of order warns and takes the focus back until it is corrected.
    data("DBDateEditDataOdczytu", 45990);
    ASSERT_EQ(dymki().size(), 1u);
    EXPECT_EQ(
        dymki().back().tekst,
        QStringLiteral("Data odczytu nie może wcześniejsza niż data poprzedniej fiskalizacji!!!"));
    EXPECT_EQ(QApplication::focusWidget(), w<QWidget>("DBDateEditDataOdczytu"));
    data("DBDateEditDataOdczytu", 46010);
    EXPECT_EQ(dymki().size(), 1u);
    data("DBDateEditDataFiskalizacji", 45980);
    ASSERT_EQ(dymki().size(), 2u);
    EXPECT_EQ(dymki().back().tekst,
              QStringLiteral("Data fiskalizacji nie może wcześniejsza niż data Odczytu!!!"));
    EXPECT_EQ(QApplication::focusWidget(), w<QWidget>("DBDateEditDataFiskalizacji"));
    // Neither stops the replacement.
    pole("DataOdczytu").setAsFloat(45990);
    pole("NowyNrUn").setAsString(QStringLiteral("NOW00000001"));
    ui.odpowiedzi = {mrOk};
    okno->ButtonWymienClick();
    EXPECT_EQ(ile(), 1);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT DataFiskalizacji FROM kasy WHERE Id = 1")).toDouble(), 45980);
}

// A read-out date typed earlier than the last fiscalisation and the window closed ("Anuluj" or
// its title bar): no balloon, nothing written.
TEST_F(WymianaModulu, ZamkniecieZDataPozaKolejnosciaBezDymka) {
    for (const bool anuluj : {true, false}) {
        SCOPED_TRACE(anuluj);
        // Each pass reopens the window because the previous pass deleted it.
        if (!okno) otworz(1);
        QApplication::setActiveWindow(okno);
        auto* d = w<rpr::db::DateEdit>("DBDateEditDataOdczytu");
        // The focus is given with a Tab reason so the edit is entered as it is from the keyboard.
        // An earlier date is then typed and not left.
        d->setFocus(Qt::TabFocusReason);
        d->selectAll();
        QTest::keyClicks(d, QStringLiteral("2025-01-01"));
        if (anuluj)
            QTest::mouseClick(w<QPushButton>("ButtonAnuluj"), Qt::LeftButton);
        else
            okno->close();
        EXPECT_TRUE(dymki().empty());
        EXPECT_FALSE(okno->isVisible());
        EXPECT_EQ(ile(), 0);
        delete okno.data();
    }
}

TEST_F(WymianaModulu, NotaKsiazkiSerwisowej) {
    auto* nota = w<QPlainTextEdit>("DBMemotWymModuluNotaKS");
    // The note is disabled until DoKS is checked. Checking it fills a default note built from the
    // new number and a date.
    EXPECT_FALSE(nota->isEnabled());
    pole("NowyNrUn").setAsString(QStringLiteral("NOW00000001"));
    auto* doKs = w<QCheckBox>("DBCheckBoxtWymModuluDoKS");
    doKs->click();
    EXPECT_TRUE(nota->isEnabled());
    EXPECT_EQ(pole("tWymModuluNotaKS").asString(),
              QStringLiteral("Wymiana pamięci fiskalnej kasy. Nowy nr unikatowy NOW00000001. "
                             "Data ufiskalnienia: 16.03.2026."));
    pole("tWymModuluNotaKS").setAsString(QStringLiteral("Własna"));
    doKs->click();
    EXPECT_FALSE(nota->isEnabled());
    // Unchecking and checking again keeps a note that is not empty, and the stored row has DoKS 1.
    doKs->click();  // a note that is there stays
    EXPECT_EQ(pole("tWymModuluNotaKS").asString(), QStringLiteral("Własna"));
    ui.odpowiedzi = {mrOk};
    okno->ButtonWymienClick();
    EXPECT_EQ(wartosc(QStringLiteral("SELECT tWymModuluDoKS FROM WymModulow ORDER BY id DESC LIMIT 1")).toInt(), 1);
}

// In an order: the order's register (whatever row is current), no question, the order's key and
// note, the read-out on the item's entry date; the review date follows the preference.
class WymianaWZleceniu : public WymianaModulu {
protected:
    void SetUp() override {
        // This is set before the base SetUp so that no window opens on register 1 there. Register
        // 2 is opened at the end.
        wZleceniu = true;
        WymianaModulu::SetUp();
        // The item's entry date 46090 is expected back as DataOdczytu.
        con().execute(QStringLiteral("UPDATE PozDZlec SET DataWpisania = 46090 WHERE IDPozDZlec = 1"));
        modul->OtworzBazy({modul->ADSZlecKas, modul->ADSPozDZlec});
        ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1001));
        // With this preference true, CheckBoxAktDatePrzegl starts checked and DataOstPrzegladu is
        // set to 2026-03-16.
        preferencje.wartosci[QStringLiteral("CheckBoxAktDatePrzeglEdit")] = true;
        otworz(2);
    }
    OknoTestowe pozycje{OknoListy::FormPozycjeDZlecen};
    OknoTestowe preferencje{OknoListy::FormPreferencje};
};

TEST_F(WymianaWZleceniu, BezPytaniaZKluczemZlecenia) {
    EXPECT_EQ(modul->ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt(), 1);
    EXPECT_TRUE(w<QCheckBox>("CheckBoxAktDatePrzegl")->isChecked());
    pole("NowyNrUn").setAsString(QStringLiteral("NOW00000002"));
    okno->ButtonWymienClick();
    // In an order no confirmation window appears, yet the dialog is still accepted.
    EXPECT_TRUE(ui.okna().empty());  // no question
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    const auto r = con().rows(QStringLiteral(
        "SELECT KasaID, newIDZlecenia, Uwagi, DataOdczytu FROM WymModulow ORDER BY id DESC LIMIT 1"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0][0].toInt(), 1);
    EXPECT_EQ(r[0][1].toInt(), 1001);
    EXPECT_EQ(r[0][2].toString(),
              QStringLiteral("Wymiana pamięci fiskalnej wykonana przy okazji zlecenia 1/2026"));
    EXPECT_EQ(r[0][3].toDouble(), 46090);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("NOW00000002"));
    EXPECT_EQ(wartosc(QStringLiteral("SELECT DataOstPrzegladu FROM kasy WHERE Id = 1")).toDouble(),
              db::DoSerialu(QDate(2026, 3, 16)));
}

// The dialog is accepted inside an outer transaction that is never committed.
TEST_F(WymianaWZleceniu, CofnietyZapisZleceniaCofaWymiane) {
    pole("NowyNrUn").setAsString(QStringLiteral("NOW00000002"));
    {
        db::Transakcja zapisZlecenia(con());
        okno->ButtonWymienClick();
        EXPECT_EQ(okno->result(), QDialog::Accepted);
    }
    // When the scope ends without a commit, the row and the new number are gone. The window's
    // writes join the caller's transaction.
    EXPECT_EQ(ile(), 0);
    EXPECT_EQ(wartosc(QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id = 1")).toString(),
              QStringLiteral("BCA12345678"));
}

}  // namespace
}  // namespace rpr::test
