/*
 * Lets the user pick one register from a register dataset of the main data module, with the
 * current row's taxpayer and installation place shown in a detail area. The constructor opens the
 * datasets and declares the list. ograniczenia adds a taxpayer condition whenever UstawPodatnika
 * set a non-zero Id, and listClosed takes the filter off the caller's dataset.
 * ZarejestrujSzukanieKas registers two entries; each builds a fresh window in FormSzukajKasy, runs
 * Execute and deletes the window.
 */
#include "registers/SzukajKasy.h"

#include "core/moduly/TModul_bazy.h"
#include "registers/PodpowiedzKas.h"
#include "shell/WindowRegistry.h"
#include "shell/list/RecordWindow.h"
#include "ui_SzukajKasySzczegoly.h"

namespace rpr {

QPointer<TFormSzukajKasy> FormSzukajKasy;

TFormSzukajKasy::TFormSzukajKasy(db::TqvADODataSet* kasy, QWidget* parent)
    : ListWindow(parent), ui_(std::make_unique<Ui::SzukajKasySzczegoly>()) {
    TModul_bazy& m = *Modul_bazy;
    // A null dataset falls back to ADSKasy. This is the case when the entry was given an empty
    // dataset name.
    if (!kasy) kasy = m.ADSKasy;
    m.OtworzBazy({kasy, m.ADSFirmy, m.ADSMInstal});
    list::ListDeclaration d;
    d.name = QStringLiteral("FormSzukajKasy");
    d.caption = QStringLiteral("Kasy");
    d.dataSet = kasy;
    d.gridName = QStringLiteral("RxDBGridListaKas");
    d.columns = {{QStringLiteral("NrUnikatowy"), QStringLiteral("Nr unikatowy")},
                 {QStringLiteral("NrSeryjny"), QStringLiteral("Nr seryjny")},
                 {QStringLiteral("Nazwa"), QStringLiteral("Model")},
                 {QStringLiteral("Kodfirmy"), QStringLiteral("Kod firmy")},
                 {QStringLiteral("KodMInst"), QStringLiteral("Miejsce instalacji")}};
    d.keyField = QStringLiteral("ID");
    d.search = list::SearchKind::SearchOrFilter;
    d.unsortedSearchField = QStringLiteral("NrUnikatowy");
    d.searchedColumns = {QStringLiteral("NrUnikatowy"), QStringLiteral("NrSeryjny"),
                         QStringLiteral("KodFirmy"), QStringLiteral("Nazwa"),
                         QStringLiteral("KodMInst")};
    d.markedColumns = {QStringLiteral("NrUnikatowy"), QStringLiteral("NrSeryjny"),
                       QStringLiteral("Kodfirmy"), QStringLiteral("Nazwa"),
                       QStringLiteral("KodMInst")};
    d.markMatches = true;
    d.bracketTerms = true;
    d.restrictions = [this] { return ograniczenia(); };
    d.gridKeysLeftToGrid = QStringLiteral("\"'");
    d.boxRefusedChars = QStringLiteral("'");
    d.cancelFilterName = QStringLiteral("AcAnulujFiltr");
    d.keepRowOnCancelFilter = true;
    d.pickName = QStringLiteral("AcWybierzEdit");
    d.pickCancelName = QStringLiteral("AcAnuluj");
    d.storeSettings = true;
    declare(std::move(d));

    auto* szczegoly = new QWidget(this);
    ui_->setupUi(szczegoly);
    detailArea()->addWidget(szczegoly);
    list::bindFieldsByName(ui_->GroupBoxPodatnik, m.DSFirmy);
    list::bindFieldsByName(ui_->GroupBoxMInstal, m.DSMInstal);
    UstawPodpowiedziKas(grid(), QStringLiteral("aktywnych"));
    // Double-clicking a row acts as the pick action, but only while that action exists and is
    // enabled.
    onGridDoubleClick = [this] {
        if (QAction* a = action(QStringLiteral("AcWybierzEdit")); a && a->isEnabled()) a->trigger();
    };
    finishCreate();
}

TFormSzukajKasy::~TFormSzukajKasy() = default;

QStringList TFormSzukajKasy::ograniczenia() const {
    // A null or zero Id means no taxpayer, so no restriction applies and the whole dataset is
    // listed. For example, 42 gives "PodatnikID = 42".
    if (podatnik_.isNull() || podatnik_.toLongLong() == 0) return {};
    return {QStringLiteral("PodatnikID = %1").arg(podatnik_.toLongLong())};
}

// The caller's dataset is left without a filter.
void TFormSzukajKasy::listClosed() {
    if (dataSet().filtered()) dataSet().setFiltered(false);
    dataSet().setFilter(QString());
}

QVariant TFormSzukajKasy::Execute(const QVariant& kasaId) {
    const QVariant id = pick(QStringLiteral("ID"), kasaId.isNull() ? QVariant() : kasaId);
    // A picked Id of 0 counts as no choice and is returned as null, the same as a cancel.
    return id.isNull() || id.toLongLong() == 0 ? QVariant() : id;
}

void ZarejestrujSzukanieKas() {
    WindowRegistry& r = WindowRegistry::global();
    const auto okno = [](QWidget* wlasciciel, const QVariant& podatnik, const QString& zbior) {
        db::TqvADODataSet* kasy = zbior.isEmpty() ? nullptr : Modul_bazy->zbior(zbior);
        // Any earlier window held in FormSzukajKasy is deleted before the new one replaces it.
        delete FormSzukajKasy.data();
        FormSzukajKasy = new TFormSzukajKasy(kasy, wlasciciel);
        FormSzukajKasy->UstawPodatnika(podatnik);
        return FormSzukajKasy.data();
    };
    const auto wykonaj = [](TFormSzukajKasy* f, const QVariant& kasa) {
        QVariant w;
        // The window is deleted whether Execute returns or throws; an exception is passed on to
        // the caller.
        try {
            w = f->Execute(kasa);
        } catch (...) {
            delete f;
            throw;
        }
        delete f;
        return w;
    };
    r.registerModal(QStringLiteral("TFormSzukajKasy"),
                    [okno, wykonaj](QWidget* w, const QVariantList& a) {
                        // Arguments by position are 0 the starting register, 1 the taxpayer, 2 the
                        // dataset name. Missing ones come out as a null QVariant or an empty name.
                        return wykonaj(okno(w, a.value(1), a.value(2).toString()), a.value(0));
                    });
    r.registerPick(QStringLiteral("TFormSzukajKasy"), QStringLiteral("Execute"),
                   [okno, wykonaj](QWidget* w, const QVariant& kasa) {
                       // The pick entry has no taxpayer restriction and always uses ADSKasy.
                       return wykonaj(okno(w, QVariant(), QString()), kasa);
                   });
}

}  // namespace rpr
