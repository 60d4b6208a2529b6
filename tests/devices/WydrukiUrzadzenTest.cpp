// The device printouts and device-order printouts on fixture templates.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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
        modul->ADOConReparant.executeScript(QStringLiteral(
            "INSERT INTO zlec_kasy (Id, newID, nr, Rok, Status, KasaID) VALUES "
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

TEST(WarunekStatusuZlecenUrzadzenTest, TrzyPozycje) {
    EXPECT_EQ(WarunekStatusuZlecenUrzadzen(0), QStringLiteral(" zlec_kasy.Status = 2"));
    EXPECT_EQ(WarunekStatusuZlecenUrzadzen(1), QStringLiteral(" zlec_kasy.Status = 3"));
    EXPECT_EQ(WarunekStatusuZlecenUrzadzen(2), QStringLiteral(" zlec_kasy.Status > 1"));
}

TEST_F(WydrukiUrzadzenTest, TabeleZlecenUrzadzenBezZlecenKas) {
    TFormWydrZlecUrzadzen okno(1003);
    okno.findChild<QTabWidget*>(QStringLiteral("pcZlecenia"))->setCurrentIndex(1);
    auto* status = okno.findChild<QComboBox*>(QStringLiteral("ComboBoxStatus"));
    const int wiersze[] = {1, 2, 3};  // order 1003 open; 1004 and 1005 finished; registers never
    for (int i = 0; i < 3; ++i) {
        status->setCurrentIndex(i);
        okno.UstawWarunkiZlecen();
        EXPECT_EQ(DMRaporty->ADSZleceniaU->recordCount(), wiersze[i]) << i;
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

}  // namespace
}  // namespace rpr::test
