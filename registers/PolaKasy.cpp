/*
 * Binds data controls and lookup combos to data sources, and holds the picks shared by the
 * register windows. The picks work on the main database module's data sets: all taxpayers
 * (ADSFirmyAll), places (ADSMInstalF) and register models (ADSTypKasyAll). They leave those sets'
 * current row, open state or filter changed for the caller. PokazMiejscaPodatnika and
 * OknoMiejscaPodatnika first locate the taxpayer, then position or edit the places.
 * WybierzModelKasy filters the models only for the length of the pick.
 */
#include "registers/PolaKasy.h"

#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/RegulyWspolne.h"
#include "core/moduly/TModul_bazy.h"
#include "shell/WindowRegistry.h"
#include "shell/db/Kontrolki.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

namespace {
// Gives false when the widget is not a C, so the caller can try the next control type.
template <class C>
bool powiaz(QWidget* w, db::DataSource* src, const QString& pole) {
    auto* c = qobject_cast<C*>(w);
    if (!c) return false;
    c->setDataSource(src);
    c->setDataField(pole);
    return true;
}
}  // namespace

void PowiazPola(db::DataSource* src, std::initializer_list<std::pair<QWidget*, const char*>> pola) {
    for (const auto& [w, p] : pola) {
        const QString pole = QString::fromLatin1(p);
        // The || chain stops at the first type the widget matches. A widget of none of these six
        // types is left unbound without any error.
        powiaz<db::DBEdit>(w, src, pole) || powiaz<db::DBMemo>(w, src, pole) ||
            powiaz<db::DBDateEdit>(w, src, pole) || powiaz<db::DBSpinEdit>(w, src, pole) ||
            powiaz<db::DBTimeEdit>(w, src, pole) || powiaz<db::DBText>(w, src, pole);
    }
}

void PowiazLookup(TQVDBLookupCombo* c, db::DataSource* src, const char* pole,
                  db::DataSource* lista, const char* wyswietl) {
    c->setDataSource(src);
    c->setDataField(QString::fromLatin1(pole));
    c->setLookupSource(lista);
    c->setLookupField(QStringLiteral("Id"));
    c->setLookupDisplay(QString::fromLatin1(wyswietl));
}

void PowiazMiejsce(TQVDBLookupCombo* c, db::DataSource* src, const char* pole,
                   const QString& szerokosci) {
    // The combo's value is the place's "Id". By default it shows the place code and name.
    PowiazLookup(c, src, pole, Modul_bazy->DSMInstalF, "KodMInst;Nazwa");
    c->setDropDownLookupWidth(szerokosci);
    // With the preference on, the display and widths set just above are overwritten, so
    // `szerokosci` only applies when it is off.
    if (reguly::Preferencja(QStringLiteral("ChBAutoMIEdit")).toBool()) {
        c->setLookupDisplay(QStringLiteral("Nazwa;UlicaNr;Miasto"));
        c->setDropDownLookupWidth(QStringLiteral("230;150;"));
    }
}

bool PokazMiejscaPodatnika(qint64 podatnikId, qint64 miejsceId) {
    TModul_bazy& m = *Modul_bazy;
    db::DataSet& miejsca = *m.ADSMInstalF;
    // A zero id fails at once without a locate. On failure the places are closed, so no stale
    // places stay visible.
    if (podatnikId == 0 || !m.ADSFirmyAll->locate(QStringLiteral("Id"), podatnikId)) {
        miejsca.close();
        return false;
    }
    if (!miejsca.active()) miejsca.open();
    // With a zero place id the cursor stays where opening left it. A failed locate is not
    // reported.
    if (miejsceId != 0) miejsca.locate(QStringLiteral("Id"), miejsceId);
    return true;
}

qint64 WybierzModelKasy(QWidget* owner, qint64 producentId, const QString& tekst) {
    db::DataSet& modele = *Modul_bazy->ADSTypKasyAll;
    // A zero producer sets no filter, so the picker lists every model.
    if (producentId != 0) {
        modele.setFilter(QStringLiteral("ProducentID = %1").arg(producentId));
        modele.setFiltered(true);
    }
    const QVariant id = WindowRegistry::global().pick(QStringLiteral("TFormTypKasy"),
                                                      QStringLiteral("Execute"), owner, tekst);
    // The filter is cleared after every pick, chosen or cancelled, and even when none was set
    // here.
    modele.setFiltered(false);
    modele.setFilter(QString());
    // An invalid QVariant from a cancelled pick converts to 0.
    return id.toLongLong();
}

qint64 WybierzPodatnika(QWidget* owner, const QString& tekst) {
    return WindowRegistry::global()
        .pick(QStringLiteral("TFormListaFirm"), QStringLiteral("Execute"), owner, tekst)
        .toLongLong();
}

QVariant OknoMiejscaPodatnika(QWidget* owner, qint64 podatnikId, qint64 miejsceId, bool nowe) {
    TModul_bazy& m = *Modul_bazy;
    if (!m.ADSFirmyAll->locate(QStringLiteral("Id"), podatnikId)) {
        ui().messageBox(QStringLiteral("Brak firmy o tym kodzie"), QStringLiteral("Brak firmy"),
                        mb::Ok | mb::IconStop);
        return {};
    }
    db::DataSet& miejsca = *m.ADSMInstalF;
    if (!miejsca.active()) miejsca.open();
    // The place row is put into insert or edit before the window runs, so the window works on that
    // row. An unknown place id returns an invalid QVariant and no window is shown.
    if (nowe)
        miejsca.insert();
    else if (miejsca.locate(QStringLiteral("Id"), miejsceId))
        miejsca.edit();
    else
        return {};
    const QVariant id = WindowRegistry::global().run(QStringLiteral("TFormMInstalacji"), owner);
    // A row the window left in edit is cancelled, so nothing it did not post is kept.
    if (miejsca.editing()) Bezpiecznie([&] { miejsca.cancel(); });
    // Re-read after the window, so a new or changed place shows in the place boxes.
    miejsca.requery();
    return id;
}

}  // namespace rpr
