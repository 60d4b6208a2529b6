// Every window of both programs walked by users who each lack one right (and by a user with no
// rights at all): no enabled action and no editable control could write without its right, no
// change of an input control (a combo, a radio button, a check box, an edit, a spin box, a date,
// on every tab page and every item of a choice list) writes without the edit right, no key the
// window declares (nor Ins, F2, Del, Ctrl+Del, Ctrl+P, Ctrl+S, Ctrl+Enter) writes without the
// right of its action or button, the marking of registers writes only the marks, and the walk of
// the user without rights leaves the database as it was but for the marks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include <sqlite3.h>

#include "OknaNaFirmie.h"
#include "core/Globalne.h"
#include "core/Uprawnienia.h"
#include "core/db/Connection.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/FormaBazowa.h"
#include "shell/GlowneForm.h"
#include "shell/start/Start.h"
#include "shell/db/AkcjeZbioru.h"
#include "shell/db/DateEdit.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/DatabaseDump.h"
#include "support/WindowWalk.h"

using namespace rpr;

namespace {

struct BrakPrawa {
    const char* nazwa;
    TPrawaUzytkownika prawa;
};

const BrakPrawa kBraki[] = {
    {"BezPraw", {}},
    {"BezAdministratora", {false, true, true, true, true, true, true}},
    {"BezDodawania", {true, false, true, true, true, true, true}},
    {"BezZmian", {true, true, false, true, true, true, true}},
    {"BezUsuwania", {true, true, true, false, true, true, true}},
    {"BezDrukowania", {true, true, true, true, false, true, true}},
    {"BezWzorcow", {true, true, true, true, true, false, true}},
    {"BezSql", {true, true, true, true, true, true, false}},
    {"TylkoDrukowanie", {false, false, false, false, true, false, false}},
};

// Enabled actions and buttons of the walked windows that are bound to no right: each only shows,
// finds, filters, navigates, closes or picks (a pick writes only through a window that has the
// right), exports to a file or a manufacturer's service, or opens a window that applies the
// rights itself; the column choice stores only the grid's layout, and a date editor's calendar
// writes only into an editor that takes typing.
const std::set<QString> kNicNieZapisuja = {
    QStringLiteral("acWybierzKolumny"), QStringLiteral("calendarButton"),
    QStringLiteral("ACKody"), QStringLiteral("AcAnuluj"), QStringLiteral("AcAnulujFiltr"),
    QStringLiteral("AcAnulujZlec"), QStringLiteral("AcArchiwizacja"), QStringLiteral("AcAutoDopasowanie"),
    QStringLiteral("AcCancelProducent"), QStringLiteral("AcCancelZmianySerwis"), QStringLiteral("AcCechy"),
    QStringLiteral("AcDPrzegladu"), QStringLiteral("AcDSCancel"), QStringLiteral("AcDSCancelFirmy"),
    QStringLiteral("AcDSCancelMInstal"), QStringLiteral("AcDSCancelUS"), QStringLiteral("AcDSRefresh"),
    QStringLiteral("AcDSRefreshFirmy"), QStringLiteral("AcDSRefreshFirmyAll"),
    QStringLiteral("AcDSRefreshMInstal"), QStringLiteral("AcDSRefreshUS"),
    QStringLiteral("AcDodatkoweOpcje"), QStringLiteral("AcDostAnuluj"), QStringLiteral("AcDostOdswiez"),
    QStringLiteral("AcEksport"), QStringLiteral("AcFirmaAnuluj"), QStringLiteral("AcFirmaOdswiez"),
    QStringLiteral("AcFormLikwidacji"), QStringLiteral("AcGminy"), QStringLiteral("AcHistoriaKas"),
    QStringLiteral("AcHistorie"), QStringLiteral("AcJvSendMailReparant"),
    QStringLiteral("AcKsiazkaSerwisowa"), QStringLiteral("AcListaFirm"), QStringLiteral("AcListaKasTC"),
    QStringLiteral("AcListaTowarow"), QStringLiteral("AcListaUS"), QStringLiteral("AcLogAnuluj"),
    QStringLiteral("AcLogOdswiez"), QStringLiteral("AcMInstalAnuluj"), QStringLiteral("AcMInstalOdswiez"),
    QStringLiteral("AcOProgramie"), QStringLiteral("AcOdbudowaBaz"), QStringLiteral("AcOdswNrTowaru"),
    QStringLiteral("AcOdswiez"), QStringLiteral("AcOdswiezModel"), QStringLiteral("AcOdswiezRodzaj"),
    QStringLiteral("AcOdswiezZlec"), QStringLiteral("AcPokazKasy2Exp"), QStringLiteral("AcPorzucModel"),
    QStringLiteral("AcPorzucRodzaj"), QStringLiteral("AcPowiaty"), QStringLiteral("AcPozycjeZlecenia"),
    QStringLiteral("AcPreferencje"), QStringLiteral("AcProducenci"), QStringLiteral("AcRefresh"),
    QStringLiteral("AcRefreshKasy"), QStringLiteral("AcRefreshKontakt"),
    QStringLiteral("AcRefreshNoZlecenia"), QStringLiteral("AcRefreshProducent"),
    QStringLiteral("AcRodzUrzadzen"), QStringLiteral("AcRodzajeUrzadzen"), QStringLiteral("AcSciezki"),
    QStringLiteral("AcStart"), QStringLiteral("AcTblZlecKas"), QStringLiteral("AcTowarFiltr"),
    QStringLiteral("AcTypKasy"), QStringLiteral("AcUprawnienia"), QStringLiteral("AcUrzadzenia"),
    QStringLiteral("AcUslugaFiltr"), QStringLiteral("AcWyczyscFiltr"), QStringLiteral("AcWyjscie"),
    QStringLiteral("AcWyjscieZTabli"), QStringLiteral("AcWymModulu"), QStringLiteral("AcWymianyPF"),
    QStringLiteral("AcWyszukajWGFirm"), QStringLiteral("AcZamknij"), QStringLiteral("AcZlecUrzadzen"),
    QStringLiteral("AcZmianaMInstalacji"), QStringLiteral("ActionAnuluj"),
    QStringLiteral("ActionAnulujFiltr"), QStringLiteral("ActionFiltrowanie"),
    QStringLiteral("ActionProducenci"), QStringLiteral("ActionSerwisy"), QStringLiteral("ActionUS"),
    QStringLiteral("ActionUprawnienia"), QStringLiteral("ActionWszyscy"), QStringLiteral("ActionZamknij"),
    QStringLiteral("ApplicationMenu"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtnAnuluj"),
    QStringLiteral("BitBtnAnulujWyl"), QStringLiteral("BitBtnZamknij"), QStringLiteral("BtAcAnuluj"),
    QStringLiteral("BtAcRefresh"), QStringLiteral("BtActionZamknij"), QStringLiteral("BtWWW"),
    QStringLiteral("BtacToMInstal"), QStringLiteral("BtnAnuluj"), QStringLiteral("Button1"),
    QStringLiteral("Button2"), QStringLiteral("ButtonAnuluj"), QStringLiteral("ButtonFormularz"),
    QStringLiteral("ButtonNie"), QStringLiteral("DuzePrzyciski"), QStringLiteral("EdWyszukajButton"),
    QStringLiteral("Historia0"), QStringLiteral("Historia1"), QStringLiteral("Historia2"),
    QStringLiteral("Historia3"), QStringLiteral("Historia4"), QStringLiteral("Historia5"),
    QStringLiteral("Historia6"), QStringLiteral("JvXPButton1"), QStringLiteral("KasyAktywne"),
    QStringLiteral("MIListaZlecenKasy"), QStringLiteral("MIWykonanePrzeglady"),
    QStringLiteral("MIWymianaPF"), QStringLiteral("PrefixEd"), QStringLiteral("ScrollLeftButton"),
    QStringLiteral("ScrollRightButton"), QStringLiteral("SpeedButtonFiltrPodatnik"),
    QStringLiteral("SpeedButtonObjawy"), QStringLiteral("acAnuluj"), QStringLiteral("acCancelVat"),
    QStringLiteral("acDalej"), QStringLiteral("acDataFiskalizacji"), QStringLiteral("acDzisiaj"),
    QStringLiteral("acEksportXLS"), QStringLiteral("acEksportXML"), QStringLiteral("acElzabZlec"),
    QStringLiteral("acEmarXML"), QStringLiteral("acFormLikwidacji"), QStringLiteral("acKsiazkaSerwisowa"),
    QStringLiteral("acNovitusCzynn"), QStringLiteral("acNovitusInstal"), QStringLiteral("acPomoc"),
    QStringLiteral("acPosnetZbiorczy"), QStringLiteral("acRZSZlecenia"), QStringLiteral("acRefreshVat"),
    QStringLiteral("acSprawdzAPI"), QStringLiteral("acToMInstal"), QStringLiteral("acTypyKas"),
    QStringLiteral("acVat"), QString::fromUtf8("acWyślijRZS"), QStringLiteral("acZmienKoperte"),
    QStringLiteral("btAnuluj"), QStringLiteral("btDalej"), QStringLiteral("btDodatki"),
    QStringLiteral("btDostOdswiez"), QStringLiteral("btNarzedzia"),
    QStringLiteral("btNie"), QStringLiteral("btNo"), QStringLiteral("btYes"), QStringLiteral("btZakoncz"),
    QStringLiteral("btZamknij"), QStringLiteral("btnAnuluj"), QStringLiteral("btnEksportXLS"),
    QStringLiteral("btnEksportXML"), QStringLiteral("btnFirmy"), QStringLiteral("btnRodzajeUrzadzen"),
    QStringLiteral("btnUprawnienia"), QStringLiteral("btnZamknij"),
};

// Enabled actions bound to no right that write: the marks of registers for serial printouts,
// which a user who may only print needs to print a selection. They write nothing but the marks.
const std::set<QString> kZapisujaZaznaczenia = {
    QStringLiteral("acZaznaczanie"), QStringLiteral("acZaznWszystkie"),
    QStringLiteral("acOdwrZaznacz"), QStringLiteral("acOdznaczWszystkie"),
};
const QStringList kZaznaczenia = {QStringLiteral("kasy.Wybrana")};

// Record and event windows: whatever they take in, they write (at once or by their save), so
// without the edit right they take nothing in.
const std::set<QString> kOknaZapisujaceWszystko = {
    QStringLiteral("TFormFirma"), QStringLiteral("TFormMInstalacji"), QStringLiteral("TFormTowar"),
    QStringLiteral("TFormKasy"), QStringLiteral("TFormUrzadzenie"), QStringLiteral("TFormZmMInstal"),
    QStringLiteral("TFormFiskalizacja"), QStringLiteral("TFormWymianaModulu"),
    QStringLiteral("TFormWykPrzegladu"), QStringLiteral("TFormZakZlecKas"),
    QStringLiteral("TFormZlikwiduj"), QStringLiteral("TfrmInicjKasy"),
    QStringLiteral("TfrmPoprDanePrzeglKasy"), QStringLiteral("TFormProtOdczytu"),
    QStringLiteral("TFormLikwidacjaUrzadzenia"), QStringLiteral("TFormWykPrzegladUrzadzenia"),
};

// In the order of the rights a window binds (Right).
enum class Prawo { Dodawanie, Zmiany, Usuwanie, Drukowanie, Wzorce, Sql, Administrator };

bool ma(const TPrawaUzytkownika& p, Prawo r) {
    switch (r) {
        case Prawo::Dodawanie: return p.CanInsert;
        case Prawo::Zmiany: return p.CanEdit;
        case Prawo::Usuwanie: return p.CanDelete;
        case Prawo::Drukowanie: return p.CanPrint;
        case Prawo::Wzorce: return p.CanEditPrn;
        case Prawo::Sql: return p.CanSQL;
        case Prawo::Administrator: return p.Admin;
    }
    return false;
}

// The rights a component needs: by the words of its name (of "insert", "edit" and "delete" the
// last rule that matches decides), by what a dataset action does, and by the right the window
// bound to it.
std::vector<Prawo> potrzebne(QObject* o) {
    std::vector<Prawo> r;
    const QString n = o->objectName().toLower();
    const bool akcja = qobject_cast<QAction*>(o) != nullptr;
    if (akcja && n.contains(QLatin1String("delete")))
        r.push_back(Prawo::Usuwanie);
    else if (n.contains(QLatin1String("edit")))
        r.push_back(Prawo::Zmiany);
    else if (n.contains(QLatin1String("insert")))
        r.push_back(Prawo::Dodawanie);
    if (akcja && n.contains(QLatin1String("print"))) r.push_back(Prawo::Drukowanie);
    if (akcja && n.contains(QLatin1String("_edtprn"))) r.push_back(Prawo::Wzorce);
    if (auto* d = qobject_cast<db::DataSetAction*>(o)) {
        switch (d->rodzaj()) {
            case db::DataSetAction::Rodzaj::Insert: r.push_back(Prawo::Dodawanie); break;
            case db::DataSetAction::Rodzaj::Edit:
            case db::DataSetAction::Rodzaj::Post: r.push_back(Prawo::Zmiany); break;
            case db::DataSetAction::Rodzaj::Delete: r.push_back(Prawo::Usuwanie); break;
            case db::DataSetAction::Rodzaj::Cancel: break;
        }
    }
    if (const QVariant p = o->property("rpr_right"); p.isValid()) r.push_back(static_cast<Prawo>(p.toInt()));
    return r;
}

// A data-aware editor the user could change now.
bool edytowalny(QWidget* w) {
    if (!w->isEnabled()) return false;
    if (auto* l = w->findChild<db::FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
        return l->dataSource() && l->canEdit();
    if (auto* c = qobject_cast<TQVLookupControl*>(w)) return c->DataSource() && !c->ReadOnly();
    return false;
}

// What in `okno` could write without a right the user lacks; the enabled actions and plain
// buttons bound to no right go to `wolne`.
QStringList naruszenia(QWidget* okno, const TPrawaUzytkownika& p, std::map<QString, QStringList>& wolne, const QString& gdzie) {
    QStringList wynik;
    for (QAction* a : okno->findChildren<QAction*>()) {
        if (!a->isEnabled() || a->isSeparator()) continue;
        const auto r = potrzebne(a);
        if (r.empty()) {
            if (!a->objectName().isEmpty()) wolne[a->objectName()] << gdzie;
            continue;
        }
        for (Prawo x : r)
            if (!ma(p, x)) wynik << QStringLiteral("action %1").arg(a->objectName());
    }
    for (QAbstractButton* b : okno->findChildren<QAbstractButton*>()) {
        if (!b->isEnabled() || b->isCheckable()) continue;
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction()) continue;
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
        const auto r = potrzebne(b);
        if (r.empty()) {
            if (!b->objectName().isEmpty() && !b->objectName().startsWith(QLatin1String("qt_")))
                wolne[b->objectName()] << gdzie;
            continue;
        }
        for (Prawo x : r)
            if (!ma(p, x)) wynik << QStringLiteral("button %1").arg(b->objectName());
    }
    for (QWidget* w : okno->findChildren<QWidget*>())
        if (!p.CanEdit && edytowalny(w)) wynik << QStringLiteral("editor %1").arg(w->objectName());
    for (db::DBGrid* g : okno->findChildren<db::DBGrid*>()) {
        if (!p.CanEdit && !g->readOnly()) wynik << QStringLiteral("grid %1 editable").arg(g->objectName());
        if (!p.CanInsert && g->canAppend()) wynik << QStringLiteral("grid %1 appends").arg(g->objectName());
    }
    wynik.removeDuplicates();
    return wynik;
}

// Keys sent to every window besides its own.
const QKeySequence kKlawiszeKazdegoOkna[] = {
    QKeySequence(Qt::Key_Insert),         QKeySequence(Qt::Key_F2),
    QKeySequence(Qt::Key_Delete),         QKeySequence(Qt::CTRL | Qt::Key_Delete),
    QKeySequence(Qt::CTRL | Qt::Key_P),   QKeySequence(Qt::CTRL | Qt::Key_S),
    QKeySequence(Qt::CTRL | Qt::Key_Return),
};

// Every key the window declares (its actions' and shortcuts' keys), then the keys every window
// gets; the keys that close a dialog (Esc, saving) last.
std::vector<test::WindowKey> klawiszeOkna(QWidget* okno) {
    std::vector<test::WindowKey> k = test::windowKeys(okno);
    const auto dodaj = [&](const QKeySequence& s) {
        if (s.isEmpty()) return;
        for (const test::WindowKey& b : k)
            if (b.key == s && !b.where) return;
        k.push_back({s, nullptr, nullptr});
    };
    for (QShortcut* s : okno->findChildren<QShortcut*>()) dodaj(s->key());
    for (const QKeySequence& s : kKlawiszeKazdegoOkna) dodaj(s);
    const auto zamyka = [](const QKeySequence& s) {
        return s == QKeySequence(Qt::Key_Escape) ? 2
               : s == QKeySequence(Qt::CTRL | Qt::Key_Return) || s == QKeySequence(Qt::CTRL | Qt::Key_S) ? 1
                                                                                                     : 0;
    };
    std::stable_sort(k.begin(), k.end(),
                     [&](const test::WindowKey& a, const test::WindowKey& b) { return zamyka(a.key) < zamyka(b.key); });
    return k;
}

// While it lives, a window that comes up over `okno` is closed at once, as its close button
// closes it.
class ZamykajInneOkna {
public:
    explicit ZamykajInneOkna(QWidget* okno) : okno_(okno) {
        zegar_.setInterval(0);
        QObject::connect(&zegar_, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m == okno_ || m->isAncestorOf(okno_)) return;
            const QPointer<QWidget> inne = m;
            m->close();
            if (auto* d = qobject_cast<QDialog*>(inne.data()); d && d->isVisible()) d->reject();
        });
        zegar_.start();
    }

private:
    QPointer<QWidget> okno_;
    QTimer zegar_;
};

// Presses every key of the window as the user would, each from where it acts; a window a key
// opens is closed again. The keys after which the database had changed although the user
// lacks a right the key's action or button needs (the user without rights: any key).
QStringList klawiszeZapisaly(QWidget* okno, const TPrawaUzytkownika& p, bool bezPraw) {
    QStringList wynik;
    sqlite3* baza = Modul_bazy->ADOConReparant.handle();
    const QPointer<QWidget> o = okno;
    const QPointer<QWidget> fokus = okno->focusWidget();
    ZamykajInneOkna zamykaj(okno);
    for (const test::WindowKey& k : klawiszeOkna(okno)) {
        if (!o || !o->isVisible()) break;  // a key closed it
        QWidget* gdzie = k.where ? k.where.data() : fokus.data();
        if (gdzie && gdzie->isEnabled() && gdzie->isVisible()) gdzie->setFocus();
        QApplication::setActiveWindow(o->window());
        QWidget* cel = o->window()->focusWidget() ? o->window()->focusWidget() : o.data();
        const int przed = sqlite3_total_changes(baza);
        QTest::keyClick(cel, static_cast<Qt::Key>(k.key[0].key()), k.key[0].keyboardModifiers());
        if (sqlite3_total_changes(baza) == przed) continue;
        bool wolno = !bezPraw && k.target;
        if (k.target)
            for (Prawo r : potrzebne(k.target)) wolno = wolno && ma(p, r);
        if (!wolno)
            wynik << QStringLiteral("%1 (%2)").arg(k.key.toString(), k.target ? k.target->objectName() : QString());
    }
    return wynik;
}

QString nazwa(const QObject* o) {
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}

// A control by its kind and name, for the messages.
QString opis(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + nazwa(w);
}

// A control the user types, ticks or chooses in. The parts of a composite control (a combo's or
// a spin box's edit, a lookup's list, a grid's cell editor) are their control's.
bool wejscie(QWidget* w, QWidget* okno) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
    for (QWidget* r = w->parentWidget(); r && r != okno; r = r->parentWidget())
        if (qobject_cast<QComboBox*>(r) || qobject_cast<QAbstractSpinBox*>(r) ||
            qobject_cast<TQVLookupControl*>(r) || qobject_cast<QAbstractItemView*>(r))
            return false;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isCheckable() && !qobject_cast<QPushButton*>(w) && !qobject_cast<QToolButton*>(w);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<QAbstractSpinBox*>(w)) return !e->isReadOnly();
    if (auto* l = qobject_cast<TQVLookupControl*>(w)) return !l->ReadOnly();
    return qobject_cast<QComboBox*>(w) != nullptr;
}

// The inputs of a record or event window that take input although the user lacks the edit right.
QStringList wejsciaOtwarte(QWidget* okno, const QString& nazwaOkna, const TPrawaUzytkownika& p) {
    QStringList wynik;
    if (p.CanEdit || !kOknaZapisujaceWszystko.count(nazwaOkna)) return wynik;
    for (QWidget* w : okno->findChildren<QWidget*>())
        if (wejscie(w, okno) && w->isEnabled() && w->window() == okno->window())
            wynik << opis(w);
    return wynik;
}

// Changes the control as the user would: the next (or the previous) item of a combo or a lookup,
// a tick, a radio button chosen, a day later in a date, a character typed at the end of an edit,
// a step of a spin box; then the focus leaves it, so that what was typed is taken.
void zmien(QWidget* w) {
    const QPointer<QWidget> k = w;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        const int i = c->currentIndex();
        QTest::keyClick(c, Qt::Key_Down);
        if (k && c->currentIndex() == i) QTest::keyClick(c, Qt::Key_Up);
    } else if (auto* l = qobject_cast<TQVLookupControl*>(w)) {
        const QVariant v = l->KeyValue();
        QTest::keyClick(l, Qt::Key_Down);
        if (k && l->KeyValue() == v) QTest::keyClick(l, Qt::Key_Up);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (!qobject_cast<QRadioButton*>(b) || !b->isChecked()) b->click();
    } else if (auto* d = qobject_cast<db::DateEdit*>(w)) {
        const QDate dzien = d->date().isValid() ? d->date().addDays(1) : QDate(2025, 11, 14);
        d->selectAll();
        QTest::keyClicks(d, dzien.toString(QStringLiteral("dd.MM.yyyy")));
    } else if (auto* t = qobject_cast<db::TimeEdit*>(w)) {
        t->selectAll();
        QTest::keyClicks(t, QString::fromLatin1(t->time() == QTime(12, 34) ? "12:35" : "12:34"));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->end(false);
        QTest::keyClicks(e, QStringLiteral("1"));
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        e->moveCursor(QTextCursor::End);
        QTest::keyClicks(e, QStringLiteral("1"));
    } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
        e->moveCursor(QTextCursor::End);
        QTest::keyClicks(e, QStringLiteral("1"));
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        const QString przed = s->text();
        QTest::keyClick(s, Qt::Key_Up);
        if (k && s->text() == przed) QTest::keyClick(s, Qt::Key_Down);
    }
    if (k && k->hasFocus()) k->clearFocus();
}

// What the user switches a window to: a tab page, or an item of a short choice list (the
// printouts); the number of choices, and the one shown now.
int przelacznik(QWidget* w, int* biezacy) {
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        *biezacy = t->currentIndex();
        return t->count();
    }
    if (auto* l = qobject_cast<QListWidget*>(w); l && l->count() > 1 && l->count() <= 30) {
        *biezacy = l->currentRow();
        return l->count();
    }
    return 0;
}

void przelacz(QWidget* w, int i) {
    if (auto* t = qobject_cast<QTabWidget*>(w))
        t->setCurrentIndex(i);
    else if (auto* l = qobject_cast<QListWidget*>(w))
        l->setCurrentRow(i);
}

// Changes every enabled input control of the window, on every tab page and every item of its
// choice lists, as the user would; a window a change opens is closed again. The changes after
// which the database had changed although the user lacks the edit right (or a right the control
// is bound to).
QStringList wejsciaZapisaly(QWidget* okno, const TPrawaUzytkownika& p) {
    QStringList wynik;
    sqlite3* baza = Modul_bazy->ADOConReparant.handle();
    const QPointer<QWidget> o = okno;
    ZamykajInneOkna zamykaj(okno);
    const auto zapisano = [&](int przed, QWidget* w, const QString& co) {
        if (sqlite3_total_changes(baza) == przed) return;
        bool wolno = p.CanEdit;
        if (w)
            for (Prawo r : potrzebne(w)) wolno = wolno && ma(p, r);
        if (!wolno) wynik << co;
    };
    std::set<QWidget*> zmienione;
    const auto zmienWidoczne = [&](const QString& gdzie) {
        QList<QPointer<QWidget>> kontrolki;
        for (QWidget* w : o->findChildren<QWidget*>())
            if (wejscie(w, o)) kontrolki << w;
        for (const QPointer<QWidget>& w : kontrolki) {
            if (!o || !o->isVisible()) return;
            if (!w || !w->isVisible() || !w->isEnabled() || zmienione.count(w)) continue;
            zmienione.insert(w);
            QApplication::setActiveWindow(o->window());
            const int przed = sqlite3_total_changes(baza);
            const QString co = opis(w) + gdzie;
            zmien(w);
            zapisano(przed, w, co);
        }
    };
    zmienWidoczne(QString());
    // Each page and choice in turn, and within it the pages and choices it shows; then back.
    std::set<QWidget*> przelaczone;
    std::function<void()> przelaczaj = [&] {
        QList<QPointer<QWidget>> przelaczniki;
        for (QWidget* w : o->findChildren<QWidget*>()) {
            int biezacy = -1;
            if (przelacznik(w, &biezacy) && w->isVisible() && w->isEnabled() && !przelaczone.count(w))
                przelaczniki << w;
        }
        for (const QPointer<QWidget>& w : przelaczniki) {
            int biezacy = -1;
            const int ile = w ? przelacznik(w, &biezacy) : 0;
            if (!ile || !w->isVisible() || przelaczone.count(w)) continue;
            przelaczone.insert(w);
            for (int i = 0; i < ile && w && o && o->isVisible(); ++i) {
                if (i == biezacy) continue;
                if (auto* t = qobject_cast<QTabWidget*>(w.data()); t && !t->isTabEnabled(i)) continue;
                const QString gdzie = QStringLiteral(" (%1 %2)").arg(nazwa(w)).arg(i);
                const int przed = sqlite3_total_changes(baza);
                przelacz(w, i);
                zapisano(przed, nullptr, QStringLiteral("switch") + gdzie);
                if (!o || !o->isVisible()) return;
                zmienWidoczne(gdzie);
                przelaczaj();
            }
            if (!w || !o || !o->isVisible()) return;
            const int przed = sqlite3_total_changes(baza);
            przelacz(w, biezacy);
            zapisano(przed, nullptr, QStringLiteral("switch back (%1)").arg(nazwa(w)));
        }
    };
    przelaczaj();
    return wynik;
}

// Runs the window's enabled actions that write the marks of registers (the marking mode switched
// on and off again around them): the actions that wrote anything besides the marks. `zaznaczen`
// counts the actions that changed marks.
QStringList zaznaczeniaZapisalyInne(QWidget* okno, int& zaznaczen) {
    QStringList wynik;
    db::Connection& c = Modul_bazy->ADOConReparant;
    ZamykajInneOkna zamykaj(okno);
    for (const char* n :
         {"acZaznaczanie", "acZaznWszystkie", "acOdwrZaznacz", "acOdznaczWszystkie", "acZaznaczanie"}) {
        QAction* a = okno->findChild<QAction*>(QString::fromLatin1(n));
        if (!a || !a->isEnabled()) continue;
        const QString przed = test::databaseDump(c);
        const QString przedBezZaznaczen = test::databaseDump(c, kZaznaczenia);
        a->trigger();
        QCoreApplication::processEvents();
        if (test::databaseDump(c, kZaznaczenia) != przedBezZaznaczen) wynik << a->objectName();
        if (test::databaseDump(c) != przed) ++zaznaczen;
    }
    return wynik;
}

// The edition (true: with devices) and the right missing.
class UprawnieniaOkien : public ::testing::WithParamInterface<std::tuple<bool, int>>, public test::OknaNaFirmieBaza {
protected:
    bool zave() const override { return std::get<0>(GetParam()); }
    const BrakPrawa& brak() const { return kBraki[std::get<1>(GetParam())]; }
};

}  // namespace

TEST_P(UprawnieniaOkien, NicNieZapisujeBezSwojegoPrawa) {
    const TPrawaUzytkownika& p = brak().prawa;
    const bool bezPraw = std::get<1>(GetParam()) == 0;
    // The walked register has a read-out protocol, so that the printouts' read-out request shows it.
    Modul_bazy->ADOConReparant.execute(QStringLiteral(
        "INSERT INTO TProtokolOdczytu (KasaID, IDPwodu, Powod) SELECT Id, 3, 'Przeniesienie' FROM kasy "
        "WHERE Id = (SELECT min(Id) FROM kasy WHERE Status <> 0) "
        "AND Id NOT IN (SELECT KasaID FROM TProtokolOdczytu WHERE KasaID IS NOT NULL)"));
    const QString przed = test::databaseDump(Modul_bazy->ADOConReparant, kZaznaczenia);
    PrawaUzytkownika = p;
    auto* glowne = pokazGlowneOkno();

    std::map<QString, QStringList> wolne;
    int okien = 0;
    int zaznaczen = 0;
    EXPECT_EQ(naruszenia(glowne, p, wolne, QStringLiteral("TGlowneForm")), QStringList()) << "main window";
    // The user without rights sees each window as pictured in the build folder.
    const QString folderPng = QStringLiteral(RPR_WINDOW_PNG_DIR "/BezPraw/") + (zave() ? QStringLiteral("ReparantRira") : QStringLiteral("Reparant"));
    if (bezPraw) QDir().mkpath(folderPng);
    test::walkRegisteredWindows(glowne, [&](const test::WalkedWindow& w) {
        ++okien;
        if (bezPraw)
            (w.entry == QLatin1String("list") ? glowne : w.window)
                ->grab()
                .save(folderPng + QLatin1Char('/') + w.name + QLatin1Char('-') + w.entry + QStringLiteral(".png"));
        EXPECT_EQ(naruszenia(w.window, p, wolne, w.name), QStringList())
            << w.name.toStdString() << " (" << w.entry.toStdString() << ")";
        EXPECT_EQ(wejsciaOtwarte(w.window, w.name, p), QStringList())
            << "inputs open in " << w.name.toStdString() << " (" << w.entry.toStdString() << ")";
        EXPECT_EQ(zaznaczeniaZapisalyInne(w.window, zaznaczen), QStringList())
            << "marking wrote more than the marks in " << w.name.toStdString();
        EXPECT_EQ(wejsciaZapisaly(w.window, p), QStringList())
            << "inputs that wrote in " << w.name.toStdString() << " (" << w.entry.toStdString() << ")";
        EXPECT_EQ(klawiszeZapisaly(w.window, p, bezPraw), QStringList())
            << "keys that wrote in " << w.name.toStdString() << " (" << w.entry.toStdString() << ")";
    });
    EXPECT_GT(okien, 40);
    EXPECT_GT(zaznaczen, 0) << "the register list marked nothing";
    delete glowne;
    QCoreApplication::processEvents();
    if (!bezPraw) return;
    // Nothing but the marks may change; what is bound to no right must be known to write
    // nothing (or only the marks).
    EXPECT_EQ(test::databaseDump(Modul_bazy->ADOConReparant, kZaznaczenia), przed);
    QStringList nieznane;
    for (const auto& [n, okna] : wolne)
        if (!kNicNieZapisuja.count(n) && !kZapisujaZaznaczenia.count(n)) {
            QStringList o = okna;
            o.removeDuplicates();
            nieznane << n + QStringLiteral(" (") + o.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    EXPECT_EQ(nieznane, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Edycje, UprawnieniaOkien, ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(std::size(kBraki)))),
    [](const auto& i) {
        return std::string(std::get<0>(i.param) ? "ReparantRira" : "Reparant") + "_" + kBraki[std::get<1>(i.param)].nazwa;
    });
