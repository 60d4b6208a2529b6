#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "core/Wyjatki.h"
#include "core/db/DataSet.h"
#include "core/db/FormatyWyswietlania.h"
#include "shell/db/Kontrolki.h"
#include "shell/list/ListGrid.h"
#include "support/FixtureDb.h"
#include "support/Klawisze.h"
#include "support/QtGtest.h"
#include "support/ScriptedUi.h"

using namespace rpr;
using namespace rpr::db;

namespace {
// Types text key by key, Polish letters included.
void wpisz(QWidget* w, const QString& tekst) {
    for (QChar c : tekst) {
        QKeyEvent wcisniety(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &wcisniety);
        QKeyEvent puszczony(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &puszczony);
    }
}

// The user's mouse drags the right edge of a column's title to the width given.
void przeciagnijKrawedz(QHeaderView* h, int kolumna, int szerokosc) {
    QWidget* v = h->viewport();
    const int y = v->height() / 2;
    const QPoint od(h->sectionViewportPosition(kolumna) + h->sectionSize(kolumna) - 1, y);
    const QPoint doK(od.x() + szerokosc - h->sectionSize(kolumna), y);
    const auto mysz = [&](QEvent::Type t, QPoint p, Qt::MouseButtons przyciski) {
        QMouseEvent e(t, p, v->mapToGlobal(p), Qt::LeftButton, przyciski, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    };
    mysz(QEvent::MouseButtonPress, od, Qt::LeftButton);
    mysz(QEvent::MouseMove, doK, Qt::LeftButton);
    mysz(QEvent::MouseButtonRelease, doK, Qt::NoButton);
}

class KontrolkiTest : public ::testing::Test {
protected:
    test::FixtureDb db;
    test::ScriptedUi ui;
    DataSet ds;
    DataSource src{nullptr, &ds};
    void SetUp() override {
        ds.setConnection(&db.conn());
        ds.setCommandText(QStringLiteral("SELECT * FROM TFirmy ORDER BY Id"));
        ds.open();
    }
    QVariant sql(const QString& s) { return db.conn().scalar(s); }
};
}  // namespace

TEST_F(KontrolkiTest, EdycjaDocieraDoZbioruIZbiorDoKontrolki) {
    DBEdit edit;
    edit.setDataSource(&src);
    edit.setDataField(QStringLiteral("Nazwa"));
    EXPECT_EQ(edit.text(), QStringLiteral("Żak Sp. z o.o."));
    EXPECT_EQ(edit.maxLength(), 100);
    ds.next();
    EXPECT_EQ(edit.text(), QStringLiteral("ABC Handel"));

    edit.selectAll();
    wpisz(&edit, QStringLiteral("Łąka"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);  // typing starts editing
    ds.post();                                  // the typed text is written before the post
    EXPECT_EQ(sql(QStringLiteral("SELECT Nazwa FROM TFirmy WHERE Id = 2")).toString(), QStringLiteral("Łąka"));

    ds.edit();
    ds.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Z kodu"));
    EXPECT_EQ(edit.text(), QStringLiteral("Z kodu"));
    ds.cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("Łąka"));
}

// A value too long for its box shows its beginning while the box is only looked at ("Piotrków
// Trybunalski", not "otrków Trybunalski"), also after another row's value came in.
TEST_F(KontrolkiTest, DlugaWartoscPokazanaOdPoczatku) {
    DBEdit edit;
    edit.setDataSource(&src);
    edit.setDataField(QStringLiteral("Nazwa"));
    edit.setReadOnly(true);
    edit.resize(edit.fontMetrics().horizontalAdvance(QStringLiteral("Żak S")), edit.height());
    const auto poczatekWidac = [&] {
        // The cursor stands before the first letter, and the view shows where it stands.
        return edit.cursorPosition() == 0 && edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < edit.width() / 4;
    };
    EXPECT_TRUE(poczatekWidac()) << edit.cursorPosition();
    ds.next();
    ASSERT_EQ(edit.text(), QStringLiteral("ABC Handel"));
    EXPECT_TRUE(poczatekWidac()) << edit.cursorPosition();
}

TEST_F(KontrolkiTest, EscPrzywracaIPoleTylkoDoOdczytu) {
    DBEdit edit;
    edit.setDataSource(&src);
    edit.setDataField(QStringLiteral("Kodfirmy"));
    edit.selectAll();
    wpisz(&edit, QStringLiteral("XYZ"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("ŻAK"));

    ds.readOnly_ = true;
    DBEdit tylko;
    tylko.setDataSource(&src);
    tylko.setDataField(QStringLiteral("Kodfirmy"));
    EXPECT_TRUE(tylko.isReadOnly());
    ds.readOnly_ = false;
}

TEST_F(KontrolkiTest, PoleWyboruDataIPokretlo) {
    DBCheckBox check;
    check.setDataSource(&src);
    check.setDataField(QStringLiteral("Aktywny"));
    EXPECT_TRUE(check.isChecked());
    check.click();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_FALSE(ds.fieldByName(QStringLiteral("Aktywny")).asBoolean());

    DBDateEdit data;
    data.setDataSource(&src);
    data.setDataField(QStringLiteral("DataWpisu"));
    EXPECT_EQ(data.date(), QDate(2023, 3, 15));
    data.setDate(QDate(2026, 12, 1));
    data.clearDate();
    data.updateRecord();
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("DataWpisu")).isNull());
    data.setDate(QDate(2026, 12, 1));
    data.updateRecord();

    DBSpinEdit spin;
    spin.setDataSource(&src);
    spin.setDataField(QStringLiteral("USID"));
    EXPECT_EQ(spin.value(), 1);
    spin.setValue(2);
    ds.post();
    EXPECT_EQ(sql(QStringLiteral("SELECT Aktywny || '/' || USID || '/' || DataWpisu FROM TFirmy WHERE Id = 1")).toString(),
              QStringLiteral("0/2/46357"));
}

TEST_F(KontrolkiTest, ListaNotatkaIEtykieta) {
    DBComboBox combo;
    combo.addItems({QStringLiteral("ABC"), QStringLiteral("ŻAK"), QStringLiteral("NOWY")});
    combo.setDataSource(&src);
    combo.setDataField(QStringLiteral("Kodfirmy"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("ŻAK"));
    combo.setCurrentIndex(2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Kodfirmy")).asString(), QStringLiteral("NOWY"));

    DBMemo memo;
    memo.setDataSource(&src);
    memo.setDataField(QStringLiteral("Nazwa"));
    memo.setPlainText(QStringLiteral("Wiele\nlinii"));
    DBText etykieta;
    etykieta.setDataSource(&src);
    etykieta.setDataField(QStringLiteral("Saldo"));
    EXPECT_EQ(etykieta.text(), QStringLiteral("1 234,50"));
    ds.post();
    EXPECT_EQ(sql(QStringLiteral("SELECT Kodfirmy || '|' || Nazwa FROM TFirmy WHERE Id = 1")).toString(),
              QStringLiteral("NOWY|Wiele\nlinii"));
}

TEST_F(KontrolkiTest, SiatkaIWierszBiezacy) {
    DBGrid siatka;
    siatka.setDataSource(&src);
    siatka.resize(600, 300);
    EXPECT_EQ(siatka.model()->rowCount(), 4);
    EXPECT_EQ(siatka.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kodfirmy"));
    siatka.selectRow(2);
    EXPECT_EQ(ds.recNo(), 3);
    ds.first();
    EXPECT_EQ(siatka.currentIndex().row(), 0);
    const int kol = siatka.dataSetModel()->columnOf(QStringLiteral("Nazwa"));
    EXPECT_TRUE(siatka.model()->setData(siatka.model()->index(3, kol), QStringLiteral("Z siatki")));
    EXPECT_EQ(ds.recNo(), 4);
    ds.post();
    EXPECT_EQ(sql(QStringLiteral("SELECT Nazwa FROM TFirmy WHERE Id = 4")).toString(), QStringLiteral("Z siatki"));
    ds.setFiltered(true);
    ds.setFilter(QStringLiteral("USID = 2"));
    EXPECT_EQ(siatka.model()->rowCount(), 2);
    siatka.setReadOnly(true);
    EXPECT_FALSE(siatka.model()->flags(siatka.model()->index(0, kol)) & Qt::ItemIsEditable);
}

TEST_F(KontrolkiTest, StrzalkaWDolZOstatniegoWierszaDopisujeGdyWolno) {
    DBGrid siatka;
    siatka.setDataSource(&src);
    siatka.resize(600, 300);
    ds.last();
    QTest::keyClick(&siatka, Qt::Key_Down);  // appending is off by default
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(siatka.model()->rowCount(), 4);
    siatka.setCanAppend(true);
    ds.first();
    QTest::keyClick(&siatka, Qt::Key_Down);  // not the last row: only moves
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recNo(), 2);
    ds.last();
    QTest::keyClick(&siatka, Qt::Key_Down);
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(siatka.model()->rowCount(), 5);
    EXPECT_EQ(siatka.currentIndex().row(), 4);
    ds.cancel();
}

// A grid whose cells take Tab lets it go on to the next control from its last cell, and Shift+Tab
// back to the one before from its first cell, instead of starting over: the keyboard gets out.
TEST_F(KontrolkiTest, TabWychodziZSiatkiZaOstatniaKomorkaShiftTabPrzedPierwsza) {
    QWidget okno;
    auto* przed = new QLineEdit(&okno);
    auto* siatka = new DBGrid(&okno);
    auto* po = new QPushButton(QStringLiteral("Zapisz"), &okno);
    auto* uklad = new QVBoxLayout(&okno);
    for (QWidget* w :
         {static_cast<QWidget*>(przed), static_cast<QWidget*>(siatka), static_cast<QWidget*>(po)})
        uklad->addWidget(w);
    siatka->setDataSource(&src);
    ASSERT_TRUE(siatka->tabKeyNavigation());  // an editable grid takes Tab for its cells
    okno.show();
    QApplication::setActiveWindow(&okno);
    const QAbstractItemModel& m = *siatka->model();
    const struct {
        int wiersz, kolumna;
        Qt::Key klawisz;
        QWidget* fokus;
        int doWiersza, doKolumny;
    } przypadki[] = {
        {0, 0, Qt::Key_Tab, siatka, 0, 1},                    // along the row
        {0, m.columnCount() - 1, Qt::Key_Tab, siatka, 1, 0},  // on to the next row
        {m.rowCount() - 1, m.columnCount() - 1, Qt::Key_Tab, po, m.rowCount() - 1,
         m.columnCount() - 1},
        {1, 0, Qt::Key_Backtab, siatka, 0, m.columnCount() - 1},
        {0, 0, Qt::Key_Backtab, przed, 0, 0},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(p.wiersz).arg(p.kolumna).toStdString());
        siatka->setFocus(Qt::OtherFocusReason);
        siatka->setCurrentIndex(m.index(p.wiersz, p.kolumna));
        QTest::keyClick(siatka, p.klawisz,
                        p.klawisz == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), p.fokus);
        EXPECT_EQ(siatka->currentIndex(), m.index(p.doWiersza, p.doKolumny));
    }
}

// Rows still coming: a move down from the last row read, or to the end, goes to the rows after it
// (read first), never appends in their place.
TEST_F(KontrolkiTest, RuchWDolPrzedResztaWierszyCzytaReszte) {
    for (const QKeyCombination klawisz : {QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_PageDown),
                                          QKeyCombination(Qt::ControlModifier, Qt::Key_End)}) {
        DataSet firmy;
        firmy.setConnection(&db.conn());
        firmy.setCommandText(QStringLiteral("SELECT * FROM TFirmy"));
        firmy.setSort(QStringLiteral("Id"));
        firmy.setFirstRows(2);
        firmy.open();
        ASSERT_FALSE(firmy.allRowsRead());
        DataSource zrodlo(nullptr, &firmy);
        DBGrid siatka;
        siatka.setDataSource(&zrodlo);
        siatka.setCanAppend(true);
        siatka.resize(600, 300);
        firmy.setRecNo(2);
        QTest::keyClick(&siatka, klawisz.key(), klawisz.keyboardModifiers());
        EXPECT_EQ(firmy.state(), DataSetState::Browse);
        EXPECT_TRUE(firmy.allRowsRead());
        EXPECT_EQ(siatka.model()->rowCount(), 4);
        EXPECT_GT(firmy.recNo(), 2);
    }
}

TEST_F(KontrolkiTest, PoleZTabeliZlaczonejTylkoDoOdczytu) {
    DataSet kasy;
    kasy.setConnection(&db.conn());
    kasy.setCommandText(QStringLiteral("SELECT kasy.*, TFirmy.Nazwa FROM kasy JOIN TFirmy ON TFirmy.Id = kasy.PodatnikID"));
    kasy.setUniqueTable(QStringLiteral("kasy"));
    kasy.open();
    DataSource zrodlo(nullptr, &kasy);
    DBEdit nazwa, uwagi;
    nazwa.setDataSource(&zrodlo);
    nazwa.setDataField(QStringLiteral("Nazwa"));
    uwagi.setDataSource(&zrodlo);
    uwagi.setDataField(QStringLiteral("Uwagi"));
    EXPECT_TRUE(nazwa.isReadOnly());
    EXPECT_FALSE(uwagi.isReadOnly());
}

// A grid and a button to leave it for, shown and active; the second row current.
struct SiatkaWOknie {
    QWidget okno;
    DBGrid* siatka = new DBGrid(&okno);
    QPushButton* przycisk = new QPushButton(QStringLiteral("Dalej"), &okno);
    explicit SiatkaWOknie(DataSource* src) {
        auto* uklad = new QVBoxLayout(&okno);
        uklad->addWidget(siatka);
        uklad->addWidget(przycisk);
        siatka->setDataSource(src);
        siatka->setReadOnly(false);
        okno.show();
        QApplication::setActiveWindow(&okno);
        src->dataSet()->setRecNo(2);
        siatka->setFocus();
    }
    // Goes to the row's cell of the field.
    void komorka(int wiersz, const char* pole) {
        siatka->setCurrentIndex(
            siatka->model()->index(wiersz, siatka->dataSetModel()->columnOf(QString::fromLatin1(pole))));
    }
    QWidget* edytor() const { return siatka->indexWidget(siatka->currentIndex()); }
};

// A cell editor opened and left without a letter typed writes nothing: an empty field stays empty
// (no '' over it), the row is not put into edit.
TEST_F(KontrolkiTest, KomorkaBezPisaniaNicNieZapisuje) {
    SiatkaWOknie w(&src);
    ds.setRecNo(3);
    w.komorka(2, "Nip");
    QTest::keyClick(w.siatka, Qt::Key_F2);
    ASSERT_NE(w.edytor(), nullptr);
    w.przycisk->setFocus();  // the cell is left
    EXPECT_EQ(w.edytor(), nullptr);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("Nip")).isNull());
}

// The first letter typed in a cell puts its row into edit, while the editor is still open; the
// row's post writes the cell's text, though the editor was never left.
TEST_F(KontrolkiTest, PisanieWKomorceToEdycjaWierszaIJegoZapis) {
    SiatkaWOknie w(&src);
    w.komorka(1, "Nazwa");
    test::napisz(QStringLiteral("Ł"));
    ASSERT_NE(w.edytor(), nullptr);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    test::napisz(QStringLiteral("ąka"));
    ds.post();
    EXPECT_EQ(sql(QStringLiteral("SELECT Nazwa FROM TFirmy WHERE Id = 2")).toString(), QStringLiteral("Łąka"));
    // Written, the open editor has nothing more to write: leaving it changes nothing.
    w.przycisk->setFocus();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

// A row dropped while its cell is being typed in ("Anuluj" of a toolbar) stays the current row: the
// view's own choice of a row as the rows are read again moves nothing.
TEST_F(KontrolkiTest, PorzuconyWierszZOtwartaKomorkaZostajeBiezacy) {
    SiatkaWOknie w(&src);
    w.komorka(2, "Nazwa");
    const QString nazwa = ds.fieldByName(QStringLiteral("Nazwa")).asString();
    test::napisz(QStringLiteral("X"));
    ASSERT_NE(w.edytor(), nullptr);
    ASSERT_EQ(ds.state(), DataSetState::Edit);
    ds.cancel();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(w.siatka->currentIndex().row(), 2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nazwa")).asString(), nazwa);
}

// A cell's text the field refuses stops the row's post: the message once, the editor stays with
// the text, the row in edit.
TEST_F(KontrolkiTest, OdrzuconyTekstKomorkiZatrzymujeZapisWiersza) {
    SiatkaWOknie w(&src);
    w.komorka(1, "USID");
    test::napisz(QStringLiteral("abc"));
    EXPECT_THROW(ds.post(), Przerwanie);
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("nie pasuje do pola")));
    auto* edytor = qobject_cast<QLineEdit*>(w.edytor());
    ASSERT_NE(edytor, nullptr);
    EXPECT_EQ(edytor->text(), QStringLiteral("abc"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.cancel();
}

// A grid of one column: the row put into edit by the first letter does not load the field's value
// over the letter.
TEST_F(KontrolkiTest, JednaKolumnaZachowujePierwszaLitere) {
    SiatkaWOknie w(&src);
    w.siatka->dataSetModel()->setColumns({QStringLiteral("Nazwa")});
    w.komorka(1, "Nazwa");
    test::napisz(QStringLiteral("Xy"));
    auto* edytor = qobject_cast<QLineEdit*>(w.edytor());
    ASSERT_NE(edytor, nullptr);
    EXPECT_EQ(edytor->text(), QStringLiteral("Xy"));
    ds.post();
    EXPECT_EQ(sql(QStringLiteral("SELECT Nazwa FROM TFirmy WHERE Id = 2")).toString(), QStringLiteral("Xy"));
}

TEST_F(KontrolkiTest, ZlaWartoscWSiatceToKomunikatNieWyjatek) {
    DBGrid siatka;
    siatka.setDataSource(&src);
    const int kol = siatka.dataSetModel()->columnOf(QStringLiteral("USID"));
    EXPECT_FALSE(siatka.model()->setData(siatka.model()->index(1, kol), QStringLiteral("abc")));
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_TRUE(ui.okna()[0].tekst.contains(QStringLiteral("nie pasuje do pola")));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("USID")).asInteger(), 2);  // the value stays
}

// A column at the default width is as wide as its title, also after its dataset was closed and
// opened again; a width set by hand survives a requery.
TEST_F(KontrolkiTest, KolumnaSiatkiNieObcinaTytulu) {
    DBGrid siatka;
    QHeaderView* h = siatka.horizontalHeader();
    const QString dlugi = QStringLiteral("Data ostatniego przeglądu technicznego");
    siatka.dataSetModel()->setColumnTitle(QStringLiteral("Nazwa"), dlugi);
    siatka.dataSetModel()->setColumns({QStringLiteral("Kodfirmy"), QStringLiteral("Nazwa")});
    siatka.setDataSource(&src);
    const int kol = siatka.dataSetModel()->columnOf(QStringLiteral("Nazwa"));
    ASSERT_EQ(siatka.model()->headerData(kol, Qt::Horizontal).toString(), dlugi);
    EXPECT_GT(h->sectionSize(kol), h->defaultSectionSize());
    EXPECT_GE(h->sectionSize(kol), h->fontMetrics().horizontalAdvance(dlugi));
    ds.close();
    ds.open();
    EXPECT_GE(h->sectionSize(kol), h->fontMetrics().horizontalAdvance(dlugi));
    siatka.resize(800, 300);
    siatka.show();
    przeciagnijKrawedz(h, kol, 40);
    ASSERT_EQ(h->sectionSize(kol), 40);
    ds.requery();
    EXPECT_EQ(h->sectionSize(kol), 40);
}

// A stored width is a width the grid chose: it widens when the rows need more; a width the user
// dragged is stored as his and stays.
TEST_F(KontrolkiTest, ZapisanaSzerokoscRosnieRecznaZostaje) {
    const int najdluzsza = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Zebra 'Kwiaciarnia'"));
    for (const bool reczna : {false, true}) {
        QTemporaryDir folder;
        QSettings s(folder.filePath(QStringLiteral("uklad.ini")), QSettings::IniFormat);
        const auto nowa = [&](list::ListGrid& g) {
            g.setObjectName(QStringLiteral("Siatka"));
            g.setColumns({list::column("Kodfirmy", "Kod"), list::column("Nazwa", "N")});
            g.setDataSource(&src);
            g.resize(800, 300);
            g.show();
        };
        {
            // Saved while the rows were short.
            ds.setFiltered(true);
            ds.setFilter(QStringLiteral("Id = 3"));
            list::ListGrid g;
            nowa(g);
            ASSERT_LT(g.columnWidth(1), najdluzsza);
            if (reczna) przeciagnijKrawedz(g.horizontalHeader(), 1, 40);
            g.saveLayout(s);
        }
        ds.setFiltered(false);
        list::ListGrid g;
        nowa(g);
        g.restoreLayout(s);
        if (reczna) {
            EXPECT_EQ(g.columnWidth(1), 40);
        } else {
            EXPECT_GE(g.columnWidth(1), najdluzsza);
        }
        ds.requery();
        if (reczna) {
            EXPECT_EQ(g.columnWidth(1), 40);
        }
    }
}

// Rows that change after the columns were measured: an edited or appended row, and looked-up
// values that follow their dataset. The column widens as they need.
TEST_F(KontrolkiTest, ZmienioneWierszePoszerzajaKolumne) {
    QString dluga = QStringLiteral("Hurtownia Kowalczyk");
    const struct {
        const char* opis;
        std::function<void()> zmien;
    } przypadki[] = {
        {"edit",
         [&] {
             ds.edit();
             ds.fieldByName(QStringLiteral("Nazwa")).setAsString(dluga);
             ds.post();
         }},
        {"append",
         [&] {
             ds.append();
             ds.fieldByName(QStringLiteral("Nazwa")).setAsString(dluga);
             ds.post();
         }},
    };
    for (const auto& p : przypadki) {
        dluga += QStringLiteral(" i Syn");  // longer than any row before
        ds.requery();
        DBGrid siatka;
        siatka.dataSetModel()->setColumns({QStringLiteral("Nazwa")});
        siatka.setDataSource(&src);
        const int przed = siatka.columnWidth(0);
        ASSERT_LT(przed, siatka.fontMetrics().horizontalAdvance(dluga)) << p.opis;
        p.zmien();
        EXPECT_GE(siatka.columnWidth(0), siatka.fontMetrics().horizontalAdvance(dluga)) << p.opis;
    }
    // The registers' taxpayer, looked up in the taxpayers, renamed there.
    dluga += QStringLiteral(" i Syn");
    DataSet firmy;
    firmy.setConnection(&db.conn());
    firmy.setCommandText(QStringLiteral("SELECT * FROM TFirmy"));
    firmy.open();
    DataSet kasy;
    kasy.setConnection(&db.conn());
    kasy.setCommandText(QStringLiteral("SELECT * FROM kasy"));
    kasy.addLookupField(QStringLiteral("Firma"), FieldType::String, &firmy, QStringLiteral("PodatnikID"),
                        QStringLiteral("Id"), QStringLiteral("Nazwa"));
    kasy.open();
    DataSource zrodlo(nullptr, &kasy);
    DBGrid siatka;
    siatka.dataSetModel()->setColumns({QStringLiteral("Firma")});
    siatka.setDataSource(&zrodlo);
    ASSERT_LT(siatka.columnWidth(0), siatka.fontMetrics().horizontalAdvance(dluga));
    db.conn().execute(QStringLiteral("UPDATE TFirmy SET Nazwa = :n WHERE Id = 1"), Params{{QStringLiteral("n"), dluga}});
    firmy.requery();
    ASSERT_EQ(siatka.model()->index(0, 0).data().toString(), dluga);
    EXPECT_GE(siatka.columnWidth(0), siatka.fontMetrics().horizontalAdvance(dluga));
}

// A list's hidden column is not measured while hidden, through a requery too; shown by a new
// declaration it is as wide as its rows.
TEST_F(KontrolkiTest, UkrytaKolumnaListyMierzonaGdyPokazana) {
    list::ListGrid siatka;
    QHeaderView* h = siatka.horizontalHeader();
    const QString najdluzsza = QStringLiteral("Zebra 'Kwiaciarnia'");
    siatka.setColumns({list::column("Kodfirmy", "Kod"), list::column("Nazwa", "N", true)});
    siatka.setDataSource(&src);
    const int nazwa = siatka.dataSetModel()->columnOf(QStringLiteral("Nazwa"));
    EXPECT_TRUE(siatka.isColumnHidden(nazwa));
    ds.requery();
    EXPECT_TRUE(siatka.isColumnHidden(nazwa));
    // Shown past the declaration, it has the width it had while hidden.
    siatka.setColumnHidden(nazwa, false);
    EXPECT_EQ(h->sectionSize(nazwa), h->defaultSectionSize());
    siatka.setColumnHidden(nazwa, true);
    siatka.setColumns({list::column("Kodfirmy", "Kod"), list::column("Nazwa", "N")});
    EXPECT_FALSE(siatka.isColumnHidden(nazwa));
    EXPECT_GE(h->sectionSize(nazwa), siatka.fontMetrics().horizontalAdvance(najdluzsza));
}

// Columns open as wide as their first rows need; dates show as dd.mm.rrrr, a time of day as
// hh:mm; a field without a title gets its name in words.
TEST_F(KontrolkiTest, KolumnySiatkiWedlugZawartosci) {
    DBGrid siatka;
    QHeaderView* h = siatka.horizontalHeader();
    siatka.dataSetModel()->setColumnTitle(QStringLiteral("Nazwa"), QStringLiteral("N"));
    siatka.dataSetModel()->setColumns({QStringLiteral("Nazwa"), QStringLiteral("DataWpisu"), QStringLiteral("USID")});
    siatka.setDataSource(&src);
    const int nazwa = siatka.dataSetModel()->columnOf(QStringLiteral("Nazwa"));
    const int data = siatka.dataSetModel()->columnOf(QStringLiteral("DataWpisu"));
    EXPECT_GE(h->sectionSize(nazwa), siatka.fontMetrics().horizontalAdvance(QStringLiteral("Zebra 'Kwiaciarnia'")));
    EXPECT_EQ(siatka.model()->headerData(data, Qt::Horizontal).toString(), QStringLiteral("Data wpisu"));
    EXPECT_EQ(siatka.model()->index(0, data).data().toString(), QStringLiteral("15.03.2023"));
    EXPECT_EQ(siatka.model()->index(1, data).data().toString(), QStringLiteral("23.06.2023 12:00"));
    EXPECT_EQ(siatka.model()->index(2, data).data().toString(), QString());
    EXPECT_EQ(siatka.model()->index(3, data).data().toString(), QString());
}

// A date cell edited in the grid starts from the date as the grid shows it and reads it back.
TEST_F(KontrolkiTest, DataEdytowanaWSiatceJakPokazana) {
    DBGrid siatka;
    siatka.dataSetModel()->setColumns({QStringLiteral("DataWpisu")});
    siatka.setDataSource(&src);
    QAbstractItemModel* m = siatka.model();
    ds.setRecNo(2);
    EXPECT_EQ(m->index(1, 0).data(Qt::EditRole).toString(), QStringLiteral("23.06.2023 12:00"));
    ds.setRecNo(1);
    EXPECT_EQ(m->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("15.03.2023"));
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("16.03.2023")));
    ds.post();
    EXPECT_EQ(sql(QStringLiteral("SELECT DataWpisu FROM TFirmy WHERE Id = 1")).toDouble(), 45001.0);
}

TEST(CzytelnyTytul, NazwyPolSlowami) {
    const std::pair<const char*, const char*> przypadki[] = {
        {"KodProducenta", "Kod producenta"},   {"IloscRaportow", "Ilość raportów"},
        {"NrDecyzji", "Nr decyzji"},           {"Imie", "Imię"},
        {"GodzInstalacji", "Godzina instalacji"}, {"PotwCalosciPlomb", "Potwierdzenie całości plomb"},
        {"WlascicielKasy", "Właściciel kasy"}, {"StanLicznInstm", "Stan licznika przy instalacji"},
        {"NIP", "NIP"},                        {"tKasyDataInstal", "tKasyDataInstal"},
        {"Kod_1", "Kod_1"},                    {"Sprzedaz", "Sprzedaż"},
    };
    for (const auto& [pole, tytul] : przypadki)
        EXPECT_EQ(CzytelnyTytul(QString::fromLatin1(pole)), QString::fromUtf8(tytul)) << pole;
}
