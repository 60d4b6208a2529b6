// The register list window: its pages, status boxes and operations.
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "OknaRejestrow.h"
#include "core/db/DzienSerial.h"
#include "registers/ListaKas.h"
#include "shell/WindowRegistry.h"
#include "shell/list/StatusPanels.h"

namespace rpr::test {
namespace {

class ListaKas : public OknaRejestrow {
protected:
    ListaKas() {
        // today is 16.03.2026 (the scripted clock)
        const QDate d(2026, 3, 16);
        con().executeScript(
            QStringLiteral("UPDATE kasy SET DataNastPrzegladu = %1, DataWyliczRap = %2, "
                           "TrybZawiadOPrzID = 1 WHERE Id IN (1, 3);"
                           "UPDATE kasy SET DataNastPrzegladu = %2, DataWyliczRap = %1, "
                           "TrybZawiadOPrzID = 2 WHERE Id = 2;")
                .arg(db::DoSerialu(d.addDays(-3)))
                .arg(db::DoSerialu(d.addDays(-40))));
        ZarejestrujListeKas();
        okno = static_cast<TFrmListaKasTC*>(
            WindowRegistry::global().open(QStringLiteral("TFrmListaKasTC"), nullptr));
    }
    ~ListaKas() override {
        delete okno.data();
        WindowRegistry::global().unregister(QStringLiteral("TFrmListaKasTC"));
    }
    QList<qint64> widoczne() {
        db::DataSet& ds = okno->dataSet();
        QList<qint64> w;
        const int id = ds.fieldByName(QStringLiteral("ID")).index();
        for (int i = 0; i < ds.recordCount(); ++i) w << ds.rowValue(i, id).toLongLong();
        std::sort(w.begin(), w.end());
        return w;
    }
    void strona(const char* operacja) {
        WindowRegistry::global().runOperation(QStringLiteral("TFrmListaKasTC"),
                                              QString::fromLatin1(operacja));
    }
    template <class T>
    T* c(const char* n) {
        return dziecko<T>(okno.data(), n);
    }
    QPointer<TFrmListaKasTC> okno;
};

TEST_F(ListaKas, StatusBoxesOnBothPages) {
    ASSERT_TRUE(okno);
    c<QDateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 1));
    const struct {
        const char* strona;
        bool aktywne, zlikwidowane;
        bool aktywnePotem;
        QList<qint64> kasy;
    } przypadki[] = {
        {"pglpKasyAktywne", true, false, true, {1, 2, 4}},
        {"pglpKasyAktywne", true, true, true, {1, 2, 3, 4}},
        {"pglpKasyAktywne", false, true, false, {3}},
        {"pglpKasyAktywne", false, false, true, {1, 2, 4}},
        {"pglpKasyDPrzegladu", true, false, true, {1}},
        {"pglpKasyDPrzegladu", true, true, true, {1, 3}},
    };
    for (const auto& p : przypadki) {
        strona(p.strona);
        c<QCheckBox>("chboxKasyAktywne")->setChecked(p.aktywne);
        c<QCheckBox>("chboxKasyZlikwidowane")->setChecked(!p.zlikwidowane);
        c<QCheckBox>("chboxKasyZlikwidowane")->click();
        EXPECT_EQ(c<QCheckBox>("chboxKasyAktywne")->isChecked(), p.aktywnePotem) << p.strona;
        EXPECT_EQ(widoczne(), p.kasy) << p.strona << p.aktywne << p.zlikwidowane;
        EXPECT_EQ(okno->statusBar()->panelText(2), QString::number(p.kasy.size())) << p.strona;
    }
}

TEST_F(ListaKas, DuePageByDateKindModesAndTheDateKindKeptAcrossPages) {
    ASSERT_TRUE(okno);
    c<QDateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 1));
    strona("pglpKasyDPrzegladu");
    EXPECT_EQ(c<QTabWidget>("pglstListaKas")->currentIndex(), 1);
    EXPECT_EQ(c<QDateEdit>("DateEditDokadPatrzec")->date(), QDate(2026, 3, 16));  // + 0 days
    EXPECT_EQ(widoczne(), (QList<qint64>{1}));
    c<QRadioButton>("rbDataZapModulu")->click();
    EXPECT_EQ(widoczne(), (QList<qint64>{2}));
    c<QCheckBox>("CheckBox2")->click();  // "Bez wezwania" off: mode 2 gives 0
    EXPECT_EQ(widoczne(), QList<qint64>{});
    c<QCheckBox>("CheckBox2")->click();
    const auto naStronieDoPrzegladu = [] {
        return WindowRegistry::global()
            .runOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("StronaDoPrzegladu"))
            .toBool();
    };
    EXPECT_TRUE(naStronieDoPrzegladu());  // what the register record asks after an inspection
    strona("pglpKasyAktywne");
    EXPECT_FALSE(naStronieDoPrzegladu());
    EXPECT_EQ(widoczne(), (QList<qint64>{1, 2, 4}));
    strona("pglpKasyDPrzegladu");
    EXPECT_TRUE(c<QRadioButton>("rbDataZapModulu")->isChecked());
    EXPECT_EQ(widoczne(), (QList<qint64>{2}));
}

TEST_F(ListaKas, MarkingActsOnTheRowsShownOnTheDuePageWithinItsConditions) {
    ASSERT_TRUE(okno);
    c<QDateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 1));
    strona("pglpKasyDPrzegladu");
    ASSERT_EQ(widoczne(), (QList<qint64>{1}));
    okno->action(QStringLiteral("acZaznWszystkie"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0")), 1);
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("Wybrana")).asBoolean(), true);
    strona("pglpKasyAktywne");
    okno->action(QStringLiteral("acOdwrZaznacz"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0 AND Id IN (2, 4)")), 2);
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0 AND Id = 1")), 0);
    okno->action(QStringLiteral("acOdznaczWszystkie"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Wybrana <> 0")), 0);
}

TEST_F(ListaKas, ActionsReachTheirWindowsWithTheCurrentRegister) {
    ASSERT_TRUE(okno);
    WindowRegistry& r = WindowRegistry::global();
    QStringList dziennik;
    for (const char* n : {"TFormKasy", "TFormZmMInstal", "TfrmKSLista"})
        r.registerModal(QString::fromLatin1(n), [&dziennik, n](QWidget*, const QVariantList& a) {
            QStringList t{QString::fromLatin1(n)};
            for (const QVariant& v : a) t << v.toString();
            dziennik << t.join(QLatin1Char(' '));
            return QVariant(true);
        });
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 2));
    for (const char* a : {"AcPoprawKase", "acZmianaMIEdit", "acKsiazkaSerwisowa"})
        okno->action(QString::fromLatin1(a))->trigger();
    EXPECT_EQ(dziennik, (QStringList{QStringLiteral("TFormKasy 1 true"),
                                     QStringLiteral("TFormZmMInstal 2"),
                                     QStringLiteral("TfrmKSLista 2")}));
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 2);  // kept
    // an empty list: a balloon, no record window
    c<QDateEdit>("DateEditOdkadPatrzec")->setDate(QDate(2026, 3, 16));
    strona("pglpKasyDPrzegladu");
    ASSERT_TRUE(okno->dataSet().isEmpty());
    ui.wyczysc();
    okno->action(QStringLiteral("AcPoprawKase"))->trigger();
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].rodzaj, QStringLiteral("balloon"));
    EXPECT_EQ(ui.pokazane[0].tekst, QStringLiteral("Aktualna lista kas jest pusta!"));
    EXPECT_EQ(dziennik.size(), 3);
    for (const char* n : {"TFormKasy", "TFormZmMInstal", "TfrmKSLista"})
        r.unregister(QString::fromLatin1(n));
}

TEST_F(ListaKas, DeleteAsksAndAFailureKeepsTheRowRestoreReactivates) {
    ASSERT_TRUE(okno);
    con().execute(QStringLiteral("CREATE TRIGGER bez_usuwania BEFORE DELETE ON kasy WHEN old.Id = 4 "
                                 "BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
    const struct {
        qint64 kasa;
        int odpowiedz;
        bool blad;
        int zostaje;
    } przypadki[] = {{2, mrNo, false, 1}, {2, mrYes, false, 0}, {4, mrYes, true, 1}};
    for (const auto& p : przypadki) {
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), p.kasa));
        ui.wyczysc();
        ui.odpowiedzi = {p.odpowiedz};
        okno->action(QStringLiteral("AcDeleteKase"))->trigger();
        EXPECT_EQ(ui.okna().back().tekst == QStringLiteral("Usunięcie kasy się nie powiodło!!!"),
                  p.blad)
            << p.kasa;
        EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = %1").arg(p.kasa)), p.zostaje) << p.kasa;
    }
    EXPECT_FALSE(okno->dataSet().editing());
    // restore: a liquidated register becomes active, its liquidation date emptied
    con().execute(QStringLiteral("UPDATE kasy SET DataLikwidacji = 46000 WHERE Id = 3"));
    c<QCheckBox>("chboxKasyZlikwidowane")->click();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 3));
    ui.odpowiedzi = {mrYes};
    okno->action(QStringLiteral("acPrzywrocEdit"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("kasy WHERE Id = 3 AND Status = 1 AND DataLikwidacji IS NULL")), 1);
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 3));
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("Status")).asInteger(), 1);
}

TEST_F(ListaKas, TheWizardsRegisterIsFoundAfterTheWaitOrReportedMissing) {
    ASSERT_TRUE(okno);
    WindowRegistry& r = WindowRegistry::global();
    const struct {
        qint64 zapisana;
        bool znaleziona;
    } przypadki[] = {{5, true}, {99, false}, {0, false}};
    for (const auto& p : przypadki) {
        r.registerModal(QStringLiteral("TfrmNowaKasa"), [&](QWidget*, const QVariantList&) {
            if (p.zapisana == 5)
                con().execute(QStringLiteral("INSERT INTO kasy (Id, NrUnikatowy, Status) VALUES "
                                             "(5, 'NEW00000005', 1)"));
            return QVariant(p.zapisana);
        });
        ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 1));
        const qint64 przed = ui.tick;
        okno->action(QStringLiteral("AcInsertKase"))->trigger();
        EXPECT_EQ(okno->iNowaKasaID, p.zapisana);
        EXPECT_EQ(ui.tick - przed, p.zapisana ? 500 : 0) << p.zapisana;
        EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("ID")).asLargeInt() == 5,
                  p.znaleziona)
            << p.zapisana;
        EXPECT_EQ(r.runOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("ZnajdzKase"),
                                 {p.zapisana})
                      .toBool(),
                  p.znaleziona)
            << p.zapisana;
        EXPECT_TRUE(okno->dataSet().active());
    }
    r.unregister(QStringLiteral("TfrmNowaKasa"));
}

TEST_F(ListaKas, TheTaxpayerPickedFillsTheSearchBox) {
    ASSERT_TRUE(okno);
    con().executeScript(QStringLiteral(
        "INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Nip) VALUES (1, 'ABC', 'A', ''), "
        "(2, 'XYZ', 'X', ''); UPDATE kasy SET PodatnikID = 1 WHERE Id = 1;"
        "UPDATE kasy SET PodatnikID = 2 WHERE Id IN (2, 4);"));
    okno->refresh();
    ASSERT_TRUE(okno->dataSet().locate(QStringLiteral("ID"), 1));
    QString pokazany;
    QString wynik = QStringLiteral("XYZ");
    WindowRegistry::global().registerPick(
        QStringLiteral("TFormListaFirm"), QStringLiteral("ExecuteStr"),
        [&](QWidget*, const QVariant& kod) {
            pokazany = kod.toString();
            return QVariant(wynik);
        });
    okno->action(QStringLiteral("AcWyszukajWGFirm"))->trigger();
    EXPECT_EQ(pokazany, QStringLiteral("ABC"));
    EXPECT_EQ(okno->searchBox()->text(), QStringLiteral("XYZ"));
    EXPECT_EQ(okno->sortField(), QStringLiteral("Kodfirmy"));
    EXPECT_EQ(okno->dataSet().fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("XYZ"));
    wynik.clear();  // cancelled: the box stays
    okno->action(QStringLiteral("AcWyszukajWGFirm"))->trigger();
    EXPECT_EQ(okno->searchBox()->text(), QStringLiteral("XYZ"));
    EXPECT_EQ(okno->action(QStringLiteral("AcRefreshKasy"))->shortcut(), QKeySequence(Qt::Key_F5));
    WindowRegistry::global().unregister(QStringLiteral("TFormListaFirm"));
}

}  // namespace
}  // namespace rpr::test
