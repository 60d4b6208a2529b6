// The items window and the inspection window in an order, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "PozycjeFixture.h"
#include "core/UiServices.h"
#include "orders/PozycjeDZlecen.h"
#include "registers/WykPrzegladu.h"
#include "registries/Towar.h"
#include "shell/db/DateEdit.h"
#include "shell/list/ListGrid.h"
#include "shell/list/ModalRun.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "support/Klawisze.h"
#include "support/UstawieniaList.h"

using namespace rpr;
using test::U;

namespace {

class PozycjeDZlecenTest : public test::PozycjeFixture {
protected:
    PozycjeDZlecenTest() {
        ZarejestrujPozycjeZlecen();
        ZarejestrujTowar();
        WindowRegistry::global().registerModal(QStringLiteral("TFormWydrZlecKas"),
                                               [this](QWidget*, const QVariantList& a) {
                                                   wydruki << a;
                                                   return QVariant();
                                               });
    }
    ~PozycjeDZlecenTest() override {
        // The window frees itself later; it must not outlive the data module it was made on.
        delete FormPozycjeDZlecen.data();
        list::setModalRunner(nullptr);
        for (const char* n : {"TFormPozycjeDZlecen", "TFormWydrZlecKas", "TFormTowar"})
            WindowRegistry::global().unregister(QString::fromLatin1(n));
    }
    // Runs the registry entry on order 1001; `w` drives the window in place of the user.
    bool uruchom(std::function<void(TFormPozycjeDZlecen&)> w) {
        list::setModalRunner([w](QDialog& d) {
            w(static_cast<TFormPozycjeDZlecen&>(d));
            return d.result();
        });
        return WindowRegistry::global()
            .run(QStringLiteral("TFormPozycjeDZlecen"), nullptr, {1001})
            .toBool();
    }
    // The goods record window: the goods it shows are noted; `nazwa` is typed and saved (a new
    // item gets code `kod` and VAT 1), an empty `nazwa` cancels.
    void rekordTowaru(const QString& nazwa, const QString& kod = QString()) {
        list::setModalRunner([this, nazwa, kod](QDialog& d) {
            auto& okno = dynamic_cast<TFormTowar&>(d);
            db::DataSet& t = *modul->ADSTowary;
            pokazaneTowary << t.fieldByName(QStringLiteral("IDTowaru")).asLargeInt();
            if (nazwa.isEmpty()) {
                okno.cancelRecord();
                return d.result();
            }
            if (!kod.isEmpty()) {
                t.fieldByName(QStringLiteral("KodTowaru")).setAsString(kod);
                t.fieldByName(QStringLiteral("VatID")).setAsInteger(1);
            }
            t.fieldByName(QStringLiteral("Nazwa")).setAsString(nazwa);
            EXPECT_TRUE(okno.save());
            return d.result();
        });
    }
    QVariant towar(const QString& kolumna) {
        return inne().scalar(QStringLiteral("SELECT %1 FROM TTowary WHERE Nazwa = 'Głowica'")
                                 .arg(kolumna));
    }
    void akcja(TFormPozycjeDZlecen& o, const char* nazwa) {
        o.findChild<QAction*>(QString::fromLatin1(nazwa))->trigger();
    }
    QList<QVariantList> wydruki;
    QList<qint64> pokazaneTowary;
};

}  // namespace

TEST_F(PozycjeDZlecenTest, ZapisZamykaZOkIDrukuje) {
    PrawaUzytkownika.CanPrint = true;
    QString stopka;
    const bool zapisano = uruchom([&](TFormPozycjeDZlecen& o) {
        dodaj(kPrzeglad);
        stopka = o.findChild<QLabel*>(QStringLiteral("LabelSumaNetto"))->text();
        o.findChild<QPushButton*>(QStringLiteral("BtnZapisz"))->click();
        o.findChild<QPushButton*>(QStringLiteral("BtnZapisz"))->click();  // closed: nothing again
    });
    EXPECT_TRUE(zapisano);
    EXPECT_EQ(stopka, QStringLiteral("80,00"));
    EXPECT_EQ(wywolania, QStringList{QStringLiteral("przegląd 1")});
    EXPECT_EQ(wydruki, (QList<QVariantList>{{1001, 4}}));
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1001"))
            .toInt(),
        2);
    EXPECT_FALSE(z().editing());
    EXPECT_EQ(z().fieldByName(QStringLiteral("newID")).asInteger(), 1001);
}

// Ctrl+Enter saves and closes; a cancelled event keeps the window open and Cancel discards.
TEST_F(PozycjeDZlecenTest, CtrlEnterIAnulowanie) {
    bool otwarte = false;
    const bool zapisano = uruchom([&](TFormPozycjeDZlecen& o) {
        dodaj(kWymiana);
        wynikOkna = 0;
        o.findChild<QAction*>(QStringLiteral("AcZapisz"))->trigger();
        otwarte = o.result() != QDialog::Accepted;
        o.findChild<QPushButton*>(QStringLiteral("BtnAnuluj"))->click();
    });
    EXPECT_FALSE(zapisano);
    EXPECT_TRUE(otwarte);
    EXPECT_TRUE(ui.teksty().contains(U("Operacja zapisu została wycofana!")));
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM PozDZlec WHERE newIDZlecenia = 1001"))
            .toInt(),
        1);
    EXPECT_FALSE(p().hasPendingChanges());

    wynikOkna = 1;
    EXPECT_TRUE(uruchom([&](TFormPozycjeDZlecen& o) {
        dodaj(kWymiana);
        o.findChild<QAction*>(QStringLiteral("AcZapisz"))->trigger();
    }));
    EXPECT_EQ(
        inne()
            .scalar(QStringLiteral("SELECT count(*) FROM WymModulow WHERE newIDZlecenia = 1001"))
            .toInt(),
        1);
}

// The inspection window of an order: its key, technician, note and the item's date.
TEST_F(PozycjeDZlecenTest, PrzegladZlecenia) {
    modul->ADOConReparant.execute(
        QStringLiteral("UPDATE zlec_kasy SET ReparantID = 1 WHERE Id = 1"));
    z().requery();
    otworz();
    auto* okno = new TFormPozycjeDZlecen;
    dodaj(kPrzeglad, 7);
    kasa().open();
    ASSERT_TRUE(kasa().locate(QStringLiteral("Id"), 1));
    auto* przeglad = new TFormWykPrzegladu;
    db::DataSet& hp = *modul->ADSHPrzegl;
    EXPECT_EQ(hp.fieldByName(QStringLiteral("newIDZlecenia")).asInteger(), 1001);
    EXPECT_EQ(hp.fieldByName(QStringLiteral("ReparantID")).asInteger(), 1);
    EXPECT_EQ(hp.fieldByName(QStringLiteral("Uwagi")).asString(),
              U("Przegląd wykonany przy okazji zlecenia 1/2026"));
    EXPECT_EQ(hp.fieldByName(QStringLiteral("DataWykonania")).asFloat(),
              db::DoSerialu(QDate(2026, 3, 8)));
    EXPECT_EQ(hp.fieldByName(QStringLiteral("hpRprLegitymacja")).asString(),
              QStringLiteral("N-100"));
    przeglad->reject();
    EXPECT_NE(hp.state(), db::DataSetState::Insert);
    delete przeglad;
    delete okno;
}

// "Data zdarzenia" left with goods posts the item, without goods drops the edit; the switches and
// the size are kept for the next opening.
TEST_F(PozycjeDZlecenTest, DataZdarzeniaIUstawienia) {
    otworz();
    auto* okno = new TFormPozycjeDZlecen;
    dodaj(kZwykly);
    p().edit();
    auto* data = okno->findChild<rpr::db::DateEdit*>(QStringLiteral("DBDateEditDataWpisania"));
    data->setDate(QDate(2026, 3, 2));
    EXPECT_EQ(data->text(), QStringLiteral("02.03.2026"));
    okno->DataZdarzeniaExit();
    EXPECT_FALSE(p().editing());
    EXPECT_EQ(p().updateStatus(), db::UpdateStatus::Inserted);
    EXPECT_EQ(p().fieldByName(QStringLiteral("DataWpisania")).asFloat(),
              db::DoSerialu(QDate(2026, 3, 2)));
    p().append();
    okno->DataZdarzeniaExit();
    EXPECT_FALSE(p().editing());
    EXPECT_EQ(p().recordCount(), 2);  // the stored item and the one with goods
    okno->findChild<QCheckBox*>(QStringLiteral("CheckBoxNawigacjaTab"))->setChecked(true);
    okno->reject();
    delete okno;
    okno = new TFormPozycjeDZlecen;
    EXPECT_TRUE(okno->findChild<QCheckBox*>(QStringLiteral("CheckBoxNawigacjaTab"))->isChecked());
    delete okno;
}

// "Popraw część" edits the item's goods; goods no longer in the catalogue offer a new goods
// record (insert right, OK), which the item takes.
TEST_F(PozycjeDZlecenTest, PoprawCzesc) {
    otworz();
    auto* okno = new TFormPozycjeDZlecen;
    dodaj(kZwykly);
    rekordTowaru(U("Rolka termiczna"));
    akcja(*okno, "AcPoprawTowar");
    EXPECT_EQ(pokazaneTowary, QList<qint64>{kZwykly});
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT Nazwa FROM TTowary WHERE IDTowaru = 15")),
              U("Rolka termiczna"));
    EXPECT_TRUE(ui.teksty().isEmpty());
    EXPECT_FALSE(p().editing());

    // The goods removed: no right, or Cancel, leaves the item so; OK and a saved record fill it.
    inne().execute(QStringLiteral("DELETE FROM TTowary WHERE IDTowaru = 15"));
    modul->ADSTowary->requery();
    const struct {
        bool prawo;
        int odpowiedz;
        bool pytanie, nowy;
    } przypadki[] = {{false, mrOk, false, false}, {true, mrCancel, true, false},
                     {true, mrOk, true, true}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.odpowiedz);
        PrawaUzytkownika.CanInsert = c.prawo;
        ui.wyczysc();
        ui.odpowiedzi = {c.odpowiedz};
        pokazaneTowary.clear();
        rekordTowaru(U("Głowica"), QStringLiteral("GLW"));
        okno->findChild<QPushButton*>(QStringLiteral("BtnPoprawTowar"))->click();
        EXPECT_EQ(ui.teksty(), c.pytanie ? QStringList{U("Nie znaleziono towaru! Czy dodać nowy?")}
                                         : QStringList{});
        // As a std::vector: Qt's comparison of two empty lists passes a null pointer to memcmp.
        EXPECT_EQ(std::vector<qint64>(pokazaneTowary.begin(), pokazaneTowary.end()),
                  c.nowy ? std::vector<qint64>{0} : std::vector<qint64>{});
        EXPECT_EQ(p().fieldByName(QStringLiteral("IDTowaru")).asLargeInt(),
                  c.nowy ? towar(QStringLiteral("IDTowaru")).toLongLong() : kZwykly);
    }
    // The item took the new goods and was posted with them.
    EXPECT_FALSE(p().editing());
    EXPECT_EQ(p().updateStatus(), db::UpdateStatus::Inserted);
    EXPECT_EQ(p().fieldByName(QStringLiteral("Towar")).asString(), U("Głowica"));
    EXPECT_EQ(p().fieldByName(QStringLiteral("Ilosc")).asFloat(), 1.0);
    // The action is off only while the item is edited (the data module's rule).
    EXPECT_TRUE(okno->findChild<QAction*>(QStringLiteral("AcPoprawTowar"))->isEnabled());
    p().edit();
    EXPECT_FALSE(okno->findChild<QAction*>(QStringLiteral("AcPoprawTowar"))->isEnabled());
    delete okno;
}

// "Nowy towar": a cancelled record changes nothing; a saved one goes into the current item.
TEST_F(PozycjeDZlecenTest, NowyTowar) {
    otworz();
    auto* okno = new TFormPozycjeDZlecen;
    dodaj(kZwykly);
    const int towarow = inne().scalar(QStringLiteral("SELECT count(*) FROM TTowary")).toInt();
    rekordTowaru(QString());
    akcja(*okno, "AcInsertTowar");
    EXPECT_EQ(pokazaneTowary, QList<qint64>{0});
    EXPECT_EQ(inne().scalar(QStringLiteral("SELECT count(*) FROM TTowary")).toInt(), towarow);
    EXPECT_FALSE(modul->ADSTowary->editing());
    EXPECT_EQ(p().fieldByName(QStringLiteral("IDTowaru")).asInteger(), kZwykly);

    rekordTowaru(U("Głowica"), QStringLiteral("GLW"));
    okno->findChild<QPushButton*>(QStringLiteral("BtnNowyTowar"))->click();
    ASSERT_TRUE(towar(QStringLiteral("IDTowaru")).isValid());
    EXPECT_EQ(p().fieldByName(QStringLiteral("IDTowaru")).asLargeInt(),
              towar(QStringLiteral("IDTowaru")).toLongLong());
    EXPECT_EQ(p().fieldByName(QStringLiteral("KodTowaru")).asString(), QStringLiteral("GLW"));
    delete okno;
}

namespace {

// The items window shown, a new item in the goods box (typing in the goods code cell opens it).
class PoleTowaru : public PozycjeDZlecenTest {
protected:
    void otworzOkno() {
        otworz();
        okno = std::make_unique<TFormPozycjeDZlecen>();
        okno->show();
        QApplication::setActiveWindow(okno.get());
        siatka()->setReadOnly(false);
    }
    list::ListGrid* siatka() {
        return okno->findChild<list::ListGrid*>(QStringLiteral("JvDBGridPozDZlecen"));
    }
    TQVDBLookupCombo* pole() { return qobject_cast<TQVDBLookupCombo*>(siatka()->openCellEditor()); }
    // The goods code cell of the current item.
    void doKomorkiTowaru() {
        int kolumna = 0;
        while (siatka()->fieldAt(kolumna) != QStringLiteral("KodTowaruL")) ++kolumna;
        siatka()->setCurrentIndex(siatka()->model()->index(p().currentRow(), kolumna));
        siatka()->setFocus();
    }
    std::vector<qint64> widoczneTowary() {
        db::DataSet& t = *modul->ADSTowary;
        const int f = t.fieldByName(QStringLiteral("IDTowaru")).index();
        std::vector<qint64> id;
        for (int i = 0; i < t.recordCount(); ++i) id.push_back(t.rowValue(i, f).toLongLong());
        std::sort(id.begin(), id.end());
        return id;
    }
    qint64 towarPozycji() { return p().fieldByName(QStringLiteral("IDTowaru")).asLargeInt(); }
    void TearDown() override {
        okno.reset();
        PozycjeDZlecenTest::TearDown();
    }
    std::unique_ptr<TFormPozycjeDZlecen> okno;
};

}  // namespace

// Typing in the goods box narrows the goods by any fragment (or, with searching chosen in the
// preferences, moves to the first code that starts with it); Enter takes the highlighted goods,
// posts the item and returns to the grid with the whole catalogue.
TEST_F(PoleTowaru, PisanieZawezaListeAEnterWybieraIZapisuje) {
    const struct {
        const char* opis;
        UstawienieWyszukiwania ustawienie;
        const char* tekst;
        std::vector<qint64> widoczne;
        qint64 wybrany;
    } przypadki[] = {
        {"fragment", {true, 0}, "rol", {1, kZwykly}, 1},
        {"polskie litery", {true, 0}, "GLĄD", {kPrzeglad}, kPrzeglad},
        {"wielkość liter", {true, 0}, "lIkWiD", {kLikwidacja}, kLikwidacja},
        {"szukanie", {false, 0}, "li", {1, kFiskalizacja, kLikwidacja, kPrzeglad, kWymiana, kZwykly},
         kLikwidacja},
    };
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        test::UstawieniaList ustawienia({{ListaWyszukiwania::Towary, c.ustawienie}});
        otworzOkno();
        okno->NowaPozycjaClick();
        const int pozycji = p().recordCount();
        doKomorkiTowaru();
        test::napisz(QString::fromUtf8(c.tekst));
        ASSERT_NE(pole(), nullptr);
        EXPECT_TRUE(pole()->ListVisible());
        EXPECT_EQ(pole()->UseFilter(), c.ustawienie.filtrowanie);
        EXPECT_EQ(widoczneTowary(), c.widoczne);
        EXPECT_EQ(pole()->DataList()->Value().toLongLong(), c.wybrany);

        test::nacisnij(Qt::Key_Return);
        EXPECT_EQ(towarPozycji(), c.wybrany);
        EXPECT_FALSE(p().editing());
        EXPECT_EQ(p().recordCount(), pozycji);
        EXPECT_EQ(pole(), nullptr);
        EXPECT_TRUE(siatka()->hasFocus());
        EXPECT_FALSE(modul->ADSTowary->filtered());
        EXPECT_EQ(widoczneTowary().size(), 6u);
        EXPECT_TRUE(okno->isVisible());
        EXPECT_TRUE(ui.teksty().isEmpty()) << ui.teksty().join(QLatin1Char('|')).toStdString();
        okno.reset();
    }
}

// Esc closes an open list keeping the goods; Esc in the closed box drops the item's edit; the
// box left empty drops it too. None of them closes the window.
TEST_F(PoleTowaru, EscIPustePoleCofajaEdycjePozycji) {
    test::UstawieniaList ustawienia;
    otworzOkno();
    dodaj(kZwykly);
    const int pozycji = p().recordCount();

    // An item changed in the box and given up: its goods stay.
    doKomorkiTowaru();
    test::napisz(QStringLiteral("wym"));
    ASSERT_TRUE(pole() && pole()->ListVisible());
    test::nacisnij(Qt::Key_Escape);
    ASSERT_NE(pole(), nullptr);
    EXPECT_FALSE(pole()->ListVisible());
    EXPECT_EQ(towarPozycji(), kZwykly);
    EXPECT_FALSE(modul->ADSTowary->filtered());
    test::napisz(QStringLiteral("wym"));
    test::nacisnij(Qt::Key_Return);  // chosen and posted
    EXPECT_EQ(towarPozycji(), kWymiana);
    EXPECT_FALSE(p().editing());
    doKomorkiTowaru();
    test::napisz(QStringLiteral("fis"));
    test::nacisnij(Qt::Key_Escape);
    test::nacisnij(Qt::Key_Escape);
    EXPECT_FALSE(p().editing());
    EXPECT_EQ(towarPozycji(), kWymiana);
    EXPECT_TRUE(siatka()->hasFocus());

    // A new item: Esc in the closed box, or leaving the box with no goods, drops it.
    for (const bool wyjscie : {false, true}) {
        SCOPED_TRACE(wyjscie);
        okno->NowaPozycjaClick();
        doKomorkiTowaru();
        test::napisz(QStringLiteral("x"));
        ASSERT_NE(pole(), nullptr);
        EXPECT_TRUE(pole()->ListVisible());
        EXPECT_TRUE(p().editing());
        test::nacisnij(Qt::Key_Escape);
        ASSERT_NE(pole(), nullptr);
        EXPECT_TRUE(p().editing());
        if (wyjscie)
            okno->findChild<QLineEdit*>(QStringLiteral("DBEditRabat"))->setFocus();
        else
            test::nacisnij(Qt::Key_Escape);
        EXPECT_FALSE(p().editing());
        EXPECT_EQ(p().recordCount(), pozycji);
    }
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(okno->result(), 0);
}

// In "Data zdarzenia" Enter posts the item with the typed date and Esc drops the edit; both
// return to the grid and leave the window open.
TEST_F(PoleTowaru, EnterIEscWDacieZdarzenia) {
    const struct {
        int klawisz;
        double data;
    } przypadki[] = {{Qt::Key_Return, db::DoSerialu(QDate(2026, 3, 9))},
                     {Qt::Key_Escape, db::DoSerialu(QDate(2026, 3, 2))}};
    otworzOkno();
    dodaj(kZwykly, 1);
    auto* data = okno->findChild<db::DBDateEdit*>(QStringLiteral("DBDateEditDataWpisania"));
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.klawisz);
        data->setFocus();
        ASSERT_TRUE(p().editing());
        data->setDate(QDate(2026, 3, 9));
        test::nacisnij(c.klawisz);
        EXPECT_FALSE(p().editing());
        EXPECT_EQ(p().fieldByName(QStringLiteral("DataWpisania")).asFloat(), c.data);
        EXPECT_TRUE(siatka()->hasFocus());
        if (c.klawisz == Qt::Key_Return) {
            p().edit();
            p().fieldByName(QStringLiteral("DataWpisania")).setAsFloat(c.data - 7);
            p().post();
        }
    }
    EXPECT_TRUE(okno->isVisible());
}

// "Rabat na całość": Enter moves to the next control and never saves; emptied and left, it holds 0.
TEST_F(PoleTowaru, EnterWRabacieIdzieDalej) {
    otworzOkno();
    auto* rabat = okno->findChild<QLineEdit*>(QStringLiteral("DBEditRabat"));
    ASSERT_TRUE(rabat);
    rabat->setFocus(Qt::TabFocusReason);
    rabat->selectAll();
    test::nacisnij(Qt::Key_Delete);
    test::nacisnij(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), rabat);
    EXPECT_TRUE(okno->isVisible());
    EXPECT_EQ(okno->result(), 0);
    EXPECT_FALSE(z().fieldByName(QStringLiteral("Rabat")).isNull());
    EXPECT_EQ(z().fieldByName(QStringLiteral("Rabat")).asFloat(), 0);
}

// "Towar" shows the goods' name and takes no typing: the name comes only with the goods.
TEST_F(PoleTowaru, NazwaTowaruTylkoDoOdczytu) {
    otworzOkno();
    dodaj(kZwykly);
    int kolumna = 0;
    while (siatka()->fieldAt(kolumna) != QStringLiteral("Towar")) ++kolumna;
    siatka()->setCurrentIndex(siatka()->model()->index(p().currentRow(), kolumna));
    siatka()->setFocus();
    test::napisz(QStringLiteral("Mech"));
    EXPECT_TRUE(siatka()->hasFocus());  // no editor took the keys
    test::nacisnij(Qt::Key_Return);
    EXPECT_FALSE(p().editing());
    EXPECT_EQ(p().fieldByName(QStringLiteral("Towar")).asString(), QStringLiteral("Rolka"));
}

// The goods box over "Kod/kod kreskowy" drops down code, name, bar code, producer's index and
// price, each column as wide as its texts, the list wider than the narrow cell.
TEST_F(PoleTowaru, ListaTowarowCzytelnaSzerszaNizKomorka) {
    test::UstawieniaList ustawienia;
    otworzOkno();
    inne().execute(QStringLiteral(
        "UPDATE TTowary SET KodKreskowy = '5901234123457', IndexProducenta = 'NOV-ROL-57', "
        "Nazwa = 'Rolka papieru termicznego 57 mm' WHERE IDTowaru = 15"));
    modul->ADSTowary->requery();
    okno->NowaPozycjaClick();
    doKomorkiTowaru();
    test::napisz(QStringLiteral("rol"));
    ASSERT_NE(pole(), nullptr);
    ASSERT_TRUE(pole()->ListVisible());
    TQVPopupDataList* lista = pole()->DataList();
    QStringList pola;
    for (const db::Field* f : lista->ListFields()) pola << f->fieldName();
    EXPECT_EQ(pola, QStringList({QStringLiteral("KodTowaru"), QStringLiteral("Nazwa"),
                                 QStringLiteral("KodKreskowy"), QStringLiteral("IndexProducenta"),
                                 QStringLiteral("CenaSprzedazy")}));
    EXPECT_GT(lista->width(), pole()->width());
    const int wiersze = lista->width() - lista->ScrollBar()->sizeHint().width();
    const auto kolumny = lista->ColumnLayout(wiersze, true);
    ASSERT_EQ(kolumny.size(), 5u);
    const QFontMetrics fm = lista->fontMetrics();
    int sprawdzone = 0;
    db::DataSet& t = *modul->ADSTowary;
    for (int w = 0; w < t.recordCount(); ++w) {
        const QStringList teksty = lista->RowTexts(w);
        for (int k = 0; k < 5; ++k) {
            EXPECT_LE(fm.horizontalAdvance(teksty.value(k)), kolumny[size_t(k)].szerokosc)
                << teksty.value(k).toStdString();
            ++sprawdzone;
        }
    }
    EXPECT_GE(sprawdzone, 10);
    test::nacisnij(Qt::Key_Escape);
}

// An item posted with Enter in the goods box leaves the focus in the grid, where Ins adds the next
// item (not a goods record, which Ins opens while an item is edited).
TEST_F(PoleTowaru, PoEnterInsDodajeNastepnaPozycje) {
    test::UstawieniaList ustawienia;
    otworzOkno();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : siatka(),
                    Qt::Key_Insert);
    ASSERT_TRUE(p().editing());
    const int pozycji = p().recordCount();
    doKomorkiTowaru();
    test::napisz(QStringLiteral("rol"));
    test::nacisnij(Qt::Key_Return);
    ASSERT_FALSE(p().editing());
    EXPECT_TRUE(siatka()->hasFocus());
    rekordTowaru(QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_TRUE(pokazaneTowary.isEmpty());
    EXPECT_TRUE(p().editing());
    EXPECT_EQ(p().recordCount(), pozycji + 1);
}

// A new item, by Ins or by "Nowa pozycja", starts in its goods cell: typing opens the goods box.
TEST_F(PoleTowaru, NowaPozycjaZaczynaOdTowaru) {
    test::UstawieniaList ustawienia;
    for (const bool przycisk : {false, true}) {
        SCOPED_TRACE(przycisk ? "Nowa pozycja" : "Ins");
        otworzOkno();
        const int pozycji = p().recordCount();
        siatka()->setFocus();
        if (przycisk)
            okno->findChild<QPushButton*>(QStringLiteral("BtnNowaPozycja"))->click();
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        ASSERT_EQ(p().state(), db::DataSetState::Insert);
        EXPECT_EQ(siatka()->currentIndex().row(), p().currentRow());
        EXPECT_EQ(siatka()->fieldAt(siatka()->currentIndex().column()), QStringLiteral("KodTowaruL"));
        EXPECT_TRUE(siatka()->hasFocus());
        test::napisz(QStringLiteral("lik"));
        ASSERT_NE(pole(), nullptr);
        EXPECT_TRUE(pole()->ListVisible());
        test::nacisnij(Qt::Key_Return);
        EXPECT_EQ(towarPozycji(), kLikwidacja);
        EXPECT_FALSE(p().editing());
        EXPECT_EQ(p().recordCount(), pozycji + 1);
        okno.reset();
        p().cancelBatch();
    }
}

// Two new goods made from new items with Ins, as a clerk types: each item takes its goods with the
// quantity 1 and Ctrl+Enter saves both. The goods record is shown as a window of its own, which
// takes the focus from the goods box while it is open.
TEST_F(PoleTowaru, NowyTowarZKlawiaturyTrafiaDoNowejPozycji) {
    test::UstawieniaList ustawienia;
    inne().execute(QStringLiteral("DELETE FROM PozDZlec"));
    otworzOkno();
    const QString nazwy[] = {U("Głowica"), U("Mechanizm")};
    for (const QString& nazwa : nazwy) {
        SCOPED_TRACE(nazwa.toStdString());
        list::setModalRunner([&](QDialog& d) {
            d.show();
            QApplication::setActiveWindow(&d);
            db::DataSet& t = *modul->ADSTowary;
            t.fieldByName(QStringLiteral("KodTowaru")).setAsString(nazwa.left(3).toUpper());
            t.fieldByName(QStringLiteral("VatID")).setAsInteger(1);
            t.fieldByName(QStringLiteral("Nazwa")).setAsString(nazwa);
            EXPECT_TRUE(dynamic_cast<TFormTowar&>(d).save());
            QApplication::setActiveWindow(okno.get());
            return d.result();
        });
        test::kliknij(Qt::Key_Insert);
        test::napisz(QStringLiteral("x"));
        test::kliknij(Qt::Key_Backspace);
        test::kliknij(Qt::Key_Escape);
        ASSERT_TRUE(pole() && !pole()->ListVisible());
        test::kliknij(Qt::Key_Insert);  // while the item is edited: a new goods record
        EXPECT_EQ(p().fieldByName(QStringLiteral("Towar")).asString(), nazwa);
        EXPECT_EQ(p().fieldByName(QStringLiteral("Ilosc")).asFloat(), 1.0);
    }
    EXPECT_EQ(p().recordCount(), 2);
    ui.wyczysc();
    test::kliknij(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ui.teksty().isEmpty()) << ui.teksty().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(okno->result(), QDialog::Accepted);
    EXPECT_EQ(inne()
                  .scalar(QStringLiteral(
                      "SELECT group_concat(Towar || ' ' || Ilosc, ', ') FROM "
                      "(SELECT Towar, Ilosc FROM PozDZlec WHERE newIDZlecenia = 1001 ORDER BY 1)"))
                  .toString(),
              U("Głowica 1.0, Mechanizm 1.0"));
}

// A text in the goods box that matches no goods takes no goods, whichever key closes the list and
// whether the filter waits: the clerk's keys leave no item with goods but without their code,
// name, price and VAT, and the order is saved with its discount and its whole items.
TEST_F(PoleTowaru, TekstBezTowaruNieDajePozycjiBezDanychTowaru) {
    const struct {
        const char* opis;
        UstawienieWyszukiwania ustawienie;
    } przypadki[] = {{"filtrowanie", {true, 0}}, {"filtrowanie z opóźnieniem", {true, 700}}};
    for (const auto& c : przypadki) {
        SCOPED_TRACE(c.opis);
        inne().execute(QStringLiteral("DELETE FROM PozDZlec WHERE newIDZlecenia = 1001"));
        inne().execute(QStringLiteral("UPDATE zlec_kasy SET Rabat = NULL WHERE newID = 1001"));
        z().requery();
        test::UstawieniaList ustawienia({{ListaWyszukiwania::Towary, c.ustawienie}});
        otworzOkno();
        dodaj(kZwykly);  // row 1: goods posted
        siatka()->setFocus();
        ui.wyczysc();

        test::kliknij(Qt::Key_Insert);
        test::napisz(QStringLiteral("Szuflada"));
        ASSERT_TRUE(pole() && pole()->ListVisible());
        test::nacisnij(Qt::Key_Up, Qt::AltModifier);
        ASSERT_NE(pole(), nullptr);
        EXPECT_FALSE(pole()->ListVisible());
        EXPECT_TRUE(p().fieldByName(QStringLiteral("IDTowaru")).isNull());
        EXPECT_EQ(pole()->Value(), QString());
        test::nacisnij(Qt::Key_Return);  // an item without goods is refused
        test::kliknij(Qt::Key_F6);
        test::napisz(QStringLiteral("5"));
        test::nacisnij(Qt::Key_Return);
        test::kliknij(Qt::Key_Return, Qt::ControlModifier);

        EXPECT_EQ(ui.teksty(), QStringList{U("Kod towaru nie może być pusty")});
        EXPECT_EQ(okno->result(), QDialog::Accepted);
        EXPECT_EQ(inne()
                      .scalar(QStringLiteral(
                          "SELECT group_concat(IDTowaru || ' ' || KodTowaru || ' ' || Towar || ' ' "
                          "|| CenaNetto || ' ' || VATID || ' ' || VAT, ', ') FROM PozDZlec "
                          "WHERE newIDZlecenia = 1001"))
                      .toString(),
                  QStringLiteral("15 ROL Rolka 2 1 22.0"));
        EXPECT_EQ(
            inne().scalar(QStringLiteral("SELECT Rabat FROM zlec_kasy WHERE newID = 1001")).toDouble(),
            5.0);
        okno.reset();
    }
}
