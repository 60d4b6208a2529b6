// The postal code of an installation place, and of the taxpayer beside it in the lists' details,
// is typed through the mask "00-000" wherever it is edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/MInstalacji.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"

using namespace rpr;

namespace {

class KodyPocztoweMiejsc : public test::OknaZGlownymOknem {
protected:
    bool zave() const override { return true; }
    void TearDown() override {
        delete FormMInstalacji.data();
        test::OknaZGlownymOknem::TearDown();
    }
    // The place window on a place of the first taxpayer, in edit.
    static QWidget* oknoMiejsca() {
        TModul_bazy& m = *Modul_bazy;
        m.OtworzBazy({m.ADSFirmyAll, m.ADSMInstalF});
        EXPECT_TRUE(m.ADSFirmyAll->locate(QStringLiteral("Id"), m.ADOConReparant.scalar(
                                                                    QStringLiteral("SELECT FirmaID FROM TMInstal LIMIT 1"))));
        m.ADSMInstalF->edit();
        FormMInstalacji = new TFormMInstalacji;
        FormMInstalacji->Przygotuj();
        FormMInstalacji->show();
        return FormMInstalacji;
    }
    // Brings the page holding `w` to the front in every pager above it.
    static void naWierzch(QWidget* w) {
        for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
            if (auto* stos = qobject_cast<QStackedWidget*>(p->parentWidget())) {
                if (auto* strony = qobject_cast<QTabWidget*>(stos->parentWidget()))
                    strony->setCurrentWidget(p);
                else
                    stos->setCurrentWidget(p);
            }
    }
};

}  // namespace

TEST_F(KodyPocztoweMiejsc, WpisywaneWMasce) {
    const struct {
        const char* okno;  // embedded list; empty: the place window
        const char* edycja;
    } przypadki[] = {
        {"", "DBEditKodPocztowy"},
        {"TFrmListaKasTC", "DBEditKodPocztowyMInst"},
        {"TFrmListaKasTC", "DBEditKodPocztowyFirmy"},
        {"TFormListaUrzadzen", "DBEditMInstKodPocztowy"},
        {"TFormListaUrzadzen", "DBEditFirmaKodPocztowy"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.edycja);
        QWidget* okno = *p.okno ? WindowRegistry::global().embed(QString::fromLatin1(p.okno))
                                : oknoMiejsca();
        ASSERT_TRUE(okno);
        QCoreApplication::processEvents();
        auto* kod = okno->findChild<db::DBEdit*>(QString::fromLatin1(p.edycja));
        ASSERT_TRUE(kod);
        naWierzch(kod);
        QApplication::setActiveWindow(kod->window());
        kod->setFocus();
        kod->clear();
        QTest::keyClicks(kod, QStringLiteral("32a020"));
        kod->clearFocus();
        ASSERT_TRUE(kod->link().field());
        EXPECT_EQ(kod->link().field()->asString(), QStringLiteral("32-020"));
        kod->link().field()->dataSet()->cancel();
    }
}
