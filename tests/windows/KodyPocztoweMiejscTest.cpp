// The postal code of an installation place, of the taxpayer beside it in the lists' details, of
// the postal-code dictionary and of a tax office is typed through the mask "00-000" wherever it
// is edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "OknaNaFirmie.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/MInstalacji.h"
#include "registries/US.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"

using namespace rpr;

namespace {

class KodyPocztoweMiejsc : public test::OknaZGlownymOknem {
protected:
    bool zave() const override { return true; }
    void TearDown() override {
        delete FormMInstalacji.data();
        delete FormUS.data();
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
    // The tax office record on the first office, in edit.
    static QWidget* oknoUrzedu() {
        TModul_bazy& m = *Modul_bazy;
        m.OtworzBazy({m.ADSUs});
        m.ADSUs->first();
        m.ADSUs->edit();
        FormUS = new TFormUS;
        FormUS->show();
        return FormUS;
    }
    static QWidget* lista(const char* nazwa) {
        return WindowRegistry::global().embed(QString::fromLatin1(nazwa));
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
    // A dictionary row to edit, as older data stored it.
    Modul_bazy->ADOConReparant.execute(
        QStringLiteral("INSERT INTO Kody (KodPocztowy, Miasto) VALUES ('95060', 'BRZEZINY')"));
    const struct {
        const char* opis;
        std::function<QWidget*()> okno;
        const char* edycja;
    } przypadki[] = {
        {"place", &oknoMiejsca, "DBEditKodPocztowy"},
        {"registers", [] { return lista("TFrmListaKasTC"); }, "DBEditKodPocztowyMInst"},
        {"registers", [] { return lista("TFrmListaKasTC"); }, "DBEditKodPocztowyFirmy"},
        {"devices", [] { return lista("TFormListaUrzadzen"); }, "DBEditMInstKodPocztowy"},
        {"devices", [] { return lista("TFormListaUrzadzen"); }, "DBEditFirmaKodPocztowy"},
        {"postal codes", [] { return lista("TFormKody"); }, "DBEditKodPocztowy"},
        {"tax offices", [] { return lista("TFormListaUS"); }, "DBEditKodPocztowy"},
        {"tax office", &oknoUrzedu, "DBEditKodPocztowy"},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::string(p.opis) + ": " + p.edycja);
        QWidget* okno = p.okno();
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
