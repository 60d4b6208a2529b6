/*
 * Tests the symptoms window on order 1001. Choosing a symptom must write it into the order's
 * description. A filter text with apostrophes must narrow the list. Deleting must wait for a Yes
 * answer.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "BazaZlecen.h"
#include "core/UiServices.h"
#include "orders/Objawy.h"

using namespace rpr;

namespace {
class ObjawyTest : public test::BazaZlecen {
protected:
    ObjawyTest() {
        // The window writes into the order dataset's current record, so that dataset is opened and
        // placed on order 1001 before the window is made.
        modul->OtworzBazy({modul->ADSZlecKas});
        EXPECT_TRUE(modul->ADSZlecKas->locate(QStringLiteral("newID"), 1001));
        // The doubled quotes put one apostrophe each into the stored name, giving the table three
        // symptoms in all.
        inne().execute(
            QStringLiteral("INSERT INTO Objawy (Nazwa) VALUES ('Klawisz ''Suma'' nie działa')"));
        okno = new TFormObjawy;
        okno->show();
    }
    // A QPointer is null once the window is gone, and deleting null does nothing.
    ~ObjawyTest() override { delete okno.data(); }
    QPointer<TFormObjawy> okno;
};
}  // namespace

TEST_F(ObjawyTest, WybierzZastepujeOpisZlecenia) {
    ASSERT_TRUE(
        okno->dataSet().locate(QStringLiteral("Nazwa"), QString::fromUtf8("Awaria wyświetlacza")));
    okno->AcWybierzExecute();
    EXPECT_EQ(modul->ADSZlecKas->fieldByName(QStringLiteral("Opis")).asString(),
              QString::fromUtf8("Awaria wyświetlacza"));
    EXPECT_FALSE(okno->isVisible());
}

TEST_F(ObjawyTest, FiltrZApostrofem) {
    okno->setFilterMode(true);
    // The quoted, upper-case text matches only the added row, so the filter has to keep the
    // apostrophes and ignore case.
    okno->searchBox()->setText(QStringLiteral("'SUMA'"));
    okno->runFilter();
    EXPECT_EQ(okno->dataSet().recordCount(), 1);
    okno->cancelFilter();
    EXPECT_EQ(okno->dataSet().recordCount(), 3);
}

TEST_F(ObjawyTest, UsuwanieTylkoPoTak) {
    // Each queued answer is used by one confirmation question. A No leaves all three rows.
    ui.odpowiedzi = {mrNo};
    okno->AcUsunExecute();
    EXPECT_EQ(okno->dataSet().recordCount(), 3);
    ui.odpowiedzi = {mrYes};
    okno->AcUsunExecute();
    EXPECT_EQ(okno->dataSet().recordCount(), 2);
    EXPECT_EQ(ui.okna().back().tytul, QStringLiteral("Usuwanie"));
}
