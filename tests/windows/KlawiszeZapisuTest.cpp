// The save keys of the register event windows and the taxpayer record, on a generated company:
// opened by a user without the rights, Ctrl+S, Ctrl+Enter (of the main keyboard and of the keypad)
// and Enter on the save button write nothing; with the rights the window's key saves as its button.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "OknaNaFirmie.h"
#include "core/Uprawnienia.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/ModalRun.h"

using namespace rpr;

namespace {

struct Klawisz {
    int key;
    Qt::KeyboardModifiers mods;
    const char* opis;
};

struct OknoZapisu {
    const char* nazwa;      // in the window registry
    const char* lista;      // the list open meanwhile, as the user opens the window from it
    const char* przycisk;   // the save button
    Klawisz klawisz;        // the window's own key of the save
    std::function<void(QWidget*)> przygotuj;  // what the save needs typed
    int odpowiedz = 0;                        // the answer to its question (0: Yes to any)
};

qint64 pierwszaKasa() {
    return Modul_bazy->ADOConReparant.scalar(QStringLiteral("SELECT min(Id) FROM kasy WHERE Status <> 0")).toLongLong();
}

// Typed into the editor as the user types.
void wpisz(QWidget* okno, const char* nazwa, const QString& tekst) {
    if (auto* e = okno->findChild<db::DBEdit*>(QString::fromLatin1(nazwa)); e && e->isEnabled()) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, tekst);
    }
}

const Klawisz kCtrlEnter{Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter"};

const OknoZapisu kOkna[] = {
    {"TFormProtOdczytu", "TFrmListaKasTC", "ButtonZapisz", {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"}, {}},
    {"TFormFiskalizacja", "TFrmListaKasTC", "ButtonUfiskalnij", kCtrlEnter, {}},
    {"TFormWykPrzegladu", "TFrmListaKasTC", "BtnWykonaj", kCtrlEnter, {}},
    {"TFormWymianaModulu", "TFrmListaKasTC", "ButtonWymien", kCtrlEnter,
     [](QWidget* o) { wpisz(o, "DBEditNowyNrUn", QStringLiteral("ZZZ99999999")); }, mrOk},
    {"TFormFirma", "TFormListaFirm", "btnZapisz", kCtrlEnter,
     [](QWidget* o) { wpisz(o, "DBEditRegon", QStringLiteral("123456785")); }},
};

class KlawiszeZapisu : public test::OknaZGlownymOknem, public ::testing::WithParamInterface<int> {
protected:
    bool zave() const override { return true; }

    void SetUp() override {
        OknaZGlownymOknem::SetUp();
        ui.tak = true;
    }
    static int zmiany() { return sqlite3_total_changes(Modul_bazy->ADOConReparant.handle()); }

    // Opens the window as its list does and runs `zrob` in it; every window it opens then (the
    // printouts after a save) is closed. Whether the window came up.
    bool wOknie(const OknoZapisu& o, const std::function<void(QWidget*)>& zrob) {
        QPointer<QWidget> lista = WindowRegistry::global().embed(QString::fromLatin1(o.lista));
        QCoreApplication::processEvents();
        const bool bylo = OknaZGlownymOknem::wOknie(
            [this, &o] { WindowRegistry::global().run(QString::fromLatin1(o.nazwa), glowne, {pierwszaKasa()}); },
            zrob, true);
        if (lista) lista->close();
        QCoreApplication::processEvents();
        return bylo;
    }
};

TEST_P(KlawiszeZapisu, BezPrawaKlawiszNicNieZapisuje) {
    const OknoZapisu& o = kOkna[GetParam()];
    PrawaUzytkownika = {};
    const Klawisz klawisze[] = {o.klawisz, kCtrlEnter,
                                {Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "Ctrl+Enter (keypad)"},
                                {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"}};
    for (const Klawisz& k : klawisze) {
        const int przed = zmiany();
        EXPECT_TRUE(wOknie(o, [&](QWidget* w) {
            if (o.przygotuj) o.przygotuj(w);
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, static_cast<Qt::Key>(k.key), k.mods);
        })) << o.nazwa;
        EXPECT_EQ(zmiany(), przed) << o.nazwa << " " << k.opis;
    }
    // Enter on the save button: the button cannot take the focus.
    const int przed = zmiany();
    EXPECT_TRUE(wOknie(o, [&](QWidget* w) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(o.przycisk));
        ASSERT_TRUE(b) << o.przycisk;
        EXPECT_FALSE(b->isEnabled()) << o.nazwa;
        b->setFocus();
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
    }));
    EXPECT_EQ(zmiany(), przed) << o.nazwa << " Enter on the save button";
}

TEST_P(KlawiszeZapisu, ZPrawemKlawiszZapisujeJakPrzycisk) {
    const OknoZapisu& o = kOkna[GetParam()];
    PrawaUzytkownika = {true, true, true, true, true, true, true};
    if (o.odpowiedz) ui.odpowiedzi.push_back(o.odpowiedz);
    const int przed = zmiany();
    bool zamkniete = false;
    EXPECT_TRUE(wOknie(o, [&](QWidget* w) {
        if (o.przygotuj) o.przygotuj(w);
        QPointer<QWidget> okno = w;
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, static_cast<Qt::Key>(o.klawisz.key),
                        o.klawisz.mods);
        zamkniete = !okno || !okno->isVisible();
    }));
    EXPECT_GT(zmiany(), przed) << o.nazwa << " " << o.klawisz.opis;
    EXPECT_TRUE(zamkniete) << o.nazwa << ": the save closes the window";
}

INSTANTIATE_TEST_SUITE_P(Okna, KlawiszeZapisu, ::testing::Range(0, int(std::size(kOkna))),
                         [](const auto& i) { return std::string(kOkna[i.param].nazwa); });

}  // namespace
