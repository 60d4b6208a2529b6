#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormTowar;
}

namespace rpr {

// One item of the goods and services catalogue: the current row of ADSTowary, put into insert
// or edit state by the caller. Prices follow the catalogue price; a new item's code comes from
// the numbering database when the preferences say so.
class TFormTowar : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormTowar(QWidget* parent = nullptr);
    ~TFormTowar() override;

    // The code and name as they were when the window was created.
    const QString& zapamietanyKod() const { return kod_; }
    // IDTowaru of the saved item, 0 before a save.
    qint64 zapisanyTowar() const { return id_; }

    // Leaving the price editors.
    void CenaKatalogowaExit();
    void MarzaExit();
    void CenaZakupuExit();
    void CenaSprzedazyExit();
    // Leaving the code editor: a changed code already in the catalogue is refused at once.
    bool KodTowaruExit();
    // The producer lookup clicked (new items take the producer's discount and warranty).
    void ProducentClick();
    // Entering the model lookup narrows the models to the chosen producer; leaving it with a
    // model chosen sets the producer to the model's. The whole list comes back on leaving it, and
    // on closing the window with the focus in it.
    void RodzajKasyEnter();
    void RodzajKasyExit();
    // The special kind chosen or cleared.
    void RodzajChange();
    // A click in the goods/service radio group.
    void TypClick(int typ);

protected:
    void checkBeforeSave() override;
    void postRecord() override;
    void afterSave() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void domyslneNowego();
    void odmowa(int odmowa, QWidget* przy);
    void zapiszCene(const char* pole, const QVariant& v);
    bool nowy() const;
    std::unique_ptr<Ui::TFormTowar> ui_;
    QString kod_;
    QString nazwa_;
    qint64 id_ = 0;
};

extern QPointer<TFormTowar> FormTowar;

// A fresh record window, owned by `owner`, on the current row of ADSTowary, which the caller has
// put into insert or edit state; freed afterwards. The saved IDTowaru, 0 when cancelled.
qint64 PokazTowar(QWidget* owner);

// Registers "TFormTowar" ([IDTowaru (0: a new item), nowy]; the saved IDTowaru, 0 when cancelled
// or when the item to edit is not there).
void ZarejestrujTowar();

}  // namespace rpr
