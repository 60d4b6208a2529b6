#pragma once

#include <QPrinter>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "printouts/engine/Report.h"
#include "printouts/engine/ui/PrintDialogs.h"

namespace rpr::test {

// Print and page set-up dialogs answered from queues; an unexpected question fails the test.
class SkryptowaneDialogiDruku : public report::PrintDialogs {
public:
    SkryptowaneDialogiDruku();
    ~SkryptowaneDialogiDruku() override;

    // Each answer may change the printer; false cancels.
    std::deque<std::function<bool(QPrinter&)>> drukarki;
    std::deque<std::optional<report::PageSettings>> ustawienia;  // nullopt cancels
    int pytaniaODrukarke = 0;
    int stronWDialogu = 0;

    bool askPrinter(QPrinter& printer, int pageCount, QWidget* parent) override;
    bool askPageSetup(report::PageSettings& settings, const QString& printerName,
                      QWidget* parent) override;

private:
    report::PrintDialogs* poprzednie_ = nullptr;
};

// Registers of a service company: `wiersze` rows, 32 rows to an A4 page, with a page header
// and a page footer "Strona n z N"; the rows read "Kasa 0001", "Kasa 0002", ...
struct RaportKas {
    explicit RaportKas(int wiersze);
    std::unique_ptr<report::MemoryDataSource> dane;
    report::Report raport;
    int przekazaneDoDrukarki = 0;  // after-print callbacks
};

}  // namespace rpr::test
