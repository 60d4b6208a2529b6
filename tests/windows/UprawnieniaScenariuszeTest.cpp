// A limited user tries, in the windows of a generated company, what a user with the rights would
// do; every question is answered "Tak", and the database stays as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "OknaNaFirmie.h"
#include "core/Globalne.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/Modalne.h"
#include "shell/FormaBazowa.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/start/Start.h"
#include "support/DatabaseDump.h"

using namespace rpr;

namespace {

const TPrawaUzytkownika kBezPraw{};
const TPrawaUzytkownika kTylkoZmiany{false, false, true, false, false, false, false};
const TPrawaUzytkownika kBezDrukowania{true, true, true, true, false, true, true};

class UprawnieniaScenariusze : public test::OknaNaFirmieBaza {
protected:
    bool zave() const override { return true; }

    void SetUp() override {
        OknaNaFirmieBaza::SetUp();
        ui.tak = true;
        poprzedni_ = list::setModalRunner(nullptr);
        wydruki_ = Pokazywanie();
    }
    void TearDown() override {
        list::setModalRunner(poprzedni_);
        UstawPokazywanie(wydruki_);
        delete glowne_;
        QCoreApplication::processEvents();
        OknaNaFirmieBaza::TearDown();
    }

    // Logs in with `prawa` and shows the main window.
    void zaloguj(const TPrawaUzytkownika& prawa) {
        PrawaUzytkownika = prawa;
        glowne_ = pokazGlowneOkno();
        przed_ = test::databaseDump(Modul_bazy->ADOConReparant);
    }
    QWidget* lista(const char* nazwa) {
        QWidget* w = WindowRegistry::global().embed(QString::fromLatin1(nazwa));
        QCoreApplication::processEvents();
        return w;
    }
    // Runs `zrob` on each dialog shown modally, shown as the user sees it.
    void wOknieModalnym(std::function<void(QDialog&)> zrob) {
        const auto pokaz = [zrob](QDialog& d) {
            d.show();
            QCoreApplication::processEvents();
            zrob(d);
            d.hide();
            return d.result();
        };
        list::setModalRunner(pokaz);
        UstawPokazywanie({pokaz, wydruki_.podglad});
    }
    static QAction* akcja(QWidget* okno, const char* nazwa) {
        auto* a = okno->findChild<QAction*>(QString::fromUtf8(nazwa));
        EXPECT_TRUE(a) << nazwa;
        return a;
    }
    // Every named action disabled, and triggered anyway (a shortcut, a menu) does nothing.
    static void wylaczoneIWyzwalane(QWidget* okno, std::initializer_list<const char*> nazwy) {
        for (const char* n : nazwy)
            if (QAction* a = akcja(okno, n)) {
                EXPECT_FALSE(a->isEnabled()) << n;
                a->trigger();
                QCoreApplication::processEvents();
            }
    }
    static void wpisz(QWidget* w, const char* tekst) {
        w->setFocus();
        QTest::keyClicks(w, QString::fromUtf8(tekst));
    }
    void nicSieNieZmienilo() { EXPECT_EQ(test::databaseDump(Modul_bazy->ADOConReparant), przed_); }

    TGlowneForm* glowne_ = nullptr;
    QString przed_;
    list::ModalRunner poprzedni_;
    PokazywanieWydrukow wydruki_;
};

}  // namespace

// The order list's row actions stay off however many rows the list has.
TEST_F(UprawnieniaScenariusze, ListaZlecenBezPrawNieUsuwaNieKonczyNiePoprawia) {
    zaloguj(kBezPraw);
    QWidget* okno = lista("TFormZlecKas");
    ASSERT_TRUE(okno);
    ASSERT_GT(Modul_bazy->ADOConReparant.scalar(QStringLiteral("SELECT count(*) FROM zlec_kasy")).toInt(), 0);
    wylaczoneIWyzwalane(okno, {"AcDeleteZlecenie", "AcZakonczenieEdit", "AcPoprawZlecenie",
                               "AcRozpocznijZlecenie", "AcNoweZlecenie"});
    nicSieNieZmienilo();
}

// The details page of an order: its memos, its technician and its save.
TEST_F(UprawnieniaScenariusze, SzczegolyZleceniaBezPrawaZmianTylkoDoOdczytu) {
    zaloguj(kBezPraw);
    QWidget* okno = lista("TFormZlecKas");
    ASSERT_TRUE(okno);
    auto* strony = okno->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(strony);
    strony->setCurrentWidget(okno->findChild<QWidget*>(QStringLiteral("TabSzczegoly")));
    for (const char* n : {"DBMemoOpis", "DBMemoDiagnoza"}) {
        auto* memo = okno->findChild<QPlainTextEdit*>(QString::fromLatin1(n));
        ASSERT_TRUE(memo) << n;
        EXPECT_TRUE(memo->isReadOnly()) << n;
        wpisz(memo, "Zmieniona diagnoza");
    }
    auto* reparant = okno->findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboReparant"));
    ASSERT_TRUE(reparant);
    EXPECT_TRUE(reparant->ReadOnly());
    EXPECT_FALSE(Modul_bazy->ADSZlecKas->editing());
    wylaczoneIWyzwalane(okno, {"AcZapiszZlec"});
    auto* objaw = okno->findChild<QAbstractButton*>(QStringLiteral("SpeedButtonDodajObjaw"));
    ASSERT_TRUE(objaw);
    EXPECT_FALSE(objaw->isEnabled());  // adds the symptom to the dictionary
    nicSieNieZmienilo();
}

// The taxpayer list's notes and save, and the taxpayer record window.
TEST_F(UprawnieniaScenariusze, PodatnikBezPrawaZmianNieZapisujeUwag) {
    zaloguj(kBezPraw);
    QWidget* okno = lista("TFormListaFirm");
    ASSERT_TRUE(okno);
    auto* uwagi = okno->findChild<QPlainTextEdit*>(QStringLiteral("DBMemotFirmyUwagi"));
    ASSERT_TRUE(uwagi);
    wpisz(uwagi, "Nowe uwagi");
    EXPECT_TRUE(uwagi->isReadOnly());
    wylaczoneIWyzwalane(okno, {"AcDSPostFirmyAll", "AcDSCancelFirmyAll", "AcPoprawFirme"});

    int pokazane = 0;
    wOknieModalnym([&](QDialog& d) {
        ++pokazane;
        for (const char* n : {"DBMemoNazwaFirmy", "DBMemotFirmyUwagi"}) {
            auto* memo = d.findChild<QPlainTextEdit*>(QString::fromLatin1(n));
            ASSERT_TRUE(memo) << n;
            EXPECT_TRUE(memo->isReadOnly()) << n;
            wpisz(memo, "Zmiana");
        }
        for (const char* n : {"RxDBLookupComboWoj", "RxDBLookupComboPow", "RxDBLookupComboGmina"}) {
            auto* c = d.findChild<TQVDBLookupCombo*>(QString::fromLatin1(n));
            ASSERT_TRUE(c) << n;
            EXPECT_TRUE(c->ReadOnly()) << n;
        }
        auto& rekord = dynamic_cast<list::RecordWindow&>(d);
        EXPECT_FALSE(rekord.saveAction()->isEnabled());
        EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("btnZapisz"))->isEnabled());
        EXPECT_FALSE(rekord.save());
    });
    // A double click opens the taxpayer to look at.
    WindowRegistry::global().run(QStringLiteral("TFormFirma"), glowne_, {});
    EXPECT_EQ(pokazane, 1);
    nicSieNieZmienilo();
}

// The register record window: no installation, inspection or correction without the right.
TEST_F(UprawnieniaScenariusze, KasaBezPrawNieWykonujePrzegladuINieUsuwaInstalacji) {
    zaloguj(kBezPraw);
    ASSERT_TRUE(lista("TFrmListaKasTC"));
    int pokazane = 0;
    wOknieModalnym([&](QDialog& d) {
        if (pokazane++) return;  // a dialog of an action that ran anyway
        wylaczoneIWyzwalane(&d, {"acDelInstKasy", "acWykonajPrzegląd", "acNewInstKasy", "acPoprawDaty",
                                 "acEditInstKasy", "ActionInsertMinst", "ActionPoprawMInstalacji",
                                 "ActionTypyKas", "ActionZapiszEdit"});
        EXPECT_FALSE(dynamic_cast<list::RecordWindow&>(d).save());
        // The data controls follow the edit right by their names.
        for (QWidget* w : d.findChildren<QWidget*>()) {
            if (w->objectName().endsWith(QLatin1String("Edit")) && !w->objectName().startsWith(QLatin1String("qt_")))
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        }
    });
    WindowRegistry::global().run(QStringLiteral("TFormKasy"), glowne_, {1, false});
    EXPECT_EQ(pokazane, 1);
    nicSieNieZmienilo();
}

// Typing into the editors of an empty postal-code list adds nothing without the insert right.
TEST_F(UprawnieniaScenariusze, KodyPocztoweBezPrawaDodawaniaNieDodajaWiersza) {
    Modul_bazy->ADOConReparant.execute(QStringLiteral("DELETE FROM Kody"));
    zaloguj(kTylkoZmiany);
    QWidget* okno = lista("TFormKody");
    ASSERT_TRUE(okno);
    ASSERT_TRUE(Modul_bazy->ADSKody->isEmpty());
    for (const char* n : {"DBEditKodPocztowy", "DBEditMiasto"}) {
        QWidget* e = okno->findChild<QWidget*>(QString::fromLatin1(n));
        ASSERT_TRUE(e) << n;
        wpisz(e, "00-950");
    }
    EXPECT_FALSE(Modul_bazy->ADSKody->editing());
    akcja(okno, "AcDSPost")->trigger();
    EXPECT_EQ(Modul_bazy->ADOConReparant.scalar(QStringLiteral("SELECT count(*) FROM Kody")).toInt(), 0);
    nicSieNieZmienilo();
}

// The order printouts: neither the list's "Wydruki" nor the printout window's buttons.
TEST_F(UprawnieniaScenariusze, WydrukiZlecenBezPrawaDrukowania) {
    zaloguj(kBezDrukowania);
    QWidget* okno = lista("TFormZlecKas");
    ASSERT_TRUE(okno);
    wylaczoneIWyzwalane(okno, {"AcWydruki"});
    int pokazane = 0;
    wOknieModalnym([&](QDialog& d) {
        ++pokazane;
        wylaczoneIWyzwalane(&d, {"ActionDrukuj", "ActionPodglad"});
        auto* eksport = d.findChild<QToolButton*>(QStringLiteral("btnEksport"));
        ASSERT_TRUE(eksport);
        EXPECT_FALSE(eksport->isEnabled());
    });
    const QVariant zlecenie =
        Modul_bazy->ADOConReparant.scalar(QStringLiteral("SELECT min(Id) FROM zlec_kasy WHERE Status < 2"));
    WindowRegistry::global().run(QStringLiteral("TFormWydrZlecKas"), glowne_, {zlecenie});
    EXPECT_EQ(pokazane, 1);
    nicSieNieZmienilo();
}

// The change of place from the order list: without the edit right the place, the reason, the
// date, the notes and the service-book note take no input and nothing reaches the register;
// with it they do, as before.
TEST_F(UprawnieniaScenariusze, ZmianaMiejscaZListyZlecenTylkoZPrawemZmian) {
    const struct {
        const char* opis;
        TPrawaUzytkownika prawa;
    } przypadki[] = {{"no rights", kBezPraw}, {"edit", kTylkoZmiany}};
    for (const auto& p : przypadki) {
        zaloguj(p.prawa);
        QWidget* okno = lista("TFormZlecKas");
        ASSERT_TRUE(okno);
        QAction* zmiana = akcja(okno, "AcZmianaMInstalacji");
        // Bound to no right: it opens a window that applies the rights itself.
        ASSERT_TRUE(zmiana && zmiana->isEnabled()) << p.opis;
        int pokazane = 0;
        wOknieModalnym([&](QDialog& d) {
            if (pokazane++) return;
            for (const char* n : {"cbMInstalacji", "cbPrzyczyna", "DateEditDataZmiany", "MemoUwagi",
                                  "chkDoKsiazki"}) {
                QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(n));
                ASSERT_TRUE(w) << n;
                EXPECT_EQ(w->isEnabled(), p.prawa.CanEdit) << p.opis << " " << n;
            }
            EXPECT_EQ(d.findChild<QWidget*>(QStringLiteral("btnZapisz"))->isEnabled(),
                      p.prawa.CanEdit)
                << p.opis;
            auto* miejsce = d.findChild<QComboBox*>(QStringLiteral("cbMInstalacji"));
            ASSERT_GT(miejsce->count(), 1) << p.opis;
            miejsce->setFocus();
            QTest::keyClick(miejsce, miejsce->currentIndex() > 0 ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_EQ(Modul_bazy->ADSKasy->editing(), p.prawa.CanEdit) << p.opis;
            d.reject();  // cancels the change
        });
        zmiana->trigger();
        EXPECT_EQ(pokazane, 1) << p.opis;
        nicSieNieZmienilo();
        delete glowne_;
        glowne_ = nullptr;
        QCoreApplication::processEvents();
    }
}
