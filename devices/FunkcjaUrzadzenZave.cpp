#include "devices/FunkcjaUrzadzenZave.h"

#include "devices/TFormHistUrzadzen.h"
#include "devices/TFormLikwidacjaUrzadzenia.h"
#include "devices/TFormListaUrzadzen.h"
#include "devices/TFormRodzUrzadzen.h"
#include "devices/TFormUrzadzenie.h"
#include "devices/TFormWydrZlecUrzadzen.h"
#include "devices/TFormWydrukiUrzadzen.h"
#include "devices/TFormWykPrzegladUrzadzenia.h"
#include "devices/TFormZlecenieUrzadzen.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/PomocWydrukow.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/ModalRun.h"

namespace rpr {

// Marks a program that carries the devices module; the edition test looks for it.
extern "C" const char rpr_modul_urzadzen[] = "RPR-MODUL-URZADZEN";

FunkcjaUrzadzenZave::FunkcjaUrzadzenZave() {
    ZarejestrujOknaUrzadzen();
}

bool FunkcjaUrzadzenZave::dostepna() const {
    return rpr_modul_urzadzen[0] != '\0';
}

void ZarejestrujOknaUrzadzen() {
    list::registerListWindow<TFormRodzUrzadzen>(
        QStringLiteral("TFormRodzUrzadzen"), FormRodzUrzadzen,
        {{QStringLiteral("Execute"),
          [](TFormRodzUrzadzen& okno, const QVariant& argument) -> QVariant {
              const QVariantList a = argument.toList();
              int rodzaj = a.value(0).toInt();
              int model = a.value(1).toInt();
              if (okno.Execute(rodzaj, model) != QDialog::Accepted) return 0;
              return QVariantList{rodzaj, model};
          }}});
    // The device record: (cmdType, czyPrint[, the owner it is fixed to]) -> modal result.
    WindowRegistry::global().registerModal(
        QStringLiteral("TFormUrzadzenie"), [](QWidget*, const QVariantList& a) -> QVariant {
            if (!FormUrzadzenie) FormUrzadzenie = new TFormUrzadzenie;
            return FormUrzadzenie->ExecuteForm(a.value(0).toInt(), a.value(1).toBool(),
                                               a.value(2));
        });
    ZarejestrujListeUrzadzen();
    ZarejestrujZlecenieUrzadzen();
    WindowRegistry& r = WindowRegistry::global();
    // The three dialogs of a device's life, each on the device whose ID it gets.
    r.registerModal(QStringLiteral("TFormWykPrzegladUrzadzenia"),
                    [](QWidget* wlasciciel, const QVariantList& a) -> QVariant {
                        TFormWykPrzegladUrzadzenia okno(wlasciciel);
                        return okno.Execute(a.value(0).toInt());
                    });
    r.registerModal(QStringLiteral("TFormHistUrzadzen"),
                    [](QWidget*, const QVariantList& a) -> QVariant {
                        TFormHistUrzadzen okno;
                        okno.Execute(a.value(0).toInt());
                        return {};
                    });
    r.registerModal(QStringLiteral("TFormLikwidacjaUrzadzenia"),
                    [](QWidget*, const QVariantList& a) -> QVariant {
                        TFormLikwidacjaUrzadzenia okno;
                        return okno.Execute(a.value(0).toInt());
                    });
    // The device printouts for the device whose ID the caller took (none: the shared devices'
    // current row), with the printout chosen first when a radio button's name follows. The
    // caller's ID counts: a liquidation reads the list again, and the device it liquidated may
    // no longer be listed.
    r.registerModal(QStringLiteral("TFormWydrukiUrzadzen"),
                    [](QWidget*, const QVariantList& a) -> QVariant {
                        db::DataSet& u = *Modul_bazy->ADSUrzadzenia;
                        int id = a.value(0).toInt();
                        if (id == 0 && u.active() && !u.isEmpty())
                            id = u.fieldByName(QStringLiteral("ID")).asInteger();
                        TFormWydrukiUrzadzen okno(id);
                        if (a.size() > 1) okno.wybierz(a.value(1).toString());
                        list::runModal(okno);
                        return {};
                    });
    // The device-order printouts for an order (newID); optionally the printout chosen first
    // (0-4 as the register order printouts number them, or a radio button's name).
    r.registerModal(QStringLiteral("TFormWydrZlecUrzadzen"),
                    [](QWidget* wlasciciel, const QVariantList& a) -> QVariant {
                        static const char* const wydruki[] = {"RadioZlecZPokw", "RadioZlecBezPokw",
                                                              "RadioPokwZaKase", "RadioRapDlaSerw",
                                                              "RadioProtZWycena"};
                        auto* okno = new TFormWydrZlecUrzadzen(a.value(0), wlasciciel);
                        const QVariant w = a.value(1);
                        if (w.typeId() == QMetaType::QString)
                            okno->wybierz(w.toString());
                        else if (w.isValid() && w.toInt() >= 0 && w.toInt() < 5)
                            okno->wybierz(QString::fromLatin1(wydruki[w.toInt()]));
                        return PokazOknoWydrukow(okno);
                    });
}

}  // namespace rpr
