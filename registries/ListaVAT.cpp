/*
 * Builds the VAT rate list over ADSVat: a single Nazwa column keyed on IDVat, no search, and a
 * detail panel editing Nazwa, Procent and Symbol in place. Insert, save and cancel act directly on
 * the data set. Deletion goes through UsunBiezacaStawkeVat, and Popraw opens the rate in TfrmVAT.
 * The window registers without a pick entry.
 */
#include "registries/ListaVAT.h"

#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/RegulySlownikow.h"
#include "registries/VAT.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ListRegistration.h"

namespace rpr {

QPointer<TfrmListaVAT> frmListaVAT;

TfrmListaVAT::TfrmListaVAT(QWidget* parent) : ListWindow(parent) {
    db::DataSet* vat = Modul_bazy->ADSVat;
    // ADSVat is opened before declare(), since the declaration points the grid at it.
    Modul_bazy->OtworzBazy({vat});
    list::ListDeclaration d;
    d.name = QStringLiteral("frmListaVAT");
    d.caption = QStringLiteral("Lista stawek VAT");
    d.dataSet = vat;
    d.gridName = QStringLiteral("DBGrid1");
    d.columns = {{QStringLiteral("Nazwa")}};
    d.keyField = QStringLiteral("IDVat");
    d.search = list::SearchKind::None;
    d.stretchLastColumn = true;
    d.sideLabel = QStringLiteral(" Kartoteka stawek VAT");
    d.refreshName = QStringLiteral("acRefreshVat");
    d.refreshShortcut = QKeySequence(Qt::Key_F5);
    declare(std::move(d));
    addListAction(
        {QStringLiteral("acInsertVat"), QStringLiteral("Nowy"), {}, [vat] { vat->insert(); }});
    addListAction({QStringLiteral("acPoprawVat"), QStringLiteral("Popraw"), {}, [this] {
                       acPoprawVatExecute();
                   }});
    // Cancel and save do nothing unless ADSVat is editing.
    addListAction({QStringLiteral("acCancelVat"), QStringLiteral("Anuluj"), {}, [vat] {
                       if (vat->editing()) vat->cancel();
                   }, true});
    addListAction({QStringLiteral("acDeleteVat"), QStringLiteral("Usuń"), {}, [vat] {
                       UsunBiezacaStawkeVat(*vat);
                   }});
    addListAction({QStringLiteral("acPostVat"), QStringLiteral("Zapisz"), {}, [vat] {
                       if (vat->editing()) vat->post();
                   }, true});
    addDetailPanel(QStringLiteral("PanelVAT"), QStringLiteral("  Dane VAT:  "),
                   {{QStringLiteral("Nazwa:"), QStringLiteral("Nazwa")},
                    {QStringLiteral("Procent:"), QStringLiteral("Procent")},
                    {QStringLiteral("Symbol:"), QStringLiteral("Symbol")}});
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"acPoprawVat", Right::Edit}, {"acPostVat", Right::Edit}});
    finishCreate();
}

TfrmListaVAT::~TfrmListaVAT() = default;

void TfrmListaVAT::acPoprawVatExecute() {
    db::DataSet& vat = dataSet();
    if (vat.isEmpty()) return;
    // TfrmVAT is created without a parent on first use and kept in frmVAT. edit() runs before
    // exec(), so the dialog opens on a row already in edit state.
    if (!frmVAT) frmVAT = new TfrmVAT;
    vat.edit();
    frmVAT->exec();
}

void TfrmListaVAT::listShown() {
    grid()->setFocus();
}

void TfrmListaVAT::listClosed() {
    db::DataSet& vat = dataSet();
    // Closing the list cancels an open edit, through Bezpiecznie.
    if (vat.editing()) Bezpiecznie([&] { vat.cancel(); });
}

void ZarejestrujListeVAT() {
    // Registered without a pick entry, unlike the office and producer lists.
    list::registerListWindow(QStringLiteral("TfrmListaVAT"), frmListaVAT);
}

}  // namespace rpr
