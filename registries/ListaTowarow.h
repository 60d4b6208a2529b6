#pragma once

#include <QPointer>

#include "shell/list/ListWindow.h"

class QCheckBox;

namespace rpr {

class TQVDBLookupCombo;

// The catalogue of goods and services: searched or filtered, narrowed by producer and by kind;
// embedded, or a picker through ExecuteID.
class TFormListaTowarow : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormListaTowarow(QWidget* parent = nullptr);
    ~TFormListaTowarow() override;

    // The pick entry: positioned on the item; the chosen IDTowaru, 0 on cancel.
    int ExecuteID(int id);

    void AcNowyExecute();
    void AcPoprawExecute();
    void AcUsunExecute();
    void AcImportExecute();
    // The kind check boxes: at least one kind stays shown.
    void AcTowarFiltrExecute();
    void AcUslugaFiltrExecute();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QStringList ograniczenia();
    void pokazTowar();
    TQVDBLookupCombo* producent_ = nullptr;
    QAction* towary_ = nullptr;
    QAction* uslugi_ = nullptr;
};

extern QPointer<TFormListaTowarow> FormListaTowarow;

// Registers the list and its pick entry "ExecuteID" under "TFormListaTowarow".
void ZarejestrujListeTowarow();

}  // namespace rpr
