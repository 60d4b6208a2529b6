#pragma once

#include <QPointer>
#include <QVariant>
#include <memory>

#include "shell/list/ListWindow.h"

namespace Ui {
class SzukajKasySzczegoly;
}

namespace rpr {

namespace db {
class TqvADODataSet;
}

// The modal picker of a register over a register dataset of the main data module (ADSKasy, or
// the taxpayer's registers ADSKasyF) with the taxpayer and the installation place of the row.
class TFormSzukajKasy : public list::ListWindow {
    Q_OBJECT
public:
    // `kasy`: the caller's register dataset (nullptr: ADSKasy).
    explicit TFormSzukajKasy(db::TqvADODataSet* kasy = nullptr, QWidget* parent = nullptr);
    ~TFormSzukajKasy() override;

    // The taxpayer the filter keeps to (the one chosen in the caller's order dialog); null: none.
    void UstawPodatnika(const QVariant& podatnikId) { podatnik_ = podatnikId; }
    // Shows the window positioned on kasaId (when not null); the chosen register's Id, or null.
    QVariant Execute(const QVariant& kasaId);

protected:
    void listClosed() override;

private:
    QStringList ograniczenia() const;
    std::unique_ptr<Ui::SzukajKasySzczegoly> ui_;
    QVariant podatnik_;
};

extern QPointer<TFormSzukajKasy> FormSzukajKasy;

// Registers under "TFormSzukajKasy" the modal entry, arguments (kasaId, podatnikId, dataset name;
// each may be left out or null: no register, no taxpayer restriction, "ADSKasy"), and the pick
// entry "Execute" (argument kasaId). Both return the chosen register's Id, or null on cancel.
void ZarejestrujSzukanieKas();

}  // namespace rpr
