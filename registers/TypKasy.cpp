/*
 * Lists the register models of ADSTypKasyAll with their producer codes, searchable or filtered,
 * and lets the user add, edit or delete a model. Insert and edit put the dataset into the matching
 * state and run the model window FormRodzajKasy modally on that same dataset. Anything that window
 * leaves unsaved is cancelled afterwards. Execute positions on a model name and returns the picked
 * ID, and ZarejestrujTypyKas exposes it under the window's name. FormTypKasy points at the live
 * list until its destructor clears it.
 */
#include "registers/TypKasy.h"

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Wyjatki.h"
#include "core/moduly/TModul_bazy.h"
#include "core/moduly/TdmKasaData.h"
#include "registers/RodzajKasy.h"
#include "shell/Uprawnienia.h"
#include "shell/list/ListRegistration.h"
#include "shell/list/ModalRun.h"
#include "shell/list/RecordWindow.h"

namespace rpr {

QPointer<TFormTypKasy> FormTypKasy;
QPointer<TFormRodzajKasy> FormRodzajKasy;

TFormTypKasy::TFormTypKasy(QWidget* parent) : ListWindow(parent) {
    TModul_bazy& m = *Modul_bazy;
    {
        // The Klepsydra object lives only while the two datasets open, because the block ends
        // right after.
        Klepsydra k;
        m.OtworzBazy({m.ADSTypKasyAll, m.ADSProducent});
    }
    list::ListDeclaration d;
    d.name = QStringLiteral("FormTypKasy");
    d.caption = QStringLiteral("Modele kas fiskalnych");
    d.sideLabel = QStringLiteral(" Kartoteka typów kas fiskalnych");
    d.moduleWindow = OknoListy::FormTypKasy;
    d.dataSet = m.ADSTypKasyAll;
    d.gridName = QStringLiteral("RxDBGridTypyKas");
    d.columns = {{QStringLiteral("Nazwa")},
                 {QStringLiteral("Prefix")},
                 {QStringLiteral("KodProducenta")},
                 {QStringLiteral("IloscRaportow")},
                 {QStringLiteral("NrDecyzji")}};
    d.initialSort = QStringLiteral("Nazwa ASC");
    d.search = list::SearchKind::SearchOrFilter;
    d.searchedColumns = {QStringLiteral("Nazwa"), QStringLiteral("Prefix"),
                         QStringLiteral("KodProducenta")};
    d.markMatches = true;
    d.searchRadioName = QStringLiteral("rbWyszukiwanie");
    d.filterRadioName = QStringLiteral("rbFiltrowanie");
    d.cancelFilterName = QStringLiteral("AcAnulujFiltr");
    d.keepRowOnCancelFilter = true;
    d.statusPanels = {160, 100, 0};
    d.statusBarName = QStringLiteral("AdvOfficeStatusBar1");
    d.countPanel = 1;
    d.statePanel = 2;
    d.pickName = QStringLiteral("AcWybierzEdit");
    d.pickCancelName = QStringLiteral("AcAnuluj");
    d.hidePickWithoutRight = true;
    d.storeSettings = true;
    declare(std::move(d));
    if (QAction* a = action(QStringLiteral("AcAnulujFiltr")))
        a->setToolTip(
            QStringLiteral("Anuluj filtrowanie tabeli typów kas i wyczyść okienko filtowania"));

    // Each entry holds an action's name, caption, tooltip, shortcut and the member it runs. The
    // loop below builds the three list actions from this table.
    const struct {
        const char* nazwa;
        const char* tytul;
        const char* podpowiedz;
        QKeySequence skrot;
        void (TFormTypKasy::*f)();
    } akcje[] = {
        {"DataSetInsert", "Nowy", "Dodaj nowy model kasy", QKeySequence(Qt::Key_Insert),
         &TFormTypKasy::DataSetInsertExecute},
        {"DataSetPopraw", "Popraw", "Popraw bieżący model kasy", QKeySequence(Qt::Key_F2),
         &TFormTypKasy::DataSetPoprawExecute},
        {"DataSetDelete", "Usuń", "Usuń model kasy z kartoteki",
         QKeySequence(Qt::CTRL | Qt::Key_Delete), &TFormTypKasy::DataSetDeleteExecute},
    };
    for (const auto& a : akcje) {
        QAction* q = addListAction({QString::fromLatin1(a.nazwa), QString::fromUtf8(a.tytul),
                                    a.skrot, [this, f = a.f] { (this->*f)(); }});
        q->setToolTip(QString::fromUtf8(a.podpowiedz));
    }
    onGridDoubleClick = [this] { DataSetPoprawExecute(); };
    FormTypKasy = this;
    // What each action and button writes decides the right it needs, whatever its name.
    requireRights(this, {{"DataSetPopraw", Right::Edit}});
    searchBox()->setPlaceholderText(QStringLiteral("Wpisz szukaną kasę"));
    finishCreate();
}

TFormTypKasy::~TFormTypKasy() {
    // The global is cleared only if it still points here, so a newer list registered in it is
    // kept.
    if (FormTypKasy == this) FormTypKasy = nullptr;
}

int TFormTypKasy::Execute(const QString& KasaToFind) {
    // The first row is made current first, so that is where the picker stands when no model named
    // KasaToFind is found.
    if (!dataSet().isEmpty()) dataSet().first();
    // toInt turns the pick result into the model ID; a cancelled pick yields 0.
    return pick(QStringLiteral("Nazwa"), KasaToFind).toInt();
}

void TFormTypKasy::pokazModel() {
    // The model window is created on first use with this list as parent and reused afterwards.
    auto& okno = list::createdOnFirstUse(FormRodzajKasy, this);
    list::runModal(okno);
    db::DataSet& ds = dataSet();
    // If the model window closed with the record still being inserted or edited, the change is
    // cancelled. This way the shared dataset does not stay in edit state.
    if (ds.editing()) Bezpiecznie([&] { ds.cancel(); });
}

void TFormTypKasy::DataSetInsertExecute() {
    dataSet().insert();
    pokazModel();
}

void TFormTypKasy::DataSetPoprawExecute() {
    // An empty list has no row to edit, so nothing happens.
    if (dataSet().isEmpty()) return;
    dataSet().edit();
    pokazModel();
}

void TFormTypKasy::DataSetDeleteExecute() {
    db::DataSet& ds = dataSet();
    if (ds.isEmpty()) return;
    // A model still used in the register file is refused before the user is asked anything.
    if (ModelKasyWUzyciu(ds.fieldByName(QStringLiteral("ID")).asLargeInt())) {
        KomunikatBledu(
            QStringLiteral("Nie można usunąć modelu kasy, który funkcjonuje w kartotece kas!!!"),
            QStringLiteral("Błąd"));
        return;
    }
    // Only an explicit Yes deletes; No and Cancel both keep the model.
    if (PytanieTakNieAnuluj(
            QStringLiteral("Zamierzasz skasować bieżący model kasy!\r\nKasowanie jest "
                           "nieodwracalne!\r\nCzy na pewno skasować ten model kasy?"),
            QStringLiteral("Kasowanie modelu kasy")) != mrYes)
        return;
    ds.deleteRecord();
    // The list is re-read after the delete.
    ds.requery();
}

void TFormTypKasy::listShown() {
    grid()->setFocus();
    // The search box starts empty on each show.
    searchBox()->clear();
}

void TFormTypKasy::listClosed() {
    // Closing drops the filter and cancels any insert or edit left open on the shared dataset.
    cancelFilter();
    db::DataSet& ds = dataSet();
    if (ds.editing()) Bezpiecznie([&] { ds.cancel(); });
}

void ZarejestrujTypyKas() {
    list::registerListWindow<TFormTypKasy>(
        QStringLiteral("TFormTypKasy"), FormTypKasy,
        {{QStringLiteral("Execute"), [](TFormTypKasy& l, const QVariant& nazwa) {
              // The argument is the model name; the chosen ID comes back as a QVariant.
              return QVariant(l.Execute(nazwa.toString()));
          }}});
}

}  // namespace rpr
