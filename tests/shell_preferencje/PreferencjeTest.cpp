/*
 * Tests of what the preferences window stores and how other code reads it. Each test builds the
 * window on a fresh settings folder through nowe() and changes controls through their Qt APIs. It
 * then closes the window with FormClose or close, or destroys it, and inspects the FormPreferencje
 * settings group, a new window's controls or the values other code obtains. The round-trip test
 * drives every property listed by FormStoragePreferencje, keyed by FormStorage::valueName.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "OknoPreferencji.h"
#include "core/Ustawienia.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/RegulyWspolne.h"
#include "shell/lookup/QVDBLookupCombo.h"
#include "shell/lookup/UstawieniaWyszukiwania.h"

using namespace rpr;
using namespace rpr::test;

namespace {

// The eight search lists; each stores a filtering choice and a delay checked on the first start
// and after the round trip.
const ListaWyszukiwania kListy[] = {
    ListaWyszukiwania::Producenci, ListaWyszukiwania::Towary,
    ListaWyszukiwania::ModeleKas,  ListaWyszukiwania::UrzedySkarbowe,
    ListaWyszukiwania::Urzadzenia, ListaWyszukiwania::Podatnicy,
    ListaWyszukiwania::Kasy,       ListaWyszukiwania::MiejscaInstalacji};

}  // namespace

TEST_F(OknoPreferencjiTest, PierwszyStartUstawieniaDomyslne) {
    TFormPreferencje& o = nowe();
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Preferencje"));
    EXPECT_EQ(kontrolka<QComboBox>("CBoxTrybPrzegladowEdit")->currentText(),
              QStringLiteral("Bez wezwania"));
    EXPECT_EQ(kontrolka<QSpinBox>("JvSpECoIlePrzegladEdit")->value(), 24);
    EXPECT_EQ(kontrolka<QSpinBox>("JvSpEOIleNaprzodEdit")->value(), 7);
    EXPECT_EQ(kontrolka<QComboBox>("ComboBoxWydrukiUSEdit")->currentIndex(), 0);
    // On a fresh settings folder every list filters with zero delay.
    for (ListaWyszukiwania l : kListy) {
        EXPECT_TRUE(o.dla(l).filtrowanie);
        EXPECT_EQ(o.dla(l).opoznienieMs, 0);
    }
    EXPECT_EQ(kontrolka<QLineEdit>("EditVAT")->text(), QStringLiteral("8"));
    // The VAT edit's text 8 is also what reguly::Preferencja returns when asked under the combo's
    // name JvDBLookupComboVatEdit.
    EXPECT_EQ(reguly::Preferencja(QStringLiteral("JvDBLookupComboVatEdit")).toInt(), 8);
    // Expected tick state of each check box and radio on the first start, checked one by one and
    // reported by control name.
    const std::pair<const char*, bool> ticks[] = {{"ChBKodFirmyEdit", true},
                                                  {"ChBNrUnikatowyEdit", true},
                                                  {"ChBNrSeryjnyEdit", true},
                                                  {"ChBNrGwarancjiEdit", false},
                                                  {"ChBNrEwidencyjnyEdit", false},
                                                  {"ChBNazwaFirmyEdit", true},
                                                  {"ChBModelUrzEdit", true},
                                                  {"ChBKodMinstEdit", true},
                                                  {"ChBAutoMIEdit", false},
                                                  {"CheckBoxTrayIconEdit", true},
                                                  {"CheckBoxDymekEdit", true},
                                                  {"CheckBoxAktDatePrzeglEdit", true},
                                                  {"chkBoxKoniecKasyEdit", true},
                                                  {"CzyPokwitNaDoleEdit", true},
                                                  {"CzyDrukowacUwagiEdit", false},
                                                  {"CzyDrukowacTypKasyEdit", true},
                                                  {"CzyDrukowacNrEwidencyjnyEdit", true},
                                                  {"ChBoxNumTowAutomEdit", true},
                                                  {"RadioButtonNrZlecKas", true},
                                                  {"RadioButtonNrZlecUrzadzen", false}};
    for (const auto& [nazwa, zaznaczone] : ticks)
        EXPECT_EQ(kontrolka<QAbstractButton>(nazwa)->isChecked(), zaznaczone) << nazwa;
}

TEST_F(OknoPreferencjiTest, TrybSpozaZakresuStajeSieBezWezwania) {
    // Stores index 7 for the mode combo; the window must open at index 1, the Bez wezwania entry
    // the first-start test sees.
    OtworzUstawienia(QStringLiteral("FormPreferencje"))
        ->setValue(QStringLiteral("CBoxTrybPrzegladowEdit.ItemIndex"), 7);
    nowe();
    EXPECT_EQ(kontrolka<QComboBox>("CBoxTrybPrzegladowEdit")->currentIndex(), 1);
}

// Each stored property survives a close and a new window; the goods code width and the new
// numbers start from their design values.
TEST_F(OknoPreferencjiTest, KazdaZapisanaWlasciwoscPrzetrwaZamkniecie) {
    TFormPreferencje& o = nowe();
    const auto& lista = o.FormStoragePreferencje().properties();
    // Exactly 50 stored properties; after closing, the settings group must hold the same 50 keys.
    ASSERT_EQ(lista.size(), 50);
    QMap<QString, QVariant> ustawione;
    for (const StoredProperty& p : lista) {
        QWidget* w = o.findChild<QWidget*>(QString::fromLatin1(p.control));
        ASSERT_TRUE(w) << p.control;
        const QString wl = QString::fromLatin1(p.property);
        QVariant v;
        // Each property type is changed to a value different from its current one, and that value
        // is remembered under the property's setting name.
        if (wl == QLatin1String("Checked")) {
            auto* b = qobject_cast<QAbstractButton*>(w);
            ASSERT_TRUE(b) << p.control;
            // Radios change through the other radio of their group.
            if (qobject_cast<QRadioButton*>(w) && b->isChecked()) continue;
            b->setChecked(!b->isChecked());
            v = b->isChecked();
        } else if (wl == QLatin1String("ItemIndex")) {
            auto* c = qobject_cast<QComboBox*>(w);
            // Alternating between 2 and 0 always gives a different index: 1 becomes 2 and 2
            // becomes 0.
            c->setCurrentIndex(c->currentIndex() == 2 ? 0 : 2);
            v = c->currentIndex();
        } else if (wl == QLatin1String("Value")) {
            auto* s = qobject_cast<QSpinBox*>(w);
            // Lowering by one always differs from the current value; 24 becomes 23, and 0 becomes
            // 300 instead of going negative.
            s->setValue(s->value() == 0 ? 300 : s->value() - 1);
            v = s->value();
        } else if (wl == QLatin1String("Text")) {
            qobject_cast<QLineEdit*>(w)->setText(QStringLiteral("5"));
            v = QStringLiteral("5");
        } else if (wl == QLatin1String("Color")) {
            QPalette pal = w->palette();
            pal.setColor(w->backgroundRole(), QColor(QStringLiteral("#ffcc00")));
            w->setPalette(pal);
            v = QStringLiteral("#ffcc00");
        } else {
            // Any property type not handled above fails the test, naming the control and property.
            FAIL() << p.control << "." << p.property;
        }
        ustawione.insert(FormStorage::valueName(p), v);
    }
    // Goods code width, next goods number and new order number are set here but expected back at
    // 1, so the stored properties do not carry them.
    kontrolka<QSpinBox>("JvSpinEdSzerTowEdit")->setValue(6);
    kontrolka<QSpinBox>("JvSpinEdNrTowaruEdit")->setValue(77);
    kontrolka<QSpinBox>("JvSpinEditNowyNrZlec")->setValue(55);
    // The close must be allowed; FormClose writes the settings the second window reads.
    ASSERT_TRUE(o.FormClose());

    TFormPreferencje& n = nowe();
    // Every radio group ended with the search radio ticked.
    for (ListaWyszukiwania l : kListy) EXPECT_FALSE(n.dla(l).filtrowanie);
    auto s = OtworzUstawienia(QStringLiteral("FormPreferencje"));
    EXPECT_EQ(s->childKeys().size(), 50);
    for (const StoredProperty& p : n.FormStoragePreferencje().properties()) {
        const QString nazwa = FormStorage::valueName(p);
        QWidget* w = n.findChild<QWidget*>(QString::fromLatin1(p.control));
        const QString wl = QString::fromLatin1(p.property);
        QVariant teraz;
        if (wl == QLatin1String("Checked"))
            teraz = qobject_cast<QAbstractButton*>(w)->isChecked();
        else if (wl == QLatin1String("ItemIndex"))
            teraz = qobject_cast<QComboBox*>(w)->currentIndex();
        else if (wl == QLatin1String("Value"))
            teraz = qobject_cast<QSpinBox*>(w)->value();
        else if (wl == QLatin1String("Text"))
            teraz = qobject_cast<QLineEdit*>(w)->text();
        else
            teraz = w->palette().color(w->backgroundRole()).name();
        // A property without a remembered value is a radio that was ticked and skipped. Ticking
        // its partner unticked it, so it must read false.
        if (ustawione.contains(nazwa))
            EXPECT_EQ(teraz, ustawione.value(nazwa)) << nazwa.toStdString();
        else
            EXPECT_FALSE(teraz.toBool())
                << nazwa.toStdString();  // the radio whose partner was ticked
    }
    EXPECT_EQ(kontrolka<QSpinBox>("JvSpinEdSzerTowEdit")->value(), 1);
    EXPECT_EQ(kontrolka<QSpinBox>("JvSpinEdNrTowaruEdit")->value(), 1);
    EXPECT_EQ(kontrolka<QSpinBox>("JvSpinEditNowyNrZlec")->value(), 1);
}

// Other parts of the program read the controls live.
TEST_F(OknoPreferencjiTest, OdczytNaZywo) {
    nowe();
    // While the window is open, a new ADSKasy row takes CoIlePrzeglad 12 from the spin box.
    kontrolka<QSpinBox>("JvSpECoIlePrzegladEdit")->setValue(12);
    db::DataSet& kasy = *modul->ADSKasy;
    kasy.open();
    kasy.append();
    EXPECT_EQ(kasy.fieldByName(QStringLiteral("CoIlePrzeglad")).asInteger(), 12);
    kasy.cancel();
    // The goods record widens the code's width through the data module's view.
    OtwarteOkno(OknoListy::FormPreferencje)->ustawTekst(QStringLiteral("JvSpinEdSzerTowEdit"),
                                                        QStringLiteral("6"));
    // The text written through the window list reaches Preferencja as the integer 6.
    EXPECT_EQ(reguly::Preferencja(QStringLiteral("JvSpinEdSzerTowEdit")).toInt(), 6);

    // Only the goods list is switched to searching with a 300 ms delay; applying the settings for
    // Kasy still gives filtering with no delay.
    kontrolka<QRadioButton>("RadioButtonTowaryW")->setChecked(true);
    kontrolka<QSpinBox>("DelayTowaryEdit")->setValue(300);
    TQVDBLookupCombo combo;
    ZastosujUstawieniaWyszukiwania(combo, ListaWyszukiwania::Towary);
    EXPECT_FALSE(combo.UseFilter());
    EXPECT_EQ(combo.DelayFilterTime(), 300);
    ZastosujUstawieniaWyszukiwania(combo, ListaWyszukiwania::Kasy);
    EXPECT_TRUE(combo.UseFilter());
    EXPECT_EQ(combo.DelayFilterTime(), 0);

    // Once the window is destroyed, Preferencja returns an invalid value and the goods list falls
    // back to filtering.
    okno.reset();
    EXPECT_FALSE(reguly::Preferencja(QStringLiteral("JvSpECoIlePrzegladEdit")).isValid());
    ZastosujUstawieniaWyszukiwania(combo, ListaWyszukiwania::Towary);
    EXPECT_TRUE(combo.UseFilter());
}

TEST_F(OknoPreferencjiTest, ZamkniecieBezAdministratora) {
    TFormPreferencje& o = nowe();
    o.show();
    kontrolka<QTabWidget>("PageControl1")
        ->setCurrentWidget(kontrolka<QWidget>("pgUprawnieniaObslugi"));
    db::DataSet& u = *modul->ADSUsers;
    ASSERT_TRUE(u.active());
    // The empty database holds one user, the administrator used by later steps.
    ASSERT_EQ(u.recordCount(), 1);
    kontrolka<QSpinBox>("JvSpECoIlePrzegladEdit")->setValue(30);
    // A table left without an administrator (by an older program: the save refuses the demotion).
    con().execute(QStringLiteral("UPDATE users SET Admin = 0"));
    // Requery so the open user set sees the cleared Admin flag written by plain SQL.
    u.requery();
    // Leaves the users page so the close handler's switch back to it can be seen.
    kontrolka<QTabWidget>("PageControl1")->setCurrentIndex(0);
    ui.wyczysc();
    // The close is refused. The window stays visible, one box explains why, the users page is
    // current again and nothing is written to the settings.
    o.close();
    EXPECT_TRUE(o.isVisible());
    ASSERT_EQ(ui.okna().size(), 1u);
    EXPECT_EQ(ui.okna()[0].tekst,
              QStringLiteral("Uwaga! Brak Administratora!!!\r\nJeżeli nie zostawisz chociaż "
                             "jednego Administratora\r\nto "
                             "nie będziesz w stanie sterować uprawnieniami!!!"));
    EXPECT_EQ(ui.okna()[0].tytul, QStringLiteral("Brak administratora"));
    EXPECT_EQ(kontrolka<QTabWidget>("PageControl1")->currentWidget()->objectName(),
              QStringLiteral("pgUprawnieniaObslugi"));
    EXPECT_TRUE(OtworzUstawienia(QStringLiteral("FormPreferencje"))->childKeys().isEmpty());

    // An administrator again: the window hides and the settings are written.
    u.edit();
    // Restores the flag through the data set and posts it; the next close hides the window and
    // writes the spin box value 30.
    u.fieldByName(QStringLiteral("Admin")).setAsBoolean(true);
    u.post();
    o.close();
    EXPECT_FALSE(o.isVisible());
    EXPECT_EQ(OtworzUstawienia(QStringLiteral("FormPreferencje"))
                  ->value(QStringLiteral("JvSpECoIlePrzegladEdit.Value"))
                  .toInt(),
              30);
}

TEST_F(OknoPreferencjiTest, StandardBezZlecenUrzadzen) {
    // In the Standard edition the device-order radio is disabled and GroupBox14 hidden, and
    // FormShow does not re-enable the radio. The radio's setting and the device list delay are
    // still written.
    UstawEdycje(Edycja::Standard());
    TFormPreferencje& o = nowe();
    EXPECT_FALSE(kontrolka<QRadioButton>("RadioButtonNrZlecUrzadzen")->isEnabled());
    EXPECT_TRUE(kontrolka<QWidget>("GroupBox14")->isHidden());
    kontrolka<QSpinBox>("DelayUrzadzeniaEdit")->setValue(500);
    o.FormShow();
    EXPECT_FALSE(kontrolka<QRadioButton>("RadioButtonNrZlecUrzadzen")->isEnabled());
    ASSERT_TRUE(o.FormClose());
    auto s = OtworzUstawienia(QStringLiteral("FormPreferencje"));
    EXPECT_EQ(s->value(QStringLiteral("DelayUrzadzeniaEdit.Value")).toInt(), 500);
    EXPECT_TRUE(s->contains(QStringLiteral("RadioButtonNrZlecUrzadzen.Checked")));
}
