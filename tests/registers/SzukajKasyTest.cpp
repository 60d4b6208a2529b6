// The register picker and the hints of the register grids.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "OknaRejestrow.h"
#include "registers/PodpowiedzKas.h"
#include "registers/SzukajKasy.h"
#include "shell/WindowRegistry.h"
#include "shell/list/ModalRun.h"

namespace rpr::test {
namespace {

// Two taxpayers and one place with the address Polna 3/7. Registers 1 and 4 belong to taxpayer 1
// and register 2 to taxpayer 2; only register 4 has the place.
const char* kWierszeKas = R"(
INSERT INTO TFirmy (Id, Kodfirmy, NazwaFirmy, Nip) VALUES (1, 'ABC', 'Firma ABC', ''), (2, 'XYZ', 'Firma XYZ', '');
INSERT INTO TMInstal (Id, KodMInst, FirmaID, Nazwa, Ulica, NrDomu, NrLokalu) VALUES (1, 'M1', 1, 'Sklep', 'Polna', '3', '7');
UPDATE kasy SET PodatnikID = 1 WHERE Id IN (1, 4);
UPDATE kasy SET PodatnikID = 2 WHERE Id = 2;
UPDATE kasy SET MInstalacjiID = 1 WHERE Id = 4;
)";

class SzukajKasy : public OknaRejestrow {
protected:
    SzukajKasy() {
        con().executeScript(QString::fromUtf8(kWierszeKas));
        ZarejestrujSzukanieKas();
    }
    // The picker's entry is removed from the global registry so that the next test registers it
    // afresh.
    ~SzukajKasy() override { WindowRegistry::global().unregister(QStringLiteral("TFormSzukajKasy")); }
    static QList<qint64> widoczne(db::DataSet& ds) {
        QList<qint64> w;
        const int id = ds.fieldByName(QStringLiteral("ID")).index();
        for (int i = 0; i < ds.recordCount(); ++i) w << ds.rowValue(i, id).toLongLong();
        std::sort(w.begin(), w.end());
        return w;
    }
    // Runs the picker through the registry with no parent. The test's modal hook, set in modalnie,
    // drives the dialog instead of a user.
    QVariant wybierz(const QVariantList& argumenty) {
        return WindowRegistry::global().run(QStringLiteral("TFormSzukajKasy"), nullptr,
                                            argumenty);
    }
};

// The second argument limits the list to one taxpayer. The text is looked for in the unique
// number, taxpayer code, place code and serial number. An apostrophe or underscore finds nothing
// here rather than failing or matching every row.
TEST_F(SzukajKasy, FilterKeepsToTheOrderDialogsTaxpayerAndTakesTextLiterally) {
    const struct {
        QVariant podatnik;  // from the register order dialog; null from a device order
        QString tekst;
        QList<qint64> kasy;
    } przypadki[] = {
        {QVariant(), QString(), {1, 2, 4}},
        {QVariant(), QStringLiteral("BCA"), {1}},
        {QVariant(), QStringLiteral("ABC"), {1, 4}},  // taxpayer code
        {QVariant(), QStringLiteral("M1"), {4}},      // place code
        {QVariant(), QStringLiteral("S-2"), {2}},     // serial number
        {QVariant(), QStringLiteral("O'N"), {}},      // an apostrophe is text
        {QVariant(), QStringLiteral("_"), {}},
        {1, QString(), {1, 4}},
        {1, QStringLiteral("XXX"), {4}},
        {2, QStringLiteral("BCA"), {}},
    };
    for (const auto& p : przypadki) {
        QList<qint64> kasy;
        // The hook switches to filter mode, runs the filter, records the visible Ids and rejects,
        // so each case ends with a null result.
        modalnie = [&](QDialog& d) {
            auto& f = static_cast<TFormSzukajKasy&>(d);
            f.setFilterMode(true);
            f.searchBox()->setText(p.tekst);
            f.runFilter();
            kasy = widoczne(f.dataSet());
            d.reject();
            return int(QDialog::Rejected);
        };
        EXPECT_TRUE(wybierz({QVariant(), p.podatnik}).isNull()) << p.tekst.toStdString();
        EXPECT_EQ(kasy, p.kasy) << p.tekst.toStdString() << " " << p.podatnik.toInt();
        // The picker's filter must not be left on the module's shared register dataset.
        EXPECT_FALSE(modul->ADSKasy->filtered());
    }
}

// Opened positioned on register 4, the picker shows its taxpayer's name and the place's street,
// house and flat numbers. The "XXX" filter keeps register 4, so accepting returns 4 and cancelling
// returns null. Either way the shared dataset's filter is cleared and the picker's global pointer
// is reset.
TEST_F(SzukajKasy, ChoosingGivesTheRowsIdCancelGivesNullAndTheDatasetIsLeftUnfiltered) {
    const struct {
        bool ok;
        QVariant wynik;
    } przypadki[] = {{true, QVariant(qint64(4))}, {false, QVariant()}};
    for (const auto& p : przypadki) {
        QString podatnik, miejsce;
        modalnie = [&](QDialog& d) {
            auto& f = static_cast<TFormSzukajKasy&>(d);
            EXPECT_EQ(f.dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 4);
            podatnik = f.findChild<QLabel*>(QStringLiteral("DBTextNazwaFirmy"))->text();
            miejsce = f.findChild<QLabel*>(QStringLiteral("DBTextUlicaNr"))->text();
            f.setFilterMode(true);
            f.searchBox()->setText(QStringLiteral("XXX"));
            f.runFilter();
            if (!p.ok) {
                d.reject();
                return int(QDialog::Rejected);
            }
            f.action(QStringLiteral("AcWybierzEdit"))->trigger();
            return int(QDialog::Accepted);
        };
        const QVariant w = WindowRegistry::global().pick(QStringLiteral("TFormSzukajKasy"),
                                                         QStringLiteral("Execute"), nullptr, 4);
        EXPECT_EQ(w.isNull(), p.wynik.isNull());
        if (!p.wynik.isNull()) {
            EXPECT_EQ(w.toLongLong(), p.wynik.toLongLong());
        }
        EXPECT_EQ(podatnik, QStringLiteral("Firma ABC"));
        EXPECT_EQ(miejsce, QStringLiteral("Polna 3/7"));
        EXPECT_FALSE(modul->ADSKasy->filtered());
        EXPECT_TRUE(modul->ADSKasy->filter().isEmpty());
        EXPECT_EQ(FormSzukajKasy.data(), nullptr);
    }
}

TEST_F(SzukajKasy, SearchWithoutASortLooksInTheUniqueNumberAndAMissDropsTheLastCharacter) {
    modalnie = [&](QDialog& d) {
        auto& f = static_cast<TFormSzukajKasy&>(d);
        // With no sort, search mode looks in the unique number: "ABA" lands on register 2. For
        // "BCAQ", which matches nothing, the last character is dropped, landing on register 1, and
        // the miss is reported with only a beep.
        f.dataSet().setSort(QString());
        f.setFilterMode(false);
        ui.wyczysc();
        f.searchBox()->setText(QStringLiteral("ABA"));
        EXPECT_EQ(f.dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 2);
        f.searchBox()->setText(QStringLiteral("BCAQ"));
        EXPECT_EQ(f.searchBox()->text(), QStringLiteral("BCA"));
        EXPECT_EQ(f.dataSet().fieldByName(QStringLiteral("ID")).asLargeInt(), 1);
        EXPECT_EQ(ui.pokazane.size(), 1u);  // a beep, no message
        EXPECT_EQ(ui.pokazane.at(0).rodzaj, QStringLiteral("beep"));
        d.reject();
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(wybierz({}).isNull());
}

// From the order dialog's action, in the picker's own modal loop: Esc gives null, and the picker
// is freed once, by its entry, before the caller opens its next modal window.
TEST_F(SzukajKasy, EscInItsOwnLoopGivesNullAndThePickerIsFreedOnce) {
    // Removing the modal runner makes the picker run its own modal loop. The previous runner is
    // kept and restored before the checks.
    const list::ModalRunner przed = list::setModalRunner(nullptr);
    QVariant wynik = 1;
    QPointer<TFormSzukajKasy> okno;
    bool poWyborze = true;
    bool pokazane = false;
    QPushButton akcja;
    // The zero-delay timer fires inside the picker's loop, checks that the picker is visible and
    // presses Esc on its focused widget. After the picker returns, a second modal dialog is run,
    // closed by its own timer, to check the picker is already gone by then.
    QObject::connect(&akcja, &QPushButton::clicked, [&] {
        QTimer::singleShot(0, [&] {
            okno = FormSzukajKasy;
            pokazane = okno && okno->isVisible();
            if (okno) QTest::keyClick(okno->focusWidget() ? okno->focusWidget() : okno.data(), Qt::Key_Escape);
        });
        wynik = wybierz({QVariant(qint64(4))});
        poWyborze = !FormSzukajKasy.isNull();
        QDialog nastepne;
        QTimer::singleShot(0, &nastepne, [&nastepne] { nastepne.reject(); });
        list::runModal(nastepne);
    });
    // A Space press and release on the button emit clicked, so the whole sequence starts from a
    // key event.
    for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {  // as the desktop delivers a key
        QKeyEvent spacja(t, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(&akcja, &spacja);
    }
    // Deferred deletions are flushed so that a picker freed with deleteLater is really destroyed
    // before okno is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list::setModalRunner(przed);
    EXPECT_TRUE(pokazane);
    EXPECT_TRUE(wynik.isNull());
    EXPECT_FALSE(poWyborze);
    EXPECT_TRUE(okno.isNull());
    EXPECT_FALSE(modul->ADSKasy->filtered());
}

TEST(PodpowiedzKas, NotesBreakAfterSentencesAndCommas) {
    // Empty or blank notes give "Brak uwag". Otherwise the text follows a "Uwaga:" line and breaks
    // with CRLF after each sentence and each comma.
    EXPECT_EQ(PodpowiedzUwag(QString()), QStringLiteral("Brak uwag"));
    EXPECT_EQ(PodpowiedzUwag(QStringLiteral("  ")), QStringLiteral("Brak uwag"));
    EXPECT_EQ(PodpowiedzUwag(QStringLiteral("Wymienić baterię. Klient, sklep")),
              QStringLiteral("Uwaga:\r\nWymienić baterię.\r\nKlient,\r\nsklep"));
    EXPECT_EQ(PodpowiedzListyKas(QStringLiteral("wymagających przeglądu")),
              QStringLiteral("Lista kas wymagających przeglądu\r\nwpisywany tekst automatycznie\r\n"
                             "pojawi się w okienku wyszukiwania"));
}

}  // namespace
}  // namespace rpr::test
