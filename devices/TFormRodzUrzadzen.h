#pragma once

#include <QPointer>

#include "shell/list/ListWindow.h"

class QToolBar;

namespace rpr {

// Device kinds with the models of the current kind beside them. Embedded by the main window's
// "Rodzaje urządzeń", or modal as the kind and model picker (Execute).
class TFormRodzUrzadzen : public list::ListWindow {
    Q_OBJECT
public:
    explicit TFormRodzUrzadzen(QWidget* parent = nullptr);
    ~TFormRodzUrzadzen() override;

    // Positions on the kind and the model and runs the window as a picker. After OK the two
    // arguments hold the kind and model current in the window. The modal result.
    int Execute(int& rodzajId, int& modelId);
    // The steps of Execute around the modal run: positioning with the pick buttons, and the
    // kind and model current when the window closed with OK.
    void PrzygotujWybor(int rodzajId, int modelId);
    void WybraneId(int& rodzajId, int& modelId) const;

    list::ListGrid* siatkaModeli() const { return modele_; }

    // Kind actions.
    void AcNowyRodzajExecute();
    void AcPoprawRodzajExecute();
    void AcUsunRodzajExecute();
    void AcCechyExecute();
    // Model actions.
    void AcNowyModelExecute();
    void AcPoprawModelExecute();
    void AcUsunModelExecute();

protected:
    void listClosed() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QAction* akcja(QToolBar* pasek, const QString& nazwa, const QString& tytul,
                   const QKeySequence& skrot, std::function<void()> run);
    list::ListGrid* modele_ = nullptr;
};

extern QPointer<TFormRodzUrzadzen> FormRodzUrzadzen;

// Opens the kinds, the models of the current kind and the manufacturers.
void OtworzTabeleRodzajow();

}  // namespace rpr
