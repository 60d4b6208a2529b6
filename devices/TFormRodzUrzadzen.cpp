/*
 * Shows device kinds on the left, using the list's own grid over ADSRodzUrzadz, and their models
 * on the right in a second grid over DSModUrzR. Each side has its own toolbar. New and edited
 * kinds and models go through the two record dialogs. Deletions ask first, and each action needs
 * the user right that matches its effect. In pick mode, Execute positions both tables on the IDs
 * passed in, runs modally, and on acceptance hands back the chosen kind and model.
 */
#include "devices/TFormRodzUrzadzen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/Uprawnienia.h"
#include "core/Wyjatki.h"
#include "core/moduly/OknaListy.h"
#include "core/moduly/TModul_bazy.h"
#include "devices/Dialogi.h"
#include "devices/TFormCechyUrzadzen.h"
#include "devices/TFormNowyModelUrzadzenia.h"
#include "devices/TFormNowyRodzajUrzadzenia.h"
#include "devices/Wybor.h"
#include "shell/Uprawnienia.h"
#include "shell/list/FocusShortcuts.h"
#include "shell/list/ToolbarMenu.h"
#include "shell/list/WhileEditing.h"
#include "shell/lookup/QVDBLookupCombo.h"

namespace rpr {

QPointer<TFormRodzUrzadzen> FormRodzUrzadzen;

// Opens manufacturers, kinds and models in one call; the constructor calls it first because the
// declaration and both grids bind to these tables.
void OtworzTabeleRodzajow() {
    Modul_bazy->OtworzBazy(
        {Modul_bazy->ADSProducent, Modul_bazy->ADSRodzUrzadz, Modul_bazy->ADSModUrzR});
}

namespace {

// A bold caption label used as the header of each pane.
QLabel* tytul(const QString& tekst, QWidget* parent) {
    auto* l = new QLabel(tekst, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Only Yes confirms; No and Cancel both return false and nothing is deleted.
bool kasuj(const QString& pytanie) {
    return ui().messageBox(pytanie, QStringLiteral("Kasuj"), mb::YesNoCancel | mb::IconQuestion) ==
           mrYes;
}

}  // namespace

TFormRodzUrzadzen::TFormRodzUrzadzen(QWidget* parent) : ListWindow(parent) {
    OtworzTabeleRodzajow();
    list::ListDeclaration d;
    d.name = QStringLiteral("FormRodzUrzadzen");
    d.caption = QStringLiteral("Rodzaje urządzeń niefiskalnych");
    d.sideLabel = QStringLiteral("Rodzaje i modele urządzeń");
    d.moduleWindow = OknoListy::FormRodzUrzadzen;
    d.dataSet = Modul_bazy->ADSRodzUrzadz;
    d.gridName = QStringLiteral("JvDBUGridRodzUrzadzen");
    d.columns = {{QStringLiteral("Nazwa"), QStringLiteral("Rodzaj urządzenia")}};
    // Cells of the kinds grid are editable only with the edit right; appending is decided
    // separately below.
    d.gridEditable = PrawaUzytkownika.CanEdit;
    d.search = list::SearchKind::FilterOnly;
    d.searchBoxName = QStringLiteral("EditWyszukaj");
    d.upperCaseBox = false;
    d.searchButton = true;
    d.searchedColumns = {QStringLiteral("Nazwa")};
    d.enterInBoxFocusesGrid = true;
    d.refreshName = QStringLiteral("AcOdswiezRodzaj");
    d.pickName = QStringLiteral("AcWybierz");
    d.pickCancelName = QStringLiteral("AcAnuluj");
    d.hidePickWithoutRight = true;
    d.storeSettings = true;
    declare(std::move(d));

    // Kinds on the left, models on the right.
    QToolBar* paskRodzajow = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    // Captured by value in the lambdas, so the kinds' save and drop actions always act on this
    // source.
    db::DataSource* rodzaje = dataSource();
    // Saving and dropping act on the row being edited, so they are on only while one is.
    list::enableWhileEditing(
        akcja(paskRodzajow, QStringLiteral("AcPorzucRodzaj"), QStringLiteral("Porzuć"), {}, [rodzaje] {
            // The editing check makes the action harmless if it fires when no row is being edited.
            if (rodzaje->dataSet()->editing()) rodzaje->dataSet()->cancel();
        }),
        rodzaje);
    list::enableWhileEditing(
        akcja(paskRodzajow, QStringLiteral("AcZapiszRodzaj"), QStringLiteral("Zapisz"), {}, [rodzaje] {
            if (rodzaje->dataSet()->editing()) rodzaje->dataSet()->post();
        }),
        rodzaje);
    akcja(paskRodzajow, QStringLiteral("AcUsunRodzaj"), QStringLiteral("Usuń"),
          QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { AcUsunRodzajExecute(); });
    akcja(paskRodzajow, QStringLiteral("AcPoprawRodzaj"), QStringLiteral("Popraw"),
          QKeySequence(Qt::Key_F2), [this] { AcPoprawRodzajExecute(); });
    akcja(paskRodzajow, QStringLiteral("AcNowyRodzaj"), QStringLiteral("Nowy"),
          QKeySequence(Qt::Key_Insert), [this] { AcNowyRodzajExecute(); });
    akcja(paskRodzajow, QStringLiteral("AcCechy"), QStringLiteral("Cechy"), {},
          [this] { AcCechyExecute(); });

    auto* lewa = new QWidget(this);
    auto* lewaUklad = new QVBoxLayout(lewa);
    lewaUklad->setContentsMargins(0, 0, 0, 0);
    lewaUklad->addWidget(tytul(QStringLiteral("Rodzaj urządzenia"), lewa));
    auto* prawa = new QWidget(this);
    auto* prawaUklad = new QVBoxLayout(prawa);
    prawaUklad->setContentsMargins(0, 0, 0, 0);
    prawaUklad->addWidget(tytul(QStringLiteral("Modele urządzeń"), prawa));
    auto* paskModeli = new QToolBar(prawa);
    paskModeli->setObjectName(QStringLiteral("ToolBarModele"));
    paskModeli->setToolButtonStyle(Qt::ToolButtonTextOnly);
    prawaUklad->addWidget(paskModeli);
    // The models grid is created here rather than by the declaration, so it gets its own columns,
    // rights and toolbar.
    modele_ = new list::ListGrid(prawa);
    modele_->setObjectName(QStringLiteral("JvDBUGridModeleUrzadzen"));
    modele_->setDataSource(Modul_bazy->DSModUrzR);
    modele_->setColumns({{QStringLiteral("Nazwa"), QStringLiteral("Model")},
                         {QStringLiteral("Dystrybutor"), QStringLiteral("Dystrybutor")},
                         {QStringLiteral("Serwis"), QStringLiteral("Serwis")}});
    // As with kinds, editing needs the edit right and appending needs the insert right.
    modele_->setReadOnly(!PrawaUzytkownika.CanEdit);
    modele_->setCanAppend(PrawaUzytkownika.CanInsert);
    // Extended selection lets several model rows be highlighted at once.
    modele_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    prawaUklad->addWidget(modele_, 1);
    db::DataSource* mod = Modul_bazy->DSModUrzR;
    akcja(paskModeli, QStringLiteral("AcOdswiezModel"), QStringLiteral("Odśwież"), {},
          [mod] { mod->dataSet()->requery(); });
    list::enableWhileEditing(
        akcja(paskModeli, QStringLiteral("AcPorzucModel"), QStringLiteral("Porzuć"), {}, [mod] {
            if (mod->dataSet()->editing()) mod->dataSet()->cancel();
        }),
        mod);
    list::enableWhileEditing(
        akcja(paskModeli, QStringLiteral("AcZapiszModel"), QStringLiteral("Zapisz"), {}, [mod] {
            if (mod->dataSet()->editing()) mod->dataSet()->post();
        }),
        mod);
    akcja(paskModeli, QStringLiteral("AcUsunModel"), QStringLiteral("Usuń"), {},
          [this] { AcUsunModelExecute(); });
    akcja(paskModeli, QStringLiteral("AcPoprawModel"), QStringLiteral("Popraw"), {},
          [this] { AcPoprawModelExecute(); });
    akcja(paskModeli, QStringLiteral("AcNowyModel"), QStringLiteral("Nowy"), {},
          [this] { AcNowyModelExecute(); });
    // Distributor and service firm are chosen in the cell, by the manufacturers' codes.
    for (const auto& [kolumna, nazwa, klucz] :
         {std::tuple{"Dystrybutor", "QVDBLookupComboDystr", "ProducentID"},
          std::tuple{"Serwis", "QVDBLookupComboSerwis", "SerwisID"}}) {
        // The factory runs each time a cell editor is needed, building a fresh lookup combo bound
        // to DSModUrzR on the column's key field ("ProducentID" or "SerwisID").
        modele_->setCellEditor(QString::fromLatin1(kolumna), [this, nazwa, klucz](QWidget* rodzic) {
            auto* c = new TQVDBLookupCombo(rodzic);
            c->setObjectName(QString::fromLatin1(nazwa));
            UstawComboProducenta(c, Modul_bazy->DSModUrzR, QString::fromLatin1(klucz));
            // The combo's list follows the filter setting and delay held in the preferences
            // controls named here.
            UstawFiltrZPreferencji(c, QStringLiteral("RadioButtonProducenciF"),
                                   QStringLiteral("DelayProducenciEdit"));
            // Without this, eventFilter would never see Enter pressed in the combo.
            c->installEventFilter(this);
            return c;
        });
    }
    addSortableGrid(modele_);
    list::attachToolbar(modele_, paskModeli);

    auto* podzial = new QSplitter(Qt::Horizontal, this);
    podzial->addWidget(lewa);
    podzial->addWidget(prawa);
    // replaceWidget hands back the old layout item, which is deleted here. The grid widget
    // survives and is moved into the left pane on the next line.
    delete gridPane()->replaceWidget(grid(), podzial);  // the grid's old layout item is ours
    lewaUklad->addWidget(grid(), 1);
    grid()->setCanAppend(PrawaUzytkownika.CanInsert);
    // The "Filtruj:" label goes at index 0, before the search box. The box's clear action is
    // renamed AcWyczyscFiltr so it can be found under that name.
    if (QLineEdit* filtr = searchBox()) {
        auto* etykieta = new QLabel(QStringLiteral("Filtruj:"), this);
        searchArea()->insertWidget(0, etykieta);
        if (QAction* czysc = findChild<QAction*>(QStringLiteral("EditWyszukajButton")))
            czysc->setObjectName(QStringLiteral("AcWyczyscFiltr"));
        Q_UNUSED(filtr);
    }
    resize(800, 500);
    // What each action writes decides the right it needs, whatever its name.
    requireRights(this, {{"AcNowyRodzaj", Right::Insert}, {"AcNowyModel", Right::Insert},
                         {"AcPoprawRodzaj", Right::Edit}, {"AcPoprawModel", Right::Edit},
                         {"AcZapiszRodzaj", Right::Edit}, {"AcZapiszModel", Right::Edit},
                         {"AcUsunRodzaj", Right::Delete}, {"AcUsunModel", Right::Delete}});
    finishCreate();
}

TFormRodzUrzadzen::~TFormRodzUrzadzen() = default;

QAction* TFormRodzUrzadzen::akcja(QToolBar* pasek, const QString& nazwa, const QString& tytul,
                                  const QKeySequence& skrot, std::function<void()> run) {
    // Each action is owned by this window, and its shortcut works only while focus is inside the
    // window. Its handler runs through Bezpiecznie.
    auto* a = new QAction(tytul, this);
    a->setObjectName(nazwa);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { Bezpiecznie(run); });
    addAction(a);
    // Added to both the window and the toolbar, so the shortcut works even when the toolbar does
    // not have focus.
    pasek->addAction(a);
    list::bindKey(a, skrot);
    return a;
}

// The IDs are in/out: they are overwritten only on acceptance, and otherwise keep the values
// passed in. The return value is the exec result.
int TFormRodzUrzadzen::Execute(int& rodzajId, int& modelId) {
    PrzygotujWybor(rodzajId, modelId);
    const int wynik = exec();
    if (wynik == QDialog::Accepted) WybraneId(rodzajId, modelId);
    return wynik;
}

void TFormRodzUrzadzen::PrzygotujWybor(int rodzajId, int modelId) {
    beginPick(QStringLiteral("ID"), rodzajId);
    // The model is located inside Bezpiecznie, like the action handlers.
    Bezpiecznie([&] { Modul_bazy->ADSModUrzR->locate(QStringLiteral("ID"), modelId); });
}

void TFormRodzUrzadzen::WybraneId(int& rodzajId, int& modelId) const {
    // A model ID is given only with a non-zero kind and an open, non-empty models table. For
    // example, a picked ID of 0 yields 0 and 0.
    rodzajId = pickedId().toInt();
    db::DataSet& m = *Modul_bazy->ADSModUrzR;
    modelId = rodzajId && m.active() && !m.isEmpty()
                  ? m.fieldByName(QStringLiteral("ID")).asInteger()
                  : 0;
}

// Enter in an in-cell combo returns to the models grid.
bool TFormRodzUrzadzen::eventFilter(QObject* o, QEvent* e) {
    auto* c = qobject_cast<TQVDBLookupCombo*>(o);
    // Only combos inside the models grid are handled, and only Return or Enter while their list is
    // closed. With the list open, Enter stays with the combo so it can pick an item.
    if (c && e->type() == QEvent::KeyPress && modele_->isAncestorOf(c)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !c->ListVisible()) {
            modele_->setFocus();
            return true;
        }
    }
    return ListWindow::eventFilter(o, e);
}

void TFormRodzUrzadzen::listClosed() {
    db::DataSet& r = *Modul_bazy->ADSRodzUrzadz;
    // An unsaved edit of a kind is dropped, not posted, when the list closes.
    if (r.editing()) Bezpiecznie([&] { r.cancel(); });
}

void TFormRodzUrzadzen::AcNowyRodzajExecute() {
    // true opens the dialog on a new row; false, as in AcPoprawRodzajExecute, edits the current
    // row.
    EdytujWDialogu(FormNowyRodzajUrzadzenia, *Modul_bazy->ADSRodzUrzadz, true, this);
}

void TFormRodzUrzadzen::AcPoprawRodzajExecute() {
    EdytujWDialogu(FormNowyRodzajUrzadzenia, *Modul_bazy->ADSRodzUrzadz, false, this);
}

void TFormRodzUrzadzen::AcUsunRodzajExecute() {
    // On an empty table nothing is asked; otherwise the row is deleted only after Yes.
    if (Modul_bazy->ADSRodzUrzadz->isEmpty()) return;
    if (kasuj(QStringLiteral("Czy skasować bieżący rodzaj urządzenia")))
        Modul_bazy->ADSRodzUrzadz->deleteRecord();
}

void TFormRodzUrzadzen::AcCechyExecute() {
    // A new dialog is created on every call with this window as parent, and the global pointer is
    // reassigned each time.
    FormCechyUrzadzen = new TFormCechyUrzadzen(this);
    FormCechyUrzadzen->exec();
}

void TFormRodzUrzadzen::AcNowyModelExecute() {
    EdytujWDialogu(FormNowyModelUrzadzenia, *Modul_bazy->ADSModUrzR, true, this);
}

void TFormRodzUrzadzen::AcPoprawModelExecute() {
    EdytujWDialogu(FormNowyModelUrzadzenia, *Modul_bazy->ADSModUrzR, false, this);
}

void TFormRodzUrzadzen::AcUsunModelExecute() {
    // Same rule as for kinds: nothing on an empty models table, otherwise delete only after Yes.
    if (Modul_bazy->ADSModUrzR->isEmpty()) return;
    if (kasuj(QStringLiteral("Czy skasować bieżący model urządzenia")))
        Modul_bazy->ADSModUrzR->deleteRecord();
}

}  // namespace rpr
