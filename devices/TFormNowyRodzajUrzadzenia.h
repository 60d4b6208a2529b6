#pragma once

#include <QPointer>
#include <memory>
#include <optional>

#include "shell/list/NamedWindow.h"
#include "shell/list/RecordWindow.h"

namespace Ui {
class TFormNowyRodzajUrzadzenia;
}

namespace rpr {

// The kind dialog: the name of the current kind of ADSRodzUrzadz, which the caller has put into
// insert or edit. "Zapisz" refuses an empty name and another kind's name; a failed post keeps
// the dialog with the typed name.
class TFormNowyRodzajUrzadzenia : public list::RecordWindow {
    Q_OBJECT
public:
    explicit TFormNowyRodzajUrzadzenia(QWidget* parent = nullptr);
    ~TFormNowyRodzajUrzadzenia() override;

    // The kind's ID after a successful save, else 0.
    int Execute();

protected:
    void checkBeforeSave() override;
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TFormNowyRodzajUrzadzenia> ui_;
    list::NamedWindow okno_{this};
    QString nazwaPrzyPokazaniu_;
    std::optional<QString> wpisane_;
};

extern QPointer<TFormNowyRodzajUrzadzenia> FormNowyRodzajUrzadzenia;

}  // namespace rpr
