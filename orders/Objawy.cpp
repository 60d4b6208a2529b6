/*
 * Shows a list window over the Modul_bazy->ADSObjawy dataset of frequent failure symptoms, with
 * its grid editable and searchable by Nazwa. Choosing a row, by action or by double-click, passes
 * its Nazwa to RegulyZlecen::WybierzObjaw and closes the window. The global FormObjawy points to
 * the live instance from construction until its destructor runs.
 */
#include "orders/Objawy.h"

#include <QAction>

#include "core/Funkcje.h"
#include "core/UiServices.h"
#include "core/moduly/TDMUtils.h"
#include "core/moduly/TModul_bazy.h"
#include "orders/RegulyZlecen.h"

namespace rpr {

QPointer<TFormObjawy> FormObjawy;

TFormObjawy::TFormObjawy(QWidget* parent) : ListWindow(parent) {
    list::ListDeclaration d;
    d.name = QStringLiteral("FormObjawy");
    d.caption = QString::fromUtf8("Częste objawy");
    d.dataSet = Modul_bazy->ADSObjawy;
    d.gridName = QStringLiteral("DBGridObjawy");
    d.columns = {
        {QStringLiteral("Nazwa"), QString::fromUtf8("Najczęściej występujące objawy awarii")}};
    d.initialSort = QStringLiteral("Nazwa");
    d.gridEditable = true;
    d.stretchLastColumn = true;
    d.search = list::SearchKind::SearchOrFilter;
    d.fixedSearchField = QStringLiteral("Nazwa");
    d.searchedColumns = {QStringLiteral("Nazwa")};
    d.cancelFilterName = QStringLiteral("AcAnulujFiltr");
    d.refreshName = QStringLiteral("AcOdswiez");
    d.storeSettings = true;
    declare(std::move(d));
    // Each action is bound through a pointer to a member function, captured with this in its
    // lambda.
    const struct {
        const char* nazwa;
        const char* tytul;
        QKeySequence skrot;
        void (TFormObjawy::*f)();
    } akcje[] = {
        {"AcWybierz", "Wybierz", QKeySequence(Qt::CTRL | Qt::Key_Return),
         &TFormObjawy::AcWybierzExecute},
        {"AcAnuluj", "Anuluj", QKeySequence(Qt::Key_Escape), &TFormObjawy::AcAnulujExecute},
        {"AcUsunEdit", "Usuń", QKeySequence(Qt::CTRL | Qt::Key_Delete),
         &TFormObjawy::AcUsunExecute},
    };
    for (const auto& a : akcje)
        addListAction({QString::fromLatin1(a.nazwa), QString::fromUtf8(a.tytul), a.skrot,
                       [this, f = a.f] { (this->*f)(); }});
    onGridDoubleClick = [this] { AcWybierzExecute(); };
    // Set before finishCreate, so the global already points here while creation finishes.
    FormObjawy = this;
    finishCreate();
}

TFormObjawy::~TFormObjawy() {
    // Cleared only when it still points to this window, so a newer instance stays reachable.
    if (FormObjawy == this) FormObjawy = nullptr;
}

void TFormObjawy::AcWybierzExecute() {
    db::DataSet& ds = dataSet();
    // A pending edit is saved first, so the edited name is the one passed on. On an empty list
    // nothing is chosen and the window stays open.
    if (ds.editing()) ds.post();
    if (ds.isEmpty()) return;
    RegulyZlecen(*Modul_bazy, *DMUtils)
        .WybierzObjaw(ds.fieldByName(QStringLiteral("Nazwa")).asString());
    close();
}

void TFormObjawy::AcAnulujExecute() {
    db::DataSet& ds = dataSet();
    // Unsaved edits are discarded before closing.
    if (ds.editing()) ds.cancel();
    close();
}

void TFormObjawy::AcUsunExecute() {
    db::DataSet& ds = dataSet();
    if (ds.isEmpty()) return;
    // Deletes only when the user answers yes; any other answer leaves the record.
    if (PytanieTakNie(QString::fromUtf8(
                          "Chcesz usunąć bieżącą kwestię z listy najczęstszych objawów!\r\n"
                          "Usunięcie jest nieodwracalne!!!\r\nCzy na pewieno chcesz to zrobić?"),
                      QStringLiteral("Usuwanie")) != mrYes)
        return;
    ds.deleteRecord();
}

}  // namespace rpr
