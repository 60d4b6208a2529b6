#pragma once

#include <QPointer>
#include <functional>
#include <memory>

#include "shell/FormaBazowa.h"

namespace Ui {
class TFormZamkniecie;
}

namespace rpr {

// What the exit dialog runs: the main window's archiving (throws when it failed) and the
// compaction of the databases.
struct CzynnosciZamkniecia {
    std::function<void()> archiwizacja;
    std::function<void()> kompaktowanie;
};

// The exit dialog the main window asks before it closes: Yes runs the ticked archiving and
// compaction first. The two ticks are kept in the profile's settings under "FormZamkniecie".
// Without an archiver beside the program the archiving cannot be ticked or run.
class TFormZamkniecie : public Tforma_bazowa {
    Q_OBJECT
public:
    TFormZamkniecie(CzynnosciZamkniecia czynnosci, QWidget* wlasciciel = nullptr);
    ~TFormZamkniecie() override;

    // Shows the dialog modally; its modal result (mrYes only when the ticked steps went through).
    int Execute();
    // The dialog closing with `wynik`: stores the ticks and on mrYes runs the ticked steps, the
    // archiving first. A failed step is shown and turns the result into mrCancel, so the program
    // keeps running. Returns the result.
    int FormClose(int wynik);
    void Button1Click();
    void Button2Click();

    void done(int wynik) override;

private:
    void zapiszZnaczniki() const;

    std::unique_ptr<Ui::TFormZamkniecie> ui_;
    CzynnosciZamkniecia czynnosci_;
};

// The exit dialog while it exists.
extern QPointer<TFormZamkniecie> FormZamkniecie;

// Creates the exit dialog owned by `wlasciciel`, shows it and frees it; its modal result.
int PokazZamkniecie(QWidget* wlasciciel, CzynnosciZamkniecia czynnosci);

}  // namespace rpr
