// The fiscalisation window on the module's test database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <optional>

#include "OknaKasy.h"
#include "OknoTestowe.h"
#include "core/UiServices.h"
#include "core/db/DzienSerial.h"
#include "registers/Fiskalizacja.h"
#include "shell/db/DateEdit.h"
#include "shell/list/ModalRun.h"

namespace rpr::test {
namespace {

// The fixture replaces the printout window with a stub that only records its first argument (the
// register ID) in wydruki.
class Fiskalizacja : public OknaKasy {
protected:
    void SetUp() override {
        OknaKasy::SetUp();
        WindowRegistry::global().registerModal(
            QStringLiteral("TFormWydruki"), [this](QWidget*, const QVariantList& a) {
                wydruki << a.value(0).toLongLong();
                return QVariant();
            });
    }
    void TearDown() override {
        // delete on a null QPointer does nothing, so a window a test already deleted is not freed
        // twice.
        delete okno.data();
        list::setModalRunner(nullptr);
        // The window entry itself is unregistered too, because WpisRejestruKasaIData registers it
        // through ZarejestrujFiskalizacje.
        for (const char* n : {"TFormWydruki", "TFormFiskalizacja"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
        OknaKasy::TearDown();
    }
    // Outside an order, the window works on the row ADSKasy stands on. That is why it is built
    // only after locate.
    void otworz(qint64 kasa) {
        db::DataSet& k = *modul->ADSKasy;
        if (!k.active()) k.open();
        // A failed ASSERT in a void helper only leaves the helper; the test body goes on with okno
        // unchanged.
        ASSERT_TRUE(k.locate(QStringLiteral("Id"), kasa));
        okno = new TFormFiskalizacja;
        okno->show();
    }
    QVariant kolumna(const char* k, qint64 id) {
        return wartosc(
            QStringLiteral("SELECT %1 FROM kasy WHERE Id = %2").arg(QString::fromLatin1(k)).arg(id));
    }
    void data(int r, int m, int d) {
        okno->findChild<rpr::db::DateEdit*>(QStringLiteral("DateEditDataFiskalizacji"))
            ->setDate(QDate(r, m, d));
    }
    QCheckBox* zapelnienie() {
        return okno->findChild<QCheckBox*>(QStringLiteral("CheckBoxInitDateZapelnienia"));
    }
    // The click handler is called directly, without going through a button.
    void ufiskalnij() { okno->ButtonUfiskalnijClick(); }

    QPointer<TFormFiskalizacja> okno;
    QList<qint64> wydruki;
};

// The register is already fiscalised (40000), so saving asks first. Yes writes the new date,
// prints once and accepts. No writes nothing and rejects. Cancel keeps the window open, and its
// result is not checked (-1).
TEST_F(Fiskalizacja, JuzUfiskalnionaPytanie) {
    const struct {
        int odpowiedz;
        bool zapisana, otwarte;
        int wynik;
    } przypadki[] = {{mrYes, true, false, QDialog::Accepted},
                     {mrNo, false, false, QDialog::Rejected},
                     {mrCancel, false, true, -1}};
    for (const auto& p : przypadki) {
        con().execute(QStringLiteral("UPDATE kasy SET DataFiskalizacji = 40000 WHERE Id = 1"));
        // requery makes the dataset see the date set by plain SQL before the window reads it.
        modul->ADSKasy->requery();
        otworz(1);
        data(2026, 3, 2);
        ui.odpowiedzi = {p.odpowiedz};
        ufiskalnij();
        EXPECT_EQ(kolumna("DataFiskalizacji", 1).toDouble() != 40000, p.zapisana) << p.odpowiedz;
        EXPECT_EQ(okno->isVisible(), p.otwarte) << p.odpowiedz;
        if (p.wynik >= 0) EXPECT_EQ(okno->result(), p.wynik);
        EXPECT_EQ(wydruki.size(), p.zapisana ? 1 : 0);
        wydruki.clear();
        delete okno.data();
        // A leftover edit is cancelled so the next case's requery and locate start from a clean
        // dataset.
        if (modul->ADSKasy->editing()) modul->ADSKasy->cancel();
    }
}

// The model allows 1830 reports and the place is open 5 days a week at one report a day. 1830 / 5
// = 366 weeks, and 366 × 7 = 2562 days, which matches the fill date expected below. The remaining
// count starts at the full 1830.
TEST_F(Fiskalizacja, ZapelnienieOdDatyFiskalizacji) {
    con().execute(QStringLiteral(
        "UPDATE mk_ModeleKas SET mkIloscRaportow = 1830 WHERE ID = "
        "(SELECT RodzajKasyID FROM kasy WHERE Id = 1)"));
    con().execute(QStringLiteral("UPDATE mi_MInstal SET miDniWTygodniu = 5 WHERE ID = "
                                 "(SELECT MInstalacjiID FROM kasy WHERE Id = 1)"));
    con().execute(QStringLiteral(
        "UPDATE kasy SET DataFiskalizacji = NULL, IloscRapNaDobe = 1 WHERE Id = 1"));
    otworz(1);
    ASSERT_TRUE(zapelnienie()->isEnabled());
    data(2015, 1, 1);
    ufiskalnij();
    const double d = db::DoSerialu(QDate(2015, 1, 1));
    EXPECT_EQ(kolumna("DataFiskalizacji", 1).toDouble(), d);
    EXPECT_EQ(kolumna("PozostIloscRap", 1).toInt(), 1830);
    EXPECT_EQ(kolumna("DataWyliczRap", 1).toDouble(), d + 2562);
    EXPECT_EQ(wydruki, QList<qint64>{1});
}

// Without an installation place, the fill checkbox is unchecked, disabled and labelled with the
// reason.
TEST_F(Fiskalizacja, BezMiejscaInstalacji) {
    con().execute(QStringLiteral("UPDATE kasy SET MInstalacjiID = NULL WHERE Id = 1"));
    otworz(1);
    EXPECT_FALSE(zapelnienie()->isChecked());
    EXPECT_FALSE(zapelnienie()->isEnabled());
    EXPECT_EQ(zapelnienie()->text(), QStringLiteral("Brak miejsca instalacji"));
}

// Opened from an order's items: the order's register, whatever row is current; the write joins
// the order save's transaction, so that an order save that fails takes it back too.
TEST_F(Fiskalizacja, WZleceniuKasaZleceniaWTransakcjiZapisu) {
    // An open order-items window puts the fiscalisation in an order. The preference makes the
    // window update the inspection date as well.
    OknoTestowe pozycje(OknoListy::FormPozycjeDZlecen);
    OknoTestowe preferencje(OknoListy::FormPreferencje);
    preferencje.wartosci[QStringLiteral("CheckBoxAktDatePrzeglEdit")] = true;
    modul->OtworzBazy({modul->ADSZlecKas});
    // Order 1001 belongs to register 1, although register 2 is current later.
    ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1001));  // register 1
    con().execute(QStringLiteral("UPDATE kasy SET DataFiskalizacji = NULL"));
    for (const bool zatwierdzone : {false, true}) {
        SCOPED_TRACE(zatwierdzone);
        {
            // Leaving this block without commit takes back the window's write, as the 0 and 46000
            // expected below show. With commit, both dates become 2026-03-02.
            db::Transakcja zapisZlecenia(con());
            otworz(2);
            EXPECT_EQ(okno->KasaID(), 1);
            EXPECT_TRUE(okno->findChild<QCheckBox*>(QStringLiteral("CheckBoxAktDatePrzegl"))->isChecked());
            data(2026, 3, 2);
            ufiskalnij();
            EXPECT_EQ(okno->result(), QDialog::Accepted);
            if (zatwierdzone) zapisZlecenia.commit();
        }
        const double d = zatwierdzone ? db::DoSerialu(QDate(2026, 3, 2)) : 0;
        EXPECT_EQ(kolumna("DataFiskalizacji", 1).toDouble(), d);
        EXPECT_EQ(kolumna("DataOstPrzegladu", 1).toDouble(), zatwierdzone ? d : 46000);
        // Register 2, the current row, is never written in either round.
        EXPECT_EQ(kolumna("DataFiskalizacji", 2).toDouble(), 0);
        delete okno.data();
    }
}

// The registry entry [kasaId, date]: the register argument counts outside an order only (in an
// order the window takes the order's register); the date is the order item's.
TEST_F(Fiskalizacja, WpisRejestruKasaIData) {
    // The registry factory is registered so the window is built from arguments, as the application
    // opens it.
    ZarejestrujFiskalizacje();
    modul->OtworzBazy({modul->ADSZlecKas, modul->ADSKasy});
    ASSERT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1001));  // register 1
    qint64 kasa = 0;
    QDate data;
    // The runner records the register and date, then rejects instead of running exec(). The window
    // therefore writes nothing, and every case returns Rejected.
    list::setModalRunner([&](QDialog& d) {
        auto& f = static_cast<TFormFiskalizacja&>(d);
        kasa = f.KasaID();
        data = f.findChild<rpr::db::DateEdit*>(QStringLiteral("DateEditDataFiskalizacji"))->date();
        d.reject();
        return d.result();
    });
    // Every register is fiscalised on 40000, so 40000's date is what shows when no usable date
    // argument is given.
    con().execute(QStringLiteral("UPDATE kasy SET DataFiskalizacji = 40000"));
    modul->ADSKasy->requery();
    const QDate pozycji(2026, 3, 5);
    // Outside an order, argument 2 picks register 2 and no arguments keep the current register 1.
    // In an order, register 1 comes from the order whatever the argument, and a null date falls
    // back to the stored one.
    const struct {
        bool wZleceniu;
        qint64 biezaca;
        QVariantList argumenty;
        qint64 kasa;
        QDate data;
    } przypadki[] = {
        {false, 1, {2, db::DoSerialu(pozycji)}, 2, pozycji},
        {false, 1, {}, 1, db::DataZSerialu(40000)},
        {true, 2, {2, db::DoSerialu(pozycji)}, 1, pozycji},
        {true, 2, {2, QVariant()}, 1, db::DataZSerialu(40000)},
    };
    for (const auto& p : przypadki) {
        // The trace label combines both keys, e.g. 21 for two arguments inside an order and 0 for
        // none outside.
        SCOPED_TRACE(p.argumenty.size() * 10 + p.wZleceniu);
        std::optional<OknoTestowe> pozycje;
        // The order-items window exists only in in-order cases and is destroyed when the iteration
        // ends.
        if (p.wZleceniu) pozycje.emplace(OknoListy::FormPozycjeDZlecen);
        ASSERT_TRUE(modul->ADSKasy->locate(QStringLiteral("Id"), p.biezaca));
        EXPECT_EQ(WindowRegistry::global()
                      .run(QStringLiteral("TFormFiskalizacja"), nullptr, p.argumenty)
                      .toInt(),
                  int(QDialog::Rejected));
        EXPECT_EQ(kasa, p.kasa);
        EXPECT_EQ(data, p.data);
        EXPECT_FALSE(modul->ADSKasy->editing());
    }
}

}  // namespace
}  // namespace rpr::test
