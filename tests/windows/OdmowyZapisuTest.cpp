// A record window that refuses its save for a missing value or a taken code stays open, says
// why, puts the focus on the control and keeps what was typed. Each window is opened the way
// the user opens it (its list's action, the real modal loop) on a generated company.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"

using namespace rpr;

namespace {

QString sql(const QString& s) {
    return Modul_bazy->ADOConReparant.scalar(s).toString();
}

// One refusal: the list and the actions that open the record window (each in the window the
// one before opened), the text put into `pole` (empty: the editor is cleared), the text
// typed into `inne` that must stay, the message and the control that gets the focus.
struct Odmowa {
    const char* opis;
    const char* lista;
    std::vector<const char*> akcje;
    const char* pole;
    std::function<QString()> wpis;
    const char* inne;
    const char* komunikat;
    const char* fokus;
};

class OdmowyZapisu : public test::OknaZGlownymOknem {
protected:
    bool zave() const override { return true; }

    void SetUp() override {
        OknaZGlownymOknem::SetUp();
        ui.tak = true;  // "Tak" to the question before a new place
    }

    static void wpisz(QWidget* w, const QString& tekst) {
        w->setFocus();
        if (auto* c = qobject_cast<QComboBox*>(w)) {  // a list: Down to the item
            for (int i = 0; i < c->count() && c->currentText() != tekst; ++i)
                QTest::keyClick(w, Qt::Key_Down);
            return;
        }
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        if (!tekst.isEmpty()) QTest::keyClicks(w, tekst);
    }
    static QString tekstW(QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
        return {};
    }

    void sprawdz(const Odmowa& o, QWidget* okno) {
        auto* rekord = qobject_cast<list::RecordWindow*>(okno);
        ASSERT_TRUE(rekord) << okno->objectName().toStdString();
        QApplication::setActiveWindow(okno);
        auto* pole = okno->findChild<QWidget*>(QString::fromLatin1(o.pole));
        auto* inne = okno->findChild<QWidget*>(QString::fromLatin1(o.inne));
        ASSERT_TRUE(pole && inne);
        const QString wpisane = QStringLiteral("Wpis1");
        ui.wyczysc();
        wpisz(pole, o.wpis ? o.wpis() : QString());
        const QString wPolu = tekstW(pole);
        if (inne != pole) wpisz(inne, wpisane);
        const QPointer<QWidget> zostalo = okno;
        okno->findChild<QAbstractButton*>(QStringLiteral("btnZapisz"))->click();
        QCoreApplication::processEvents();

        ASSERT_TRUE(zostalo && okno->isVisible()) << "the window closed";
        bool jest = false;
        for (const auto& p : ui.pokazane) jest = jest || p.tekst.contains(QString::fromUtf8(o.komunikat));
        EXPECT_TRUE(jest) << ui.teksty().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(okno->focusWidget() ? okno->focusWidget()->objectName() : QString(),
                  QString::fromLatin1(o.fokus));
        EXPECT_EQ(QApplication::focusWidget(), okno->focusWidget());
        EXPECT_EQ(tekstW(inne), inne == pole ? wPolu : wpisane);
        EXPECT_EQ(tekstW(pole), wPolu);
        ASSERT_TRUE(rekord->dataSource() && rekord->dataSource()->dataSet());
        EXPECT_TRUE(rekord->dataSource()->dataSet()->editing());
        rekord->cancelAction()->trigger();
    }

    void przejdz(const Odmowa& o, size_t krok, QWidget* okno) {
        QAction* a = okno->findChild<QAction*>(QString::fromLatin1(o.akcje[krok]));
        ASSERT_TRUE(a) << o.akcje[krok];
        const bool bylo = wOknie([a] { a->trigger(); }, [&, krok](QWidget* w) {
            const QPointer<QWidget> okno = w;
            if (krok + 1 < o.akcje.size())
                przejdz(o, krok + 1, w);
            else
                sprawdz(o, w);
            if (okno && okno->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(okno.data())) d->reject();
            }
        });
        EXPECT_TRUE(bylo) << "no window came up";
    }
};

}  // namespace

TEST_F(OdmowyZapisu, TheWindowStaysOpenWithWhatWasTypedAndTheFocusOnTheControl) {
    const auto firmaZMiejscem = [] {
        return sql(QStringLiteral("SELECT KodMInst FROM TMInstal WHERE FirmaID = (SELECT Id FROM "
                                  "TFirmy ORDER BY Kodfirmy LIMIT 1) AND KodMInst <> '' LIMIT 1"));
    };
    const std::vector<Odmowa> odmowy = {
        {"nowy podatnik bez kodu", "TFormListaFirm", {"AcInsertFirme"}, "DBEditKodFirmy", {},
         "DBMemoNazwaFirmy", "KOD FIRMY nie może być pusty!!!", "DBEditKodFirmy"},
        {"nowy podatnik z zajętym kodem", "TFormListaFirm", {"AcInsertFirme"}, "DBEditKodFirmy",
         [] { return sql(QStringLiteral("SELECT Kodfirmy FROM TFirmy LIMIT 1")); },
         "DBMemoNazwaFirmy", "Taki KOD FIRMY już istnieje!!!", "DBEditKodFirmy"},
        {"nowe miejsce bez kodu", "TFormListaFirm", {"AcPoprawFirme", "ActionInsertMinst"},
         "DBEditKodMInst", {}, "DBEditUlica", "KOD Miejsca instalacji kasy nie może być pusty",
         "DBEditKodMInst"},
        {"nowe miejsce z zajętym kodem", "TFormListaFirm", {"AcPoprawFirme", "ActionInsertMinst"},
         "DBEditKodMInst", firmaZMiejscem, "DBEditUlica", "Taki KOD Miejsca instalacji już istnieje",
         "DBEditKodMInst"},
        {"nowy towar bez nazwy", "TFormListaTowarow", {"AcNowy"}, "DBMemoNazwa", {},
         "DBEditJednostka", "Brak nazwy towaru", "DBMemoNazwa"},
        {"nowy towar z zajętym kodem", "TFormListaTowarow", {"AcNowy"}, "DBEditKodTowaru",
         [] { return sql(QStringLiteral("SELECT KodTowaru FROM TTowary LIMIT 1")); },
         "DBMemoNazwa", "Taki KOD TOWARU już istnieje!!!", "DBEditKodTowaru"},
        {"druga legitymacja producenta", "TFormReparanci", {"AcNowaLegitymacja"}, "cbProducent",
         [] {
             return sql(QStringLiteral(
                            "SELECT KodProducenta FROM Producent WHERE Id = (SELECT IDProducenta "
                            "FROM Legitymacje WHERE IDOsoby = %1 LIMIT 1)")
                            .arg(Modul_bazy->ADSSerw->fieldByName(QStringLiteral("ID")).asLargeInt()));
         },
         "DBEditNrLegitymacji", "ma już legitymację producenta", "cbProducent"},
        {"kasa bez numeru seryjnego", "TFrmListaKasTC", {"AcPoprawKase"}, "DBEditNrSeryjny", {},
         "DBEditNrGwar", "Brak numeru seryjnego", "DBEditNrSeryjny"},
        {"urządzenie bez numeru seryjnego", "TFormListaUrzadzen", {"ActionPoprawUrzadzenie"},
         "DBEditNrSeryjny", {}, "DBMemoUwagi", "Brak numeru seryjnego", "DBEditNrSeryjny"},
        {"nowy rodzaj bez nazwy", "TFormRodzUrzadzen", {"AcNowyRodzaj"}, "DBEditRodzajUrzadzenia",
         {}, "DBEditRodzajUrzadzenia", "Rodzaj urządzenia nie może być pusty",
         "DBEditRodzajUrzadzenia"},
        {"nowy rodzaj z zajętą nazwą", "TFormRodzUrzadzen", {"AcNowyRodzaj"},
         "DBEditRodzajUrzadzenia",
         [] { return sql(QStringLiteral("SELECT Nazwa FROM TRodzUrzadzen LIMIT 1")); },
         "DBEditRodzajUrzadzenia", "Taki rodzj urządzenia już istnieje", "DBEditRodzajUrzadzenia"},
        {"nowy model bez nazwy", "TFormRodzUrzadzen", {"AcNowyModel"}, "DBEditModelUrzadzenia", {},
         "DBEditModelUrzadzenia", "Model urządzenia nie może być pusty", "DBEditModelUrzadzenia"},
    };
    for (const Odmowa& o : odmowy) {
        SCOPED_TRACE(o.opis);
        QWidget* lista = WindowRegistry::global().embed(QString::fromLatin1(o.lista));
        QCoreApplication::processEvents();
        ASSERT_TRUE(lista) << o.lista;
        przejdz(o, 0, lista);
    }
}
