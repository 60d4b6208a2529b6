/*
 * The device-order printout window is a TFormWydrZlecKas set up for device orders, with five
 * report titles, the ZlecUrzadzen and TblZlecenU names and an option label. The constructor looks
 * up the service firm of the order's device model and hands it to UstawSerwis. It then rewires the
 * restore-defaults and template actions so they, like CoDrukowac, first pass bezSerwisu.
 * PrzygotujFormularz opens the orders query for this one order.
 */
#include "devices/TFormWydrZlecUrzadzen.h"

#include <QAction>
#include <QRadioButton>

#include "core/Funkcje.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "printouts/DMRaporty.h"
#include "printouts/PomocWydrukow.h"

namespace rpr {

TFormWydrZlecUrzadzen::TFormWydrZlecUrzadzen(const QVariant& newID, QWidget* parent)
    : TFormWydrZlecKas(
          Wariant{Settings{RodzajOknaWydruku::TFormWydrZlecUrzadzen, QStringLiteral("Drukuj"),
                           QStringLiteral("checkBoxPRNDialog"), false,
                           QStringLiteral("Projektowanie"), QStringLiteral("wlasne/ZleceniaUrz"),
                           QStringLiteral("FormWydrZlecKas"), false, true},
                  newID.isValid() ? newID : QVariant(0), true, QStringLiteral("ZlecUrzadzen"),
                  QStringLiteral("TblZlecenU"),
                  {QStringLiteral("Zlecenie dla urządzenia z pokwitowaniem"),
                   QStringLiteral("Zlecenie dla urządzenia bez pokwitowania"),
                   QStringLiteral("Powkitowanie za urządzenie"),
                   QStringLiteral("Raport dla serwisu zewnętrznego"),
                   QStringLiteral("Protokół zlecenia z wyceną")},
                  QStringLiteral("Opcje dla frDSZleceniaU")},
          parent) {
    // The service firm of the order's device model.
    const QVariant serwis = Modul_bazy->ADOConReparant.scalar(
        QStringLiteral("SELECT TModelUrzadzenia.SerwisID FROM zlec_kasy JOIN TUrzadzenia ON "
                       "TUrzadzenia.ID = zlec_kasy.KasaID JOIN TModelUrzadzenia ON "
                       "TModelUrzadzenia.ID = TUrzadzenia.ModelID WHERE zlec_kasy.newID = :n AND "
                       "zlec_kasy.Status > 1"),
        {{QStringLiteral("n"), wariant().newID}});
    // A SerwisID of 0 or none becomes null, which bezSerwisu treats as no service firm.
    UstawSerwis(serwis.toInt() != 0 ? serwis : QVariant());
    // "Wzorzec" and "Domyślne" are refused like printing without a service firm.
    for (const char* n : {"acPrzywrocDomyslne_EdtPrn", "acWybierzWzorzec_EdtPrn"}) {
        auto* a = findChild<QAction*>(QString::fromLatin1(n));
        if (!a) continue;
        // This removes the handler the base connected to this window, so the guarded handler below
        // replaces it instead of running beside it.
        disconnect(a, &QAction::triggered, this, nullptr);
        const bool domyslne = QLatin1String(n) == QLatin1String("acPrzywrocDomyslne_EdtPrn");
        connect(a, &QAction::triggered, this, [this, domyslne] {
            Bezpiecznie([this, domyslne] {
                if (bezSerwisu()) return;
                if (domyslne)
                    acPrzywrocDomyslneExecute();
                else
                    acWybierzWzorzecExecute();
            });
        });
    }
}

TFormWydrZlecUrzadzen::~TFormWydrZlecUrzadzen() = default;

void TFormWydrZlecUrzadzen::wybierz(const QString& radio) {
    if (auto* r = findChild<QRadioButton*>(radio)) r->setChecked(true);
}

bool TFormWydrZlecUrzadzen::bezSerwisu() const {
    // Only the report for an external service, on the printout page that is not the own or tables
    // page, needs a firm. Example: with RadioRapDlaSerw checked and Serwis null, an error is shown
    // and true is returned.
    if (ownPageActive() || StronaTabel() ||
        !findChild<QRadioButton*>(QStringLiteral("RadioRapDlaSerw"))->isChecked())
        return false;
    if (!Serwis().isNull()) return false;
    KomunikatBledu(QStringLiteral("Wybierz serwis dla którego wystawiasz zlecenie!"),
                   QStringLiteral("Błąd!"));
    return true;
}

bool TFormWydrZlecUrzadzen::CoDrukowac() {
    // Printing goes ahead to the base checks only when a service firm is not required or is set.
    if (bezSerwisu()) return false;
    return TFormWydrZlecKas::CoDrukowac();
}

// No parameters of the inspection services: the order itself.
void TFormWydrZlecUrzadzen::PrzygotujFormularz() {
    // The filter matches the constructor's lookup: this newID with Status above 1.
    OtworzZapytanie(Zlecenia(),
                    {SqlZlecen() + QStringLiteral(
                                       " WHERE zlec_kasy.newID = :newID AND zlec_kasy.Status > 1"),
                     {{QStringLiteral("newID"), wariant().newID}}});
}

}  // namespace rpr
