#pragma once

#include <QPointer>
#include <memory>

#include "core/db/DataSource.h"
#include "shell/FormaBazowa.h"

class QCheckBox;

namespace Ui {
class TfrmKSInterwSerwisu;
class TfrmKSNovitus;
}  // namespace Ui

namespace rpr {

// The service-book data of one order: the current row of the order dataset it is given, in edit
// from show to close. "Zapisz" writes that row alone; any other way out drops that row's change.
class TfrmKSInterwSerwisu : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmKSInterwSerwisu(QWidget* parent = nullptr);
    ~TfrmKSInterwSerwisu() override;

    // Binds the window to the order dataset, puts its row into edit and shows the window modally.
    int Execute(db::DataSet* zlecenia);
    // The show part of Execute.
    void Przygotuj(db::DataSet* zlecenia);

    // "Miejsce inst.": the address of the order's register's installation place.
    void Serwis2MEdit();
    // "Adres serwisu": the service firm's address.
    void AdrSerwisuEdit();
    // The Novitus check lists on this order.
    void NovitusEdit();
    // "Zapisz": false (with the box) keeps the window and the typing.
    bool OKEdit();

    db::DataSource* dsZlec = nullptr;

protected:
    void done(int r) override;

private:
    std::unique_ptr<Ui::TfrmKSInterwSerwisu> ui_;
};

// The Novitus check lists of the editor's order: each box's hint in the list of its tag.
class TfrmKSNovitus : public Tforma_bazowa {
    Q_OBJECT
public:
    explicit TfrmKSNovitus(db::DataSource* zlecenie, QWidget* parent = nullptr);
    ~TfrmKSNovitus() override;

    // On show: every box whose hint is in its list is ticked.
    void Przygotuj();
    // A box clicked: its hint added to or removed from its list.
    void CheckBoxClick(QCheckBox* box);

protected:
    void done(int r) override;

private:
    std::unique_ptr<Ui::TfrmKSNovitus> ui_;
    QPointer<db::DataSource> zlecenie_;
};

extern QPointer<TfrmKSInterwSerwisu> frmKSInterwSerwisu;
extern QPointer<TfrmKSNovitus> frmKSNovitus;

}  // namespace rpr
