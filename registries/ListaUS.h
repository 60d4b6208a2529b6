#pragma once

#include <QPointer>
#include <memory>

#include "shell/list/ListWindow.h"

namespace Ui {
class PanelPrefiksow;
}

namespace rpr {

// The tax offices with their NIP prefixes; embedded, or a picker through Execute.
class TFormListaUS : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormListaUS(QWidget* parent = nullptr);
    ~TFormListaUS() override;

    // The pick entry: positioned on the office whose Kod equals `kod`; the chosen office's ID,
    // 0 on cancel.
    int Execute(const QString& kod);

    void AcInsertUSExecute();
    void AcPoprawUSExecute();
    void AcDeleteUSExecute();
    void PrefixInsertExecute();
    void PrefixEdExecute();
    void PrefixDeleteExecute();

protected:
    void listShown() override;
    void listClosed() override;

private:
    void pokazUS();
    void pokazPrefiks();
    std::unique_ptr<Ui::PanelPrefiksow> prefiksy_;
};

extern QPointer<TFormListaUS> FormListaUS;

void ZarejestrujListeUS();

}  // namespace rpr
