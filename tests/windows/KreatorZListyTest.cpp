// The new-register wizard opened by Ins in the register list and closed with Esc is freed with
// the register data module it made; the next opening makes its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "OknaNaFirmie.h"
#include "core/moduly/TdmKasaData.h"
#include "shell/GlowneForm.h"
#include "shell/WindowRegistry.h"

using namespace rpr;

namespace {

// Runs on the Zave edition; the main window and the windows' own modal loops come from
// OknaZGlownymOknem.
class KreatorZListy : public test::OknaZGlownymOknem {
protected:
    bool zave() const override { return true; }
};

TEST_F(KreatorZListy, EscFreesTheWizardWithItsDataModuleAndTheNextOpeningMakesItsOwn) {
    QPointer<QWidget> lista = WindowRegistry::global().embed(QStringLiteral("TFrmListaKasTC"));
    ASSERT_TRUE(lista);
    QCoreApplication::processEvents();
    // Insert is clicked on this grid, so on each pass the main window is made active and the grid
    // is focused again, and the second opening starts the way the first did.
    auto* siatka = lista->findChild<QWidget*>(QStringLiteral("gridListaKas"));
    ASSERT_TRUE(siatka);
    // These hold the first opening's wizard and module. They are null when kept unless the first
    // pass's checks failed, in which case the second pass reports the object that lived on.
    QPointer<QWidget> poprzedni;
    QPointer<QObject> poprzedniModul;
    for (int otwarcie = 1; otwarcie <= 2; ++otwarcie) {
        SCOPED_TRACE(otwarcie);
        QApplication::setActiveWindow(glowne);
        siatka->setFocus();
        QPointer<QWidget> kreator;
        QPointer<QObject> modul;
        EXPECT_TRUE(wOknie([&] { QTest::keyClick(siatka, Qt::Key_Insert); },
                           [&](QWidget* w) {
                               kreator = w;
                               // Read while the wizard is up, when the global is the module the
                               // wizard made; after Esc it must be null again.
                               modul = dmKasaData;
                               EXPECT_EQ(w->objectName(), QStringLiteral("frmNowaKasa"));
                               // Nothing of the opening before lives on.
                               EXPECT_TRUE(poprzedni.isNull());
                               EXPECT_TRUE(poprzedniModul.isNull());
                               ASSERT_TRUE(modul);
                               EXPECT_EQ(modul->parent(), w);  // the wizard's own
                               EXPECT_EQ(dmKasaData->fqKasy->state(), db::DataSetState::Insert);
                               QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                               EXPECT_FALSE(w->isVisible());
                           }));
        QCoreApplication::processEvents();
        // Hidden is not enough: both guarded pointers must be null, so the wizard and its module
        // were deleted.
        EXPECT_TRUE(kreator.isNull());
        EXPECT_TRUE(modul.isNull());
        EXPECT_EQ(dmKasaData, nullptr);
        poprzedni = kreator;
        poprzedniModul = modul;
    }
}

}  // namespace
