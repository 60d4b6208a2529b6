// The device printouts and device-order printouts on fixture templates.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include "OknoTestowe.h"
#include "Wydruki.h"
#include "core/Edycja.h"
#include "core/Uprawnienia.h"
#include "devices/TFormWydrZlecUrzadzen.h"
#include "devices/TFormWydrukiUrzadzen.h"
#include "shell/FormaBazowa.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr::test {
namespace {

class WydrukiUrzadzenTest : public WydrukiTest {
protected:
    WydrukiUrzadzenTest() {
        UstawEdycje(Edycja::Zave());
        PrawaUzytkownika.CanEditPrn = true;
        UstawGlowneOkno(&glowne);
        modul->ADOConReparant.executeScript(
            QStringLiteral("INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID) VALUES "
                           "(4, 1004, 2, 2026, 3, 1), (5, 1005, 3, 2026, 3, 1);"
                           "UPDATE TUrzadzenia SET IDSerwDoPrzegl = 1 WHERE ID = 1;"));
        for (const char* n : {"Przeglad_Urzadzenia.fr3", "ZlecUrzadzenSZ.fr3", "TblZlecenU.fr3"})
            ZapiszWzorzec(folderWzorcow() + QLatin1Char('/') + QLatin1String(n),
                          WzorzecListy(QStringLiteral("frDSProducent"),
                                       QStringLiteral("[frDSProducent.KodProducenta]")));
    }
    ~WydrukiUrzadzenTest() override {
        UstawGlowneOkno(nullptr);
        PrawaUzytkownika = {};
    }
    QWidget glowne;
    OknoTestowe preferencje{OknoListy::FormPreferencje};
};

TEST_F(WydrukiUrzadzenTest, TabeleZlecenUrzadzenBezZlecenKas) {
    TFormWydrZlecUrzadzen okno(1003);
    okno.findChild<QTabWidget*>(QStringLiteral("pcZlecenia"))->setCurrentIndex(1);
    auto* status = okno.findChild<QComboBox*>(QStringLiteral("ComboBoxStatus"));
    // order 1003 open; 1004 and 1005 finished; registers never
    const struct {
        int wiersze;
        const char* warunek;
    } przypadki[] = {
        {1, " zlec_kasy.Status = 2"}, {2, " zlec_kasy.Status = 3"}, {3, " zlec_kasy.Status > 1"}};
    for (int i = 0; i < 3; ++i) {
        status->setCurrentIndex(i);
        okno.UstawWarunkiZlecen();
        EXPECT_EQ(DMRaporty->ADSZleceniaU->recordCount(), przypadki[i].wiersze) << i;
        EXPECT_TRUE(DMRaporty->ADSZleceniaU->commandText().endsWith(
            QString::fromLatin1(przypadki[i].warunek)))
            << i;
    }
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("TblZlecenU.fr3"));
    EXPECT_TRUE(DMRaporty->CoDrukowac(&okno));
}

TEST_F(WydrukiUrzadzenTest, RaportSerwisuBezSerwisuNicNieRobi) {
    TFormWydrZlecUrzadzen okno(1003);
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("ZlecUrzadzenZP.fr3"));
    preferencje.wartosci[QStringLiteral("CzyPokwitNaDoleEdit")] = true;
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("ZlecUrzadzenZPD.fr3"));
    okno.wybierz(QStringLiteral("RadioRapDlaSerw"));
    auto* serwis = okno.findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupCombo1"));
    EXPECT_TRUE(serwis->isEnabled());
    EXPECT_TRUE(serwis->KeyValue().toString().isEmpty());  // the model has no service firm
    EXPECT_FALSE(okno.ActionPodgladExecute());
    okno.findChild<QAction*>(QStringLiteral("acPrzywrocDomyslne_EdtPrn"))->trigger();
    ASSERT_EQ(ui.pokazane.size(), 2u);
    for (const Pokazane& p : ui.pokazane) {
        EXPECT_EQ(p.tekst, QStringLiteral("Wybierz serwis dla którego wystawiasz zlecenie!"));
        EXPECT_EQ(p.tytul, QStringLiteral("Błąd!"));
    }
    EXPECT_EQ(podgladow, 0);
    EXPECT_TRUE(DMRaporty->WczytanyWzorzec().isEmpty());
    serwis->setKeyValue(1);
    EXPECT_TRUE(okno.ActionPodgladExecute());
    EXPECT_EQ(DMRaporty->ADSZleceniaU->recordCount(), 1);
}

TEST_F(WydrukiUrzadzenTest, ZmienionyReparantWProtokoleIZapisPoWydruku) {
    modul->OtworzBazy({modul->ADSUrzadzenia});
    TFormWydrukiUrzadzen okno(1);
    okno.wybierz(QStringLiteral("RadioButtonZlecPrzeglad"));
    EXPECT_EQ(okno.NazwaWzorca(), QStringLiteral("Przeglad_Urzadzenia.fr3"));
    okno.findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupComboReparant"))->setKeyValue(2);
    ASSERT_TRUE(DMRaporty->CoDrukowac(&okno));
    EXPECT_EQ(DMRaporty->ADSUrzadzenie->fieldByName(QStringLiteral("OpiekunP")).asString(),
              QStringLiteral("Lis"));
    auto zapisany = [&] {
        return modul->ADOConReparant
            .scalar(QStringLiteral("SELECT IDSerwDoPrzegl FROM TUrzadzenia WHERE ID = 1"))
            .toInt();
    };
    EXPECT_EQ(zapisany(), 1);  // prepared, not printed
    // Closing asks; Cancel keeps the window and the choice.
    ui.odpowiedzi = {mrCancel};
    EXPECT_FALSE(okno.mayClose());
    EXPECT_EQ(ui.pokazane.back().tekst,
              QStringLiteral("Przypisano lub zmieniono reparanta do przeglądu!\r\nCzy zapisać?"));
    EXPECT_TRUE(okno.zmienionyReparant());
    DMRaporty->frxReport1.printOptions().outputFileName = dir.filePath(QStringLiteral("p.pdf"));
    okno.findChild<QCheckBox*>(QStringLiteral("CheckBoxPRNDialog"))->setChecked(false);
    ASSERT_TRUE(okno.Drukuj());
    EXPECT_EQ(zapisany(), 2);
    EXPECT_TRUE(okno.mayClose());
}

// Every choice of both windows prepares the program's default template on the test company.
TEST_F(WydrukiUrzadzenTest, DomyslneWzorcePrzygotowane) {
    const QDir fabryczne(QCoreApplication::applicationDirPath() + QStringLiteral("/DefaultReport"));
    ASSERT_TRUE(fabryczne.exists(QStringLiteral("TblUrzadzen.fr3")));
    for (const QString& n :
         fabryczne.entryList({QStringLiteral("*Urzadz*.fr3"), QStringLiteral("TblZlecenU*.fr3")})) {
        QFile::remove(folderWzorcow() + QLatin1Char('/') + n);
        ASSERT_TRUE(QFile::copy(fabryczne.filePath(n), folderWzorcow() + QLatin1Char('/') + n))
            << n.toStdString();
    }
    modul->OtworzBazy({modul->ADSUrzadzenia});
    {
        TFormWydrukiUrzadzen okno(1);
        for (const char* r : {"RadioButtonTabProsta", "RadioButtonTabRozbudowana",
                              "RadioButtonProtLikwidacji", "RadioButtonZlecPrzeglad"}) {
            okno.wybierz(QString::fromLatin1(r));
            okno.KopiujUrzadzenia();
            const int przed = podgladow;
            EXPECT_TRUE(okno.ActionPodgladExecute()) << r;
            EXPECT_EQ(podgladow, przed + 1) << r;
        }
    }
    TFormWydrZlecUrzadzen okno(1003);
    okno.findChild<TQVDBLookupCombo*>(QStringLiteral("JvDBLookupCombo1"))->setKeyValue(1);
    for (const char* r : {"RadioZlecZPokw", "RadioZlecBezPokw", "RadioRapDlaSerw",
                          "RadioProtZWycena", "RadioPokwZaKase"}) {
        okno.wybierz(QString::fromLatin1(r));
        EXPECT_TRUE(okno.ActionPodgladExecute()) << r;
    }
    auto* strony = okno.findChild<QTabWidget*>(QStringLiteral("pcZlecenia"));
    strony->setCurrentIndex(1);
    for (const char* r : {"RButtonProsta", "RButtonRozbudowana"}) {
        okno.wybierz(QString::fromLatin1(r));
        EXPECT_TRUE(okno.ActionPodgladExecute()) << r;
    }
}

}  // namespace
}  // namespace rpr::test
