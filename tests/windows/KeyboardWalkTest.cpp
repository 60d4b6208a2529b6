// The keyboard of every window, offscreen and without a click.
//
// KeyboardWalk.KazdeOknoKlawiszamiOdPierwszegoNacisniecia (in the suite) opens every list from
// its ribbon action (the register list by its key), the dialogs of the ribbon and the windows the
// lists open from their keys, checks where the showing put the focus, and presses every key of
// each window, from where the showing left the focus and from the list's search box: each must do
// its work (a window opened and closed again by its own Esc, a question asked, a pick made, the
// focus moved, the list's action run).
//
// KeyboardWalk.KazdaAkcjaPaskowIWstazkiZKlawiatury reaches every action a window shows on a
// toolbar, the ribbon or the quick-access bar from the keyboard alone: the ribbon's by F10 or Alt
// and the arrows, a toolbar's through the pop-up menu the Menu key and Shift+F10 open in the grid
// it serves, a drop-down button's menu by Enter, Space and Alt+Down. Every window the first walk
// opens is looked at the same way.
//
// KeyboardWalk.ZadenKlawiszNieJestDwuznaczny presses every key the actions of every registered
// window carry (lists, dialogs and pickers; a list also while its row is edited), where each acts,
// and sees Qt take none of them as ambiguous; every list opened to pick closes on Esc without a
// choice.
//
// A clerk's whole day with the keyboard only is KeyboardDayTest.cpp.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>
#include <iostream>
#include <memory>

#include "OknaNaFirmie.h"
#include "core/Wyjatki.h"
#include "shell/GlowneForm.h"
#include "shell/Ribbon.h"
#include "shell/FormaBazowa.h"
#include "shell/list/ListWindow.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/PopupMenus.h"
#include "support/WindowWalk.h"

using namespace rpr;

namespace {

// What a key must do.
enum class Co {
    Okno,     // opens the window `nazwa` (by object name or class), where its own keys follow
    Zamyka,   // closes the window it is pressed in
    Wybiera,  // closes the picker it is pressed in with a choice
    Pyta,     // asks a question (a message box)
    Akcja,    // runs the window's action `nazwa`
    Fokus,    // moves the focus to the control `nazwa`
    Wybrany,  // the radio button `nazwa` becomes the chosen one
};

// A key of a window and what it must do; pressed in the control `skad` (none: where the focus
// is), after the keys before it. Without a key, the action `skad` is run as its menu item.
struct Klawisz {
    QKeySequence klawisz;
    Co co;
    const char* nazwa = nullptr;
    const char* skad = nullptr;
    // The keys of the window the key opens, pressed there in turn; none: Esc must close it.
    std::vector<Klawisz> wOknie = {};
    bool tak = false;  // the question it asks answered "Tak" (else as Esc answers it)
};

// A list opened from its ribbon action (or the action's key), the control its showing focuses
// and its keys.
struct Lista {
    const char* akcja;
    const char* okno;
    const char* fokus;
    std::vector<Klawisz> klawisze;
    bool zave = false;          // only in the ZAVE edition
    QKeySequence klawisz = {};  // opened by this key of the main window
    const char* pisze = nullptr;  // typed at once after the showing: it reaches the search box
};

QKeySequence K(int k) { return QKeySequence(k); }
QKeySequence K(Qt::KeyboardModifiers m, int k) { return QKeySequence(QKeyCombination(m, Qt::Key(k))); }
const QKeySequence kIns = K(Qt::Key_Insert), kF2 = K(Qt::Key_F2), kF4 = K(Qt::Key_F4),
                   kF5 = K(Qt::Key_F5), kF8 = K(Qt::Key_F8), kEsc = K(Qt::Key_Escape),
                   kCtrlDel = K(Qt::ControlModifier, Qt::Key_Delete),
                   kCtrlIns = K(Qt::ControlModifier, Qt::Key_Insert),
                   kCtrlP = K(Qt::ControlModifier, Qt::Key_P),
                   kCtrlEnter = K(Qt::ControlModifier, Qt::Key_Return),
                   kCtrlEnterKlaw = K(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter);

// The place window of a taxpayer record closed again with its own Esc; a new place asks first
// whether to save the taxpayer.
Klawisz Miejsce(const QKeySequence& k) { return {k, Co::Okno, "FormMInstalacji", nullptr, {}, true}; }

const std::vector<Lista>& listy() {
    static const std::vector<Lista> l = {
        {"AcListaFirm", "FormListaFirm", "TabelaFirm",
         {{kIns, Co::Okno, "FormFirma"},
          {kIns, Co::Okno, "FormFirma", "EdWyszukaj"},
          {kF2, Co::Okno, "FormFirma",
           nullptr,
           {Miejsce(kIns), Miejsce(kF2),
            {kF5, Co::Okno, "FormListaUS", "RxDBLookupComboUSEdit", {{kCtrlEnter, Co::Wybiera}}},
            {kF5, Co::Okno, "FormListaUS", "RxDBLookupComboUSEdit", {{kEsc, Co::Zamyka}}},
            {kEsc, Co::Zamyka}}},
          {kCtrlDel, Co::Pyta},
          {kCtrlDel, Co::Pyta, nullptr, "EdWyszukaj"},
          {kF2, Co::Okno, "FormFirma", "DBEditNip"},  // from the details
          {K(Qt::Key_F7), Co::Akcja, "ActionFiltrowanie", "EdWyszukaj"},
          {kF8, Co::Akcja, "ActionAnulujFiltr"}}},
        {"AcListaUS", "FormListaUS", "DBGridUS",
         {{kIns, Co::Okno, "FormUS"}, {kF4, Co::Okno, "FormUS"}, {kCtrlDel, Co::Pyta},
          {kF5, Co::Akcja, "AcDSRefreshUS"}}},
        {"AcProducenci", "FormProducenci", "DBGridProducenci",
         {{kCtrlIns, Co::Okno, "FormProducent"},
          {kCtrlIns, Co::Okno, "FormProducent", "EdWyszukaj"},
          {kCtrlIns, Co::Okno, "FormProducent", "DBEditNazwa"},  // from the details
          {kF2, Co::Okno, "FormProducent"},
          {kCtrlDel, Co::Pyta},
          {kF5, Co::Akcja, "AcRefreshProducent", "EdWyszukaj"},
          // The contacts grid takes the four keys while it has the focus.
          {kCtrlIns, Co::Okno, "FormProdKontakt", "DBGridKontakty"},
          {kF2, Co::Okno, "FormProdKontakt", "DBGridKontakty"},
          {kF5, Co::Akcja, "AcRefreshKontakt", "DBGridKontakty"},
          {kF2, Co::Okno, "FormProducent", "DBGridProducenci"}}},
        {"AcUprawnienia", "FormReparanci", "DBGridReparanci",
         {{kIns, Co::Okno, "FormReparant"},
          {kF2, Co::Okno, "FormReparant"},
          {kCtrlDel, Co::Pyta},
          {kIns, Co::Okno, "FormLegitymacja", "DBGridLegitymacje"},
          {kF2, Co::Okno, "FormLegitymacja", "DBGridLegitymacje"}}},
        {"AcListaTowarow", "FormListaTowarow", "JvDBGridListaTowarow",
         {{kIns, Co::Okno, "FormTowar"},
          {kF2, Co::Okno, "FormTowar", "EdWyszukaj"},
          {kCtrlDel, Co::Pyta, nullptr, "EdWyszukaj"}}},
        {"AcPowiaty", "FormPowiaty", "DBGrid1",
         {{kIns, Co::Fokus, "DBEditPowiat"}, {kF4, Co::Fokus, "DBEditPowiat"}, {kCtrlDel, Co::Pyta}}},
        {"AcGminy", "FormGminy", "DBGrid1",
         {{kIns, Co::Fokus, "DBEditGmina"}, {kF2, Co::Fokus, "DBEditGmina"}, {kCtrlDel, Co::Pyta},
          {kF5, Co::Akcja, "AcDSRefresh"}}},
        {"ACKody", "FormKody", "DBGrid1", {{kF5, Co::Akcja, "AcDSRefresh", "EdWyszukaj"}}},
        {"acVat", "frmListaVAT", "DBGrid1", {{kF5, Co::Akcja, "acRefreshVat"}}},
        {"AcListaKasTC", "FrmListaKasTC", "gridListaKas",
         {// The search mode: Shift+Tab from the grid reaches its radio buttons, an arrow chooses.
          {K(Qt::ShiftModifier, Qt::Key_Backtab), Co::Fokus, "RadioButtonFiltrowanie"},
          {K(Qt::Key_Space), Co::Wybrany, "RadioButtonFiltrowanie", "RadioButtonFiltrowanie"},
          {K(Qt::Key_Left), Co::Wybrany, "RadioButtonWyszukiwanie", "RadioButtonFiltrowanie"},
          // The history at its page of fiscal memory replacements ("Dodatki"): Ctrl+Enter of either
          // keyboard presses "Wymień"; Esc closes the history.
          {QKeySequence(), Co::Okno, "FormHistoria", "Historia2",
           {{kCtrlEnter, Co::Okno, "FormWymianaModulu"},
            {kCtrlEnterKlaw, Co::Okno, "FormWymianaModulu"},
            {kEsc, Co::Zamyka}}},
          {kIns, Co::Okno, "frmNowaKasa"},
          {kF2, Co::Okno, "FormKasy"},
          {kF2, Co::Okno, "FormKasy", "EdWyszukaj"},
          {kCtrlDel, Co::Pyta},
          {kCtrlP, Co::Okno, "FormWydruki", "EdWyszukaj"},
          {kF5, Co::Akcja, "AcRefreshKasy"},
          {kF8, Co::Akcja, "ActionAnulujFiltr", "EdWyszukaj"}},
         false, K(Qt::ControlModifier, Qt::Key_K), "ABD"},
        {"AcTypKasy", "FormTypKasy", "RxDBGridTypyKas",
         {{kIns, Co::Okno, "FormRodzajKasy"}, {kF2, Co::Okno, "FormRodzajKasy", "EdWyszukaj"},
          {kCtrlDel, Co::Pyta}}},
        {"AcTblZlecKas", "FormZlecKas", "RxDBGridListaZlecen",
         {{kIns, Co::Okno, "FormZlecenie"},
          {kCtrlIns, Co::Okno, "FormZlecenie"},
          {kF2, Co::Okno, "FormZlecenie"},
          {kCtrlDel, Co::Pyta},
          {kCtrlP, Co::Okno, "FormWydrZlecKas"}}},
        {"AcUrzadzenia", "FormListaUrzadzen", "JvDBUltimGridUrzadzeniaAkt",
         {{kIns, Co::Okno, "TFormUrzadzenie"},
          {kF2, Co::Okno, "TFormUrzadzenie", "EdWyszukaj"},
          {kCtrlDel, Co::Pyta},
          {kCtrlP, Co::Okno, "TFormWydrukiUrzadzen"},
          {kF5, Co::Akcja, "AcRefresh"}},
         true},
        {"AcRodzUrzadzen", "FormRodzUrzadzen", "JvDBUGridRodzUrzadzen",
         {{kIns, Co::Okno, "TFormNowyRodzajUrzadzenia"},
          {kF2, Co::Okno, "TFormNowyRodzajUrzadzenia", "EditWyszukaj"},
          {kCtrlDel, Co::Pyta}},
         true},
    };
    return l;
}

// The dialogs of the ribbon, each opened as its button and worked with its own keys there.
const std::vector<Klawisz>& oknaWstazki() {
    static const std::vector<Klawisz> o = {
        {QKeySequence(), Co::Okno, "FormWydrDodatk", "AcPrintDodat"},
        {QKeySequence(), Co::Okno, "frmZamianySeryjne", "AcWymienEdit"},
        {QKeySequence(), Co::Okno, "TFormTransferDProd", "AcTransferEdit",
         {{K(Qt::ControlModifier, Qt::Key_F4), Co::Zamyka}}},
        {QKeySequence(), Co::Okno, "TFormZmMInstal", "AcZmianMInstalEdit",
         {Miejsce(kIns), {kF4, Co::Okno, "FormMInstalacji"}, {kEsc, Co::Zamyka}}},
        {QKeySequence(), Co::Okno, "FormFiskalizacja", "AcFiskalizacjaEdit"},
        {QKeySequence(), Co::Okno, "FormWymianaModulu", "AcWymModulu"},
        {QKeySequence(), Co::Okno, "FormHistoria", "AcWymianyPF"},
        {QKeySequence(), Co::Okno, "frmNowaKasa", "AcInsertKase"},
        {QKeySequence(), Co::Okno, "FormZlecenie", "AcPrzZlecKasInsert",
         {{K(Qt::Key_F3), Co::Okno, "FormListaFirm", "JvDBLookupComboPodatnik", {{kCtrlEnter, Co::Wybiera}}},
          {K(Qt::Key_F3), Co::Okno, "FormListaFirm", "JvDBLookupComboPodatnik", {{kEsc, Co::Zamyka}}},
          {K(Qt::Key_F3), Co::Okno, "FormObjawy", "DBMemoOpis"},
          {kEsc, Co::Zamyka}}},
        {QKeySequence(), Co::Okno, "TOProgramieForm", "AcOProgramie"},
    };
    return o;
}

// The grid each toolbar other than a list's own (which serves the list's grid) serves.
const QHash<QString, QString>& siatkiPaskow() {
    static const QHash<QString, QString> s = {
        {QStringLiteral("ToolBarLog"), QStringLiteral("DBGridLog")},
        {QStringLiteral("ToolBarModele"), QStringLiteral("JvDBUGridModeleUrzadzen")},
        {QStringLiteral("ToolBarDostarczone"), QStringLiteral("DBGridCoDostarczono")},
    };
    return s;
}

QString podpis(const QAction* a) {
    return QLatin1Char('"') + a->text().simplified() + QStringLiteral("\" (") + a->objectName() +
           QLatin1Char(')');
}

// The menu a button drops down: its own, or its action's.
QMenu* menuPrzycisku(const QToolButton* b) {
    if (b->menu()) return b->menu();
    return b->defaultAction() ? b->defaultAction()->menu() : nullptr;
}

// What a toolbar shows: its actions (a placed button stands for its action) and what their
// drop-down menus hold.
QList<QAction*> akcjePaska(const QToolBar* pasek) {
    QList<QAction*> w;
    for (QAction* a : pasek->actions()) {
        if (!a->isVisible() || a->isSeparator()) continue;
        auto* b = qobject_cast<QToolButton*>(pasek->widgetForAction(a));
        if (!qobject_cast<QWidgetAction*>(a))
            w << a;
        else if (b && b->defaultAction())
            w << b->defaultAction();
        QMenu* m = b ? menuPrzycisku(b) : nullptr;
        if (!m && !qobject_cast<QWidgetAction*>(a)) m = a->menu();
        if (m)
            for (QAction* x : m->actions())
                if (x->isVisible() && !x->isSeparator()) w << x;
    }
    return w;
}

// Shows the pages of the window's pagers that hold `w`; returns how to put them back.
std::function<void()> pokazStrony(QWidget* okno, const QWidget* w) {
    QList<std::pair<QPointer<QTabWidget>, int>> byly;
    for (QTabWidget* t : okno->findChildren<QTabWidget*>())
        for (int i = 0; i < t->count(); ++i)
            if (t->widget(i)->isAncestorOf(w) && t->currentIndex() != i) {
                byly.append({t, t->currentIndex()});
                t->setCurrentIndex(i);
            }
    return [byly] {
        for (const auto& [t, i] : byly)
            if (t) t->setCurrentIndex(i);
    };
}

class KeyboardWalk : public test::OknaZGlownymOknem, public ::testing::WithParamInterface<bool> {
protected:
    bool zave() const override { return GetParam(); }
    QStringList problemy;

    void SetUp() override {
        OknaZGlownymOknem::SetUp();
        QApplication::setActiveWindow(glowne);
    }

    static QString nazwa(const QWidget* w) {
        return w ? w->objectName() + QLatin1Char('/') +
                       QString::fromLatin1(w->metaObject()->className()).section(QLatin1String("::"), -1)
                 : QStringLiteral("(none)");
    }
    static bool to(const QWidget* w, const char* n) {
        return w && (w->objectName() == QLatin1String(n) ||
                     QString::fromLatin1(w->metaObject()->className()).endsWith(QLatin1String(n)));
    }
    static QWidget* fokus() { return QApplication::focusWidget(); }

    // Every action the window's toolbars show is in the pop-up menu the Menu key and Shift+F10
    // open in the grid the toolbar serves (a list's own toolbar: the list's grid).
    void sprawdzPaski(QWidget* okno, const QString& gdzie) {
        const QPointer<QWidget> byl = fokus();
        for (QToolBar* pasek : okno->findChildren<QToolBar*>()) {
            auto* lista = qobject_cast<list::ListWindow*>(pasek->parentWidget());
            const QString serwowana = siatkiPaskow().value(pasek->objectName());
            QAbstractItemView* siatka = nullptr;
            if (pasek->objectName() == QLatin1String("ToolBar1") && lista)
                siatka = lista->grid();
            else if (!serwowana.isEmpty())
                siatka = okno->findChild<QAbstractItemView*>(serwowana);
            const QString nazwaSiatki = siatka ? siatka->objectName() : QString();
            if (!siatka) {
                problemy << gdzie + QStringLiteral(": toolbar ") + pasek->objectName() +
                                QStringLiteral(": no grid lists its actions");
                continue;
            }
            const QList<QAction*> pokazane = akcjePaska(pasek);
            const std::function<void()> przywroc = pokazStrony(okno, siatka);
            for (const test::NamedKey& k : test::kPopupMenuKeys) {
                QApplication::setActiveWindow(okno->window());
                siatka->setFocus(Qt::TabFocusReason);
                const QString opis = gdzie + QStringLiteral(": ") + QLatin1String(k.name) +
                                     QStringLiteral(" in ") + nazwaSiatki;
                const test::Popup menu = test::pressForPopup(siatka, k.key, k.mods);
                if (!menu.windows.isEmpty()) problemy << opis + QStringLiteral(": opened ") + menu.windows.join(QLatin1Char(','));
                if (!menu.opened) {
                    problemy << opis + QStringLiteral(": no pop-up menu");
                    continue;
                }
                for (QAction* a : pokazane)
                    if (!menu.actions.contains(a))
                        problemy << opis + QStringLiteral(": ") + podpis(a) + QStringLiteral(" not in the menu");
            }
            przywroc();
        }
        if (byl) byl->setFocus(Qt::OtherFocusReason);
    }

    // Every drop-down button that takes the focus is reached by Tab, and Enter, Space and Alt+Down
    // open its menu without clicking it. (A toolbar's own buttons take no focus: the pop-up menu
    // holds their menus.)
    void sprawdzRozwijane(QWidget* okno, const QString& gdzie) {
        const QPointer<QWidget> byl = fokus();
        for (QToolButton* b : okno->findChildren<QToolButton*>()) {
            QMenu* menu = menuPrzycisku(b);
            if (!menu || !b->isVisibleTo(okno) || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus))
                continue;
            const QString opis = gdzie + QStringLiteral(": ") + b->objectName();
            QApplication::setActiveWindow(okno->window());
            if (byl) byl->setFocus(Qt::OtherFocusReason);
            for (int i = 0; i < 80 && fokus() != b; ++i)
                QTest::keyClick(fokus() ? fokus() : okno, Qt::Key_Tab);
            if (fokus() != b) problemy << opis + QStringLiteral(": not reached by Tab");
            int klikniec = 0;
            const QMetaObject::Connection c = QObject::connect(b, &QToolButton::clicked, [&] { ++klikniec; });
            for (const test::NamedKey& k : test::kDropDownKeys) {
                b->setFocus(Qt::TabFocusReason);
                const test::Popup p = test::pressForPopup(b, k.key, k.mods);
                const QString ten = opis + QStringLiteral(", ") + QLatin1String(k.name);
                if (!p.opened || p.menu != menu) problemy << ten + QStringLiteral(": its menu did not open");
                if (klikniec || !p.windows.isEmpty())
                    problemy << ten + QStringLiteral(": the button was clicked ") + p.windows.join(QLatin1Char(','));
                klikniec = 0;
            }
            QObject::disconnect(c);
        }
        if (byl) byl->setFocus(Qt::OtherFocusReason);
    }

    // Presses `k` in `okno` (where the focus is, or in its control `skad`) and checks its work;
    // what it did not do goes to the problems under `gdzie`.
    void nacisnij(QWidget* okno, const Klawisz& k, const QString& gdzie) {
        const QString opis = QStringLiteral("%1: %2%3").arg(gdzie, k.klawisz.toString(),
                                                            k.skad ? QStringLiteral(" in ") + QLatin1String(k.skad) : QString());
        // Between two keys the window's event loop runs (a window closed before is freed).
        QCoreApplication::processEvents();
        if (!okno->isVisible()) return;
        if (k.klawisz.isEmpty()) {  // the action `skad` as its menu item
            QAction* a = okno->findChild<QAction*>(QString::fromLatin1(k.skad));
            if (!a || !a->isEnabled()) {
                problemy << opis + QStringLiteral(": no action ") + QLatin1String(k.skad);
                return;
            }
        } else if (k.skad) {
            auto* w = okno->findChild<QWidget*>(QString::fromLatin1(k.skad));
            if (!w || !w->isVisible()) {
                problemy << opis + QStringLiteral(": no such control shown");
                return;
            }
            w->setFocus(Qt::TabFocusReason);  // reached by Tab
        }
        QApplication::setActiveWindow(okno->window());
        QWidget* cel = fokus() ? fokus() : okno;
        QPointer<QWidget> ten = okno;
        int akcji = 0;
        QAction* akcja = k.co == Co::Akcja ? okno->findChild<QAction*>(QString::fromLatin1(k.nazwa)) : nullptr;
        if (k.co == Co::Akcja && !akcja) problemy << opis + QStringLiteral(": no action ") + QLatin1String(k.nazwa);
        const QMetaObject::Connection c =
            akcja ? QObject::connect(akcja, &QAction::triggered, [&] { ++akcji; }) : QMetaObject::Connection();
        const size_t pytanPrzed = ui.okna().size();
        ui.tak = k.tak;
        int wynik = -1;
        QMetaObject::Connection koniec;  // ends with this key: the dialog may finish later
        if (auto* d = qobject_cast<QDialog*>(okno))
            koniec = QObject::connect(d, &QDialog::finished, d, [&wynik](int r) { wynik = r; });
        // A window the key opens: checked, its own keys pressed in it, closed.
        QWidget* modalny = QApplication::activeModalWidget();
        QStringList otwarte;
        QTimer obserwator;  // its own timer: a timer does not fire again while its handler runs
        obserwator.setInterval(0);
        QObject::connect(&obserwator, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m == modalny || !m->isVisible()) return;
            obserwator.stop();
            otwarte << nazwa(m);
            const QPointer<QWidget> nowe = m;
            if (k.co == Co::Okno && to(m, k.nazwa)) {
                QApplication::setActiveWindow(m);
                const QString tu = gdzie + QStringLiteral(" > ") + QLatin1String(k.nazwa);
                sprawdzPaski(m, tu);
                sprawdzRozwijane(m, tu);
                const std::vector<Klawisz> wOknie =
                    k.wOknie.empty() ? std::vector<Klawisz>{{kEsc, Co::Zamyka}} : k.wOknie;
                for (const Klawisz& w : wOknie) {
                    if (!nowe || !nowe->isVisible()) break;
                    nacisnij(nowe, w, gdzie + QStringLiteral(" > ") + QLatin1String(k.nazwa));
                }
            }
            if (nowe && nowe->isVisible()) {  // left open: closed, so the walk goes on
                problemy << opis + QStringLiteral(": ") + nazwa(nowe) + QStringLiteral(" stayed open");
                nowe->close();
                if (auto* d = qobject_cast<QDialog*>(nowe.data()); d && d->isVisible()) d->reject();
            }
        });
        obserwator.start();
        if (k.klawisz.isEmpty())
            okno->findChild<QAction*>(QString::fromLatin1(k.skad))->trigger();
        else
            QTest::keyClick(cel, static_cast<Qt::Key>(k.klawisz[0].key()), k.klawisz[0].keyboardModifiers());
        obserwator.stop();
        if (c) QObject::disconnect(c);
        if (koniec) QObject::disconnect(koniec);
        switch (k.co) {
            case Co::Okno:
                if (otwarte.isEmpty() || !otwarte.front().contains(QLatin1String(k.nazwa)))
                    problemy << opis + QStringLiteral(": no window %1 (opened: %2; focus on %3)")
                                           .arg(QLatin1String(k.nazwa), otwarte.join(QLatin1Char(',')), nazwa(cel));
                break;
            case Co::Zamyka:
                if (ten && ten->isVisible()) problemy << opis + QStringLiteral(": the window stayed open");
                break;
            case Co::Wybiera:
                if ((ten && ten->isVisible()) || wynik != QDialog::Accepted)
                    problemy << opis + QStringLiteral(": no pick made");
                break;
            case Co::Pyta:
                if (ui.okna().size() == pytanPrzed)
                    problemy << opis + QStringLiteral(": no question (focus on %1)").arg(nazwa(cel));
                break;
            case Co::Akcja:
                if (akcja && akcji != 1) problemy << opis + QStringLiteral(": the action did not run (focus on %1)").arg(nazwa(cel));
                break;
            case Co::Fokus:
                if (!fokus() || fokus()->objectName() != QLatin1String(k.nazwa))
                    problemy << opis + QStringLiteral(": focus on %1").arg(nazwa(fokus()));
                break;
            case Co::Wybrany:
                if (auto* r = okno->findChild<QAbstractButton*>(QString::fromLatin1(k.nazwa)); !r || !r->isChecked())
                    problemy << opis + QStringLiteral(": %1 not chosen (focus on %2)").arg(QLatin1String(k.nazwa), nazwa(fokus()));
                break;
        }
        if (!otwarte.isEmpty() && k.co != Co::Okno)
            problemy << opis + QStringLiteral(": opened ") + otwarte.join(QLatin1Char(','));
    }
};

}  // namespace

TEST_P(KeyboardWalk, KazdeOknoKlawiszamiOdPierwszegoNacisniecia) {
    const QByteArray tylko = qgetenv("RPR_WALK_ONLY");
    for (const Lista& l : listy()) {
        if (l.zave && !zave()) continue;
        if (!tylko.isEmpty() && tylko != l.okno) continue;
        QAction* akcja = glowne->findChild<QAction*>(QString::fromLatin1(l.akcja));
        ASSERT_TRUE(akcja) << l.akcja;
        if (l.klawisz.isEmpty()) {
            akcja->trigger();  // as its ribbon button
        } else {
            QApplication::setActiveWindow(glowne);
            QWidget* cel = fokus() ? fokus() : glowne;
            QTest::keyClick(cel, static_cast<Qt::Key>(l.klawisz[0].key()), l.klawisz[0].keyboardModifiers());
        }
        QCoreApplication::processEvents();
        QWidget* okno = glowne->findChild<QWidget*>(QString::fromLatin1(l.okno));
        if (!okno || !okno->isVisible()) {
            problemy << QStringLiteral("%1: no list %2").arg(QLatin1String(l.akcja), QLatin1String(l.okno));
            continue;
        }
        const QPointer<QWidget> lista = okno;
        if (!fokus() || fokus()->objectName() != QLatin1String(l.fokus))
            problemy << QStringLiteral("%1 shown: focus on %2, not %3").arg(QLatin1String(l.okno), nazwa(fokus()), QLatin1String(l.fokus));
        QWidget* poPokazaniu = fokus();
        if (l.pisze) {
            QTest::keyClicks(fokus() ? fokus() : okno, QString::fromLatin1(l.pisze));
            auto* pole = okno->findChild<QLineEdit*>(QStringLiteral("EdWyszukaj"));
            if (!pole || pole->text() != QLatin1String(l.pisze))
                problemy << QStringLiteral("%1: typed %2, the search box holds %3")
                                .arg(QLatin1String(l.okno), QLatin1String(l.pisze), pole ? pole->text() : QString());
            if (pole) pole->clear();
        }
        for (const Klawisz& k : l.klawisze) {
            if (!lista) break;
            if (!k.skad && poPokazaniu) poPokazaniu->setFocus();  // each key from where the showing left the focus
            nacisnij(lista, k, QLatin1String(l.okno));
        }
        if (lista) lista->close();
        QCoreApplication::processEvents();
    }
    for (const Klawisz& k : oknaWstazki())
        if (tylko.isEmpty() || tylko == k.nazwa) nacisnij(glowne, k, QStringLiteral("ribbon"));
    for (const QString& p : problemy) std::cout << "keyboard: " << p.toStdString() << "\n";
    EXPECT_EQ(problemy, QStringList());
}

// Every action a window shows on a toolbar, the ribbon or the quick-access bar is reached from the
// keyboard: the ribbon's by F10 or a lone Alt and the arrows (Esc gives the focus back), where
// Enter does the action's work; a list's toolbars' through the pop-up menu of the grid they serve;
// a drop-down button's menu by Enter, Space and Alt+Down.
TEST_P(KeyboardWalk, KazdaAkcjaPaskowIWstazkiZKlawiatury) {
    Ribbon* wstazka = glowne->Wstazka();
    // Each key in the main window, active again after a pop-up menu as on a desktop.
    const auto klawisz = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QApplication::setActiveWindow(glowne);
        QTest::keyClick(fokus() ? fokus() : static_cast<QWidget*>(glowne), k, m);
    };
    const auto wWstazce = [&] { return fokus() && wstazka->isAncestorOf(fokus()); };
    // The clerk works in a list.
    glowne->akcja(QStringLiteral("AcListaFirm"))->trigger();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(glowne);
    QWidget* wLiscie = fokus();
    ASSERT_TRUE(wLiscie);
    wstazka->setCurrentPage(0);
    for (const test::NamedKey& k : {test::NamedKey{"F10", Qt::Key_F10}, test::NamedKey{"Alt", Qt::Key_Alt}}) {
        klawisz(k.key);
        if (!wWstazce())
            problemy << QStringLiteral("ribbon: %1 does not reach it (focus on %2)").arg(QLatin1String(k.name), nazwa(fokus()));
        klawisz(k.key);
        if (fokus() != wLiscie)
            problemy << QStringLiteral("ribbon: %1 again does not give the focus back (focus on %2)")
                            .arg(QLatin1String(k.name), nazwa(fokus()));
    }
    // The top row from the page's tab, leftwards round to it again.
    QList<QWidget*> gora;
    klawisz(Qt::Key_F10);
    if (QWidget* start = fokus(); wWstazce()) {
        for (int i = 0; i < 30; ++i) {
            klawisz(Qt::Key_Left);
            if (fokus() == start || !wWstazce()) break;
            gora << fokus();
        }
    }
    const auto osiagniety = [&](const QList<QWidget*>& wiersz, QAction* a) {
        for (QWidget* w : wiersz)
            if (auto* b = qobject_cast<QToolButton*>(w); b && b->defaultAction() == a) return true;
        return false;
    };
    for (const char* n : {"AcStart", "AcArchiwizacja", "AcOdbudowaBaz", "AcSciezki", "AcPreferencje", "AcWyjscie"}) {
        QAction* a = glowne->akcja(QString::fromLatin1(n));
        if (a->isEnabled() && !osiagniety(gora, a))
            problemy << QStringLiteral("ribbon: quick access ") + podpis(a) + QStringLiteral(" not reached by F10 and the arrows");
    }
    for (const char* n : {"ApplicationMenu", "HelpButton"}) {
        bool jest = false;
        for (QWidget* w : gora) jest = jest || w->objectName() == QLatin1String(n);
        if (!jest) problemy << QStringLiteral("ribbon: %1 not reached by F10 and the arrows").arg(QLatin1String(n));
    }
    // The application menu opens from its button with what it holds.
    if (auto* b = wstazka->findChild<QToolButton*>(QStringLiteral("ApplicationMenu"))) {
        b->setFocus(Qt::TabFocusReason);
        const test::Popup menu = test::pressForPopup(b, Qt::Key_Return);
        for (const char* n : {"AcStart", "AcArchiwizacja", "AcOdbudowaBaz", "AcSciezki", "AcOProgramie"})
            if (!menu.actions.contains(glowne->akcja(QString::fromLatin1(n))))
                problemy << QStringLiteral("ribbon: the application menu lacks ") + podpis(glowne->akcja(QString::fromLatin1(n)));
    }
    // Each page's buttons: from the tab turned to the page, Down and then Right round the page.
    for (int strona = 0; strona < wstazka->pageCount(); ++strona) {
        klawisz(Qt::Key_Escape);
        klawisz(Qt::Key_F10);
        for (int i = 0; i < 10 && wstazka->currentPage() != strona; ++i)
            klawisz(wstazka->currentPage() < strona ? Qt::Key_Right : Qt::Key_Left);
        klawisz(Qt::Key_Down);
        QList<QWidget*> wiersz{fokus()};
        for (int i = 0; i < 30 && wWstazce(); ++i) {
            klawisz(Qt::Key_Right);
            if (fokus() == wiersz.front()) break;
            wiersz << fokus();
        }
        for (QAction* a : glowne->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
            QToolButton* b = wstazka->button(a->objectName());
            if (b && b->isVisibleTo(wstazka) && b->isEnabled() && !osiagniety(wiersz, a))
                problemy << QStringLiteral("ribbon: ") + podpis(a) + QStringLiteral(" not reached by F10 and the arrows");
        }
    }
    klawisz(Qt::Key_Escape);
    if (fokus() != wLiscie) problemy << QStringLiteral("ribbon: Esc does not give the focus back (focus on %1)").arg(nazwa(fokus()));
    sprawdzRozwijane(wstazka, QStringLiteral("ribbon"));
    // Enter on a quick-access button reached does its work: the preferences open (Esc closes them).
    klawisz(Qt::Key_F10);
    for (int i = 0; i < 20 && wWstazce() && fokus()->objectName() != QLatin1String("qaAcPreferencje"); ++i)
        klawisz(Qt::Key_Left);
    if (fokus() && fokus()->objectName() == QLatin1String("qaAcPreferencje"))
        nacisnij(glowne, {K(Qt::Key_Return), Co::Okno, "FormPreferencje"}, QStringLiteral("ribbon"));
    else
        problemy << QStringLiteral("ribbon: \"Preferencje\" not reached");
    if (QWidget* l = glowne->findChild<QWidget*>(QStringLiteral("FormListaFirm"))) l->close();
    QCoreApplication::processEvents();

    // The lists, as their ribbon buttons open them (the order list in both modes).
    std::vector<std::pair<const char*, const char*>> listyWstazki;
    for (const Lista& l : listy())
        if (!l.zave || zave()) listyWstazki.emplace_back(l.akcja, l.okno);
    if (zave()) listyWstazki.emplace_back("AcZlecUrzadzen", "FormZlecKas");
    for (const auto& [akcja, nazwaOkna] : listyWstazki) {
        glowne->akcja(QString::fromLatin1(akcja))->trigger();
        QCoreApplication::processEvents();
        QWidget* okno = glowne->findChild<QWidget*>(QString::fromLatin1(nazwaOkna));
        if (!okno || !okno->isVisible()) {
            problemy << QStringLiteral("%1: no list %2").arg(QLatin1String(akcja), QLatin1String(nazwaOkna));
            continue;
        }
        const QString gdzie = QLatin1String(nazwaOkna) + QStringLiteral(" (") + QLatin1String(akcja) + QLatin1Char(')');
        sprawdzPaski(okno, gdzie);
        sprawdzRozwijane(okno, gdzie);
        const QPointer<QWidget> lista = okno;
        if (lista) lista->close();
        QCoreApplication::processEvents();
    }
    for (const QString& p : problemy) std::cout << "keyboard: " << p.toStdString() << "\n";
    EXPECT_EQ(problemy, QStringList());
}

namespace {

// Qt's warnings about a key that two enabled actions carry where it was pressed.
QStringList* g_dwuznaczne = nullptr;
QtMessageHandler g_innyKomunikat = nullptr;

void zbierzDwuznaczne(QtMsgType typ, const QMessageLogContext& kontekst, const QString& tekst) {
    if (g_dwuznaczne && tekst.contains(QLatin1String("Ambiguous shortcut overload"))) {
        *g_dwuznaczne << tekst;
        return;
    }
    if (g_innyKomunikat) g_innyKomunikat(typ, kontekst, tekst);
}

// A key no shortcut took reaches no control.
class BezKlawiszy : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    }
};

// Presses every key the actions of `okno` carry, each where it acts (else where the focus is),
// and names those Qt took as ambiguous. Nothing a key stands for runs: the window's actions and
// buttons are mute meanwhile (a checkable action keeps its state).
QStringList dwuznaczneKlawisze(QWidget* okno) {
    QWidget* gora = okno->window();
    std::vector<std::unique_ptr<QSignalBlocker>> cisza;
    std::vector<std::pair<QPointer<QAction>, bool>> zaznaczone;
    for (QAction* a : gora->findChildren<QAction*>()) {
        cisza.push_back(std::make_unique<QSignalBlocker>(a));
        if (a->isCheckable()) zaznaczone.emplace_back(a, a->isChecked());
    }
    for (QAbstractButton* b : gora->findChildren<QAbstractButton*>())
        cisza.push_back(std::make_unique<QSignalBlocker>(b));
    BezKlawiszy bez;
    qApp->installEventFilter(&bez);
    QStringList dwuznaczne;
    g_dwuznaczne = &dwuznaczne;
    g_innyKomunikat = qInstallMessageHandler(zbierzDwuznaczne);
    QStringList wynik;
    const QPointer<QWidget> fokus = gora->focusWidget();
    for (const test::WindowKey& k : test::windowKeys(okno)) {
        QWidget* gdzie = k.where ? k.where.data() : fokus.data();
        if (gdzie && gdzie->isVisible() && gdzie->isEnabled()) gdzie->setFocus(Qt::OtherFocusReason);
        QApplication::setActiveWindow(gora);
        QWidget* cel = gora->focusWidget() ? gora->focusWidget() : gora;
        dwuznaczne.clear();
        QTest::keyClick(cel, static_cast<Qt::Key>(k.key[0].key()), k.key[0].keyboardModifiers());
        if (!dwuznaczne.isEmpty())
            wynik << QStringLiteral("%1 in %2").arg(k.key.toString(), cel->objectName());
    }
    qInstallMessageHandler(g_innyKomunikat);
    g_dwuznaczne = nullptr;
    qApp->removeEventFilter(&bez);
    for (const auto& [a, c] : zaznaczone)
        if (a) a->setChecked(c);
    if (fokus) fokus->setFocus(Qt::OtherFocusReason);
    wynik.removeDuplicates();
    return wynik;
}

}  // namespace

TEST_P(KeyboardWalk, ZadenKlawiszNieJestDwuznaczny) {
    QStringList odwiedzone;
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
        const QString gdzie = w.name + QStringLiteral(" (") + w.entry + QLatin1Char(')');
        odwiedzone << w.entry;
        for (const QString& k : dwuznaczneKlawisze(w.window))
            problemy << gdzie + QStringLiteral(": ambiguous ") + k;
        // While the list's row is edited in place its own keys (Esc: "Porzuć") act.
        if (auto* lista = qobject_cast<list::ListWindow*>(w.window)) {
            db::DataSet& ds = lista->dataSet();
            if (ds.active() && !ds.isEmpty() && !ds.editing() && ds.canModify() && Bezpiecznie([&] { ds.edit(); })) {
                for (const QString& k : dwuznaczneKlawisze(w.window))
                    problemy << gdzie + QStringLiteral(", its row edited: ambiguous ") + k;
                Bezpiecznie([&] { ds.cancel(); });
            }
        }
        if (w.entry == QLatin1String("list") || w.entry == QLatin1String("modal")) return;
        // A list opened to pick: Esc where the showing put the focus closes it without a choice.
        const QPointer<QWidget> okno = w.window;
        auto* d = qobject_cast<QDialog*>(w.window);
        int wynik = -1;
        const QMetaObject::Connection koniec =
            d ? QObject::connect(d, &QDialog::finished, d, [&wynik](int r) { wynik = r; }) : QMetaObject::Connection();
        QApplication::setActiveWindow(w.window);
        QTest::keyClick(fokus() ? fokus() : w.window, Qt::Key_Escape);
        if (koniec) QObject::disconnect(koniec);
        if (okno && okno->isVisible())
            problemy << gdzie + QStringLiteral(": Esc left it open (focus on %1)").arg(nazwa(fokus()));
        else if (wynik != QDialog::Rejected)
            problemy << gdzie + QStringLiteral(": Esc made a choice");
        else if (auto* lista = qobject_cast<list::ListWindow*>(okno.data()); lista && lista->pickedId().toLongLong() != 0)
            problemy << gdzie + QStringLiteral(": Esc picked ") + lista->pickedId().toString();
    });
    EXPECT_TRUE(odwiedzone.contains(QStringLiteral("Execute"))) << "no list was opened to pick";
    for (const QString& p : problemy) std::cout << "keyboard: " << p.toStdString() << "\n";
    EXPECT_EQ(problemy, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Edycje, KeyboardWalk, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "ReparantRira" : "Reparant"); });
