// The cards grid of the technicians window names each card's manufacturer, also one added or
// renamed while the window is open.
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QTableView>

#include "OknaRejestrow.h"
#include "registries/Legitymacje.h"
#include "registries/Reparanci.h"

namespace rpr::test {
namespace {

class KartyProducenta : public OknaRejestrow {
protected:
    KartyProducenta() {
        okno = new TFormReparanci;
        okno->show();
    }
    ~KartyProducenta() override { delete okno.data(); }
    // The manufacturer cells of the cards grid, top to bottom.
    QStringList producenci() {
        QAbstractItemModel* m = dziecko<QTableView>(okno, "DBGridLegitymacje")->model();
        int kolumna = -1;
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString() == QStringLiteral("Producent")) kolumna = i;
        EXPECT_GE(kolumna, 0);
        QStringList wynik;
        for (int r = 0; r < m->rowCount(); ++r) wynik << m->index(r, kolumna).data().toString();
        return wynik;
    }
    QPointer<TFormReparanci> okno;
};

}  // namespace

TEST_F(KartyProducenta, NowyIZmienionyProducentWSiatceKart) {
    ASSERT_TRUE(modul->ADSSerw->locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(producenci(), QStringList{QStringLiteral("NOVITUS")});

    // A manufacturer added meanwhile (the manufacturers list posts the shared dataset).
    db::DataSet& prod = *modul->ADSProducent;
    prod.append();
    prod.fieldByName(QStringLiteral("KodProducenta")).setAsString(QStringLiteral("NOWY"));
    prod.fieldByName(QStringLiteral("Nazwa")).setAsString(QStringLiteral("Nowy producent"));
    prod.post();
    const qint64 nowy = prod.fieldByName(QStringLiteral("Id")).asLargeInt();

    modalnie = [nowy](QDialog& d) {
        auto* p = dziecko<QComboBox>(&d, "cbProducent");
        p->setCurrentIndex(p->findData(nowy));
        Q_EMIT p->activated(p->currentIndex());
        tekst(&d, "DBEditNrLegitymacji", QStringLiteral("X-1"));
        d.findChild<QAction*>(QStringLiteral("ActionZapiszEdit"))->trigger();
        return d.result();
    };
    okno->action(QStringLiteral("AcNowaLegitymacja"))->trigger();
    EXPECT_EQ(ile(QStringLiteral("Legitymacje WHERE IDOsoby = 2 AND NrLegitymacji = 'X-1'")), 1);
    QStringList teraz = producenci();
    teraz.sort();
    EXPECT_EQ(teraz, (QStringList{QStringLiteral("NOVITUS"), QStringLiteral("NOWY")}));

    // A manufacturer's code changed meanwhile shows at once.
    ASSERT_TRUE(prod.locate(QStringLiteral("Id"), 1));
    prod.edit();
    prod.fieldByName(QStringLiteral("KodProducenta")).setAsString(QStringLiteral("NOVITUS SA"));
    prod.post();
    teraz = producenci();
    teraz.sort();
    EXPECT_EQ(teraz, (QStringList{QStringLiteral("NOVITUS SA"), QStringLiteral("NOWY")}));
}

}  // namespace rpr::test
