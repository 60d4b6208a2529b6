// A record window closed while a control holds a value its leaving rule refuses (a taken code or
// number): Esc or "Anuluj" closes the window at once, says nothing and keeps nothing, while Tab
// away from the control still says why and keeps the window. Each window is opened the way the
// user opens it (its list's actions, the real modal loop) on a generated company.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <vector>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/RecordWindow.h"

using namespace rpr;

namespace {

// The first cell of a query on the shared database connection, as text.
QString sql(const QString& s) {
    return Modul_bazy->ADOConReparant.scalar(s).toString();
}

// The list and the actions that open the record window (each in the window the one before
// opened), the control, the value it refuses and what leaving it says.
struct Odmowa {
    const char* opis;
    const char* lista;
    // Object names of the QActions triggered in turn, each looked up in the window the one before
    // opened.
    std::vector<const char*> akcje;
    const char* pole;
    // Computed only once the record window is open, so it can read the record being edited.
    std::function<QString()> wpis;
    const char* komunikat;
};

enum class Sposob { Tab, Esc, Anuluj };

class ClosingWindows : public test::OknaZGlownymOknem {
protected:
    bool zave() const override { return true; }

    void SetUp() override {
        OknaZGlownymOknem::SetUp();
        ui.tak = true;  // "Tak" to the question before a new place
    }

    // An ASSERT failing here only returns from this method; the caller still closes any window
    // left shown.
    void sprawdz(const Odmowa& o, Sposob sposob, QWidget* okno) {
        auto* rekord = qobject_cast<list::RecordWindow*>(okno);
        ASSERT_TRUE(rekord) << okno->objectName().toStdString();
        QApplication::setActiveWindow(okno);
        auto* pole = okno->findChild<QLineEdit*>(QString::fromLatin1(o.pole));
        ASSERT_TRUE(pole);
        // TabFocusReason makes the control behave as if Tab had reached it, and Ctrl+A below makes
        // the typed value replace the old one.
        pole->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(pole->hasFocus());
        QTest::keyClick(pole, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pole, o.wpis());
        // Clears the messages recorded so far, so only those shown on leaving are checked.
        ui.wyczysc();
        // Becomes null if closing deletes the window.
        const QPointer<QWidget> zostalo = okno;
        switch (sposob) {
            case Sposob::Tab:
                QTest::keyClick(pole, Qt::Key_Tab);
                break;
            case Sposob::Esc:
                QTest::keyClick(pole, Qt::Key_Escape);
                break;
            case Sposob::Anuluj:
                QTest::mouseClick(okno->findChild<QAbstractButton*>(QStringLiteral("btnAnuluj")),
                                  Qt::LeftButton);
                break;
        }
        bool jest = false;
        for (const auto& p : ui.pokazane)
            jest = jest || p.tekst.contains(QString::fromUtf8(o.komunikat));
        // Tab must show the message, keep the window and return the focus to the control;
        // cancelling afterwards closes it so the next case starts from the list.
        if (sposob == Sposob::Tab) {
            EXPECT_TRUE(jest) << ui.teksty().join(QStringLiteral(" | ")).toStdString();
            ASSERT_TRUE(zostalo && okno->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), pole);
            rekord->cancelAction()->trigger();
            return;
        }
        // Esc and "Anuluj" must show nothing, close the window and leave the data set out of edit
        // mode.
        EXPECT_TRUE(ui.pokazane.empty()) << ui.teksty().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(zostalo && okno->isVisible());
        ASSERT_TRUE(rekord->dataSource() && rekord->dataSource()->dataSet());
        EXPECT_FALSE(rekord->dataSource()->dataSet()->editing());
    }

    // Recursive: each action's window becomes the window for the next action, and the last window
    // is checked.
    void przejdz(const Odmowa& o, Sposob sposob, size_t krok, QWidget* okno) {
        QAction* a = okno->findChild<QAction*>(QString::fromLatin1(o.akcje[krok]));
        ASSERT_TRUE(a) << o.akcje[krok];
        const bool bylo = wOknie([a] { a->trigger(); },
                                 [&, krok](QWidget* w) {
                                     const QPointer<QWidget> okno = w;
                                     if (krok + 1 < o.akcje.size())
                                         przejdz(o, sposob, krok + 1, w);
                                     else
                                         sprawdz(o, sposob, w);
                                     // A dialog still shown is rejected so its modal loop ends and
                                     // wOknie can return.
                                     if (okno && okno->isVisible()) {
                                         if (auto* d = qobject_cast<QDialog*>(okno.data()))
                                             d->reject();
                                     }
                                 });
        EXPECT_TRUE(bylo) << "no window came up";
    }
};

}  // namespace

// Three refusals times three ways of leaving give nine runs, each starting again from its list.
TEST_F(ClosingWindows, EscOrCancelClosesWithoutTheLeavingRule) {
    const std::vector<Odmowa> odmowy = {
        {"nowe miejsce z zajętym kodem",
         "TFormListaFirm",
         {"AcPoprawFirme", "ActionInsertMinst"},
         "DBEditKodMInst",
         [] {
             // A code already used by a place of the current company, so the new place's code
             // collides.
             return sql(
                 QStringLiteral("SELECT KodMInst FROM TMInstal WHERE FirmaID = %1 AND "
                                "KodMInst <> '' LIMIT 1")
                     .arg(Modul_bazy->ADSFirmyAll->fieldByName(QStringLiteral("Id")).asLargeInt()));
         },
         "Taki KOD Miejsca instalacji już istnieje"},
        {"nowy podatnik z zajętym kodem",
         "TFormListaFirm",
         {"AcInsertFirme"},
         "DBEditKodFirmy",
         [] { return sql(QStringLiteral("SELECT Kodfirmy FROM TFirmy LIMIT 1")); },
         "Taki KOD FIRMY już istnieje!!!"},
        {"kasa z zajętym numerem unikatowym",
         "TFrmListaKasTC",
         {"AcPoprawKase"},
         "DBEditNrUnikatowy",
         [] {
             // Another register's number; excluding the current register's Id makes it a real
             // collision.
             return sql(
                 QStringLiteral("SELECT NrUnikatowy FROM kasy WHERE Id <> %1 AND "
                                "NrUnikatowy <> '' LIMIT 1")
                     .arg(Modul_bazy->ADSKasy->fieldByName(QStringLiteral("Id")).asLargeInt()));
         },
         "Taki NR UNIKATOWY już istnieje"},
    };
    const std::pair<Sposob, const char*> sposoby[] = {
        {Sposob::Tab, "Tab"}, {Sposob::Esc, "Esc"}, {Sposob::Anuluj, "Anuluj"}};
    for (const Odmowa& o : odmowy)
        for (const auto& [sposob, nazwa] : sposoby) {
            SCOPED_TRACE(std::string(o.opis) + ", " + nazwa);
            // The events are processed so the embedded list shows before its actions are looked
            // up.
            QWidget* lista = WindowRegistry::global().embed(QString::fromLatin1(o.lista));
            QCoreApplication::processEvents();
            ASSERT_TRUE(lista) << o.lista;
            przejdz(o, sposob, 0, lista);
        }
}
