/*
 * Tests the main window TGlowneForm against the process-wide WindowRegistry and a database copied
 * from an empty one built once per test program. Each GlowneTest installs its own paths, full user
 * rights and a new database module in SetUp, registers list, modal and operation entries through
 * helpers that write creations, modal calls and operation names into fixture lists, and triggers
 * the window's actions by object name. Assertions then read those lists, the registry's instances,
 * the panel's stacked layout, the ribbon's buttons and the messages the scripted UI recorded.
 * TearDown unregisters the names the helpers recorded, because the registry outlives each test.
 * The RibbonKeys tests drive a Ribbon on a plain widget with simulated keys.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/Aplikacja.h"
#include "core/Edycja.h"
#include "core/Globalne.h"
#include "core/Sciezki.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TModul_bazy.h"
#include "core/upgrade/BazaPusta.h"
#include "shell/GlowneForm.h"
#include "shell/Ribbon.h"
#include "shell/WindowRegistry.h"
#include "shell/start/Start.h"
#include "shell/start/Winietka.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"
#include "support/SerwerHttp.h"
#include "support/TestEnv.h"

using namespace rpr;

namespace {

// The empty database the program builds, made once per test program.
QString PustaBaza() {
    // Both statics live until the program exits; the lambda runs only on the first call, so the
    // database is built once and every test copies it instead of writing to it.
    static QTemporaryDir dir;
    static const QString plik = [] {
        const QString p = dir.filePath(QStringLiteral("wzorzec.mdb"));
        ZbudujPustaBaze(test::FolderProgramowTestu(), p);
        return p;
    }();
    return plik;
}

// Constructing one installs it as the path source and remembers the one it replaced; the
// destructor puts that one back, so these must be destroyed in the reverse order of their
// creation.
class SciezkiTestu : public ZrodloSciezek {
public:
    // plik_ is declared before poprzednie_, so the file name is already stored when UstawSciezki
    // installs this object.
    explicit SciezkiTestu(QString plik) : plik_(std::move(plik)), poprzednie_(UstawSciezki(this)) {}
    ~SciezkiTestu() override { UstawSciezki(poprzednie_); }
    QString PlikBazDanych() const override { return plik_; }
    QString PlikNumeracji() const override { return {}; }
    bool PokazModalnie() override { return false; }

private:
    QString plik_;
    ZrodloSciezek* poprzednie_;
};

// A list window that writes what happens to it into the test's log.
class FakeOkno : public QWidget {
public:
    // WA_DeleteOnClose makes an accepted close delete the window, which the registry and the panel
    // then see as its destruction; dziennik_ is a reference, so the log must outlive the window.
    FakeOkno(const QString& nazwa, QStringList& dziennik, QWidget* rodzic)
        : QWidget(rodzic), dziennik_(dziennik) {
        setObjectName(nazwa);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    // When set, closeEvent ignores the event and the window stays open; the close is logged either
    // way.
    bool odmawia = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        dziennik_ << QStringLiteral("close ") + objectName();
        if (odmawia) e->ignore();
    }

private:
    QStringList& dziennik_;
};

// One call of a modal entry: the registered name, the owner widget the registry passed and the
// arguments.
struct Wywolanie {
    QString klasa;
    QWidget* wlasciciel;
    QVariantList argumenty;
};

// r refers to the process-wide registry, which is why every name the helpers register is recorded
// in zarejestrowane for TearDown.
class GlowneTest : public ::testing::Test {
protected:
    test::TestEnv env;
    test::ScriptedUi ui;
    QTemporaryDir dir;
    std::unique_ptr<SciezkiTestu> sciezki;
    WindowRegistry& r = WindowRegistry::global();
    QStringList zarejestrowane;
    QStringList dziennik;
    std::vector<Wywolanie> wywolania;
    QHash<QString, int> utworzone;

    // The database copy gets owner read and write before the paths object points at it; the new
    // module is not kept here, and the assertion checks that constructing it set the global
    // Modul_bazy, which TearDown deletes.
    void SetUp() override {
        UstawEdycje(Edycja::Zave());
        ResetujZakonczenie();
        PrawaUzytkownika = {true, true, true, true, true, true, true};
        const QString plik = dir.filePath(QStringLiteral("reparant.mdb"));
        ASSERT_TRUE(QFile::copy(PustaBaza(), plik));
        QFile::setPermissions(plik, QFile::ReadOwner | QFile::WriteOwner);
        sciezki = std::make_unique<SciezkiTestu>(plik);
        new TModul_bazy;
        ASSERT_TRUE(Modul_bazy);
    }
    // Undoes SetUp in reverse: registry names first, then the module, then the paths, rights and
    // edition, so the next test starts from the defaults.
    void TearDown() override {
        for (const QString& n : std::as_const(zarejestrowane)) r.unregister(n);
        delete Modul_bazy;
        sciezki.reset();
        PrawaUzytkownika = {};
        UstawEdycje(Edycja::Zave());
    }

    // The window is a FakeOkno named without the first character of klasa, and each creation adds
    // one to utworzone[klasa].
    void lista(const QString& klasa) {
        zarejestrowane << klasa;
        r.registerList(klasa, [this, klasa](QWidget* rodzic) {
            ++utworzone[klasa];
            return new FakeOkno(klasa.mid(1), dziennik, rodzic);
        });
    }
    // Logs the operation name, followed by a space and the first argument when there is one, e.g.
    // "UstawTryb true"; it returns true and is not recorded for TearDown.
    void operacja(const QString& klasa, const QString& nazwa) {
        r.registerOperation(klasa, nazwa, [this, nazwa](QWidget*, const QVariantList& a) {
            dziennik << (a.isEmpty() ? nazwa : nazwa + QLatin1Char(' ') + a.value(0).toString());
            return QVariant(true);
        });
    }
    // Records each call in wywolania and returns wynik, 1 unless a test passes another answer such
    // as mrYes.
    void okno(const QString& klasa, QVariant wynik = 1) {
        zarejestrowane << klasa;
        r.registerModal(klasa, [this, klasa, wynik](QWidget* w, const QVariantList& a) {
            wywolania.push_back({klasa, w, a});
            return wynik;
        });
    }
    // lista only records the name for TearDown; the registration below replaces its factory, which
    // is why the instance later has the pglstListaKas tabs. Tab changes log the same page names as
    // the operations, so a tab click and a ribbon action leave the same entry.
    void listaKas() {
        lista(QStringLiteral("TFrmListaKasTC"));
        // Its pages: a click on a tab shows that page as the operations do.
        r.registerList(QStringLiteral("TFrmListaKasTC"), [this](QWidget* rodzic) {
            ++utworzone[QStringLiteral("TFrmListaKasTC")];
            auto* okno = new FakeOkno(QStringLiteral("FrmListaKasTC"), dziennik, rodzic);
            auto* strony = new QTabWidget(okno);
            strony->setObjectName(QStringLiteral("pglstListaKas"));
            strony->addTab(new QWidget, QStringLiteral("Kasy w kartotece"));
            strony->addTab(new QWidget, QStringLiteral("Kasy do przeglądu"));
            QObject::connect(strony, &QTabWidget::currentChanged, okno, [this](int s) {
                dziennik << (s == 1 ? QStringLiteral("pglpKasyDPrzegladu")
                                    : QStringLiteral("pglpKasyAktywne"));
            });
            return okno;
        });
        for (const char* n : {"pglpKasyAktywne", "pglpKasyDPrzegladu", "ZnajdzKase"})
            operacja(QStringLiteral("TFrmListaKasTC"), QString::fromLatin1(n));
        // The page shown: the last one asked for.
        r.registerOperation(QStringLiteral("TFrmListaKasTC"), QStringLiteral("StronaDoPrzegladu"),
                            [this](QWidget*, const QVariantList&) {
                                // Scans the log backwards for the last "pglp" entry and reports
                                // whether it was the second page: after [pglpKasyAktywne,
                                // pglpKasyDPrzegladu] it returns true, and with no such entry
                                // false.
                                for (qsizetype i = dziennik.size() - 1; i >= 0; --i)
                                    if (dziennik[i].startsWith(QLatin1String("pglp")))
                                        return QVariant(dziennik[i] ==
                                                        QLatin1String("pglpKasyDPrzegladu"));
                                return QVariant(false);
                            });
    }
    // The ticked actions of the main window.
    static QStringList zaznaczone(TGlowneForm& g) {
        // Only names starting with "Ac" count, so actions named like "acVat" or "ACKody" never
        // appear here.
        QStringList w;
        for (QAction* a : g.actions())
            if (a->isChecked() && a->objectName().startsWith(QLatin1String("Ac"))) w << a->objectName();
        return w;
    }
    void listaZlecen() {
        lista(QStringLiteral("TFormZlecKas"));
        operacja(QStringLiteral("TFormZlecKas"), QStringLiteral("UstawTryb"));
        operacja(QStringLiteral("TFormZlecKas"), QStringLiteral("ChBoxWRealizacjiClick"));
    }
    // The width is passed in so maximizing does not depend on the real screen, and the version
    // check is off so no request is sent.
    std::unique_ptr<TGlowneForm> glowne(int szerokosc = 1280) {
        TGlowneForm::Opcje o;
        o.szerokoscEkranu = szerokosc;
        o.sprawdzajWersje = false;
        return std::make_unique<TGlowneForm>(o);
    }
    // A failed ASSERT in a void helper returns only from the helper; the calling test goes on.
    static void wyzwol(TGlowneForm& g, const char* akcja) {
        QAction* a = g.akcja(QString::fromLatin1(akcja));
        ASSERT_TRUE(a) << akcja;
        a->trigger();
    }
};

}  // namespace

// Four triggers of the two register-list actions create the list once and leave three page entries
// in the log.
TEST_F(GlowneTest, TabelaKasJednaInstancjaNaKasachAktywnych) {
    listaKas();
    auto g = glowne();
    wyzwol(*g, "AcListaKasTC");
    QWidget* lista = r.instance(QStringLiteral("TFrmListaKasTC"));
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->parentWidget(), g->PanelGl());
    EXPECT_TRUE(g->akcja(QStringLiteral("AcListaKasTC"))->isChecked());
    wyzwol(*g, "AcListaKasTC");
    wyzwol(*g, "AcDPrzegladu");
    wyzwol(*g, "AcListaKasTC");
    EXPECT_EQ(utworzone.value(QStringLiteral("TFrmListaKasTC")), 1);
    EXPECT_EQ(r.instance(QStringLiteral("TFrmListaKasTC")), lista);
    EXPECT_EQ(dziennik,
              (QStringList{QStringLiteral("pglpKasyAktywne"), QStringLiteral("pglpKasyDPrzegladu"),
                           QStringLiteral("pglpKasyAktywne")}));
}

// Deleting the embedded window releases its ribbon button and unchecks its action, for a plain
// list and for the register list's second page alike.
TEST_F(GlowneTest, ZamknietaListaZwalniaPrzycisk) {
    lista(QStringLiteral("TFormListaUS"));
    listaKas();
    auto g = glowne();
    for (const auto& [akcja, przycisk] :
         {std::pair{"AcListaUS", "AdvGlowBtUS"}, std::pair{"AcDPrzegladu", "btAcDPrzegladu"}}) {
        SCOPED_TRACE(akcja);
        wyzwol(*g, akcja);
        auto* bt = g->Wstazka()->findChild<QToolButton*>(QString::fromLatin1(przycisk));
        ASSERT_TRUE(bt);
        EXPECT_TRUE(bt->isChecked());
        // value(0) is nullptr when the panel holds no FakeOkno, and deleting nullptr does nothing,
        // so the checks after it fail instead of crashing.
        delete g->PanelGl()->findChildren<FakeOkno*>().value(0);
        EXPECT_FALSE(bt->isChecked());
        EXPECT_FALSE(g->akcja(QString::fromLatin1(akcja))->isChecked());
    }
    for (const char* n :
         {"AdvGlowBtPowiaty", "AdvGlowBtGminy", "AdvGlowBtKodyPoczt", "AdvGlowBtVat"})
        EXPECT_TRUE(g->Wstazka()->findChild<QToolButton*>(QString::fromLatin1(n))) << n;
}

// AcDPrzegladu alone creates the list and logs only the second page.
TEST_F(GlowneTest, KasyDoPrzegladuTworzaListe) {
    listaKas();
    auto g = glowne();
    wyzwol(*g, "AcDPrzegladu");
    EXPECT_EQ(utworzone.value(QStringLiteral("TFrmListaKasTC")), 1);
    EXPECT_EQ(dziennik, QStringList{QStringLiteral("pglpKasyDPrzegladu")});
    EXPECT_TRUE(g->akcja(QStringLiteral("AcDPrzegladu"))->isChecked());
}

// The register list under another embedded window comes to the front on either page.
TEST_F(GlowneTest, IstniejacaListaKasWychodziNaWierzch) {
    listaKas();
    lista(QStringLiteral("TFormListaUS"));
    auto g = glowne();
    auto* stos = qobject_cast<QStackedLayout*>(g->PanelGl()->layout());
    ASSERT_TRUE(stos);
    wyzwol(*g, "AcListaKasTC");
    QWidget* kasy = r.instance(QStringLiteral("TFrmListaKasTC"));
    // Three register-list triggers leave two log entries, so the opening trigger logs nothing and
    // each round's action switches the page while bringing the existing list back in front of
    // TFormListaUS.
    for (const char* akcja : {"AcDPrzegladu", "AcListaKasTC"}) {
        SCOPED_TRACE(akcja);
        wyzwol(*g, "AcListaUS");
        ASSERT_EQ(stos->currentWidget(), r.instance(QStringLiteral("TFormListaUS")));
        wyzwol(*g, akcja);
        EXPECT_EQ(stos->currentWidget(), kasy);
    }
    EXPECT_EQ(utworzone.value(QStringLiteral("TFrmListaKasTC")), 1);
    EXPECT_EQ(dziennik, (QStringList{QStringLiteral("pglpKasyDPrzegladu"),
                                     QStringLiteral("pglpKasyAktywne")}));
}

// The first mode opens the list, runs UstawTryb with true and activates ADSKasyDZlec; the device
// mode reuses that instance, runs UstawTryb with false and then ChBoxWRealizacjiClick, and swaps
// which dataset is active.
TEST_F(GlowneTest, ZleceniaUrzadzenNaLiscieKasPrzelaczajaTryb) {
    listaZlecen();
    auto g = glowne();
    wyzwol(*g, "AcTblZlecKas");
    QWidget* lista = r.instance(QStringLiteral("TFormZlecKas"));
    ASSERT_TRUE(lista);
    EXPECT_EQ(dziennik, QStringList{QStringLiteral("UstawTryb true")});
    EXPECT_TRUE(Modul_bazy->ADSKasyDZlec->active());
    EXPECT_FALSE(Modul_bazy->ADSUrzadzDZlec->active());
    dziennik.clear();
    wyzwol(*g, "AcZlecUrzadzen");
    EXPECT_EQ(r.instance(QStringLiteral("TFormZlecKas")), lista);
    EXPECT_EQ(utworzone.value(QStringLiteral("TFormZlecKas")), 1);
    EXPECT_EQ(dziennik, (QStringList{QStringLiteral("UstawTryb false"),
                                     QStringLiteral("ChBoxWRealizacjiClick")}));
    EXPECT_FALSE(g->akcja(QStringLiteral("AcTblZlecKas"))->isChecked());
    EXPECT_TRUE(g->akcja(QStringLiteral("AcZlecUrzadzen"))->isChecked());
    EXPECT_FALSE(Modul_bazy->ADSKasyDZlec->active());
    EXPECT_TRUE(Modul_bazy->ADSUrzadzDZlec->active());
    // The same mode again only brings the list to the front.
    dziennik.clear();
    wyzwol(*g, "AcZlecUrzadzen");
    EXPECT_TRUE(dziennik.isEmpty());
}

// Only the window in front keeps its button pressed: the register list's by its page, the order
// list's by its mode; another window in front releases them, and each comes back with its window.
TEST_F(GlowneTest, OnlyTheWindowInFrontKeepsItsButtonPressed) {
    listaKas();
    listaZlecen();
    lista(QStringLiteral("TFormListaUS"));
    auto g = glowne();
    // Each step leaves exactly one checked action, the one just triggered, while the front window
    // changes among three windows and the register list and the order list change page or mode.
    const struct {
        const char* wyzwol;
        QStringList zaznaczone;
    } kroki[] = {
        {"AcListaKasTC", {QStringLiteral("AcListaKasTC")}},
        {"AcDPrzegladu", {QStringLiteral("AcDPrzegladu")}},
        {"AcTblZlecKas", {QStringLiteral("AcTblZlecKas")}},
        {"AcListaKasTC", {QStringLiteral("AcListaKasTC")}},
        {"AcZlecUrzadzen", {QStringLiteral("AcZlecUrzadzen")}},
        {"AcListaUS", {QStringLiteral("AcListaUS")}},
        {"AcDPrzegladu", {QStringLiteral("AcDPrzegladu")}},
        {"AcTblZlecKas", {QStringLiteral("AcTblZlecKas")}},
    };
    for (const auto& k : kroki) {
        wyzwol(*g, k.wyzwol);
        EXPECT_EQ(zaznaczone(*g), k.zaznaczone) << k.wyzwol;
    }
    // The register list's own tabs move its marks too.
    wyzwol(*g, "AcListaKasTC");
    auto* strony = r.instance(QStringLiteral("TFrmListaKasTC"))
                       ->findChild<QTabWidget*>(QStringLiteral("pglstListaKas"));
    // Turning the list's own tab moves the check between AcListaKasTC and AcDPrzegladu as the
    // ribbon actions do.
    strony->setCurrentIndex(1);
    EXPECT_EQ(zaznaczone(*g), QStringList{QStringLiteral("AcDPrzegladu")});
    strony->setCurrentIndex(0);
    EXPECT_EQ(zaznaczone(*g), QStringList{QStringLiteral("AcListaKasTC")});
    // The order list kept its one instance and switched its mode each time it was asked to.
    EXPECT_EQ(utworzone.value(QStringLiteral("TFormZlecKas")), 1);
    // Filtering the log keeps the three mode switches: true for the first AcTblZlecKas, false for
    // AcZlecUrzadzen and true for the last AcTblZlecKas.
    EXPECT_EQ(dziennik.filter(QStringLiteral("UstawTryb")),
              (QStringList{QStringLiteral("UstawTryb true"), QStringLiteral("UstawTryb false"),
                           QStringLiteral("UstawTryb true")}));
    // The window in front closed: the one below comes forward with its button.
    delete r.instance(QStringLiteral("TFormZlecKas"));
    // After deleting the front window, one action is still checked and it is not the order list's.
    EXPECT_EQ(zaznaczone(*g).size(), 1);
    EXPECT_FALSE(zaznaczone(*g).contains(QStringLiteral("AcTblZlecKas")));
}

// Embedding a window with the name of one already embedded closes the old one, logged once, and
// keeps windows with other names; the new one becomes a child of the panel rather than a top-level
// window.
TEST_F(GlowneTest, OsadzenieZamykaOknoOTejSamejNazwie) {
    auto g = glowne();
    QPointer<FakeOkno> stare = new FakeOkno(QStringLiteral("FormTypKasy"), dziennik, nullptr);
    g->OsadzForme(stare);
    auto* inne = new FakeOkno(QStringLiteral("FormGminy"), dziennik, nullptr);
    g->OsadzForme(inne);
    auto* nowe = new FakeOkno(QStringLiteral("FormTypKasy"), dziennik, nullptr);
    g->OsadzForme(nowe);
    EXPECT_EQ(dziennik, QStringList{QStringLiteral("close FormTypKasy")});
    EXPECT_EQ(nowe->parentWidget(), g->PanelGl());
    EXPECT_FALSE(nowe->isWindow());
    EXPECT_EQ(inne->parentWidget(), g->PanelGl());
}

// A ribbon button reached by Tab is pressed by Enter (keypad Enter too), as by Space; a button
// whose action is disabled is not.
TEST(RibbonKeys, EnterPressesTheFocusedButton) {
    // The ribbon is built from pages holding groups holding action names, which are looked up
    // among okno's actions; the window is shown and made active so focus can move.
    QWidget okno;
    auto* akcja = new QAction(QStringLiteral("Jedna"), &okno);
    akcja->setObjectName(QStringLiteral("AcJedna"));
    auto* wstazka = new Ribbon(&okno);
    wstazka->build({{QStringLiteral("Strona"), {{QStringLiteral("Grupa"), {"AcJedna"}}}}}, &okno);
    okno.show();
    QApplication::setActiveWindow(&okno);
    int razy = 0;
    QObject::connect(akcja, &QAction::triggered, [&] { ++razy; });
    QToolButton* b = wstazka->button(QStringLiteral("AcJedna"));
    ASSERT_TRUE(b);
    b->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), b);
    // Return and keypad Enter each trigger the action once, giving 2; after the action is disabled
    // a third press leaves the count at 2.
    QTest::keyClick(b, Qt::Key_Return);
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(razy, 2);
    akcja->setEnabled(false);
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(razy, 2);
}

// F10, or Alt pressed and released alone, puts the focus on the current page's tab and again
// gives it back (to nowhere it stays on the tab); Alt with another key does not. Left and Right go along the top row (the tabs
// turning the pages first, a disabled quick-access button left out) and along the page's buttons,
// Down goes to the page's buttons and Up back to the tab; Enter presses the button reached and
// gives the focus back, as Esc does.
TEST(RibbonKeys, F10OrAltThenTheArrowsReachEveryButton) {
    QWidget okno;
    auto* edycja = new QLineEdit(&okno);
    edycja->setObjectName(QStringLiteral("edycja"));
    auto* wstazka = new Ribbon(&okno);
    auto* uklad = new QVBoxLayout(&okno);
    uklad->addWidget(wstazka);
    uklad->addWidget(edycja);
    QStringList uruchomione;
    const auto akcja = [&](const char* nazwa) {
        auto* a = new QAction(QString::fromLatin1(nazwa), &okno);
        a->setObjectName(QString::fromLatin1(nazwa));
        QObject::connect(a, &QAction::triggered, [&uruchomione, a] { uruchomione << a->objectName(); });
        return a;
    };
    for (const char* n : {"AcJedna", "AcDwie", "AcTrzy"}) akcja(n);
    wstazka->build({{QStringLiteral("Pierwsza"), {{QStringLiteral("Grupa"), {"AcJedna", "AcDwie"}}}},
                    {QStringLiteral("Druga"), {{QStringLiteral("Grupa"), {"AcTrzy"}}}}},
                   &okno);
    QAction* wylaczona = akcja("AcWylaczona");
    wylaczona->setEnabled(false);
    // AcWylaczona is disabled, so the walk along the top row below skips it.
    wstazka->setQuickAccess({akcja("AcSzybka"), wylaczona, akcja("AcWyjscie")});
    wstazka->setApplicationMenu(new QMenu(&okno));
    wstazka->setHelpAction(akcja("AcPomoc"));
    okno.show();
    QApplication::setActiveWindow(&okno);
    edycja->setFocus();

    // Reports "(none)" when no widget has the focus, so a lost focus shows in the comparison
    // instead of crashing.
    const auto fokus = [] {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QStringLiteral("(none)");
    };
    const auto klawisz = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    const struct {
        const char* opis;
        std::function<void()> nacisnij;
    } wejscia[] = {
        {"F10", [&] { klawisz(Qt::Key_F10); }},
        {"Alt", [&] { klawisz(Qt::Key_Alt); }},
    };
    // Each key is pressed twice to show both directions; the second press returns the focus to the
    // line edit that had it.
    for (const auto& w : wejscia) {
        SCOPED_TRACE(w.opis);
        w.nacisnij();
        EXPECT_EQ(fokus(), QStringLiteral("Pages"));
        w.nacisnij();
        EXPECT_EQ(fokus(), QStringLiteral("edycja"));
        // A ribbon button the window focused itself (no control of its own takes the focus):
        // the key still goes to the tab.
        wstazka->findChild<QToolButton*>(QStringLiteral("qaAcSzybka"))->setFocus();
        w.nacisnij();
        EXPECT_EQ(fokus(), QStringLiteral("Pages"));
        edycja->setFocus();
    }
    // Alt pressed, then Alt+X, then Alt released: the Alt key was not alone, so the focus stays in
    // the line edit.
    QTest::keyPress(edycja, Qt::Key_Alt);
    QTest::keyClick(edycja, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(edycja, Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), edycja) << "Alt with another key";

    klawisz(Qt::Key_F10);
    QStringList wiersz;
    // Five Lefts from the tab run through the top row from its right end, the exit button first,
    // and arrive back at the tab.
    for (const Qt::Key k : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}) {
        klawisz(k);
        wiersz << fokus();
    }
    EXPECT_EQ(wiersz, (QStringList{QStringLiteral("qaAcWyjscie"), QStringLiteral("qaAcSzybka"),
                                   QStringLiteral("ApplicationMenu"), QStringLiteral("HelpButton"),
                                   QStringLiteral("Pages")}));
    klawisz(Qt::Key_Right);  // along the tabs: the next page
    EXPECT_EQ(fokus(), QStringLiteral("Pages"));
    EXPECT_EQ(wstazka->currentPage(), 1);
    klawisz(Qt::Key_Down);
    EXPECT_EQ(fokus(), QStringLiteral("btAcTrzy"));
    // Up returns to the tab, where Left turns the page back to 0.
    klawisz(Qt::Key_Up);
    klawisz(Qt::Key_Left);
    EXPECT_EQ(wstazka->currentPage(), 0);
    klawisz(Qt::Key_Down);
    EXPECT_EQ(fokus(), QStringLiteral("btAcJedna"));
    klawisz(Qt::Key_Right);
    EXPECT_EQ(fokus(), QStringLiteral("btAcDwie"));
    klawisz(Qt::Key_Right);
    EXPECT_EQ(fokus(), QStringLiteral("btAcJedna")) << "round the page";
    // Left from AcJedna goes round the page to AcDwie, the button the Return below presses.
    klawisz(Qt::Key_Left);
    // A button pressed gives the focus back before its action runs, so the window the action opens
    // returns it there, not to the ribbon, where Enter would open the window again.
    QString fokusAkcji;
    QObject::connect(okno.findChild<QAction*>(QStringLiteral("AcDwie")), &QAction::triggered,
                     [&] { fokusAkcji = fokus(); });
    klawisz(Qt::Key_Return);
    EXPECT_EQ(uruchomione, QStringList{QStringLiteral("AcDwie")});
    EXPECT_EQ(fokusAkcji, QStringLiteral("edycja"));
    EXPECT_EQ(QApplication::focusWidget(), edycja);
    // Esc gives it back too.
    klawisz(Qt::Key_F10);
    klawisz(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), edycja);
}

// Tab and Shift+Tab go round the ribbon and the window in front only: the windows it covers stay
// open under it, and no key reaches their controls.
TEST_F(GlowneTest, TabSkipsTheWindowsBelowTheOneInFront) {
    auto g = glowne();
    g->show();
    QApplication::setActiveWindow(g.get());
    QList<QLineEdit*> pola[2];
    FakeOkno* okna[2];
    for (int i = 0; i < 2; ++i) {
        okna[i] = new FakeOkno(i == 0 ? QStringLiteral("FormGminy") : QStringLiteral("FormPowiaty"),
                               dziennik, nullptr);
        auto* uklad = new QVBoxLayout(okna[i]);
        for (int j = 0; j < 2; ++j) {
            pola[i] << new QLineEdit(okna[i]);
            uklad->addWidget(pola[i].back());
        }
        g->OsadzForme(okna[i]);
    }
    for (const bool wprzod : {true, false}) {
        pola[1].front()->setFocus(Qt::OtherFocusReason);
        bool drugie = false;
        // Sixty presses go round the ribbon and the front window several times; each step fails if
        // the focus is inside the covered window, and drugie confirms the front window's second
        // field was reached.
        for (int i = 0; i < 60; ++i) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_TRUE(f);
            ASSERT_FALSE(okna[0]->isAncestorOf(f))
                << (wprzod ? "Tab" : "Shift+Tab") << " reached the covered window after " << i;
            drugie = drugie || f == pola[1].back();
            QTest::keyClick(f, Qt::Key_Tab, wprzod ? Qt::NoModifier : Qt::ShiftModifier);
        }
        EXPECT_TRUE(drugie) << (wprzod ? "Tab" : "Shift+Tab");
    }
}

// A window larger than the screen is clipped by the panel; the main window stays on the screen.
// A window that fits keeps its own minimum.
TEST_F(GlowneTest, OsadzoneOknoNieWychodziPozaEkran) {
    // The small form's own minimumSize stays unset at (0, 0) while the main window's hint grows by
    // at least its 150 pixels of height; for the form three times the screen size, the hint stays
    // within the screen height and the form's minimum width within the screen width.
    auto g = glowne();
    g->show();
    const QSize ekran = g->screen()->availableGeometry().size();
    const auto osadz = [&](const char* nazwa, QSize minimum) {
        auto* forma = new FakeOkno(QString::fromLatin1(nazwa), dziennik, nullptr);
        auto* uklad = new QVBoxLayout(forma);
        auto* srodek = new QWidget(forma);
        srodek->setMinimumSize(minimum);
        uklad->addWidget(srodek);
        g->OsadzForme(forma);
        return forma;
    };
    FakeOkno* male = osadz("FormMala", QSize(200, 150));
    EXPECT_EQ(male->minimumSize(), QSize(0, 0));
    EXPECT_GE(g->minimumSizeHint().height(), 150);
    FakeOkno* duze = osadz("FormDuza", ekran * 3);
    EXPECT_LE(g->minimumSizeHint().height(), ekran.height());
    EXPECT_LE(duze->minimumSize().width(), ekran.width());  // the ribbon keeps its own width
}

// Actions whose target name is registered are enabled and those whose target is not are disabled;
// AcArchiwizacja and AcWyjscie stay enabled without any registration.
TEST_F(GlowneTest, NiezarejestrowaneCeleWylaczajaAkcje) {
    listaKas();
    okno(QStringLiteral("TFormWydrDodatk"));
    auto g = glowne();
    EXPECT_TRUE(g->akcja(QStringLiteral("AcListaKasTC"))->isEnabled());
    EXPECT_TRUE(g->akcja(QStringLiteral("AcDPrzegladu"))->isEnabled());
    EXPECT_TRUE(g->akcja(QStringLiteral("AcPrintDodat"))->isEnabled());
    for (const char* n : {"AcListaFirm", "AcTblZlecKas", "AcStart", "AcOdbudowaBaz",
                          "AcPreferencje", "AcOProgramie"})
        EXPECT_FALSE(g->akcja(QString::fromLatin1(n))->isEnabled()) << n;
    EXPECT_TRUE(g->akcja(QStringLiteral("AcArchiwizacja"))->isEnabled());
    EXPECT_TRUE(g->akcja(QStringLiteral("AcWyjscie"))->isEnabled());
}

// Under the Standard edition the device actions and their ribbon buttons are disabled although
// their targets are registered; Zlec(0, true) opens nothing, while Zlec(1, false) opens
// TFormZlecenie owned by the main window with {1, true}.
TEST_F(GlowneTest, EdycjaStandardBezUrzadzen) {
    UstawEdycje(Edycja::Standard());
    listaZlecen();
    lista(QStringLiteral("TFormListaUrzadzen"));
    lista(QStringLiteral("TFormRodzUrzadzen"));
    okno(QStringLiteral("TFormZlecenieUrzadzen"));
    okno(QStringLiteral("TFormZlecenie"));
    auto g = glowne();
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Reparant"));
    EXPECT_TRUE(g->findChild<QLabel*>(QStringLiteral("StatusText"))
                    ->text()
                    .startsWith(QStringLiteral("Reparant Standard ")));
    for (const char* n : {"AcRodzUrzadzen", "AcZlecUrzadzen", "AcUrzadzenia"}) {
        EXPECT_FALSE(g->akcja(QString::fromLatin1(n))->isEnabled()) << n;
        EXPECT_FALSE(g->Wstazka()->button(QString::fromLatin1(n))->isEnabled()) << n;
    }
    EXPECT_TRUE(g->akcja(QStringLiteral("AcTblZlecKas"))->isEnabled());
    g->Zlec(0, true);
    EXPECT_TRUE(wywolania.empty());
    g->Zlec(1, false);
    ASSERT_EQ(wywolania.size(), 1u);
    EXPECT_EQ(wywolania[0].klasa, QStringLiteral("TFormZlecenie"));
    EXPECT_EQ(wywolania[0].wlasciciel, g.get());
    EXPECT_EQ(wywolania[0].argumenty, (QVariantList{1, true}));
}

TEST_F(GlowneTest, EdycjaZaveTytulIZlecenieUrzadzenia) {
    listaZlecen();
    okno(QStringLiteral("TFormZlecenieUrzadzen"));
    // This false reappears as the third argument of the device order dialog below.
    PrawaUzytkownika.CanPrint = false;
    auto g = glowne();
    EXPECT_EQ(g->windowTitle(), QStringLiteral("Reparant ZAVE"));
    EXPECT_TRUE(g->findChild<QLabel*>(QStringLiteral("StatusText"))
                    ->text()
                    .startsWith(QStringLiteral("Reparant Rira ")));
    wyzwol(*g, "AcTblZlecKas");
    g->Zlec(2, true);
    ASSERT_EQ(wywolania.size(), 1u);
    EXPECT_EQ(wywolania[0].klasa, QStringLiteral("TFormZlecenieUrzadzen"));
    EXPECT_EQ(wywolania[0].wlasciciel, r.instance(QStringLiteral("TFormZlecKas")));
    // The device order dialog's arguments: the order (none), a new order, the print right, the
    // command (a new order started now).
    EXPECT_EQ(wywolania[0].argumenty, (QVariantList{0, true, false, 2}));
}

// Each action opens the same dialog with its own page number; AcWymianyPFExecute reads the
// sender's "Tag" property, so Tag 2 gives TFormHistoria the arguments {2, 0, false}.
TEST_F(GlowneTest, DialogiDostajaStroneZTagu) {
    okno(QStringLiteral("TfrmZamianySeryjne"));
    okno(QStringLiteral("TFormHistoria"));
    auto g = glowne();
    const std::pair<const char*, int> przypadki[] = {
        {"AcWymienEdit", 0},          {"acWymianaReparantaEdit", 0}, {"acWymienCzPrzeglKasEdit", 1},
        {"acWyliczKoniecKasEdit", 2}, {"acZmienVatEdit", 3},         {"acWymPocztaEdit", 4}};
    for (const auto& [akcja, strona] : przypadki) {
        wywolania.clear();
        wyzwol(*g, akcja);
        ASSERT_EQ(wywolania.size(), 1u) << akcja;
        EXPECT_EQ(wywolania[0].klasa, QStringLiteral("TfrmZamianySeryjne"));
        EXPECT_EQ(wywolania[0].argumenty, QVariantList{strona}) << akcja;
    }
    // The button of the first action carries a menu of five actions.
    EXPECT_EQ(g->Wstazka()->button(QStringLiteral("AcWymienEdit"))->menu()->actions().size(), 5);
    QObject nadawca;
    nadawca.setProperty("Tag", 2);
    wywolania.clear();
    g->AcWymianyPFExecute(&nadawca);
    ASSERT_EQ(wywolania.size(), 1u);
    EXPECT_EQ(wywolania[0].klasa, QStringLiteral("TFormHistoria"));
    EXPECT_EQ(wywolania[0].argumenty, (QVariantList{2, 0, false}));
}

// The dialog runs on both triggers, but ZnajdzKase runs only once the list exists, with 1, the
// default answer okno gives the dialog.
TEST_F(GlowneTest, NowaKasaOdnajdywanaNaLiscie) {
    listaKas();
    okno(QStringLiteral("TfrmNowaKasa"));
    auto g = glowne();
    wyzwol(*g, "AcInsertKase");
    EXPECT_TRUE(dziennik.isEmpty()) << "no register list yet";
    wyzwol(*g, "AcListaKasTC");
    wyzwol(*g, "AcInsertKase");
    EXPECT_EQ(wywolania.size(), 2u);
    EXPECT_EQ(dziennik, QStringList{QStringLiteral("ZnajdzKase 1")});  // with the wizard's id
}

// On the freshly copied database the action opens no dialog, shows one balloon anchored on the
// panel, and leaves ADSKasy active.
TEST_F(GlowneTest, PustaListaKasOdmawiaZmianyMiejsca) {
    okno(QStringLiteral("TFormZmMInstal"));
    auto g = glowne();
    wyzwol(*g, "AcZmianMInstalEdit");
    EXPECT_TRUE(wywolania.empty());
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].rodzaj, QStringLiteral("balloon"));
    EXPECT_EQ(ui.pokazane[0].tekst, QStringLiteral("Aktualna lista kas jest pusta!"));
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Błąd"));
    EXPECT_EQ(ui.pokazane[0].kotwica, static_cast<QObject*>(g->PanelGl()));
    EXPECT_TRUE(Modul_bazy->ADSKasy->active());
}

// A width below 1024 maximizes the window: 800 and 1023 do, 1024 does not.
TEST_F(GlowneTest, WaskiEkranMaksymalizuje) {
    for (const auto& [szerokosc, maks] :
         {std::pair{800, true}, std::pair{1023, true}, std::pair{1024, false}}) {
        auto g = glowne(szerokosc);
        EXPECT_EQ(bool(g->windowState() & Qt::WindowMaximized), maks) << szerokosc;
    }
}

// Each answer other than yes (mrNo, mrCancel or an invalid QVariant) makes FormClose return false
// and leaves the list instance, the module and its open dataset in place, with the main window as
// the dialog's owner. The name is unregistered before re-registering because each answer needs its
// own callback, and the list is deleted so the next round creates a new one.
TEST_F(GlowneTest, ZamkniecieOdmowioneZostawiaWszystko) {
    listaKas();
    for (const QVariant& odpowiedz : {QVariant(mrNo), QVariant(mrCancel), QVariant()}) {
        r.unregister(QStringLiteral("TFormZamkniecie"));
        okno(QStringLiteral("TFormZamkniecie"), odpowiedz);
        auto g = glowne();
        wyzwol(*g, "AcListaKasTC");
        Modul_bazy->ADSKasy->open();
        EXPECT_FALSE(g->FormClose()) << odpowiedz.toInt();
        EXPECT_TRUE(r.instance(QStringLiteral("TFrmListaKasTC")));
        ASSERT_TRUE(Modul_bazy);
        EXPECT_TRUE(Modul_bazy->ADSKasy->active());
        EXPECT_EQ(wywolania.back().wlasciciel, g.get());
        delete r.instance(QStringLiteral("TFrmListaKasTC"));
    }
}

// With a yes answer, FormClose returns true within 2 seconds although the server never answers;
// the embedded windows are closed from the last embedded to the first, even past one that refuses,
// then the module is deleted, the version thread stopped and its answer left empty.
TEST_F(GlowneTest, ZamkniecieZamykaOknaOdKoncaIZwalniaModul) {
    okno(QStringLiteral("TFormZamkniecie"), mrYes);
    test::SerwerHttp serwer(test::SerwerHttp::Szyfrowanie::Tls);
    serwer.tryb = test::SerwerHttp::Tryb::Milczy;
    TGlowneForm::Opcje o;
    o.wersja = {
        serwer.adres(QStringLiteral("/reparant/rira_ver.txt")), 600000, {serwer.certyfikat()}};
    auto g = std::make_unique<TGlowneForm>(o);
    // Waits until the server has received the request, so the version check is really in progress
    // when closing starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !serwer.zadania.isEmpty(); }, 10000));
    for (const char* n : {"FormA", "FormB", "FormC"})
        g->OsadzForme(new FakeOkno(QString::fromLatin1(n), dziennik, nullptr));
    // A window that refuses to close does not stop the closing.
    g->PanelGl()->findChild<FakeOkno*>(QStringLiteral("FormB"))->odmawia = true;
    Modul_bazy->ADSKasy->open();
    QElapsedTimer czas;
    czas.start();
    EXPECT_TRUE(g->FormClose());
    EXPECT_LT(czas.elapsed(), 2000) << "a hanging version check is aborted";
    EXPECT_EQ(dziennik, (QStringList{QStringLiteral("close FormC"), QStringLiteral("close FormB"),
                                     QStringLiteral("close FormA")}));
    EXPECT_FALSE(Modul_bazy);
    EXPECT_FALSE(g->JvThreadWersja()->isRunning());
    EXPECT_TRUE(g->OdpowiedzWersji().isEmpty());
}

// With no TFormZamkniecie registered, close() succeeds at once and the module is deleted.
TEST_F(GlowneTest, BezOknaZamknieciaZamykaOdRazu) {
    auto g = glowne();
    g->show();
    EXPECT_TRUE(g->close());
    EXPECT_FALSE(Modul_bazy);
}

// The body reaches OdpowiedzWersji unchanged, including its trailing CR LF, once wersjaOdebrana
// has been emitted, after a single request for the configured path.
TEST_F(GlowneTest, OdpowiedzWersjiDochodziDoOkna) {
    test::SerwerHttp serwer(test::SerwerHttp::Szyfrowanie::Tls);
    serwer.tresc = "4.0.1\r\n";
    TGlowneForm::Opcje o;
    o.wersja = {
        serwer.adres(QStringLiteral("/reparant/rira_ver.txt")), 15000, {serwer.certyfikat()}};
    TGlowneForm g(o);
    QSignalSpy spy(&g, &TGlowneForm::wersjaOdebrana);
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(g.OdpowiedzWersji(), QStringLiteral("4.0.1\r\n"));
    EXPECT_EQ(serwer.zadania, QStringList{QStringLiteral("/reparant/rira_ver.txt")});
}

// Minimizing shows the balloon only while the tray icon is active, anchored on the tray icon; with
// the preference's checkbox cleared a further minimize shows nothing, and the global is reset
// before the local preferences window is destroyed.
TEST_F(GlowneTest, DymekPoMinimalizacji) {
    auto g = glowne();
    g->show();
    g->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(ui.pokazane.empty()) << "the tray icon is not active";
    g->setWindowState(Qt::WindowNoState);
    g->AktywujIkone(true);
    g->setWindowState(Qt::WindowMinimized);
    ASSERT_EQ(ui.pokazane.size(), 1u);
    EXPECT_EQ(ui.pokazane[0].tytul, QStringLiteral("Reparant jest tutaj - zminimalizowany."));
    EXPECT_TRUE(ui.pokazane[0].tekst.startsWith(
        QStringLiteral("Reparant został zminimalizowany do tej ikony!\r\n")));
    EXPECT_EQ(ui.pokazane[0].kotwica, static_cast<QObject*>(g->JvTrayIcon1()));
    // Switched off in the preferences.
    TFormPreferencje preferencje;
    preferencje.findChild<QCheckBox*>(QStringLiteral("CheckBoxDymekEdit"))->setChecked(false);
    FormPreferencje = &preferencje;
    g->setWindowState(Qt::WindowNoState);
    g->setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(ui.pokazane.size(), 1u);
    FormPreferencje = nullptr;
}

// The ribbon page and the large-buttons choice survive from one main window to the next; FormClose
// deletes the module, so a new one is created before the second window, and with small buttons the
// text sits beside the icon.
TEST_F(GlowneTest, WstazkaIPrzyciskiZapamietane) {
    {
        auto g = glowne();
        EXPECT_EQ(g->Wstazka()->pageCount(), 2);
        EXPECT_EQ(g->Wstazka()->currentPage(), 0);
        EXPECT_TRUE(g->Wstazka()->largeButtonsAction()->isChecked());
        g->Wstazka()->setCurrentPage(1);
        g->Wstazka()->largeButtonsAction()->setChecked(false);
        EXPECT_TRUE(g->FormClose());
    }
    new TModul_bazy;
    auto g = glowne();
    EXPECT_EQ(g->Wstazka()->currentPage(), 1);
    EXPECT_FALSE(g->Wstazka()->largeButtonsAction()->isChecked());
    EXPECT_EQ(g->Wstazka()->button(QStringLiteral("AcListaFirm"))->toolButtonStyle(),
              Qt::ToolButtonTextBesideIcon);
}

// AcJvSendMailReparant has no ribbon button, but triggering it records one mail with one
// recipient.
TEST_F(GlowneTest, SkrotCtrlKIListaPrzyciskow) {
    auto g = glowne();
    EXPECT_EQ(g->akcja(QStringLiteral("AcListaKasTC"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+K")));
    QStringList strona1;
    for (const char* n :
         {"AcListaKasTC",   "AcTblZlecKas",  "AcDPrzegladu", "AcInsertKase",   "AcUrzadzenia",
          "AcZlecUrzadzen", "AcWymienEdit",  "AcPrintDodat", "AcTransferEdit", "AcListaFirm",
          "AcTypKasy",      "AcUprawnienia", "AcProducenci", "acVat",          "AcRodzUrzadzen",
          "AcListaTowarow", "AcListaUS",     "ACKody",       "AcGminy",        "AcPowiaty"})
        EXPECT_TRUE(g->Wstazka()->button(QString::fromLatin1(n))) << n;
    EXPECT_FALSE(g->Wstazka()->button(QStringLiteral("AcJvSendMailReparant")));
    g->akcja(QStringLiteral("AcJvSendMailReparant"))->trigger();
    ASSERT_EQ(ui.maile.size(), 1u);
    EXPECT_EQ(ui.maile[0].do_.size(), 1);
}

// The owner is the main window for every case except AcFiskalizacjaEdit, whose dialog gets
// nullptr; only the two order inserts pass arguments.
TEST_F(GlowneTest, AkcjeUruchamiajaSwojeOkna) {
    struct Przypadek {
        const char* akcja;
        const char* klasa;
        bool wlascicielGlowne;
        QVariantList argumenty;
    };
    const Przypadek przypadki[] = {
        {"AcPrintDodat", "TFormWydrDodatk", true, {}},
        {"AcTransferEdit", "TFormTransferDProd", true, {}},
        {"AcOdbudowaBaz", "KompaktujBaze", true, {}},
        {"AcPreferencje", "TFormPreferencje", true, {}},
        {"AcOProgramie", "TOProgramieForm", true, {}},
        {"AcFiskalizacjaEdit", "TFormFiskalizacja", false, {}},
        {"AcWymModulu", "TFormWymianaModulu", true, {}},
        {"AcPrzZlecKasInsert", "TFormZlecenie", true, {0, true}},
        {"AcRozpZlecKasInsert", "TFormZlecenie", true, {2, true}},
    };
    for (const Przypadek& p : przypadki) okno(QString::fromLatin1(p.klasa));
    auto g = glowne();
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.akcja);
        wywolania.clear();
        wyzwol(*g, p.akcja);
        ASSERT_EQ(wywolania.size(), 1u);
        EXPECT_EQ(wywolania[0].klasa, QString::fromLatin1(p.klasa));
        EXPECT_EQ(wywolania[0].wlasciciel, p.wlascicielGlowne ? g.get() : nullptr);
        EXPECT_EQ(wywolania[0].argumenty, p.argumenty);
    }
    // The ribbon's help button opens the about box too.
    wywolania.clear();
    g->Wstazka()->findChild<QToolButton*>(QStringLiteral("HelpButton"))->click();
    ASSERT_EQ(wywolania.size(), 1u);
    EXPECT_EQ(wywolania[0].klasa, QStringLiteral("TOProgramieForm"));
}

// Each list action needs only its own window's name in the registry and embeds that window.
TEST_F(GlowneTest, AkcjeListOsadzajaSwojeOkna) {
    const std::pair<const char*, const char*> przypadki[] = {
        {"AcStart", "TFormStart"},           {"AcListaKasTC", "TFrmListaKasTC"},
        {"AcDPrzegladu", "TFrmListaKasTC"},  {"AcTblZlecKas", "TFormZlecKas"},
        {"AcZlecUrzadzen", "TFormZlecKas"},  {"AcUrzadzenia", "TFormListaUrzadzen"},
        {"AcListaFirm", "TFormListaFirm"},   {"AcTypKasy", "TFormTypKasy"},
        {"AcUprawnienia", "TFormReparanci"}, {"AcProducenci", "TFormProducenci"},
        {"acVat", "TfrmListaVAT"},           {"AcRodzUrzadzen", "TFormRodzUrzadzen"},
        {"AcListaTowarow", "TFormListaTowarow"}, {"AcListaUS", "TFormListaUS"},
        {"ACKody", "TFormKody"},             {"AcGminy", "TFormGminy"},
        {"AcPowiaty", "TFormPowiaty"},
    };
    for (const auto& [akcja, klasa] : przypadki) {
        SCOPED_TRACE(akcja);
        const QString nazwa = QString::fromLatin1(klasa);
        lista(nazwa);
        auto g = glowne();
        ASSERT_TRUE(g->akcja(QString::fromLatin1(akcja))->isEnabled());
        wyzwol(*g, akcja);
        QWidget* okno = r.instance(nazwa);
        ASSERT_TRUE(okno);
        EXPECT_EQ(okno->parentWidget(), g->PanelGl());
        EXPECT_EQ(qobject_cast<QStackedLayout*>(g->PanelGl()->layout())->currentWidget(), okno);
        g.reset();
        r.unregister(nazwa);
    }
}

// With a splash window set, the first show deletes it and clears FormWinietka, embeds TFormStart
// and follows the tray-icon preference; a later window shown without a splash opens nothing.
TEST_F(GlowneTest, PierwszePokazanieOtwieraStartIZwalniaWinietke) {
    lista(QStringLiteral("TFormStart"));
    for (const bool ikona : {true, false}) {
        SCOPED_TRACE(ikona);
        TFormPreferencje preferencje;
        preferencje.findChild<QCheckBox*>(QStringLiteral("CheckBoxTrayIconEdit"))->setChecked(ikona);
        FormPreferencje = &preferencje;
        FormWinietka = new TFormWinietka;
        auto g = glowne();
        g->show();
        EXPECT_FALSE(FormWinietka);
        QWidget* start = r.instance(QStringLiteral("TFormStart"));
        ASSERT_TRUE(start);
        EXPECT_EQ(start->parentWidget(), g->PanelGl());
        EXPECT_EQ(g->ikonaAktywna(), ikona);
        FormPreferencje = nullptr;
        g.reset();
    }
    // Without a splash (a later showing) nothing is opened.
    auto g = glowne();
    g->show();
    EXPECT_FALSE(r.instance(QStringLiteral("TFormStart")));
    EXPECT_FALSE(g->ikonaAktywna());
}

// FolderProgramu points at a temporary folder holding the RPR_ARGS_STUB executable copied under
// the name Kufrator, and the test reads the file named by RPR_ARGS_FILE, expecting /G followed by
// the database path. Afterwards the Archiwum folder made by the first run is replaced by a plain
// file, so the second run fails; the message is shown and ADSKasy is active again.
TEST_F(GlowneTest, ArchiwizacjaOtwieraZbioryPonownie) {
    const QString poprzedniFolder = FolderProgramu;
    QTemporaryDir program;
    FolderProgramu = program.path() + QLatin1Char('/');
#ifdef Q_OS_WIN
    const QString kufrator = QStringLiteral("Kufrator.exe");
#else
    const QString kufrator = QStringLiteral("Kufrator");
#endif
    ASSERT_TRUE(QFile::copy(QStringLiteral(RPR_ARGS_STUB), FolderProgramu + kufrator));
    const QString wynik = program.filePath(QStringLiteral("argumenty.txt"));
    qputenv("RPR_ARGS_FILE", QFile::encodeName(wynik));
    auto g = glowne();
    Modul_bazy->ADSKasy->open();
    wyzwol(*g, "AcArchiwizacja");
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_TRUE(Modul_bazy->ADSKasy->active());
    QFile f(wynik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(
        QFile::encodeName(QStringLiteral("/G") + dir.filePath(QStringLiteral("reparant.mdb")))));
    // A failure is shown after the datasets were reopened.
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("Archiwum")));
    QFile zajety(dir.filePath(QStringLiteral("Archiwum")));
    ASSERT_TRUE(zajety.open(QIODevice::WriteOnly));
    zajety.close();
    wyzwol(*g, "AcArchiwizacja");
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.startsWith(QStringLiteral("Nie mogę stworzyć katalogu ")));
    EXPECT_TRUE(Modul_bazy->ADSKasy->active());
    FolderProgramu = poprzedniFolder;
}

// With FolderProgramu pointing at the test programs folder, the action leaves exactly one
// Archiwum_*.zip in the database's Archiwum folder and ADSKasy still active.
TEST_F(GlowneTest, ArchiwizacjaWbudowanymKufreksem) {
    // The archiver the build puts beside the programs writes the archive before the action
    // returns, on the database the main window holds open.
    const QString poprzedniFolder = FolderProgramu;
    FolderProgramu = test::FolderProgramowTestu() + QLatin1Char('/');
    auto g = glowne();
    Modul_bazy->ADSKasy->open();
    wyzwol(*g, "AcArchiwizacja");
    FolderProgramu = poprzedniFolder;
    EXPECT_TRUE(ui.okna().empty());
    EXPECT_TRUE(Modul_bazy->ADSKasy->active());
    const QStringList archiwa = QDir(dir.filePath(QStringLiteral("Archiwum")))
                                    .entryList({QStringLiteral("Archiwum_*.zip")}, QDir::Files);
    EXPECT_EQ(archiwa.size(), 1);
}

// ZarejestrujOknaPowloki registers KompaktujBaze, so its name is recorded first for TearDown; the
// queued mrCancel answers the window the action shows, and exactly one window with the compaction
// title is recorded.
TEST_F(GlowneTest, OdbudowaBazUruchamiaKompaktowanie) {
    zarejestrowane << QStringLiteral("KompaktujBaze");
    ZarejestrujOknaPowloki();
    auto g = glowne();
    ASSERT_TRUE(g->akcja(QStringLiteral("AcOdbudowaBaz"))->isEnabled());
    ui.odpowiedzi.push_back(mrCancel);
    wyzwol(*g, "AcOdbudowaBaz");
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Kompaktowanie i naprawa baz danych"));
}
