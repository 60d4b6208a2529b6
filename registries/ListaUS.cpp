/*
 * Builds the tax-office list over ADSUs. The constructor opens the office tables, declares a grid
 * with the single column Kod, keyed on Id and sorted by Kod, and adds the office actions and a
 * detail panel of office fields. It then embeds the generated prefix panel, whose read-only grid
 * shows DSNip. Offices are edited modally in FormUS once ADSUs is in append or edit state.
 * Prefixes are edited in a TFormPrefixNIP dialog once ADSNip is in insert or edit state. Execute
 * is the pick entry that ZarejestrujListeUS registers, and listClosed cancels any office edit left
 * open.
 */
#include "registries/ListaUS.h"

#include <QToolButton>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "registries/RegulySlownikow.h"
#include "registries/US.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/PostalCodes.h"
#include "ui_ListaUS.h"

namespace rpr {

// Shared handle passed to registerListWindow; being a QPointer, it reads as null once the window
// is destroyed.
QPointer<TFormListaUS> FormListaUS;

TFormListaUS::TFormListaUS(QWidget* parent)
    : ListWindow(parent), prefiksy_(std::make_unique<Ui::PanelPrefiksow>()) {
    TModul_bazy& m = *Modul_bazy;
    // All five tables are opened before declare(), so the grid and the prefix panel built below
    // find their data sets open.
    m.OtworzBazy({m.ADSUs, m.ADSNip, m.ADSWoj, m.ADSPow, m.ADSGminy});
    list::ListDeclaration d;
    d.name = QStringLiteral("FormListaUS");
    d.caption = QStringLiteral("Urzędy skarbowe");
    d.dataSet = m.ADSUs;
    d.gridName = QStringLiteral("DBGridUS");
    // Kod is the only grid column; the tooltip below tells the user that typing searches by the
    // leading letters of that code.
    d.columns = {{QStringLiteral("Kod")}};
    d.keyField = QStringLiteral("Id");
    d.initialSort = QStringLiteral("Kod ASC");
    d.markMatches = true;
    d.boldTitles = true;
    d.stretchLastColumn = true;
    d.sideLabel = QStringLiteral(" Urzędy Skarbowe");
    d.refreshName = QStringLiteral("AcDSRefreshUS");
    d.refreshShortcut = QKeySequence(Qt::Key_F5);
    // Names of the accept and cancel actions used when the list runs as a picker through Execute.
    d.pickName = QStringLiteral("AcWybierzEdit");
    d.pickCancelName = QStringLiteral("AcAnuluj");
    declare(std::move(d));
    grid()->setToolTip(
        QStringLiteral("Tabela urzędów skarbowych.\r\nWpisywanie pozwala na wyszukiwanie\r\npo "
                       "początkowych literach kodu US"));

    addListAction({QStringLiteral("AcInsertUS"), QStringLiteral("Nowy"),
                   QKeySequence(Qt::Key_Insert), [this] { AcInsertUSExecute(); }});
    addListAction({QStringLiteral("AcPoprawUS"), QStringLiteral("Popraw"), QKeySequence(Qt::Key_F4),
                   [this] { AcPoprawUSExecute(); }});
    addListAction({QStringLiteral("AcDeleteUS"), QStringLiteral("Usuń"),
                   QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { AcDeleteUSExecute(); }});
    // Save and cancel act only while ADSUs is in an editing state, so pressing them on a browsed
    // row does nothing.
    db::DataSet* us = m.ADSUs;
    addListAction({QStringLiteral("AcDSPostUS"), QStringLiteral("Zapisz"), {}, [us] {
                       if (us->editing()) us->post();
                   }, true});
    addListAction({QStringLiteral("AcDSCancelUS"), QStringLiteral("Anuluj"), {}, [us] {
                       if (us->editing()) us->cancel();
                   }, true});
    // Only editing and saving are tied to Right::Edit; insert and delete are not listed here.
    requireRights(this, {{"AcPoprawUS", Right::Edit}, {"AcDSPostUS", Right::Edit}});
    // A double click on a row takes the same path as Popraw.
    onGridDoubleClick = [this] { AcPoprawUSExecute(); };

    QList<list::DetailEditor> edytory;
    // Each pair is a label and the ADSUs field it edits, passed to addDetailPanel in this order.
    for (const auto& [etykieta, pole] : {std::pair{"Kod urzędu:", "Kod"},
                                         {"Nazwa:", "Nazwa"},
                                         {"Ulica:", "Ulica"},
                                         {"Nr domu:", "NrDomu"},
                                         {"Kod pocztowy:", "KodPocztowy"},
                                         {"Miejscowosc:", "Miejscowosc"},
                                         {"telefon:", "Telefon1"},
                                         {"Fax:", "Telefon2"},
                                         {"Email:", "tUsEmail"},
                                         {"Naczelnik:", "tUsNaczelnik"},
                                         {"US KOD", "tUsKod_US"},
                                         {"ID bazy Novitus S.A.", "NovitusID"}}) {
        list::DetailEditor e{QString::fromUtf8(etykieta), QString::fromUtf8(pole)};
        // Only the postal code editor gets an input mask.
        if (e.field == QLatin1String("KodPocztowy")) e.inputMask = list::kPostalCodeMask;
        edytory << e;
    }
    addDetailPanel(QStringLiteral("PanelDaneOgolne"), QStringLiteral("Dane ogólne"), edytory);

    auto* panel = new QGroupBox(this);
    prefiksy_->setupUi(panel);
    detailArea()->addWidget(panel);
    prefiksy_->DBGridPrefix->setDataSource(m.DSNip);
    prefiksy_->DBGridPrefix->setColumns({{QStringLiteral("Prefix")}});
    prefiksy_->DBGridPrefix->setReadOnly(true);
    // przycisk creates a named action for one prefix tool button and adds it to the window, so
    // action() can find it by name (pokazPrefiks looks up "PrefixEd"). When triggered, it runs the
    // given member through Bezpiecznie.
    const auto przycisk = [this](QToolButton* b, const char* nazwa, const char* tekst, auto f) {
        auto* a = new QAction(QString::fromUtf8(tekst), this);
        a->setObjectName(QString::fromLatin1(nazwa));
        addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { Bezpiecznie([&] { (this->*f)(); }); });
        b->setDefaultAction(a);
    };
    przycisk(prefiksy_->BtPrefixInsert, "PrefixInsert", "Nowy prefix",
             &TFormListaUS::PrefixInsertExecute);
    przycisk(prefiksy_->BtPrefixEd, "PrefixEd", "Popraw prefix", &TFormListaUS::PrefixEdExecute);
    przycisk(prefiksy_->BtPrefixDelete, "PrefixDelete", "Usuń prefix",
             &TFormListaUS::PrefixDeleteExecute);
    // A double click in the prefix grid edits the prefix, like the PrefixEd button.
    connect(prefiksy_->DBGridPrefix, &QAbstractItemView::doubleClicked, this,
            [this] { Bezpiecznie([this] { PrefixEdExecute(); }); });
    // Called last, after every action and panel has been added.
    finishCreate();
}

TFormListaUS::~TFormListaUS() = default;

// pick's QVariant goes through toInt, which yields 0 for a null or non-numeric result.
int TFormListaUS::Execute(const QString& kod) {
    return pick(QStringLiteral("Kod"), kod).toInt();
}

void TFormListaUS::pokazUS() {
    // The office editor is created with this list as parent only while FormUS is null; otherwise
    // the existing one is reused.
    if (!FormUS) FormUS = new TFormUS(this);
    FormUS->exec();
}

void TFormListaUS::AcInsertUSExecute() {
    // append() puts ADSUs into insert state first, so FormUS opens on the new row.
    dataSet().append();
    pokazUS();
}

void TFormListaUS::AcPoprawUSExecute() {
    // With no office row there is nothing to edit.
    if (dataSet().isEmpty()) return;
    dataSet().edit();
    pokazUS();
}

void TFormListaUS::AcDeleteUSExecute() {
    // The delete checks and the deletion itself are in UsunBiezacyUrzad, applied to the list's
    // current row.
    UsunBiezacyUrzad(dataSet());
}

void TFormListaUS::pokazPrefiks() {
    // PrefixEd stays disabled for as long as the dialog is open and is enabled again after exec()
    // returns.
    QAction* popraw = action(QStringLiteral("PrefixEd"));
    popraw->setEnabled(false);
    TFormPrefixNIP okno(this);
    // The dialog lives on the stack, so delete-on-close is turned off; Qt would otherwise delete a
    // stack object on close.
    okno.setAttribute(Qt::WA_DeleteOnClose, false);
    okno.exec();
    popraw->setEnabled(true);
    db::DataSet& nip = *Modul_bazy->ADSNip;
    // Any ADSNip edit the dialog left open is cancelled, so the next insert or edit starts from
    // browse state.
    if (nip.editing()) nip.cancel();
}

void TFormListaUS::PrefixInsertExecute() {
    // A prefix is inserted only while the list has an office row.
    if (dataSet().isEmpty()) return;
    Modul_bazy->ADSNip->insert();
    pokazPrefiks();
}

void TFormListaUS::PrefixEdExecute() {
    if (Modul_bazy->ADSNip->isEmpty()) return;
    Modul_bazy->ADSNip->edit();
    pokazPrefiks();
}

void TFormListaUS::PrefixDeleteExecute() {
    db::DataSet& nip = *Modul_bazy->ADSNip;
    if (nip.isEmpty()) return;
    // Only a Yes answer deletes; No and Cancel keep the prefix.
    if (PytanieTakNieAnuluj(
            QStringLiteral("Bieżący prefiks NIP zostanie usunięty listy!!!\r\nUsunięcie jest "
                           "nieodwracalne!!!\r\nCzy na pewno chcesz to zrobić?"),
            QStringLiteral("Usunięcie")) == mrYes)
        nip.deleteRecord();
}

void TFormListaUS::listShown() {
    grid()->setFocus();
}

// Closing the list cancels an office edit still open, through Bezpiecznie.
void TFormListaUS::listClosed() {
    db::DataSet& us = dataSet();
    if (us.editing()) Bezpiecznie([&] { us.cancel(); });
}

// The pick entry "Execute" turns its QVariant argument into the code string for Execute.
void ZarejestrujListeUS() {
    list::registerListWindow<TFormListaUS>(
        QStringLiteral("TFormListaUS"), FormListaUS,
        {{QStringLiteral("Execute"), [](TFormListaUS& l, const QVariant& kod) {
              return QVariant(l.Execute(kod.toString()));
          }}});
}

}  // namespace rpr
